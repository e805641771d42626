// The drive that setup shows: its state as the forms read it, and its two password questions.
#pragma once

#include <optional>
#include <string_view>

#include "engine/forms/tables.h"

// Reads the selected drive's state again, into the cache and into the variable that a discard reloads it from.
void RefreshHddSecurityStatus();

// Success when the drive has the question's password and, given a text, that unlocks it.
EFI_STATUS CheckHddPassword(const CONTROL_RECORD& Question, std::optional<std::u16string_view> Password = {});

// Whether the selected drive still holds the password that unlocked it, which a clear presents.
bool IsHddUnlockPasswordKept();

// EFI_UNSUPPORTED when the question is no drive's; EFI_DEVICE_ERROR when the drive refuses.
EFI_STATUS SetHddPassword(const CONTROL_RECORD& Question, std::u16string_view Password);
