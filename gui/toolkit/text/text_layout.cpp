/*
 * Breaks a text into lines, draws them with their colours and caret, and maps x positions back to
 * text indices. SetText strips the colour escapes and records where each colour starts, so every
 * later index refers to the stripped text. Arrange then fills the lines from the current area,
 * brush and columns; drawing and the index lookups rely on those lines, so it must run again after
 * any of these change. Measuring, breaking and drawing all walk the characters with the same pen,
 * which keeps their widths in agreement.
 */
#include "gui/toolkit/text/text_layout.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/strings/color_escapes.h"
#include "gui/toolkit/theme.h"
#include "platform/gfx/text.h"

namespace {

constexpr char16_t Escape = u'\x1B';
constexpr char16_t LineFeed = u'\n';
constexpr char16_t Space = u' ';

Gfx::Color ColourOfCode(uint8_t Code) {
  // The cast wraps a code just below the first to 255, so one comparison covers both ends; codes
  // outside the table get its first colour.
  const size_t Index = static_cast<uint8_t>(Code - Theme::FirstTextColourCode);
  return Theme::TextColours[Index < Theme::TextColours.size() ? Index : 0];
}

bool IsWhiteSpace(char32_t Character) { return Character <= Space; }

// Chinese and Japanese text may break between any two of its characters; Korean breaks at spaces, as Latin does.
bool IsIdeographic(char32_t Character) {
  return (Character >= 0x2E80 && Character < 0xA000) || (Character >= 0xF900 && Character < 0xFB00) ||
         (Character >= 0xFF00 && Character < 0xFFF0);
}

// Punctuation and small kana that must not begin a line, and brackets that must not end one.
constexpr std::u16string_view Closing =
    u"、。，．・：；？！）」』】〕〉》〙〗ー～ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ）］｝＞,.!?:;)]}%";
constexpr std::u16string_view Opening = u"（「『【〔〈《〘〖［｛＜([{";

bool IsIn(std::u16string_view Set, char32_t Character) {
  // The set holds single UTF-16 units. Without the range check, the cast would cut a higher
  // character down to an unrelated one.
  return Character < 0x10000 && Set.find(static_cast<char16_t>(Character)) != Set.npos;
}

// Between two characters that are not blanks, of which one is ideographic.
bool BreaksBetween(char32_t Before, char32_t After) {
  if (IsWhiteSpace(Before) || IsWhiteSpace(After)) return false;
  if (!IsIdeographic(Before) && !IsIdeographic(After)) return false;
  return !IsIn(Closing, After) && !IsIn(Opening, Before);
}

// Walks a text, keeping track of where each character is drawn.
class Pen {
 public:
  // End must not exceed the text's length, because Next counts back from it. The brush is kept by
  // reference and has to outlive the pen.
  Pen(std::u16string_view Text, size_t Begin, size_t End, const Gfx::Paint& Brush)
      : mRest(Text.substr(0, End).substr(std::min(Begin, End))), mEnd(End), mBrush(Brush) {}

  // Takes the next character, if there is one.
  bool Advance() {
    if (mRest.empty()) return false;
    // Taken before the character is removed from the rest, so Index is where it starts and Next
    // where the following one does.
    Index = Next();
    // Tabs and line ends take the room of a space.
    Character = std::max<char32_t>(Gfx::TakeCharacter(mRest), Space);
    const Gfx::GlyphMetrics Metrics = Gfx::MeasureGlyph(Character, mBrush);
    Left = Right + Gfx::HintingCorrection(mPrevious, Metrics);
    Right = Left + Metrics.Advance / Gfx::FixedOne;
    mPrevious = Metrics;
    return true;
  }

  size_t Next() const { return mEnd - mRest.size(); }

  char32_t Character = 0;
  size_t Index = 0;
  int32_t Left = 0;
  int32_t Right = 0;

 private:
  std::u16string_view mRest;
  const size_t mEnd;
  const Gfx::Paint& mBrush;
  Gfx::GlyphMetrics mPrevious;
};

}  // namespace

void CTextLayout::SetText(std::u16string_view Text) {
  const std::u16string Source = NormalizeColorEscapes(Text);
  const std::u16string_view View = Source;
  mText = StripColorEscapes(View);
  mLines.clear();
  mColours.clear();
  for (size_t At = View.find(Escape); At != View.npos; At = View.find(Escape, At + 1)) {
    const auto Parsed = ParseColorEscape(View.substr(At));
    if (!Parsed || !Parsed->Foreground) continue;
    // The length of the stripped prefix is the index in mText: an escape after three visible
    // characters gives 3, however many escapes precede it. The entries thus come out in ascending
    // order, which the search in ColourAt needs.
    mColours.push_back({StripColorEscapes(View.substr(0, At)).size(), ColourOfCode(*Parsed->Foreground)});
  }
}

