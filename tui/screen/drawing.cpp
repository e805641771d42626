#include "tui/screen/drawing.h"

#include <algorithm>

#include "engine/strings/color_escapes.h"
#include "platform/uefi/hii/hii.h"
#include "tui/screen/text_layout.h"

namespace {

constexpr int ShadowColumns = 2;
constexpr int ShadowRows = 1;

bool IsOnScreen(int Cell) { return Cell >= 0 && Cell < gScreenColumns * gScreenRows; }

void SetCellAttribute(int Cell, uint8_t Attribute) {
  if (IsOnScreen(Cell) && Attribute != TextColor::Keep) gActiveScreenBuffer.CellAttributes[Cell] = Attribute;
}

void SetCell(int Cell, char16_t Character, uint8_t Attribute) {
  if (IsOnScreen(Cell)) gActiveScreenBuffer.CellChars[Cell] = Character;
  SetCellAttribute(Cell, Attribute);
}

}  // namespace

void DrawTextString(int Column, int Row, std::u16string_view Text, uint8_t Attribute) {
  const int Columns = GetTextColumns(Text);
  if (Row < 0 || Row >= gScreenRows || Columns == 0) return;

  int Cell = TextCellIndex(Column, Row);
  for (int Offset = 0; Offset < Columns; ++Offset) SetCellAttribute(Cell + Offset, Attribute);

  uint8_t Current = Attribute;
  while (!Text.empty()) {
    if (const auto Escape = ParseColorEscape(Text)) {
      Current = Escape->Apply(Attribute);
      Text.remove_prefix(Escape->Length);
      continue;
    }
    const char16_t Character = Text.front();
    Text.remove_prefix(1);
    if (Character == NARROW_CHAR || Character == WIDE_CHAR) continue;  // We ask the font instead.
    SetCell(Cell, Character, Current);
    Cell += IsWideChar(Character) ? 2 : 1;
  }
}

void DrawTextRun(int Column, int Row, int Count, char16_t Character, uint8_t Attribute) {
  for (int Offset = 0; Offset < Count; ++Offset) SetCell(TextCellIndex(Column + Offset, Row), Character, Attribute);
}

void DrawAlignedText(int Left, int Right, int Row, TextAlignment Alignment, std::u16string_view Text,
                     uint8_t Attribute) {
  const int Span = std::max(Right - Left, 0);
  const int Slack = Span - GetTextColumns(Text);
  int Start = Left;
  if (Alignment == TextAlignment::Right) Start += std::max(Slack, 0);
  if (Alignment == TextAlignment::Center) {
    Start += std::max(Slack, 0) / 2;
    if (Slack <= 0) Text = Text.substr(0, Span);
  }
  DrawTextString(Start, Row, Text, Attribute);
}

void PutTextChar(char16_t Character, int CellIndex) { SetCell(CellIndex, Character, TextColor::Highlight); }

void DrawTextBlock(int Column, int Row, int Width, int MaxLines, std::u16string_view Text, uint8_t Attribute) {
  const auto Lines = WrapText(Text, Width);
  size_t Next = 0;
  for (int Drawn = 0; Drawn < MaxLines && Next < Lines.size(); ++Drawn) {
    DrawTextString(Column, Row + Drawn, Lines[Next++], Attribute);
    if (Next < Lines.size() && Lines[Next].empty()) ++Next;  // Two line ends in a row count as one.
  }
}

void DrawTextRule(int Column, int Row, int Width, char16_t LeftEnd, char16_t RightEnd) {
  const int Inner = std::max(Width - 2, 0);
  DrawTextRun(Column, Row, 1, LeftEnd, TextColor::Keep);
  DrawTextRun(Column + 1, Row, Inner, Glyph::Horizontal, TextColor::Keep);
  DrawTextRun(Column + 1 + Inner, Row, 1, RightEnd, TextColor::Keep);
}

void DrawTextBox(int Column, int Row, int Width, int Height) {
  if (Height <= 0) return;
  const int Bottom = Row + Height - 1;
  DrawTextRule(Column, Row, Width, Glyph::TopLeft, Glyph::TopRight);
  DrawTextRule(Column, Bottom, Width, Glyph::BottomLeft, Glyph::BottomRight);
  for (int Between = Row + 1; Between < Bottom; ++Between) {
    DrawTextRun(Column, Between, 1, Glyph::Vertical, TextColor::Keep);
    DrawTextRun(Column + Width - 1, Between, 1, Glyph::Vertical, TextColor::Keep);
  }
}

void FillTextRect(int Column, int Row, int Width, int Height, uint8_t Attribute) {
  const int Right = std::min(Column + Width, gScreenColumns - 1);
  const int Bottom = std::min(Row + Height, gScreenRows - 1);
  Column = std::max(Column, 0);
  if (Column >= Right) return;

  for (Row = std::max(Row, 0); Row < Bottom; ++Row) {
    const int Start = TextCellIndex(Column, Row);
    std::fill_n(&gActiveScreenBuffer.CellChars[Start], Right - Column, u' ');
    std::fill_n(&gActiveScreenBuffer.CellAttributes[Start], Right - Column, Attribute);
    // No half glyph may stay next to the rectangle.
    if (Column > 0 && IsWideChar(gDisplayedScreenBuffer.CellChars[Start - 1])) {
      gActiveScreenBuffer.CellChars[Start - 1] = u' ';
    }
  }
}

void DrawTextPanel(int Column, int Row, int Width, int Height, uint8_t Attribute, bool Border, bool Shadow) {
  if (Shadow) FillTextRect(Column + ShadowColumns, Row + ShadowRows, Width, Height, TextColor::OnBlack);
  FillTextRect(Column, Row, Width, Height, Attribute);
  if (Border && Width != 0) DrawTextBox(Column, Row, Width, Height);
}

void DrawTextScrollBar(int Column, int Row, int Height, int ThumbStart, int ThumbEnd, uint8_t Attribute) {
  DrawTextRun(Column, Row, 1, Glyph::Up, Attribute);
  for (int Track = 0; Track < Height - 2; ++Track) {
    const bool OnThumb = Track >= ThumbStart && Track < ThumbEnd;
    DrawTextRun(Column, Row + 1 + Track, 1, OnThumb ? Glyph::FullBlock : Glyph::LightShade, Attribute);
  }
  DrawTextRun(Column, Row + Height - 1, 1, Glyph::Down, Attribute);
}
