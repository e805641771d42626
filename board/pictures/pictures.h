// The image protocol. A package is the firmware file of that GUID, in the format that tools/images.py writes.
#pragma once

#include "platform/uefi/services.h"

namespace Board {

EFI_STATUS PicturesEntry(EFI_HANDLE Image, EFI_SYSTEM_TABLE* SystemTable);

// The encoded file; empty when the package is malformed or lacks the id.
ByteSpan FindPicture(ByteSpan Package, uint16_t Id);

}  // namespace Board
