#include "tui/screen/text_layout.h"

#include <algorithm>

#include "engine/strings/color_escapes.h"
#include "engine/strings/glyphs.h"

namespace {

int GetCharColumns(char16_t Character) { return GetTextColumns({&Character, 1}); }

// Removes the next output line from the front of Paragraph.
std::u16string_view TakeLine(std::u16string_view& Paragraph, int Width) {
  // At least one character goes, however narrow the line, so that wrapping always ends.
  const auto Fitting = Paragraph.substr(0, std::max<size_t>(GetCharsForWidth(Paragraph, Width), 1));
  // A word that ends exactly at the edge stays on the line: the blank after it may break it too.
  const auto Breakable = Paragraph.substr(0, Fitting.size() + 1);
  const size_t Blank = Fitting.size() < Paragraph.size() ? Breakable.rfind(u' ') : Breakable.npos;
  const bool BreakAtBlank = Blank != Breakable.npos && Blank > 0;
  const auto Line = BreakAtBlank ? Paragraph.substr(0, Blank) : Fitting;
  Paragraph.remove_prefix(BreakAtBlank ? Blank + 1 : Fitting.size());
  return Line;
}

}  // namespace

int GetTextColumns(std::u16string_view Text) { return static_cast<int>(GetStringColumns(Text)); }

int GetWidestLineColumns(std::u16string_view Text) {
  int Widest = 0;
  for (const auto Line : SplitLines(Text)) Widest = std::max(Widest, GetTextColumns(Line));
  return Widest;
}

bool IsWideChar(char16_t Character) { return GetCharColumns(Character) == 2; }

size_t GetCharsForWidth(std::u16string_view Text, int Columns) {
  size_t Count = 0;
  while (Count < Text.size() && (Columns -= GetCharColumns(Text[Count])) >= 0) ++Count;
  return Count;
}

std::u16string CutToColumns(std::u16string_view Text, int Columns) {
  return std::u16string{Text.substr(0, GetCharsForWidth(Text, Columns))};
}

std::u16string Ellipsize(std::u16string_view Text, int Limit, int KeptColumns) {
  if (GetTextColumns(Text) <= Limit) return std::u16string{Text};
  return CutToColumns(Text, KeptColumns).append(Ellipsis);
}

std::vector<std::u16string_view> SplitLines(std::u16string_view Text) {
  std::vector<std::u16string_view> Lines;
  while (!Text.empty()) {
    Lines.push_back(Text.substr(0, Text.find_first_of(u"\r\n")));
    Text.remove_prefix(Lines.back().size());
    if (!Text.empty()) Text.remove_prefix(Text.starts_with(u"\r\n") ? 2 : 1);
  }
  return Lines;
}

std::vector<std::u16string> WrapText(std::u16string_view Text, int Width) {
  std::vector<std::u16string> Lines;
  std::u16string Carried;
  for (auto Paragraph : SplitLines(Text)) {
    do {
      const auto Line = TakeLine(Paragraph, Width);
      Lines.emplace_back(StartsWithColorEscape(Line) ? std::u16string{} : Carried).append(Line);
      CarryColorEscape(Line, Carried);
    } while (!Paragraph.empty());
  }
  return Lines;
}

int CountWrappedLines(std::u16string_view Text, int Width) { return static_cast<int>(WrapText(Text, Width).size()); }
