// Measuring and rendering text with the firmware's HII font.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/uefi/base.h"
#include "platform/uefi/devices/graphics.h"
#include "platform/uefi/hii/hii.h"

// Display widths count this much per column of the text screen.
constexpr size_t DisplayWidthPerColumn = 19;

size_t GetStringDisplayWidth(std::u16string_view Text);
// A wide glyph takes two columns.
size_t GetStringColumns(std::u16string_view Text);
size_t GetStringColumns(EFI_HII_HANDLE Handle, EFI_STRING_ID Id);
// Of the widest line; lines end with CR LF.
size_t GetStringMaxLineColumns(EFI_HII_HANDLE Handle, EFI_STRING_ID Id);
void FreeGlyphWidthCache();

struct StringImage {
  size_t Width = 0;
  size_t Height = 0;
  std::vector<EFI_GRAPHICS_OUTPUT_BLT_PIXEL> Pixels;
};

// Renders the first line of Text.
EFI_STATUS RenderStringImage(const std::u16string& Text, EFI_GRAPHICS_OUTPUT_BLT_PIXEL Foreground,
                             EFI_GRAPHICS_OUTPUT_BLT_PIXEL Background, StringImage& Image);