int32_t CTextLayout::MeasureText(size_t Begin, size_t End) const {
  Pen Walk(mText, Begin, std::min(End, mText.size()), Brush);
  while (Walk.Advance()) {
  }
  return Walk.Right;
}

size_t CTextLayout::BreakAtWidth(size_t Begin, float Width) const {
  Pen Walk(mText, Begin, mText.size(), Brush);
  // At least one character is taken however small the width, so that breaking always moves
  // forward.
  while (Walk.Advance() && static_cast<float>(Walk.Right) < Width) {
  }
  return Walk.Next() - Begin;
}

size_t CTextLayout::BreakAtWord(size_t Begin, float Width) const {
  // Just past the line feed, or the end of the text if there is none: for "ab\ncd" from 0 it is 3.
  const size_t Limit = std::min(mText.find(LineFeed, Begin), mText.size() - 1) + 1;
  size_t WordStart = Begin;
  char32_t Previous = 0;
  for (Pen Walk(mText, Begin, Limit, Brush); Walk.Advance(); Previous = Walk.Character) {
    const bool White = IsWhiteSpace(Walk.Character);
    if (!White && Walk.Index > Begin && IsWhiteSpace(mText[Walk.Index - 1])) WordStart = Walk.Index;
    if (Walk.Index > Begin && BreaksBetween(Previous, Walk.Character)) WordStart = Walk.Index;
    if (static_cast<float>(Walk.Right) <= Width) continue;

    // Blanks at the edge stay with this line, so that the next begins with a word. With characters
    // 10 wide and a width of 25, "ab  cd" crosses at the first blank and the length is 4.
    if (White) return std::find_if_not(&mText[Walk.Index], &mText[Limit], IsWhiteSpace) - &mText[Begin];
    // The word that crosses the edge moves down whole: "ab cd" at width 40 crosses at the d and
    // breaks after 3.
    if (WordStart > Begin) return WordStart - Begin;
    // One word that is wider than the line, as whole sentences are in Chinese and Japanese.
    return (Walk.Index > Begin ? Walk.Index : Walk.Next()) - Begin;
  }
  return Limit - Begin;
}

size_t CTextLayout::BreakAt(size_t Begin, float Width) const {
  return WordWrap ? BreakAtWord(Begin, Width) : BreakAtWidth(Begin, Width);
}

CTextLayout::Break CTextLayout::BreakLine(size_t Begin, int32_t Indent) const {
  // An indent means that this line carries on the last field of a table line above.
  if (Indent > 0) return CarryOnField(Begin, Begin, Indent, false);
  const size_t LineEnd = std::min(mText.find(LineFeed, Begin), mText.size());
  // Text that yields a single cell is no table line and wraps across the full width below.
  if (const std::vector<Cell> Cells = PlaceCells(Begin, LineEnd); Cells.size() > 1) {
    const auto Width = static_cast<int32_t>(Area.Width());
    // The length takes in the line feed, if there is one, so that the next line starts behind it.
    if (Cells.back().Right <= Width) return {LineEnd + (LineEnd < mText.size() ? 1 : 0) - Begin, true, 0};
    // A name too long for its column goes on below, in that column, as long as the fields before it fit.
    const Cell& Last = Cells.back();
    if (Cells[Cells.size() - 2].Right <= Width && Last.Left < Width) {
      return CarryOnField(Begin, Last.Start, Last.Left, true);
    }
  }
  return {BreakAt(Begin, Area.Width()), false, 0};
}

// The part of a table line's last field, from At on, that fits its column; the rest goes on at the same Left.
CTextLayout::Break CTextLayout::CarryOnField(size_t Begin, size_t At, int32_t Left, bool InColumns) const {
  const size_t LineEnd = std::min(mText.find(LineFeed, At), mText.size());
  // The field wraps in what is left of its column: from Left 100 in an area 300 wide, it has 200.
  const size_t Ends = At + BreakAt(At, Area.Width() - static_cast<float>(Left));
  if (Ends >= LineEnd) return {LineEnd + (LineEnd < mText.size() ? 1 : 0) - Begin, InColumns, 0};
  // Counted from Begin, not At, since a table line's first piece also holds the fields before this
  // one. A nonzero indent tells the caller that the field is unfinished.
  return {Ends - Begin, InColumns, Left};
}

