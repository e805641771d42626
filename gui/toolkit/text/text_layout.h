// Breaks a text into lines inside a rectangle, draws it with its colour escapes and a caret, and finds the character
// at a position. Indexes count the UTF-16 units of the display text, which is the text without its escapes.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gui/toolkit/views/events.h"
#include "platform/gfx/canvas.h"

// Where a column of a table begins, or where it ends when it is aligned at its end, from the left of the text.
struct TextColumn {
  int32_t X;
  Alignment Align = Alignment::Start;
};

// The columns of a style, in design pixels.
struct TextColumns {
  std::span<const TextColumn> Stops;
};

class CTextLayout {
 public:
  struct Line {
    size_t Start;
    size_t End;   // Before the line feed or the space at which the line was broken.
    size_t Next;  // Behind it.
    int32_t Baseline;
    bool InColumns = false;
    // Where a line that carries on the last field of a table line begins, from the left of the area.
    int32_t Indent = 0;
  };

  // Which side of the character at a position `IndexAtX` gives.
  enum class Side { Before, After };

  void SetText(std::u16string_view Text);
  std::u16string_view GetDisplayText() const { return mText; }

  int32_t MeasureText(size_t Begin, size_t End) const;
  int32_t MeasureText() const { return MeasureText(0, mText.size()); }
  // The length of the line that starts at `Begin`.
  size_t BreakAtWidth(size_t Begin, float Width) const;
  size_t BreakAtWord(size_t Begin, float Width) const;
  // The lines that the whole text needs at the rectangle's width. An empty text is one line.
  size_t CountLines() const;
  float GetLineHeight() const { return Brush.TextSize * LineScale + LineGap; }
  float GetTextHeight() const { return static_cast<float>(CountLines()) * GetLineHeight(); }

  // Lays out the lines that fit the rectangle. What follows works on those.
  void Arrange();
  std::span<const Line> GetLines() const { return mLines; }
  void Draw(Gfx::Canvas& Canvas) const;
  // The line on which a caret at `Index` stands.
  size_t LineOfIndex(size_t Index) const;
  // X counts from the start of the line.
  size_t IndexAtX(Side Which, size_t LineIndex, int32_t X) const;
  size_t NearestIndexAtX(size_t LineIndex, int32_t X) const;

  Gfx::Rect Area;
  Gfx::Paint Brush;
  float LineScale = 1;
  float LineGap = 0;
  bool MultiLine = true;  // Otherwise only the first line is laid out.
  bool WordWrap = true;   // Otherwise lines break at any character.
  Alignment VerticalAlignment = Alignment::Start;
  std::optional<size_t> Caret;
  // Lays out a line whose fields are set apart by runs of two or more spaces, as a table printed in a fixed-width font
  // is, with one field at each column; the last field takes the rest of the line, and wraps inside its column when it
  // is too long. A line whose other fields do not fit side by side is laid out as plain text.
  std::vector<TextColumn> Columns;

  // How far a laid-out line reaches from the left of the area.
  int32_t MeasureLine(const Line& Row) const;

 private:
  struct Cell {
    size_t Start;
    size_t End;
    int32_t Left;
    int32_t Right = 0;
  };
  // Where a line ends, and how it and the next one are laid out.
  struct Break {
    size_t Length;
    bool InColumns;
    int32_t NextIndent;
  };
  struct ColourChange {
    size_t Index;
    uint32_t Colour;
  };

  size_t BreakAt(size_t Begin, float Width) const;
  // Indent is that of the line that starts at Begin.
  Break BreakLine(size_t Begin, int32_t Indent) const;
  Break CarryOnField(size_t Begin, size_t At, int32_t Left, bool InColumns) const;
  // Nothing when there are no columns. The fields may reach beyond the area.
  std::vector<Cell> PlaceCells(size_t Begin, size_t End) const;
  std::vector<Cell> CellsOfLine(const Line& Row) const;
  size_t EndOfLine(size_t Start, size_t Next) const;
  float GetFirstBaseline() const;
  size_t FirstIndexReaching(const Line& Row, int32_t X) const;
  Gfx::Color ColourAt(size_t Index) const;
  void DrawLine(Gfx::Canvas& Canvas, const Line& Row) const;
  void DrawCaret(Gfx::Canvas& Canvas) const;

  std::u16string mText;
  std::vector<ColourChange> mColours;
  std::vector<Line> mLines;
};
