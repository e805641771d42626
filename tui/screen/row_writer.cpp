#include "tui/screen/row_writer.h"

#include <algorithm>

#include "tui/screen/text_layout.h"
#include "tui/screen/text_screen.h"

namespace {

// Up to this many unchanged cells are cheaper to send again than to step over.
constexpr int MaxResentCells = 10;

const auto& gWanted = gActiveScreenBuffer;
auto& gShown = gDisplayedScreenBuffer;

template <typename Cells>
bool Same(const Cells& A, const Cells& B, int Start, int End) {
  return std::equal(A.begin() + Start, A.begin() + End, B.begin() + Start);
}

int NextGlyph(int Cell) { return Cell + (IsWideChar(gWanted.CellChars[Cell]) ? 2 : 1); }

int EndOfRun(int Start, int RowEnd) {
  int End = Start;
  while (End < RowEnd && gWanted.CellAttributes[End] == gWanted.CellAttributes[Start]) End = NextGlyph(End);
  return std::min(End, RowEnd);
}

struct CellRange {
  int Start;
  int End;
};

// From the first changed glyph of a run through the last.
std::optional<CellRange> ChangedGlyphs(int Start, int End) {
  std::optional<CellRange> Changed;
  for (int Cell = Start; Cell < End; Cell = NextGlyph(Cell)) {
    if (gWanted.CellChars[Cell] == gShown.CellChars[Cell]) continue;
    Changed = CellRange{Changed ? Changed->Start : Cell, std::min(NextGlyph(Cell), End)};
  }
  // Overwriting the left half of a wide glyph would leave its right half standing.
  if (Changed && Changed->End < End && IsWideChar(gShown.CellChars[Changed->End - 1])) {
    Changed->End = std::min(NextGlyph(Changed->End), End);
  }
  return Changed;
}

}  // namespace

void RowWriter::WriteChanges(int Row) {
  const int Start = TextCellIndex(0, Row);
  // Writing the bottom-right cell would scroll the console.
  const int End = Start + gScreenColumns - (Row == gScreenRows - 1 ? 1 : 0);
  if (Same(gWanted.CellAttributes, gShown.CellAttributes, Start, End) &&
      Same(gWanted.CellChars, gShown.CellChars, Start, End)) {
    return;
  }

  mConsole.EnableCursor(&mConsole, false);
  MoveCursor(Start);
  for (int Cell = Start; Cell < End;) Cell = WriteNextRun(Cell, End);

  std::copy_n(&gWanted.CellAttributes[Start], gScreenColumns, &gShown.CellAttributes[Start]);
  std::copy_n(&gWanted.CellChars[Start], gScreenColumns, &gShown.CellChars[Start]);
}

// Returns the cell at which the next run starts.
int RowWriter::WriteNextRun(int Start, int RowEnd) {
  int End = EndOfRun(Start, RowEnd);
  if (End - Start > MaxResentCells && Same(gWanted.CellAttributes, gShown.CellAttributes, Start, End)) {
    const auto Changed = ChangedGlyphs(Start, End);
    if (!Changed) return End;
    if (Changed->Start - Start > MaxResentCells) return Changed->Start;
    if (End - Changed->End > MaxResentCells) End = Changed->End;
  }
  Write(Start, End);
  return End;
}

void RowWriter::Write(int Start, int End) {
  std::array<char16_t, MaxScreenColumns + 1> Text{};
  int Length = 0;
  for (int Cell = Start; Cell < End; Cell = NextGlyph(Cell)) {
    const bool HalfOutside = NextGlyph(Cell) > End;
    Text[Length++] = HalfOutside ? u' ' : gWanted.CellChars[Cell];
  }

  if (mAttribute != gWanted.CellAttributes[Start]) {
    mAttribute = gWanted.CellAttributes[Start];
    mConsole.SetAttribute(&mConsole, *mAttribute);
  }
  if (mCursorCell != Start) MoveCursor(Start);
  mConsole.OutputString(&mConsole, Text.data());

  // Consoles disagree on how far a wide glyph moves the cursor.
  const bool AllNarrow = Length == End - Start;
  mCursorCell = AllNarrow ? std::optional{End} : std::nullopt;
}

void RowWriter::MoveCursor(int Cell) {
  mConsole.SetCursorPosition(&mConsole, Cell % gScreenColumns, Cell / gScreenColumns);
  mCursorCell = Cell;
}
