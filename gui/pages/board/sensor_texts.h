// How the board's readings are written for the screen. Pure, so that the tests reach every rounding.
#pragma once

#include <string>
#include <string_view>

// "1.350 V"
std::u16string FormatVolts(uint32_t Millivolts);
// 37000 "37x", 37500 "37.5x", 37250 "37.25x", 37050 "37.05x".
std::u16string FormatRatio(uint32_t Thousandths);
// A name longer than fits on a line is broken at its last blank that does.
std::u16string FormatCpuName(std::string_view Brand);
// The warning colour before the text when the value is out of its range.
std::u16string MarkOutOfRange(std::u16string Text, bool OutOfRange);
// "N/A" in the label colour: what a reading shows that the board did not give.
std::u16string NotAvailableText();
// "3200 MHz". A clock that the board did not measure reads 0, and shows as such.
std::u16string FormatMegahertz(uint32_t Megahertz);
// "1100.5 MHz".
std::u16string FormatTenthsOfMegahertz(uint32_t Tenths);
// "16384 MB (DDR4 3200MHz)".
std::u16string FormatMemorySummary(uint32_t Megabytes, uint32_t Megahertz);
// A memory slot's module: "F4-3200C16-8GVKB 8192MB 3200MHz", with every field as the board gave it.
std::u16string FormatDimm(std::u16string_view PartNumber, uint32_t Megabytes, uint32_t Megahertz);
// "N/A" in the label colour for a fan that stands still; the warning colour at or below its lower limit. A limit byte
// of 0 never warns.
std::u16string FormatFanSpeed(uint32_t Rpm, uint8_t LowerLimit);
