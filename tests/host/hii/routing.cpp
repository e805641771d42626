// HII config routing for one store a call, written apart from the engine's own config strings so that it checks them.
#include <algorithm>
#include <string>

#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/hii/hii.h"
#include "platform/uefi/pool.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/text/print.h"
#include "tests/host/core/services.h"

namespace Host {
namespace {

using Routing = EFI_HII_CONFIG_ROUTING_PROTOCOL;

// A block of a config string: "&OFFSET=..&WIDTH=.." and, in an answer, "&VALUE=..".
struct Block {
  // Offset and Width are counts of bytes. Value holds the bytes as the text spells them, most
  // significant first, and stays empty if there is no VALUE or it isn't hex.
  size_t Offset = 0;
  size_t Width = 0;
  Bytes Value;
};

// The bytes in the order in which they are written.
Bytes DecodeHex(std::string Digits) {
  // Empty doubles as the error result: OwnerOf takes it as no match, ConfigToBlock as an invalid
  // parameter.
  if (Digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return {};
  // An odd count gets a leading zero, so "123" becomes 01 23.
  if (Digits.size() % 2 != 0) Digits.insert(0, "0");
  Bytes Decoded;
  for (size_t At = 0; At < Digits.size(); At += 2)
    Decoded.push_back(static_cast<uint8_t>(std::stoul(Digits.substr(At, 2), nullptr, 16)));
  return Decoded;
}

// "NAME=&PATH=01" gives {NAME, ""} and {PATH, "01"}. A field without "=" becomes a name with an
// empty value.
std::vector<std::pair<std::string, std::string>> SplitFields(std::u16string_view Config) {
  std::vector<std::pair<std::string, std::string>> Fields;
  while (!Config.empty()) {
    const std::string Field = Narrow(Config.substr(0, Config.find(u'&')));
    // The extra one drops the "&"; the last field has none, hence the min. This counts on Narrow
    // giving one char for each UTF-16 unit.
    Config.remove_prefix(std::min(Config.size(), Field.size() + 1));
    const size_t Equals = std::min(Field.find('='), Field.size());
    Fields.emplace_back(Field.substr(0, Equals), Field.substr(std::min(Equals + 1, Field.size())));
  }
  return Fields;
}

std::vector<Block> BlocksOf(std::u16string_view Config) {
  std::vector<Block> Blocks;
  for (const auto& [Name, Value] : SplitFields(Config)) {
    if (Name == "OFFSET") Blocks.push_back({std::strtoul(Value.c_str(), nullptr, 16)});
    // The header fields come before the first OFFSET, when there is no block yet for back() to
    // return.
    if (Blocks.empty()) continue;
    if (Name == "WIDTH") Blocks.back().Width = std::strtoul(Value.c_str(), nullptr, 16);
    if (Name == "VALUE") Blocks.back().Value = DecodeHex(Value);
  }
  return Blocks;
}

// The string must open with GUID, NAME and PATH in that order, but the choice rests on PATH alone:
// the first handle whose device path has the same bytes wins.
EFI_HII_CONFIG_ACCESS_PROTOCOL* OwnerOf(std::u16string_view Config) {
  const auto Fields = SplitFields(Config);
  if (Fields.size() < 3 || Fields[0].first != "GUID" || Fields[1].first != "NAME" || Fields[2].first != "PATH")
    return nullptr;
  const Bytes Path = DecodeHex(Fields[2].second);
  for (EFI_HANDLE Handle : LocateHandles<EFI_HII_CONFIG_ACCESS_PROTOCOL>()) {
    if (!Path.empty() && std::ranges::equal(DevicePathOf(Handle), Path))
      return HandleProtocol<EFI_HII_CONFIG_ACCESS_PROTOCOL>(Handle);
  }
  return nullptr;
}

EFI_STATUS EFIAPI ExtractConfig(Routing*, const char16_t* Request, const char16_t** Progress, char16_t** Results) {
  *Progress = Request;
  // Progress already points at the start of the string, which is where it stays if no owner is
  // found. An owner may move it.
  auto* Owner = OwnerOf(Request);
  return Owner ? Owner->ExtractConfig(Owner, Request, Progress, Results) : EFI_NOT_FOUND;
}

EFI_STATUS EFIAPI RouteConfig(Routing*, const char16_t* Configuration, const char16_t** Progress) {
  *Progress = Configuration;
  auto* Owner = OwnerOf(Configuration);
  return Owner ? Owner->RouteConfig(Owner, Configuration, Progress) : EFI_NOT_FOUND;
}

EFI_STATUS EFIAPI BlockToConfig(Routing*, const char16_t* Request, const uint8_t* Store, size_t Size,
                                char16_t** Configuration, const char16_t** Progress) {
  const std::u16string_view Asked = *Progress = Request;
  // The answer repeats what stands before the first "&OFFSET=". A request without blocks is copied
  // whole.
  std::u16string Answer{Asked.substr(0, Asked.starts_with(u"OFFSET") ? 0 : Asked.find(u"&OFFSET="))};
  for (const Block& Each : BlocksOf(Asked)) {
    // Subtracting keeps a huge Width from wrapping the sum. With Size 10 and Offset 8, a Width of
    // 3 exceeds the 2 bytes left and fails.
    if (Each.Offset > Size || Each.Width > Size - Each.Offset) return EFI_DEVICE_ERROR;
    Answer += Format(u"%sOFFSET=%04x&WIDTH=%04x&VALUE=", Answer.empty() ? "" : "&", Each.Offset, Each.Width);
    // From the highest address down, since the text is one big number: the bytes 34 12 at offset 2
    // give "OFFSET=0002&WIDTH=0002&VALUE=1234".
    for (size_t At = Each.Width; At-- > 0;) Answer += Format(u"%02x", Store[Each.Offset + At]);
  }
  *Progress += Asked.size();
  *Configuration = CopyToPool(Answer);
  return *Configuration ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

EFI_STATUS EFIAPI ConfigToBlock(Routing*, const char16_t* Configuration, uint8_t* Store, size_t* Size,
                                const char16_t** Progress) {
  const std::u16string_view Given = *Progress = Configuration;
  size_t Needed = 0;
  for (Block& Each : BlocksOf(Given)) {
    if (Each.Value.empty()) return EFI_INVALID_PARAMETER;
    // Reverse first, then resize, so that padding and cutting happen at the most significant end.
    // VALUE=1234 with WIDTH=4 becomes 34 12 00 00.
    std::ranges::reverse(Each.Value);
    Each.Value.resize(Each.Width);
    Needed = std::max(Needed, Each.Offset + Each.Width);
    // A null Store still gets its size worked out. Blocks that fit are written even when another
    // one makes the call end in EFI_BUFFER_TOO_SMALL.
    if (Store && Each.Offset + Each.Width <= *Size) std::ranges::copy(Each.Value, Store + Each.Offset);
  }
  *Progress += Given.size();
  // For a block at offset 2 of width 2, Needed is 4: a Size of 16 succeeds and becomes 3, a Size
  // of 3 fails and becomes 4.
  const bool Fitted = Needed <= *Size;
  *Size = Fitted ? Needed - 1 : Needed;  // On success, the index of the last byte written.
  return Fitted ? EFI_SUCCESS : EFI_BUFFER_TOO_SMALL;
}

}  // namespace

void InstallHiiRouting() {
  // Static, because the installed interface must outlive this call.
  static Routing Protocol{.ExtractConfig = ExtractConfig,
                          .RouteConfig = RouteConfig,
                          .BlockToConfig = BlockToConfig,
                          .ConfigToBlock = ConfigToBlock};
  InstallOnNewHandle(Protocol);
}

}  // namespace Host