std::vector<CTextLayout::Cell> CTextLayout::PlaceCells(size_t Begin, size_t End) const {
  std::vector<Cell> Cells;
  if (Columns.empty()) return Cells;
  const std::u16string_view Line = std::u16string_view(mText).substr(0, End);
  const auto SkipSpaces = [&](size_t At) { return std::min(Line.find_first_not_of(Space, At), End); };
  for (size_t At = SkipSpaces(Begin), Column = 0; At < End; ++Column) {
    const bool Last = Column + 1 == Columns.size();
    // Two spaces end a field, except in the last column, which takes the rest of the line whatever
    // it holds.
    const size_t CellEnd = Last ? End : std::min(Line.find(u"  ", At), End);
    const int32_t Width = MeasureText(At, CellEnd);
    const TextColumn& Stop = Columns[Column];
    // For End, X is the right edge: a field 50 wide at X 200 starts at 150.
    int32_t Left = Stop.Align == Alignment::End ? Stop.X - Width : Stop.X;
    // A field too wide for its column pushes the next one along, to the two spaces that set fields apart.
    if (!Cells.empty()) Left = std::max(Left, Cells.back().Right + MeasureText(Cells.back().End, Cells.back().End + 2));
    Cells.push_back({At, CellEnd, Left, Left + Width});
    At = SkipSpaces(CellEnd);
    if (Last) break;
  }
  return Cells;
}

std::vector<CTextLayout::Cell> CTextLayout::CellsOfLine(const Line& Row) const {
  if (Row.Indent > 0) return {{Row.Start, Row.End, Row.Indent, Row.Indent + MeasureText(Row.Start, Row.End)}};
  // Cells are not stored but placed again from Columns, which must therefore be the same as when
  // the line was arranged.
  if (Row.InColumns) return PlaceCells(Row.Start, Row.End);
  return {{Row.Start, Row.End, 0, MeasureText(Row.Start, Row.End)}};
}

int32_t CTextLayout::MeasureLine(const Line& Row) const {
  const std::vector<Cell> Cells = CellsOfLine(Row);
  // Each cell starts to the right of the one before, so the last one's edge is the line's width.
  return Cells.empty() ? 0 : Cells.back().Right;
}

// Makes the same breaks as Arrange, but goes on past the bottom of the area and leaves mLines
// alone.
size_t CTextLayout::CountLines() const {
  if (Area.Width() <= 0) return 0;
  size_t Count = 0;
  int32_t Indent = 0;
  for (size_t Start = 0; Start < mText.size(); ++Count) {
    const Break Piece = BreakLine(Start, Indent);
    Start += Piece.Length;
    Indent = Piece.NextIndent;
  }
  return std::max<size_t>(Count, 1);
}

size_t CTextLayout::EndOfLine(size_t Start, size_t Next) const {
  if (!WordWrap || Next == Start) return Next;
  const char16_t Last = mText[Next - 1];
  // The blank or line feed at a break is not shown: in "ab cd" broken at 3, the line ends at 2. A
  // space at the very end of the text stays, so the caret can stand behind it.
  return Last == LineFeed || (Last == Space && Next < mText.size()) ? Next - 1 : Next;
}

float CTextLayout::GetFirstBaseline() const {
  float Offset = 0;
  if (VerticalAlignment == Alignment::Centre || VerticalAlignment == Alignment::End) {
    const float Spare = Area.Height() - (MultiLine ? GetTextHeight() : GetLineHeight());
    // Text 40 high in an area of 100 leaves 60 spare, so centring moves it down by 30. Text that
    // is too high gives a negative offset and starts above the area.
    Offset = VerticalAlignment == Alignment::Centre ? Spare / 2 : Spare;
  }
  // Ascent is negative, being measured upwards from the baseline, so subtracting it moves down
  // from the line's top.
  return Area.Top + Offset - Gfx::MeasureFont(Brush).Ascent;
}

void CTextLayout::Arrange() {
  mLines.clear();
  if (Area.Width() <= 0) return;
  const float Ascent = Gfx::MeasureFont(Brush).Ascent;
  float Baseline = GetFirstBaseline();
  int32_t Indent = 0;
  for (size_t Start = 0;;) {
    // An empty text still gets one line of no length, on which the caret can be drawn.
    const Break Piece = Start < mText.size() ? BreakLine(Start, Indent) : Break{0, false, 0};
    const size_t Next = Start + Piece.Length;
    const size_t End = EndOfLine(Start, Next);
    mLines.push_back({Start, End, Next, Gfx::Round(Baseline), Piece.InColumns, Indent});
    Baseline += GetLineHeight();
    Start = Next;
    Indent = Piece.NextIndent;
    // Behind a last line feed there is one more line, empty, for the caret.
    const bool Finished = Next == mText.size() ? End == Next : Baseline + Ascent >= Area.Bottom;
    // Baseline has already moved on, so the test looks at the next line's top; a line that the
    // bottom edge cuts is still laid out.
    if (Finished || !MultiLine) return;
  }
}

