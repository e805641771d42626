// Update capsules: the firmware image inside one, and the capsule that an earlier boot left in memory.
#pragma once

#include "platform/uefi/base.h"

// The firmware image of a capsule, or of a file that has no capsule header. Empty unless the image states exactly the
// size that it has, so that the flash driver, which is told no length, checks every byte of it and none beyond.
ByteSpan FirmwareImageOf(ByteSpan Capsule);

// Empty when there is none.
ByteSpan FindUpdateCapsuleInHobs();
