// One text line per SATA connector and one for the M.2 connector, each naming the drive on it.
#pragma once

#include <string_view>

inline constexpr uint8_t SataLineCount = 7;
inline constexpr uint8_t M2Line = 6;

// Fills every line with "N/A", then names the drives that it can place. Once in each run of setup.
void CollectSataPorts();
std::u16string_view GetSataLineText(uint8_t Line);