Gfx::Color CTextLayout::ColourAt(size_t Index) const {
  // The last change at or before Index applies. With changes at 3 and 7, index 5 has the colour
  // set at 3, and index 2 the brush's own.
  const auto Later = std::ranges::upper_bound(mColours, Index, {}, &ColourChange::Index);
  return Later == mColours.begin() ? Brush.Color : std::prev(Later)->Colour;
}

void CTextLayout::Draw(Gfx::Canvas& Canvas) const {
  const Gfx::FontMetrics Font = Gfx::MeasureFont(Brush);
  for (const Line& Row : mLines) {
    // Lines that lie wholly above the canvas are skipped.
    if (static_cast<float>(Row.Baseline) + Font.Descent + Font.Leading > 0) DrawLine(Canvas, Row);
  }
  if (Caret && !mLines.empty()) DrawCaret(Canvas);
}

void CTextLayout::DrawLine(Gfx::Canvas& Canvas, const Line& Row) const {
  Gfx::Paint Ink = Brush;
  for (const Cell& Field : CellsOfLine(Row)) {
    for (Pen Walk(mText, Field.Start, Field.End, Brush); Walk.Advance();) {
      Ink.Color = ColourAt(Walk.Index);
      const float X = Area.Left + static_cast<float>(Field.Left + Walk.Left);
      Canvas.DrawCharacter(Walk.Character, {X, static_cast<float>(Row.Baseline)}, Ink);
    }
  }
}

void CTextLayout::DrawCaret(Gfx::Canvas& Canvas) const {
  const Line& Row = mLines[LineOfIndex(*Caret)];
  // LineOfIndex answers with the last line for any index beyond it, so a caret in text that was
  // not laid out is dropped here.
  if (*Caret > Row.Next) return;
  const float X = Area.Left + static_cast<float>(MeasureText(Row.Start, *Caret));
  const auto Y = static_cast<float>(Row.Baseline);
  Canvas.DrawLine({X, Y}, {X, Y - Theme::CaretHeight}, {.Color = ColourAt(*Caret), .Blur = Brush.Blur});
}

// An index equal to a line's End stays on that line. With End 2 and Next 3, index 2 is on this
// line and 3 on the following one.
size_t CTextLayout::LineOfIndex(size_t Index) const {
  size_t Found = 0;
  while (Found + 1 < mLines.size() && Index > mLines[Found].End) ++Found;
  return Found;
}

// The first boundary between characters that lies at or beyond X, or else the end of the line.
size_t CTextLayout::FirstIndexReaching(const Line& Row, int32_t X) const {
  Pen Walk(mText, Row.Start, Row.End, Brush);
  // Right is tested before advancing, so an X of zero or less gives the line's start.
  while (Walk.Right < X && Walk.Advance()) {
  }
  return Walk.Next();
}

size_t CTextLayout::IndexAtX(Side Which, size_t LineIndex, int32_t X) const {
  if (LineIndex >= mLines.size()) return 0;
  const Line& Row = mLines[LineIndex];
  const size_t Index = FirstIndexReaching(Row, X);
  const bool AtEnd = Index == mText.size() || mText[Index] == LineFeed;
  // With characters 10 wide, X 25 first reaches index 3: After gives 3, the other side 2. At X 20
  // both give 2, as that is an exact boundary.
  if (Which == Side::After || AtEnd || Index == Row.Start || MeasureText(Row.Start, Index) == X) return Index;
  return Index - 1;
}

size_t CTextLayout::NearestIndexAtX(size_t LineIndex, int32_t X) const {
  if (LineIndex >= mLines.size()) return 0;
  const Line& Row = mLines[LineIndex];
  const size_t Index = FirstIndexReaching(Row, X);
  if (Index == Row.Start) return Index;
  // X 24 lies 4 from index 2 and 6 from index 3, so it gives 2; at 25 the tie goes to 3. Beyond
  // the line's end the right-hand distance is negative, which keeps the end.
  return X - MeasureText(Row.Start, Index - 1) < MeasureText(Row.Start, Index) - X ? Index - 1 : Index;
}
