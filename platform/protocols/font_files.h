// The firmware files that hold the fonts of the graphical setup. The first raw section of each is a TrueType file.
#pragma once

#include "platform/uefi/base.h"

// Regular weight, in every language.
inline constexpr EFI_GUID TextFontGuid{0x10131007, 0x9EDD, 0x469F, {0xA0, 0x7A, 0x6D, 0x87, 0x5C, 0x1F, 0xF8, 0x5F}};
// Semi-bold, in every language.
inline constexpr EFI_GUID HeadingFontGuid{0x5C617E2E, 0xB148, 0x41C2, {0xA6, 0xBA, 0x88, 0x6B, 0xC6, 0xA0, 0x94, 0x20}};
// Light, for large clocks and readings: ASCII and the degree sign only.
inline constexpr EFI_GUID FigureFontGuid{0xF1D5B606, 0xABF8, 0x4DD1, {0x93, 0xF3, 0x16, 0x5E, 0xFB, 0x07, 0xC8, 0xA1}};

// In load order; the first is the default.
inline constexpr EFI_GUID SetupFontGuids[] = {TextFontGuid, HeadingFontGuid, FigureFontGuid};
