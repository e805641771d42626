#include "board/keypad/keypad_layout.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/uefi/devices/console.h"

namespace Board {
namespace {

constexpr int32_t Padding = 6;
constexpr int32_t Gap = 4;
constexpr int32_t GlyphScale = 2;
constexpr int32_t GlyphWidth = 5;
constexpr uint8_t LeftmostColumn = 1u << (GlyphWidth - 1);  // A glyph row's bits, left to right.
constexpr int32_t GlyphHeight = 7;

constexpr uint32_t PanelColour = 0x1B1D1F;
constexpr uint32_t KeyColour = 0x2B2C2D;
constexpr uint32_t KeyEdgeColour = 0x3E4144;
constexpr uint32_t PressedColour = 0x1CECFE;
constexpr uint32_t LabelColour = 0xFFFFFF;
constexpr uint32_t PressedLabelColour = 0x111315;

struct Grid {
  std::array<std::u16string_view, 4> Rows;
  int32_t KeyWidth, KeyHeight;
};

constexpr Grid DigitGrid{{u"789", u"456", u"123", u"0\b\r"}, 44, 36};
constexpr Grid KeyboardGrid{{u"1234567890", u"qwertyuiop", u"asdfghjkl\b", u"zxcvbnm-.\r"}, 30, 30};

// Five columns a row, the leftmost in bit 4.
using Glyph = std::array<uint8_t, GlyphHeight>;

constexpr std::array<Glyph, 10> Digits{{
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
}};

constexpr std::array<Glyph, 26> Letters{{
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}, {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C},
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}, {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}, {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}, {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}, {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}, {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11},
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}, {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}, {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}, {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},
    {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F},
}};

constexpr Glyph Minus{0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00};
constexpr Glyph Dot{0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C};
constexpr Glyph Backspace{0x00, 0x04, 0x08, 0x1F, 0x08, 0x04, 0x00};
constexpr Glyph Enter{0x01, 0x01, 0x05, 0x09, 0x1F, 0x08, 0x04};

const Glyph& GlyphOf(char16_t Character) {
  if (Character >= u'0' && Character <= u'9') return Digits[Character - u'0'];
  if (Character >= u'a' && Character <= u'z') return Letters[Character - u'a'];
  switch (Character) {
    case u'-': return Minus;
    case u'.': return Dot;
    case CHAR_BACKSPACE: return Backspace;
    default: return Enter;
  }
}

class Painter {
 public:
  Painter(const KeypadLayout& Layout, std::span<EFI_GRAPHICS_OUTPUT_BLT_PIXEL> Pixels)
      : mWidth(static_cast<int32_t>(Layout.Width)), mHeight(static_cast<int32_t>(Layout.Height)), mPixels(Pixels) {}

  void Fill(int32_t X, int32_t Y, int32_t Width, int32_t Height, uint32_t Colour) {
    for (int32_t Row = std::max(Y, 0); Row < std::min(Y + Height, mHeight); ++Row)
      for (int32_t Column = std::max(X, 0); Column < std::min(X + Width, mWidth); ++Column)
        mPixels[size_t(Row) * mWidth + Column] = {uint8_t(Colour), uint8_t(Colour >> 8), uint8_t(Colour >> 16), 0};
  }

  void Label(const KeypadKey& Key, uint32_t Colour) {
    const Glyph& Shape = GlyphOf(Key.Character);
    const int32_t Left = Key.X + (Key.Width - GlyphWidth * GlyphScale) / 2;
    const int32_t Top = Key.Y + (Key.Height - GlyphHeight * GlyphScale) / 2;
    for (int32_t Row = 0; Row < GlyphHeight; ++Row)
      for (int32_t Column = 0; Column < GlyphWidth; ++Column)
        if (Shape[Row] & (LeftmostColumn >> Column))
          Fill(Left + Column * GlyphScale, Top + Row * GlyphScale, GlyphScale, GlyphScale, Colour);
  }

 private:
  int32_t mWidth, mHeight;
  std::span<EFI_GRAPHICS_OUTPUT_BLT_PIXEL> mPixels;
};

}  // namespace

KeypadLayout MakeKeypadLayout(InputPanelLayout Layout) {
  const Grid& Shape = Layout == InputPanelLayout::Digits ? DigitGrid : KeyboardGrid;
  const auto Columns = static_cast<int32_t>(Shape.Rows[0].size());
  const auto Rows = static_cast<int32_t>(Shape.Rows.size());
  KeypadLayout Result{.Width = uint32_t(2 * Padding + Columns * Shape.KeyWidth + (Columns - 1) * Gap),
                      .Height = uint32_t(2 * Padding + Rows * Shape.KeyHeight + (Rows - 1) * Gap)};
  // Without a layout the panel keeps its size and shows no keys.
  if (Layout == InputPanelLayout::None) return Result;
  for (int32_t Row = 0; Row < Rows; ++Row) {
    for (int32_t Column = 0; Column < Columns; ++Column) {
      Result.Keys.push_back({Padding + Column * (Shape.KeyWidth + Gap), Padding + Row * (Shape.KeyHeight + Gap),
                             Shape.KeyWidth, Shape.KeyHeight, Shape.Rows[Row][Column]});
    }
  }
  return Result;
}

std::optional<size_t> FindKeypadKey(const KeypadLayout& Layout, int32_t X, int32_t Y) {
  for (size_t Index = 0; Index < Layout.Keys.size(); ++Index) {
    const KeypadKey& Key = Layout.Keys[Index];
    if (X >= Key.X && X < Key.X + Key.Width && Y >= Key.Y && Y < Key.Y + Key.Height) return Index;
  }
  return std::nullopt;
}

void DrawKeypad(const KeypadLayout& Layout, std::optional<size_t> Pressed,
                std::span<EFI_GRAPHICS_OUTPUT_BLT_PIXEL> Pixels) {
  if (Pixels.size() < size_t{Layout.Width} * Layout.Height) return;
  Painter Paint{Layout, Pixels};
  Paint.Fill(0, 0, int32_t(Layout.Width), int32_t(Layout.Height), PanelColour);
  for (size_t Index = 0; Index < Layout.Keys.size(); ++Index) {
    const KeypadKey& Key = Layout.Keys[Index];
    const bool Lit = Pressed == Index;
    Paint.Fill(Key.X, Key.Y, Key.Width, Key.Height, Lit ? PressedColour : KeyEdgeColour);
    if (!Lit) Paint.Fill(Key.X + 1, Key.Y + 1, Key.Width - 2, Key.Height - 2, KeyColour);
    Paint.Label(Key, Lit ? PressedLabelColour : LabelColour);
  }
}

}  // namespace Board
