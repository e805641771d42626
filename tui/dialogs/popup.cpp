#include "tui/dialogs/popup.h"

#include <algorithm>

#include "tui/core/color_scheme.h"
#include "tui/screen/drawing.h"
#include "tui/screen/text_layout.h"

namespace {

constexpr int OversizeMargin = 10;  // Columns left free beside a popup that asked for more than the screen has.
constexpr int LineDecoration = 7;   // The frame, a blank on each side and "...".
constexpr int HelpDecoration = 5;   // The frame and "...".

}  // namespace

EFI_STATUS TuiPopup::Draw() {
  Center();
  BoxedLayout ? DrawBoxed() : DrawPlain();
  return EFI_SUCCESS;
}

EFI_STATUS TuiPopup::SetFocus(bool HasFocus) {
  Focused = HasFocus;
  return EFI_SUCCESS;
}

void TuiPopup::UseSchemeColors() {
  const auto Colors = GetTextScheme();
  Foreground = Colors.PopupForeground;
  Background = Colors.PopupBackground;
}

void TuiPopup::DrawPopupLine(std::u16string_view Text, int Row) {
  const auto Framed = u' ' + Ellipsize(Text, Width, Width - LineDecoration) + u' ';
  DrawAlignedText(0, gScreenColumns, Row, TextAlignment::Center, Framed, TextColor::Keep);
}

int TuiPopup::HelpBoxRows() const {
  if (!BoxedLayout || HelpText.empty()) return 0;
  const auto Lines = 1 + std::ranges::count(HelpText, u'\n');
  return static_cast<int>(Lines) + 1;
}

void TuiPopup::Center() {
  if (Width > gScreenColumns) Width = gScreenColumns - OversizeMargin;
  Height = std::min(Height, gScreenRows - 1);  // The last row cannot be filled.
  Top = (gScreenRows - Height) / 2;
  Left = (gScreenColumns - Width) / 2;
}

void TuiPopup::DrawPlain() {
  DrawTextPanel(Left, Top, Width, Height, Attribute(), Border, /*Shadow=*/true);
  if (!Title.empty()) DrawPopupLine(Title, Top);
}

void TuiPopup::DrawBoxed() {
  const int TitleRows = Title.empty() ? 0 : TitleBoxRows;
  const int HelpRows = HelpBoxRows();
  const int AllRows = TitleRows + Height + HelpRows;
  FillTextRect(Left, Top - TitleRows, Width, AllRows, Attribute());
  if (Width == 0) return;

  DrawTextBox(Left, Top - TitleRows, Width, AllRows);
  if (TitleRows != 0) DrawTextRule(Left, Top, Width, Glyph::LeftTee, Glyph::RightTee);
  if (HelpRows != 0) DrawTextRule(Left, Top + Height - 1, Width, Glyph::LeftTee, Glyph::RightTee);
  if (TitleRows != 0) DrawPopupLine(Title, Top - 1);

  int Row = Top + Height;
  for (const auto Line : SplitLines(HelpText)) {
    if (Row >= Top + Height + HelpRows - 1) break;
    DrawPopupLine(Ellipsize(Line, Width - 2, Width - HelpDecoration), Row++);
  }
}
