#include "update/pages/network_stack.h"

#include "gui/pages/dialogs/message_box.h"
#include "platform/protocols/setup_stores.h"
#include "platform/protocols/update_request.h"
#include "resources/string_ids.h"
#include "update/pages/update_sequence.h"

namespace {

// A store as NVRAM has it, without the user's unsaved changes.
template <typename Store>
class StoredSettings {
 public:
  StoredSettings() {
    const auto Data = mVariable.Read(&mVariable.Attributes);
    if (Data && Data->size() == sizeof(Store)) mValue = ReadAt<Store>(*Data);
  }

  explicit operator bool() const { return mValue.has_value(); }
  Store* operator->() { return &*mValue; }
  bool Save() const { return !EFI_ERROR(mVariable.WriteValue(*mValue)); }

 private:
  NvramVariable mVariable{Store::Name, Store::Guid};
  std::optional<Store> mValue;
};

}  // namespace

bool EnsureNetworkStackEnabled() {
  StoredSettings<NetworkStackStore> Network;
  StoredSettings<SetupStore> Setup;
  const bool LacksUefiDriver =
      Setup && Setup->CsmLaunch == CsmMode::Enabled && Setup->NetworkRomPolicy != RomPolicy::UefiFirst;
  if (Network && Network->Enabled == 1 && !LacksUefiDriver) return true;
  if (!GuiMessageBoxIds(Str::UpdateMethodTitle, Str::ConfirmNetworkStack, MessageBoxType::YesNo)) return false;

  if (Network && Setup) {
    Network->Enabled = 1;
    Setup->NetworkRomPolicy = RomPolicy::UefiFirst;
    if (Network.Save() && Setup.Save() && !EFI_ERROR(UpdatePageRequest.WriteValue(uint8_t{1}))) ResetCold();
  }
  GuiMessageBoxIds(Str::UpdateMethodTitle, Str::ConnectionFailed);
  return false;
}
