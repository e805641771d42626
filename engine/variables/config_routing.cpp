#include "engine/variables/config_routing.h"

#include "engine/questions/callbacks.h"
#include "engine/strings/hii_protocols.h"
#include "engine/variables/config_strings.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/pool.h"
#include "platform/uefi/protocol.h"

namespace {

// A network adapter's store that must never be written from setup.
constexpr std::u16string_view UndiStoreName = u"UndiNVData";
constexpr EFI_GUID UndiStoreGuid = "A31ABB16-C627-475B-988E-7EE0776740F3"_guid;

EFI_STATUS SendRequest(const VARIABLE_RECORD& Record, const std::u16string& Request, PoolPtr<char16_t>& Answer) {
  EFI_HII_CONFIG_ACCESS_PROTOCOL* Owner = nullptr;
  if (Record.IsNameValue()) {
    if (const EFI_STATUS Status = GetPackageOwnerProtocol(Record.HiiHandle, Owner); EFI_ERROR(Status)) return Status;
  }
  const CallbackContext Context{Record.HiiHandle, 0};
  const ScopedValue InCallback{gInConfigCallback, true};
  const char16_t* Progress = nullptr;
  char16_t* Results = nullptr;
  const EFI_STATUS Status =
      Owner ? Owner->ExtractConfig(Owner, Request.c_str(), &Progress, &Results)
            : gHiiConfigRouting->ExtractConfig(gHiiConfigRouting, Request.c_str(), &Progress, &Results);
  if (EFI_ERROR(Status)) return Status;
  Answer.reset(Results);
  return Results ? EFI_SUCCESS : EFI_NOT_FOUND;
}

// Turns a configuration into the request for the same blocks.
void StripValues(std::u16string& Configuration) {
  for (size_t At = 0; (At = Configuration.find(u"&VALUE=", At)) != Configuration.npos;) {
    Configuration.erase(At, Configuration.find(u'&', At + 1) - At);
  }
}

}  // namespace

EFI_STATUS BuildConfigHeader(const VARIABLE_RECORD& Record, std::u16string& Header) {
  EFI_DEVICE_PATH_PROTOCOL* Path = nullptr;
  if (const EFI_STATUS Status = GetPackageOwnerProtocol(Record.HiiHandle, Path); EFI_ERROR(Status)) return Status;
  Header = ConstructConfigHeader(Record.Guid, Record.Name, DevicePathBytes(Path));
  return EFI_SUCCESS;
}

EFI_STATUS ExtractVariableConfig(const VARIABLE_RECORD& Record, size_t Offset, size_t Width, Bytes& Data) {
  if (Width == 0) return EFI_INVALID_PARAMETER;
  std::u16string Request;
  if (const EFI_STATUS Status = BuildConfigHeader(Record, Request); EFI_ERROR(Status)) return Status;
  if (Record.IsNameValue()) {
    Request.append(u"&").append(Record.Name);
  } else {
    AppendOffsetWidth(Request, Offset, Width);
  }

  PoolPtr<char16_t> Answer;
  if (const EFI_STATUS Status = SendRequest(Record, Request, Answer); EFI_ERROR(Status)) return Status;
  auto Value = Record.IsNameValue() ? DecodeNameValueResult(Answer.get(), Record.Name, Width)
                                    : DecodeBufferResult(Answer.get(), Offset, Width);
  if (!Value) return EFI_NOT_FOUND;
  Data = std::move(*Value);
  return EFI_SUCCESS;
}

EFI_STATUS RouteVariableConfig(const VARIABLE_RECORD& Record, ByteSpan Data) {
  if (Record.Is(UndiStoreName, UndiStoreGuid)) return EFI_SUCCESS;
  std::u16string Configuration;
  if (const EFI_STATUS Status = BuildConfigHeader(Record, Configuration); EFI_ERROR(Status)) return Status;
  if (Record.IsNameValue()) {
    Configuration.append(u"&").append(Record.Name).append(u"=").append(NameValueToHexString(Data)).append(u"&");
  } else {
    AppendOffsetWidth(Configuration, 0, Data.size());
    Configuration.append(u"&VALUE=").append(BufferToHexString(Data));
  }
  return RouteConfigString(Configuration);
}

EFI_STATUS RouteConfigString(const std::u16string& Configuration) {
  if (const EFI_STATUS Status = LocateHiiProtocols(); EFI_ERROR(Status)) return Status;
  const ConsoleWatch Watch;
  const ScopedValue InCallback{gInConfigCallback, true};
  const char16_t* Progress = nullptr;
  return gHiiConfigRouting->RouteConfig(gHiiConfigRouting, Configuration.c_str(), &Progress);
}

EFI_STATUS SetBrowserData(ByteSpan Data, const EFI_GUID& Guid, const char16_t* Name) {
  auto* Browser = LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>();
  if (!Browser || EFI_ERROR(LocateHiiProtocols())) return EFI_NOT_FOUND;

  size_t Size = 0;
  EFI_STATUS Status = Browser->BrowserCallback(Browser, &Size, nullptr, true, &Guid, Name);
  if (Status != EFI_BUFFER_TOO_SMALL) return Status;
  std::u16string Current(Size / sizeof(char16_t), u'\0');
  Status = Browser->BrowserCallback(Browser, &Size, Current.data(), true, &Guid, Name);
  if (EFI_ERROR(Status)) return Status;

  // BlockToConfig wants a header but does not read it.
  const std::u16string Header = u"GUID=00000000000000000000000000000000&NAME=0000&PATH=00&";
  std::u16string Request = Header + Current.c_str();
  StripValues(Request);
  const char16_t* Progress = nullptr;
  char16_t* Configuration = nullptr;
  Status = gHiiConfigRouting->BlockToConfig(gHiiConfigRouting, Request.c_str(), Data.data(), Data.size(),
                                            &Configuration, &Progress);
  if (EFI_ERROR(Status)) return Status;
  const PoolPtr<char16_t> Owner{Configuration};
  std::u16string Blocks = Configuration;
  Blocks.erase(0, Header.size());
  Size = (Blocks.size() + 1) * sizeof(char16_t);
  return Browser->BrowserCallback(Browser, &Size, Blocks.data(), false, &Guid, Name);
}
