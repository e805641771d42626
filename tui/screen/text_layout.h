// Measuring, cutting and wrapping texts in screen columns. A wide glyph takes two. Texts are measured raw, so the
// characters of a colour escape count although they take no cells.
#pragma once

#include <string>
#include <string_view>
#include <vector>

constexpr std::u16string_view Ellipsis = u"...";

int GetTextColumns(std::u16string_view Text);
int GetWidestLineColumns(std::u16string_view Text);
bool IsWideChar(char16_t Character);

// How many leading characters fit into Columns.
size_t GetCharsForWidth(std::u16string_view Text, int Columns);
std::u16string CutToColumns(std::u16string_view Text, int Columns);

// A text wider than Limit keeps KeptColumns and ends in "...".
std::u16string Ellipsize(std::u16string_view Text, int Limit, int KeptColumns);

// Lines end at LF, CR LF or CR. A line end at the very end starts no further line.
std::vector<std::u16string_view> SplitLines(std::u16string_view Text);

// Breaks at blanks where it can. A line starts with the colour escape that was in force at the end of the one before.
std::vector<std::u16string> WrapText(std::u16string_view Text, int Width);
int CountWrappedLines(std::u16string_view Text, int Width);
