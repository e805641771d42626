// The hardware's current values beside the memory and voltage questions: one reading per DRAM channel, read from the
// memory controller, or the voltage that the question sets.
#pragma once

#include <optional>
#include <string>

#include "platform/uefi/base.h"

// The last index of the question's readings: 1 for the two channels, VoltageSubItem for a voltage.
std::optional<uint8_t> CountRegisterSubItems(EFI_STRING_ID Prompt);
std::optional<std::u16string> GetRegisterSubItemText(EFI_STRING_ID Prompt, uint8_t Index);

// "1.005V", "1.050V", "1.350V"; "0" for no reading.
std::u16string FormatSubItemVolts(uint32_t Millivolts);
