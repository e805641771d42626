// The driver for USB mice and tablets, which the platform lacks.
#pragma once

#include "platform/uefi/base.h"

namespace Board {

EFI_STATUS InstallUsbPointerDriver(EFI_HANDLE Image);

}  // namespace Board
