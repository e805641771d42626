// Talking to the board's flash driver, and putting a capsule's own in its place.
#pragma once

#include <optional>
#include <string>

#include "platform/protocols/firmware_identity.h"
#include "platform/protocols/flash_update.h"

// All of these take the firmware image (FirmwareImageOf), not the capsule around it.

// Starts the flash driver that the image carries, in place of the installed ones. Nothing of the image is unpacked or
// run before the board's own driver has accepted it: EFI_ACCESS_DENIED when that one refuses, or is missing.
// EFI_UNSUPPORTED when the capsule's driver starts but offers no flash protocol; the old ones are then back.
EFI_STATUS LoadCapsuleFlashDriver(ByteSpan Image);

// What the installed flash driver says that the image is; nothing when it does not suit this board.
std::optional<FirmwareIdentity> VerifyCapsuleImage(ByteSpan Image);

using FlashProgress = void (*)(uint32_t Done, uint32_t Total);

// Locks the console's input, for good, and writes. A failure leaves the driver's own text in Error.
EFI_STATUS WriteCapsuleImage(ByteSpan Image, FlashProgress OnProgress, std::u16string& Error);

void LockConsoleInput(bool ResetThoroughly);
