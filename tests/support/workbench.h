// The driver behind workbench.forms. Its store is a member, reached through config routing.
#pragma once

#include <functional>

#include "engine/questions/values.h"
#include "engine/strings/strings.h"
#include "engine/variables/cache.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/protocol.h"
#include "tests/host/machine.h"
#include "tests/host/service.h"
#include "tests/workbench/default_stores.h"
#include "tests/workbench/stores.h"

namespace Workbench {

// Acts as the driver that owns a form set, so that the engine can load, edit and submit its store
// as it would a real one's. The constructor puts a device path and the config access protocol on
// one handle, and Publish registers the form packages against that handle. Reads and writes of the
// store then pass through config routing to Stored, while callbacks go to a function that a test
// can replace. Publish must come before Update and Withdraw, which work on the HII handle it
// obtains.
class Driver : EFI_HII_CONFIG_ACCESS_PROTOCOL {
 public:
  Driver() {
    using Self = EFI_HII_CONFIG_ACCESS_PROTOCOL;
    ExtractConfig = Host::Service<[](Self* This, const char16_t* Request, const char16_t** Progress, char16_t** Out) {
      const ByteSpan Data = AsBytes(static_cast<Driver*>(This)->Stored);
      // The result and Progress change places here: BlockToConfig takes the result first.
      return gHiiConfigRouting->BlockToConfig(gHiiConfigRouting, Request, Data.data(), Data.size(), Out, Progress);
    }>;
    RouteConfig = Host::Service<[](Self* This, const char16_t* Configuration, const char16_t** Progress) {
      // ConfigToBlock reads the block's length from here and also writes back to it, so it needs a
      // variable of its own for each call.
      size_t Size = sizeof(BenchLayout);
      auto* Data = reinterpret_cast<uint8_t*>(&static_cast<Driver*>(This)->Stored);
      return gHiiConfigRouting->ConfigToBlock(gHiiConfigRouting, Configuration, Data, &Size, Progress);
    }>;
    Callback =
        Host::Service<[](Self* This, EFI_BROWSER_ACTION Action, uint16_t, uint8_t, EFI_IFR_TYPE_VALUE*,
                         EFI_BROWSER_ACTION_REQUEST*) { return static_cast<Driver*>(This)->OnCallback(Action); }>;
    // The installed path lies in mPath's own bytes, so mPath must not be resized or replaced
    // afterwards.
    InstallProtocol(mHandle, *reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(mPath.data()));
    InstallProtocol<Self>(mHandle, *this);
  }

  void Publish() { gHiiDatabase->NewPackageList(gHiiDatabase, mPackages.data(), mHandle, &HiiHandle); }
  void Update() { gHiiDatabase->UpdatePackageList(gHiiDatabase, HiiHandle, mPackages.data()); }
  // The handle is cleared as it is passed on, so Publish can follow with a fresh one.
  void Withdraw() { gHiiDatabase->RemovePackageList(gHiiDatabase, std::exchange(HiiHandle, nullptr)); }

  static uint32_t VariableIndex() { return FindVariable(BenchVariable.Name, BenchVariable.Guid).value(); }
  // Reads the engine's cached copy, not Stored. An edit shows here first, and reaches Stored only
  // through RouteConfig.
  static BenchLayout Edited() { return GetCachedValue<BenchLayout>(VariableIndex()); }

  EFI_HII_HANDLE HiiHandle = nullptr;
  BenchLayout Stored = *ReadAt<BenchLayout>(BenchDefaults);
  std::function<EFI_STATUS(EFI_BROWSER_ACTION)> OnCallback = [](EFI_BROWSER_ACTION) { return EFI_UNSUPPORTED; };

 private:
  EFI_HANDLE mHandle = nullptr;
  Bytes mPath = MakeDevicePath(PathKind::HardwareVendor, AsBytes(FormSetGuid));
  Bytes mPackages = Host::ReadHostFile(Host::BuildPath("generated/tests/workbench/packages.hii"));
};

}  // namespace Workbench
