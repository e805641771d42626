// Drawing into the active text screen image. Nothing here marks rows or touches the console, and whatever falls
// outside the screen is dropped.
#pragma once

#include <string_view>

#include "tui/screen/text_screen.h"

namespace Glyph {
constexpr char16_t Horizontal = u'─';
constexpr char16_t Vertical = u'│';
constexpr char16_t TopLeft = u'┌';
constexpr char16_t TopRight = u'┐';
constexpr char16_t BottomLeft = u'└';
constexpr char16_t BottomRight = u'┘';
constexpr char16_t LeftTee = u'├';
constexpr char16_t RightTee = u'┤';
constexpr char16_t TopTee = u'┬';
constexpr char16_t BottomTee = u'┴';
constexpr char16_t FullBlock = u'█';
constexpr char16_t LightShade = u'░';
constexpr char16_t Up = u'▲';
constexpr char16_t Down = u'▼';
constexpr char16_t Left = u'◄';
constexpr char16_t Right = u'►';
}  // namespace Glyph

enum class TextAlignment : uint8_t { Center = 0, Left = 1, Right = 2 };

// Colour escapes in the text change the attribute of what follows. A long text continues on the next row.
void DrawTextString(int Column, int Row, std::u16string_view Text, uint8_t Attribute);

// Count copies of one narrow character, to the right.
void DrawTextRun(int Column, int Row, int Count, char16_t Character, uint8_t Attribute);

// Places the text between Left and Right (exclusive).
void DrawAlignedText(int Left, int Right, int Row, TextAlignment Alignment, std::u16string_view Text,
                     uint8_t Attribute);

// In white on black.
void PutTextChar(char16_t Character, int CellIndex);

// Word-wraps the text and draws at most MaxLines of it.
void DrawTextBlock(int Column, int Row, int Width, int MaxLines, std::u16string_view Text, uint8_t Attribute);

// A horizontal line between two end pieces, and a whole frame. Both keep the cells' attributes.
void DrawTextRule(int Column, int Row, int Width, char16_t LeftEnd, char16_t RightEnd);
void DrawTextBox(int Column, int Row, int Width, int Height);

// Never reaches the screen's last row or last column.
void FillTextRect(int Column, int Row, int Width, int Height, uint8_t Attribute);
void DrawTextPanel(int Column, int Row, int Width, int Height, uint8_t Attribute, bool Border, bool Shadow);

// An arrow at each end and a track between them. The thumb covers ThumbStart to ThumbEnd (exclusive) of the track.
void DrawTextScrollBar(int Column, int Row, int Height, int ThumbStart, int ThumbEnd, uint8_t Attribute);
