#include "update/net/base/text.h"

#include <algorithm>
#include <charconv>

#include "platform/uefi/text/print.h"

namespace {

std::optional<EFI_IPv4_ADDRESS> ParseDottedQuad(std::string_view Text) {
  constexpr std::string_view WhiteSpace = " \t\r\n";
  Text = SkipAnyOf(Text, WhiteSpace);
  EFI_IPv4_ADDRESS Address;
  for (uint8_t& Octet : Address) {
    if (&Octet != Address.data() && !TakePrefix(Text, ".")) return std::nullopt;
    const auto Number = TakeDecimal(Text);
    if (!Number || *Number > UINT8_MAX) return std::nullopt;
    Octet = static_cast<uint8_t>(*Number);
  }
  if (!Text.empty() && WhiteSpace.find(Text.front()) == WhiteSpace.npos) return std::nullopt;
  return Address;
}

}  // namespace

std::string_view SkipAnyOf(std::string_view Text, std::string_view Characters) {
  return Text.substr(std::min(Text.find_first_not_of(Characters), Text.size()));
}

bool TakePrefix(std::string_view& Text, std::string_view Prefix) {
  if (!Text.starts_with(Prefix)) return false;
  Text.remove_prefix(Prefix.size());
  return true;
}

std::string_view TakeLine(std::string_view& Text) {
  std::string_view Line = Text.substr(0, Text.find('\n'));
  Text.remove_prefix(std::min(Line.size() + 1, Text.size()));
  if (Line.ends_with('\r')) Line.remove_suffix(1);
  return Line;
}

std::optional<uint64_t> TakeDecimal(std::string_view& Text) {
  uint64_t Number = 0;
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Number);
  if (Error != std::errc{}) return std::nullopt;
  Text.remove_prefix(static_cast<size_t>(End - Text.data()));
  return Number;
}

EFI_STATUS EFIAPI StrToIpv4(const char16_t* Text, EFI_IPv4_ADDRESS* Address) {
  if (const auto Parsed = ParseDottedQuad(Narrow(Text)); Parsed && Address) *Address = *Parsed;
  return EFI_SUCCESS;
}
