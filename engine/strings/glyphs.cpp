#include "engine/strings/glyphs.h"

#include <algorithm>

#include "engine/strings/strings.h"
#include "platform/uefi/pool.h"

namespace {

// One byte per character: its width in pixels, or 0 until it has been measured.
Bytes gGlyphWidthCache;

struct GlyphDeleter {
  void operator()(EFI_IMAGE_OUTPUT* Image) const {
    FreeAndNull(Image->Bitmap);
    FreeAndNull(Image);
  }
};
using OwnedImage = std::unique_ptr<EFI_IMAGE_OUTPUT, GlyphDeleter>;

std::optional<uint8_t> GetGlyphWidth(char16_t Character) {
  uint8_t& Width = gGlyphWidthCache[Character];
  if (Width) return Width;
  EFI_IMAGE_OUTPUT* Glyph = nullptr;
  if (EFI_ERROR(gHiiFont->GetGlyph(gHiiFont, Character, nullptr, &Glyph, nullptr))) return std::nullopt;
  if (const OwnedImage Owner{Glyph}) return Width = Glyph->Width;
  return Character == u' ' ? 0 : GetGlyphWidth(u' ');
}

}  // namespace

size_t GetStringDisplayWidth(std::u16string_view Text) {
  if (EFI_ERROR(LocateHiiProtocols())) return 0;
  gGlyphWidthCache.resize(UINT16_MAX + 1);
  size_t Pixels = 0;
  for (const char16_t Character : Text) {
    const auto Width = GetGlyphWidth(Character);
    if (!Width) break;
    Pixels += *Width;
  }
  return Pixels / EFI_GLYPH_WIDTH * DisplayWidthPerColumn;
}

size_t GetStringColumns(std::u16string_view Text) { return GetStringDisplayWidth(Text) / DisplayWidthPerColumn; }

size_t GetStringColumns(EFI_HII_HANDLE Handle, EFI_STRING_ID Id) { return GetStringColumns(GetHiiString(Handle, Id)); }

size_t GetStringMaxLineColumns(EFI_HII_HANDLE Handle, EFI_STRING_ID Id) {
  constexpr std::u16string_view LineEnd = u"\r\n";
  const std::u16string Text = GetHiiString(Handle, Id);
  size_t Widest = 0;
  for (std::u16string_view Rest = Text; !Rest.empty();) {
    const std::u16string_view Line = Rest.substr(0, Rest.find(LineEnd));
    Widest = std::max(Widest, GetStringColumns(Line));
    Rest.remove_prefix(std::min(Line.size() + LineEnd.size(), Rest.size()));
  }
  return Widest;
}

void FreeGlyphWidthCache() { gGlyphWidthCache = Bytes{}; }

EFI_STATUS RenderStringImage(const std::u16string& Text, EFI_GRAPHICS_OUTPUT_BLT_PIXEL Foreground,
                             EFI_GRAPHICS_OUTPUT_BLT_PIXEL Background, StringImage& Image) {
  if (const EFI_STATUS Status = LocateHiiProtocols(); EFI_ERROR(Status)) return Status;
  const EFI_FONT_DISPLAY_INFO Look{
      .ForegroundColor = Foreground,
      .BackgroundColor = Background,
      .FontInfoMask = EFI_FONT_INFO_SYS_FONT | EFI_FONT_INFO_SYS_SIZE | EFI_FONT_INFO_SYS_STYLE};

  // The font allocates a canvas of its own choosing, from which the first row is cut.
  EFI_IMAGE_OUTPUT* Canvas = nullptr;
  EFI_HII_ROW_INFO* Rows = nullptr;
  size_t RowCount = 0;
  const EFI_STATUS Status = gHiiFont->StringToImage(gHiiFont, EFI_HII_OUT_FLAG_WRAP, Text.c_str(), &Look, &Canvas, 0, 0,
                                                    &Rows, &RowCount, nullptr);
  if (EFI_ERROR(Status)) return Status;
  const OwnedImage CanvasOwner{Canvas};
  const PoolPtr<EFI_HII_ROW_INFO> RowsOwner{Rows};
  Image = {};
  if (!Canvas || RowCount == 0) return EFI_SUCCESS;

  Image.Width = std::min<size_t>(Rows->LineWidth, Canvas->Width);
  Image.Height = std::min<size_t>(Rows->LineHeight, Canvas->Height);
  for (size_t Y = 0; Y < Image.Height; ++Y) {
    const auto* Line = Canvas->Bitmap + Y * Canvas->Width;
    Image.Pixels.insert(Image.Pixels.end(), Line, Line + Image.Width);
  }
  return EFI_SUCCESS;
}
