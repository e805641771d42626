// Answers setup's request to tune the fans: finds how slowly each fan can run, and stores that for setup to read.
#pragma once

#include "platform/uefi/services.h"

namespace Board {

EFI_STATUS FanCalibrationEntry(EFI_HANDLE Image, EFI_SYSTEM_TABLE* SystemTable);

}  // namespace Board
