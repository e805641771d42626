/*
 * Reads the setup fonts from the firmware volumes into a table, in which texts look up their
 * typeface by GUID.
 */
#include "gui/toolkit/text/fonts.h"

#include "platform/protocols/font_files.h"
#include "platform/uefi/formats/firmware_volume.h"

std::vector<FONT_ENTRY> gFontTable;

void LoadSetupFonts() {
  gFontTable.clear();
  for (const EFI_GUID& FontGuid : SetupFontGuids) {
    auto Typeface = Gfx::Typeface::FromMemory(ReadRawSectionFromVolumes(FontGuid));
    // If the first font does not load, the next one that does becomes the default.
    if (Typeface) gFontTable.push_back({FontGuid, std::move(Typeface)});
  }
}

void FreeSetupFonts() {
  gFontTable.clear();
  Gfx::PurgeGlyphCache();
}

std::shared_ptr<Gfx::Typeface> FindTypeface(const std::optional<EFI_GUID>& Key) {
  for (const FONT_ENTRY& Font : gFontTable) {
    // A missing key equals no GUID.
    if (Font.FontGuid == Key) return Font.Typeface;
  }
  return gFontTable.empty() ? nullptr : gFontTable.front().Typeface;
}
