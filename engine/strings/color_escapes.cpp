#include "engine/strings/color_escapes.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr std::u16string_view Introducer = u"\x1B[";
constexpr std::u16string_view SpelledOutIntroducer = u"\\x1b[";
constexpr char16_t Terminator = u'm';
constexpr size_t MaxParameterChars = 8;

// Terminal colour codes, in the order of the UEFI colour numbers.
using ColorCodes = std::array<uint8_t, 8>;
constexpr ColorCodes ForegroundCodes{30, 34, 32, 36, 31, 35, 33, 37};
constexpr ColorCodes BackgroundCodes{40, 44, 42, 46, 41, 45, 43, 47};

constexpr int ForegroundMask = 0x0F;
constexpr int BackgroundShift = 4;
constexpr int BrightBit = 0x08;

int ColorNumber(const ColorCodes& Codes, uint8_t Code) {
  const auto Found = std::ranges::find(Codes, Code);
  return Found == Codes.end() ? 0 : static_cast<int>(Found - Codes.begin());
}

}  // namespace

uint8_t ColorEscape::Apply(uint8_t Base) const {
  int Attribute = Base;
  if (Background) Attribute = ColorNumber(BackgroundCodes, *Background) << BackgroundShift | (Base & ForegroundMask);
  if (Foreground) Attribute = (Attribute & ~ForegroundMask) | ColorNumber(ForegroundCodes, *Foreground);
  if (Brightness) Attribute = (Attribute & ~BrightBit) | *Brightness * BrightBit;
  return static_cast<uint8_t>(Attribute);
}

bool StartsWithColorEscape(std::u16string_view Text) { return Text.starts_with(Introducer); }

std::optional<ColorEscape> ParseColorEscape(std::u16string_view Text) {
  if (!StartsWithColorEscape(Text)) return std::nullopt;
  const size_t End = Text.substr(0, Introducer.size() + MaxParameterChars + 1).find(Terminator);
  if (End == Text.npos) return std::nullopt;

  ColorEscape Escape;
  std::optional<uint8_t> Value;
  int Separators = 0;
  for (const char16_t Character : Text.substr(Introducer.size(), End - Introducer.size())) {
    if (Character >= u'0' && Character <= u'9') {
      Value = static_cast<uint8_t>(Value.value_or(0) * 10 + (Character - u'0'));
    } else if (Character == u';' && Separators < 2) {
      (Separators++ == 0 ? Escape.Brightness : Escape.Foreground) = std::exchange(Value, std::nullopt);
    }
  }
  Escape.Background = Value;
  Escape.Length = End + 1;
  return Escape;
}

void CarryColorEscape(std::u16string_view Line, std::u16string& Carried) {
  for (size_t At = Line.find(Introducer); At != Line.npos; At = Line.find(Introducer, At + 1)) {
    if (const auto Escape = ParseColorEscape(Line.substr(At))) Carried = Line.substr(At, Escape->Length);
  }
}

std::u16string NormalizeColorEscapes(std::u16string_view Text) {
  std::u16string Normal{Text};
  for (size_t At = 0; (At = Normal.find(SpelledOutIntroducer, At)) != Normal.npos;) {
    if (Normal.find(Terminator, At) == Normal.npos) break;
    Normal.replace(At, SpelledOutIntroducer.size(), Introducer);
  }
  return Normal;
}

std::u16string StripColorEscapes(std::u16string_view Text) {
  std::u16string Plain;
  Plain.reserve(Text.size());
  while (!Text.empty()) {
    const bool AtEscape = StartsWithColorEscape(Text) || Text.starts_with(SpelledOutIntroducer);
    const size_t End = AtEscape ? Text.find(Terminator) : Text.npos;
    if (End == Text.npos) Plain += Text.front();
    Text.remove_prefix(End == Text.npos ? 1 : End + 1);
  }
  return Plain;
}
