#include "boot/post/message_window.h"

#include <algorithm>

#include "boot/post/post_state.h"
#include "tui/screen/drawing.h"
#include "tui/screen/text_layout.h"

namespace {

struct PostWindow {
  int Top = 0;
  int Right = 80;   ///< Exclusive; the window starts at column 0.
  int Bottom = 24;  ///< Inclusive.
  int CursorColumn = 0;
  int CursorRow = 0;
  bool Placed = false;
};

PostWindow gPostWindow;
uint8_t gPostTextAttribute = TextColor::Keep;

void CopyCells(const TEXT_SCREEN_BUFFER& Source, int From, int To, int Count) {
  for (int Cell = 0; Cell < Count; ++Cell) {
    gActiveScreenBuffer.CellChars[To + Cell] = Source.CellChars[From + Cell];
    gActiveScreenBuffer.CellAttributes[To + Cell] = Source.CellAttributes[From + Cell];
  }
}

/// Hands over the image and leaves a blank one.
SavedTextScreen TakeTextScreen() {
  SavedTextScreen Old = SaveTextScreen();
  ClearActiveScreenBuffer();
  return Old;
}

void ScrollPostWindow() {
  const int Width = std::min(gPostWindow.Right, gScreenColumns);
  const int Bottom = std::min(gPostWindow.Bottom, gScreenRows - 1);
  for (int Row = gPostWindow.Top; Row < Bottom; ++Row)
    CopyCells(gActiveScreenBuffer, TextCellIndex(0, Row + 1), TextCellIndex(0, Row), Width);
  std::fill_n(&gActiveScreenBuffer.CellChars[TextCellIndex(0, Bottom)], Width, u' ');
}

void MoveWindowDown(int NewTop) {
  const int Dropped = std::max(NewTop + gPostWindow.CursorRow - gScreenRows, 0);
  const int Shift = NewTop - Dropped;
  const SavedTextScreen Old = TakeTextScreen();
  for (int Row = Dropped; Row <= gPostWindow.CursorRow && Row + Shift < gScreenRows; ++Row)
    CopyCells(*Old, TextCellIndex(0, Row), TextCellIndex(0, Row + Shift), gScreenColumns);
  gPostWindow.Top = NewTop;
  gPostWindow.CursorRow += Shift;
}

void FlushWindowDownTo(int Row) {
  if (!gPostWindow.Placed || Row < gPostWindow.Top) return;
  MarkTextRowsDirty(gPostWindow.Top, Row);
  FlushTextScreen();
}

/// Takes from Text what goes on one row: up to a line break, or as much as fits.
std::u16string_view TakeSegment(std::u16string_view& Text, int Column, int Limit) {
  const std::u16string_view Line = Text.substr(0, Text.find_first_of(u"\r\n"));
  const size_t AtLeast = Column == 0 ? 1 : 0;  // So that even a glyph wider than the window gets written.
  const auto Segment = Line.substr(0, std::max(GetCharsForWidth(Line, std::max(Limit - Column, 0)), AtLeast));
  Text.remove_prefix(Segment.size());
  return Segment;
}

/// Takes the line break, if any, that follows a segment. True unless it is a lone CR, which stays on its row.
bool TakeBreak(std::u16string_view& Text) {
  const bool Return = Text.starts_with(u'\r');
  if (Return) Text.remove_prefix(1);
  const bool LineFeed = Text.starts_with(u'\n');
  if (LineFeed) Text.remove_prefix(1);
  return LineFeed || !Return;
}

EFI_STATUS WriteForOtherDriver(const char16_t* Text, bool NewLine) {
  if (!gPostScreenActive) return EFI_UNSUPPORTED;
  if (!gST->ConOut) return EFI_NOT_READY;
  if (!Text) return EFI_INVALID_PARAMETER;
  WritePostMessage(Text, NewLine);
  return EFI_SUCCESS;
}

}  // namespace

void ResetPostWindow() { gPostWindow = {}; }

void PlacePostWindow(int LogoRows) {
  if (!gPostWindow.Placed) {
    gPostWindow.Bottom = std::min(gPostWindow.Bottom, gScreenRows - 1);
    gPostWindow.Right = std::min(gPostWindow.Right, gScreenColumns);
    MoveWindowDown(std::min(LogoRows, gPostWindow.Bottom));
    gPostWindow.Placed = true;
  }
  FlushWindowDownTo(gPostWindow.CursorRow);
}

void NarrowTextScreen(int Columns) {
  const SavedTextScreen Old = TakeTextScreen();
  for (int Row = 0; Row <= std::min(gPostWindow.CursorRow, gScreenRows - 1); ++Row)
    CopyCells(*Old, TextCellIndex(0, Row), Row * Columns, Columns);
}

void WritePostMessage(std::u16string_view Text, bool NewLine) {
  int& Column = gPostWindow.CursorColumn;
  int& Row = gPostWindow.CursorRow;
  // Where the window ends above the screen's last row, a long message scrolls there too, and not below the window.
  const int LastRow = std::min(gPostWindow.Bottom, gScreenRows - 1);
  const auto NextRow = [&] {
    if (Row == LastRow || Row >= gScreenRows - 1) return ScrollPostWindow();
    ++Row;
  };

  // A line ended at the window's last row leaves the cursor below it. Text written there, on the same line or not,
  // would fall outside the window or off the screen.
  if (Row > LastRow) {
    ScrollPostWindow();
    if (NewLine) Column = 0;
    Row = LastRow;
  }
  for (;;) {
    const auto Segment = TakeSegment(Text, Column, NewLine ? gPostWindow.Right : gScreenColumns);
    DrawTextString(Column, Row, Segment, gPostTextAttribute);
    Column += GetTextColumns(Segment);
    if (Text.empty()) break;
    Column = 0;
    if (TakeBreak(Text)) NextRow();
  }
  FlushWindowDownTo(Row);

  if (NewLine) {
    Column = 0;
    ++Row;
  } else if (Row > LastRow) {
    ScrollPostWindow();
    Row = LastRow;
  }
}

EFI_STATUS EFIAPI DisplayPostMessage(const char16_t* Text) { return WriteForOtherDriver(Text, true); }

EFI_STATUS EFIAPI DisplayPostText(const char16_t* Text, PostTextMode Mode) {
  return Mode == PostTextMode::SameLine ? WriteForOtherDriver(Text, false) : EFI_UNSUPPORTED;
}

EFI_STATUS EFIAPI SetPostCursor(size_t Column, size_t Row) {
  if (Column >= static_cast<size_t>(gScreenColumns) || Row >= static_cast<size_t>(gScreenRows)) return EFI_UNSUPPORTED;
  gPostWindow.CursorColumn = static_cast<int>(Column);
  gPostWindow.CursorRow = static_cast<int>(Row);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetPostCursor(size_t* Column, size_t* Row) {
  if (!Column || !Row) return EFI_INVALID_PARAMETER;
  *Column = std::min(gPostWindow.CursorColumn, gScreenColumns - 1);
  *Row = std::min(gPostWindow.CursorRow, gScreenRows - 1);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SetPostTextAttribute(uint8_t Attribute) {
  gPostTextAttribute = Attribute;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetPostTextAttribute(uint8_t* Attribute) {
  if (!Attribute) return EFI_INVALID_PARAMETER;
  *Attribute = gPostTextAttribute;
  return EFI_SUCCESS;
}
