// The readings that the tuning pages show beside a question. The board information defines these.
#pragma once

#include <optional>
#include <string>

#include "platform/uefi/base.h"

// The index of a question's only reading when that is a voltage.
constexpr uint8_t VoltageSubItem = 255;

// The last index of the question's readings. Up to 3, each index from 0 on is shown; above that, only this one.
std::optional<uint8_t> CountSubItems(EFI_STRING_ID Prompt);
std::optional<std::u16string> GetSubItemText(EFI_STRING_ID Prompt, uint8_t Index);
