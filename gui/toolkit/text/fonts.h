// The fonts of the graphical setup, by the GUID of their firmware file.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/text.h"

struct FONT_ENTRY {
  EFI_GUID FontGuid;
  std::shared_ptr<Gfx::Typeface> Typeface;
};

// The first entry is the default font.
extern std::vector<FONT_ENTRY> gFontTable;

// Skips fonts that are missing or damaged.
void LoadSetupFonts();
// Also purges the glyph cache.
void FreeSetupFonts();

// The default font for no key or an unknown one; null, which paints take for the built-in font, when none is loaded.
std::shared_ptr<Gfx::Typeface> FindTypeface(const std::optional<EFI_GUID>& Key);
