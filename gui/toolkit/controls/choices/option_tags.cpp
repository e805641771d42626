#include "gui/toolkit/controls/choices/option_tags.h"

#include "gui/toolkit/theme.h"

namespace {

struct Field {
  size_t Start;
  size_t Digits;
};

constexpr Field Length{4, 2};

constexpr Field TextColour{7, 8};
constexpr Field SecondColour{16, 8};
constexpr size_t ColouredTextStart = 25;

constexpr size_t LockMode = 2;
constexpr size_t LockColour = 7;
constexpr size_t LockTagEnd = 12;
constexpr size_t LongestLockText = 128;
constexpr size_t OptionsWithLock = 3;

// Anything but an upper-case digit counts as 0.
uint32_t HexDigitAt(std::u16string_view Text, size_t Index) {
  const size_t Digit = std::u16string_view(u"0123456789ABCDEF").find(Text[Index]);
  return Digit == std::u16string_view::npos ? 0 : Digit;
}

uint32_t ReadField(std::u16string_view Text, Field Which) {
  uint32_t Value = 0;
  for (size_t Index = 0; Index < Which.Digits; ++Index) Value = Value << 4 | HexDigitAt(Text, Which.Start + Index);
  return Value;
}

}  // namespace

std::optional<ColourTag> ParseColourTag(std::u16string_view Option) {
  if (Option.size() < ColouredTextStart || !Option.starts_with(u"[:C")) return std::nullopt;
  return ColourTag{ReadField(Option, TextColour), ReadField(Option, SecondColour),
                   Option.substr(ColouredTextStart, ReadField(Option, Length))};
}

bool IsLockTag(std::u16string_view Option) {
  return Option.size() > LockTagEnd && Option.starts_with(u"[:") && Option[LockTagEnd] == u']';
}

std::optional<LockTag> ParseLockTag(std::u16string_view Option) {
  if (!IsLockTag(Option)) return std::nullopt;
  return LockTag{Option[LockMode] != u'N', Option[LockColour] == u'R' ? Theme::LockedAlertText : Theme::Text,
                 Option.substr(LockTagEnd + 1, std::min<size_t>(ReadField(Option, Length), LongestLockText))};
}

std::optional<LockTag> FindLockTag(std::span<const std::u16string> Options) {
  return Options.size() == OptionsWithLock ? ParseLockTag(Options.back()) : std::nullopt;
}
