#include "boot/options/option_variables.h"

#include <algorithm>

#include "engine/strings/names.h"
#include "platform/uefi/text/collation.h"

namespace {

constexpr size_t NumberDigits = 4;
constexpr std::u16string_view NumberPattern = u"[0-9a-f][0-9a-f][0-9a-f][0-9a-f]";

uint16_t ParseHexDigits(std::u16string_view Digits) {
  constexpr char16_t LowerCaseBit = 0x20;
  uint16_t Number = 0;
  for (const char16_t Digit : Digits)
    Number = Number * 16 + (Digit <= u'9' ? Digit - u'0' : (Digit | LowerCaseBit) - u'a' + 10);
  return Number;
}

void AddIfMatching(EFI_UNICODE_COLLATION_PROTOCOL* Collation, const std::u16string& Name, std::u16string Prefix,
                   std::vector<OptionVariable>& List) {
  const size_t NumberStart = Prefix.size();
  if (Name.size() != NumberStart + NumberDigits) return;
  if (!Collation->MetaiMatch(Collation, Name.c_str(), Prefix.append(NumberPattern).c_str())) return;
  const uint16_t Number = ParseHexDigits(std::u16string_view{Name}.substr(NumberStart));
  if (std::ranges::find(List, Number, &OptionVariable::Number) == List.end()) List.push_back({Name, Number});
}

}  // namespace

std::optional<OptionVariables> ListOptionVariables() {
  auto* Collation = LocateUnicodeCollation();
  if (!Collation) return std::nullopt;

  OptionVariables Found;
  for (const auto& [Name, Guid] : ListVariables()) {
    if (Guid != EFI_GLOBAL_VARIABLE) continue;
    AddIfMatching(Collation, Name, u"Boot", Found.Boot);
    AddIfMatching(Collation, Name, u"Driver", Found.Drivers);
    AddIfMatching(Collation, Name, u"Key", Found.Keys);
  }
  return Found;
}
