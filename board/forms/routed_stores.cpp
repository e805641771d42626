#include "board/forms/routed_stores.h"

#include <algorithm>

#include "board/forms/default_stores.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/text/print.h"

namespace Board {
namespace {

constexpr EFI_GUID FormsVendorGuid = "58C2D7E3-1F49-4A86-B57C-0E93A6D4F812"_guid;

template <typename Range>
std::u16string HexDigits(const Range& Elements) {
  std::u16string Text;
  for (const auto Element : Elements) Text += Format(u"%0*x", 2 * sizeof(Element), Element);
  return Text;
}

std::u16string StoreName(const NvramVariable& Store) {
  return u"GUID=" + HexDigits(AsBytes(Store.Guid)) + u"&NAME=" + HexDigits(std::u16string_view{Store.Name}) + u"&";
}

std::u16string Header(const NvramVariable& Store) { return StoreName(Store) + u"PATH=" + HexDigits(FormsDevicePath()); }

// Hexadecimal digits may come in either case.
bool StartsWith(std::u16string_view Text, std::u16string_view Prefix) {
  const auto Folded = [](char16_t Character) { return Character | u' '; };
  return std::ranges::equal(Text.substr(0, Prefix.size()), Prefix, {}, Folded, Folded);
}

// No request at all asks for everything, which on this board is the one routed store.
const DefaultStore* FindStore(const char16_t* Request) {
  const auto Store = std::ranges::find_if(DefaultStores, [&](const DefaultStore& Candidate) {
    return Candidate.Routed && (!Request || StartsWith(Request, StoreName(Candidate.Variable)));
  });
  return Store == std::end(DefaultStores) ? nullptr : Store;
}

Bytes Contents(const DefaultStore& Store) {
  Bytes Data = Store.Variable.Read().value_or(Bytes{Store.Defaults.begin(), Store.Defaults.end()});
  Data.resize(Store.Defaults.size());
  return Data;
}

}  // namespace

ByteSpan FormsDevicePath() {
  static const Bytes Path = MakeDevicePath(PathKind::HardwareVendor, AsBytes(FormsVendorGuid));
  return Path;
}

EFI_STATUS EFIAPI ExtractConfig(EFI_HII_CONFIG_ACCESS_PROTOCOL*, const char16_t* Request, const char16_t** Progress,
                                char16_t** Results) {
  if (!Progress || !Results) return EFI_INVALID_PARAMETER;
  *Progress = Request;
  const DefaultStore* Store = FindStore(Request);
  auto* Routing = LocateProtocol<EFI_HII_CONFIG_ROUTING_PROTOCOL>();
  if (!Store || !Routing) return EFI_NOT_FOUND;

  const Bytes Data = Contents(*Store);
  const std::u16string_view Asked = Request ? Request : u"";
  if (Asked.find(u"&OFFSET=") != Asked.npos)
    return Routing->BlockToConfig(Routing, Request, Data.data(), Data.size(), Results, Progress);

  const std::u16string Whole = Format(u"%s&OFFSET=0&WIDTH=%x", Header(Store->Variable), Data.size());
  const char16_t* OwnProgress = nullptr;
  if (Request) *Progress = Request + Asked.size();
  return Routing->BlockToConfig(Routing, Whole.c_str(), Data.data(), Data.size(), Results, &OwnProgress);
}

EFI_STATUS EFIAPI RouteConfig(EFI_HII_CONFIG_ACCESS_PROTOCOL*, const char16_t* Configuration,
                              const char16_t** Progress) {
  if (!Configuration || !Progress) return EFI_INVALID_PARAMETER;
  *Progress = Configuration;
  const DefaultStore* Store = FindStore(Configuration);
  auto* Routing = LocateProtocol<EFI_HII_CONFIG_ROUTING_PROTOCOL>();
  if (!Store || !Routing) return EFI_NOT_FOUND;

  Bytes Data = Contents(*Store);
  size_t Size = Data.size();
  const EFI_STATUS Status = Routing->ConfigToBlock(Routing, Configuration, Data.data(), &Size, Progress);
  return EFI_ERROR(Status) ? Status : Store->Variable.Write(Data);
}

EFI_STATUS SetBrowserBytes(const NvramVariable& Store, size_t Offset, ByteSpan Data) {
  auto* Browser = LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>();
  if (!Browser) return EFI_NOT_FOUND;
  const std::u16string Value = HexDigits(Bytes{Data.rbegin(), Data.rend()});
  std::u16string Block = Format(u"OFFSET=%x&WIDTH=%x&VALUE=%s", Offset, Data.size(), Value);
  size_t Size = (Block.size() + 1) * sizeof(char16_t);
  return Browser->BrowserCallback(Browser, &Size, Block.data(), false, &Store.Guid, Store.Name);
}

}  // namespace Board
