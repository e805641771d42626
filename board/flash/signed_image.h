// The reference board's firmware image, as tools/capsule.py writes it:
//
//   FLASH_IMAGE_HEADER, the offset and the size of the code, the firmware's identity; padded to 4 KiB
//   a volume with the flash driver
//   the code: what the flash chip is to hold
//   an ECDSA P-256 signature (r, s) over the SHA-256 of everything before it
#pragma once

#include "platform/protocols/firmware_identity.h"

namespace Board {

struct SignedImage {
  FirmwareIdentity Identity;
  ByteSpan Code;
};

// Nothing unless the board's key signed exactly these bytes.
std::optional<SignedImage> OpenSignedImage(ByteSpan Image);

}  // namespace Board
