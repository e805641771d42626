// From a capsule in memory to new firmware. After a successful write these reset the machine, so they return only when
// the user declined, or has been told what went wrong.
#pragma once

#include <functional>
#include <string_view>

#include "platform/uefi/base.h"

enum class CapsuleSource { Storage, Internet };

// Checks the capsule, shows what it is, asks, and writes it. OnVerified runs once the capsule has passed its checks.
void OfferCapsule(ByteSpan Capsule, CapsuleSource Source, const std::function<void()>& OnVerified = {});

// In the flash-update boot mode, writes the capsule that the earlier boot left in memory, without asking.
void RunBootModeCapsuleUpdate();

[[noreturn]] void ResetCold();
