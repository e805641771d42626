// The firmware files that hold the fonts of the graphical setup. The first raw section of each is a TrueType file.
#pragma once

#include "platform/uefi/base.h"

// Regular weight, in every language.
inline constexpr EFI_GUID TextFontGuid = "10131007-9EDD-469F-A07A-6D875C1FF85F"_guid;
// Semi-bold, in every language.
inline constexpr EFI_GUID HeadingFontGuid = "5C617E2E-B148-41C2-A6BA-886BC6A09420"_guid;
// Light, for large clocks and readings: ASCII and the degree sign only.
inline constexpr EFI_GUID FigureFontGuid = "F1D5B606-ABF8-4DD1-93F3-165EFB07C8A1"_guid;

// In load order; the first is the default.
inline constexpr EFI_GUID SetupFontGuids[] = {TextFontGuid, HeadingFontGuid, FigureFontGuid};
