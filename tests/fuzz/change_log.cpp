// "BiosEventLog": the operating system may write anything there. Every line is a whole one of the data, in order,
// and nothing is read past the end.
#include <algorithm>
#include <cstring>

#include "gui/pages/actions/change_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::vector<std::u16string> Lines = ParseChangeLog({Data, Size});
  size_t Units = 0;
  for (const std::u16string& Line : Lines) {
    if (Line.empty() || Line.find(u'\0') != std::u16string::npos) __builtin_trap();
    Units += Line.size();
  }
  if (Units > Size / sizeof(char16_t)) __builtin_trap();
  // Put back together with their terminators, the lines are the data without its empty strings.
  std::u16string Whole;
  for (const std::u16string& Line : Lines) Whole += Line + u'\0';
  std::u16string Expected(Size / sizeof(char16_t), u'\0');
  if (!Expected.empty()) std::memcpy(Expected.data(), Data, Expected.size() * sizeof(char16_t));
  std::u16string Kept;
  for (size_t Start = 0; Start < Expected.size();) {
    const size_t End = std::min(Expected.find(u'\0', Start), Expected.size());
    if (End > Start) Kept += Expected.substr(Start, End - Start) + u'\0';
    Start = End + 1;
  }
  if (Whole != Kept) __builtin_trap();
  return 0;
}
