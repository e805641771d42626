// Somebody else's driver: it publishes forms, keeps one store behind config access, and records its callbacks. It uses
// only UEFI services, so it runs on the host and in QEMU.
#pragma once

#include <functional>

#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/pool.h"
#include "platform/uefi/protocol.h"
#include "tests/support/ifr_builder.h"

class SampleDriver : public EFI_HII_CONFIG_ACCESS_PROTOCOL {
 public:
  static constexpr size_t StoreSize = 32;

  struct Call {
    EFI_BROWSER_ACTION Action;
    uint16_t QuestionId;
    IfrType Type;
    uint16_t Value;

    bool operator==(const Call&) const = default;
  };

  // Drivers with different numbers have different GUIDs and device paths.
  explicit SampleDriver(uint32_t Number = 1)
      : EFI_HII_CONFIG_ACCESS_PROTOCOL{OnExtract, OnRoute, OnCall},
        Id{Number, 0x5A3D, 0x4E71, {0x9B, 0x20, 1, 2, 3, 4, 5, 6}},
        mPath(MakeDevicePath(PathKind::HardwareVendor, AsBytes(Id))) {
    InstallProtocol(Handle, *mPath.data(), EFI_DEVICE_PATH_PROTOCOL::Guid);
    InstallProtocol<EFI_HII_CONFIG_ACCESS_PROTOCOL>(Handle, *this);
  }
  SampleDriver(const SampleDriver&) = delete;

  // A form set around these forms, with Store as its store 1.
  Bytes FormSet(const Ifr::Code& Forms) const {
    return Ifr::FormSet(Id, Ifr::VarStore(Id, "Sample", StoreSize) + Forms);
  }

  EFI_STATUS Publish(const Ifr::Code& Forms) { return PublishPackages(Ifr::Pack(FormSet(Forms), Ifr::Strings(Texts))); }
  EFI_STATUS PublishPackages(const Bytes& Packages) {
    return mDatabase->NewPackageList(mDatabase, Ifr::PackageList(Id, Packages).data(), Handle, &HiiHandle);
  }
  EFI_STATUS Update(const Ifr::Code& Forms) {
    return mDatabase->UpdatePackageList(mDatabase, HiiHandle, Ifr::PackageList(Id, FormSet(Forms)).data());
  }
  EFI_STATUS Withdraw() { return mDatabase->RemovePackageList(mDatabase, HiiHandle); }

  // The id of a string that will be published with the forms.
  EFI_STRING_ID AddText(std::u16string Text) {
    Texts.push_back(std::move(Text));
    return Texts.size();
  }

  const EFI_GUID Id;
  EFI_HANDLE Handle = nullptr;
  EFI_HII_HANDLE HiiHandle = nullptr;
  std::vector<std::u16string> Texts{u"Sample"};

  Bytes Store = Bytes(StoreSize);
  EFI_STATUS ExtractStatus = EFI_SUCCESS;
  EFI_STATUS RouteStatus = EFI_SUCCESS;
  std::u16string Answer;  // When set, it follows the request's header in place of the store's bytes.
  std::vector<std::u16string> Routed;

  std::vector<Call> Calls;
  std::function<EFI_STATUS(EFI_BROWSER_ACTION, EFI_IFR_TYPE_VALUE&)> OnCallback;
  EFI_BROWSER_ACTION_REQUEST Request = EFI_BROWSER_ACTION_REQUEST_NONE;

 private:
  static EFI_STATUS EFIAPI OnExtract(Self* This, const char16_t* Request, const char16_t** Progress,
                                     char16_t** Results) {
    auto& Driver = *static_cast<SampleDriver*>(This);
    *Progress = Request;
    if (EFI_ERROR(Driver.ExtractStatus) || !Request) return EFI_NOT_FOUND;
    if (Driver.Answer.empty()) {
      return Driver.mRouting->BlockToConfig(Driver.mRouting, Request, Driver.Store.data(), Driver.Store.size(), Results,
                                            Progress);
    }
    const std::u16string Text = Request;
    *Results = CopyToPool(Text.substr(0, Text.find(u'&', Text.find(u"PATH="))) + Driver.Answer);
    return EFI_SUCCESS;
  }

  static EFI_STATUS EFIAPI OnRoute(Self* This, const char16_t* Configuration, const char16_t** Progress) {
    auto& Driver = *static_cast<SampleDriver*>(This);
    *Progress = Configuration;
    Driver.Routed.push_back(Configuration);
    if (EFI_ERROR(Driver.RouteStatus) || !Driver.Answer.empty()) return Driver.RouteStatus;
    size_t Size = Driver.Store.size();
    return Driver.mRouting->ConfigToBlock(Driver.mRouting, Configuration, Driver.Store.data(), &Size, Progress);
  }

  static EFI_STATUS EFIAPI OnCall(Self* This, EFI_BROWSER_ACTION Action, uint16_t QuestionId, uint8_t Type,
                                  EFI_IFR_TYPE_VALUE* Value, EFI_BROWSER_ACTION_REQUEST* Request) {
    auto& Driver = *static_cast<SampleDriver*>(This);
    Driver.Calls.push_back({Action, QuestionId, static_cast<IfrType>(Type), Value->U16});
    *Request = std::exchange(Driver.Request, EFI_BROWSER_ACTION_REQUEST_NONE);
    return Driver.OnCallback ? Driver.OnCallback(Action, *Value) : EFI_SUCCESS;
  }

  Bytes mPath;
  EFI_HII_DATABASE_PROTOCOL* mDatabase = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
  EFI_HII_CONFIG_ROUTING_PROTOCOL* mRouting = LocateProtocol<EFI_HII_CONFIG_ROUTING_PROTOCOL>();
};
