#include "boot/hooks/setup_entries.h"

#include <algorithm>

#include "boot/menus/boot_menu.h"
#include "boot/variables.h"
#include "engine/events.h"
#include "engine/forms/tables.h"
#include "engine/services/setup_services.h"
#include "engine/strings/strings.h"
#include "engine/variables/defaults.h"
#include "platform/protocols/setup_forms.h"
#include "platform/uefi/event.h"
#include "platform/uefi/trace.h"
#include "resources/string_ids.h"

namespace {

constexpr NvramVariable SaveCountVariable{u"SetUpdateCountVar", "81C76078-BFDE-4368-9790-570914C01A65"_guid};
constexpr NvramVariable BootMenuUsedVariable{u"BbsPopupCalled", "B540A530-6978-4DA7-91CB-7207D764D262"_guid,
                                             VariableAccess::Volatile};
constexpr uint32_t BootMenuUsedMark = 0x55AA55AA;
constexpr NvramVariable NoVideoFlagVariable{u"VgaNotFoundFlag", SetupVariableGuid};
constexpr NvramVariable ForceCsmVariable{u"ForceCsmEnable", SetupVariableGuid};

struct FormName {
  EFI_GUID FormSet;
  uint16_t FormId;

  bool operator==(const FormName&) const = default;
};

constexpr FormName OwnPage{};  ///< The pages that the engine makes itself belong to no form set.
constexpr FormName HiddenForms[] = {{MainFormSetGuid, SetupForm::TabGroup},
                                    {MainFormSetGuid, SetupForm::Tabless},
                                    {"941BC855-BF7E-4FCB-882F-7AEAD15C9D47"_guid, 0},
                                    OwnPage};

bool IsTopLevelForm(const FormName& Form) {
  return Form == OwnPage || (Form.FormSet == MainFormSetGuid && std::ranges::count(SetupTabForms, Form.FormId));
}

/// As things stood when setup started.
struct CsmHistory {
  CsmMode Launch = CsmMode::Enabled;
  bool Forced = false;  ///< The board found a video card that works only with the legacy BIOS.
};

CsmHistory gCsmAtSetupStart;
Event gBeforeSave;

template <typename Store>
Store* FindCachedStore() {
  return ViewStore<Store>(FindCachedVariable(Store::Name, Store::Guid));
}

void ChooseAutomaticCsmSettings(SetupStore& Setup, bool SecureBoot) {
  Setup.CsmLaunch = SecureBoot && !gCsmAtSetupStart.Forced ? CsmMode::Disabled : CsmMode::Enabled;
  Setup.BootDeviceFilter = 0;
  Setup.NetworkRomPolicy = Setup.StorageRomPolicy = Setup.OtherRomPolicy = RomPolicy::LegacyFirst;
  Setup.VideoRomPolicy = RomPolicy::LegacyOnly;
}

/// Changes the cached values, which the save that is starting then writes.
void EFIAPI OnSaveAdjustCsmSettings(EFI_EVENT, void*) {
  gBeforeSave.CloseEventAndNull();
  auto* Setup = FindCachedStore<SetupStore>();
  if (!Setup) return;

  if (Setup->CsmSetting != CsmMode::Auto) {
    Setup->CsmLaunch = Setup->CsmSetting;
  } else {
    const auto* SecureBoot = FindCachedStore<SecureBootStore>();
    ChooseAutomaticCsmSettings(*Setup, SecureBoot && SecureBoot->Enabled == 1);
  }

  // The default orders were made without the legacy devices.
  if (gCsmAtSetupStart.Launch == CsmMode::Disabled && Setup->CsmLaunch == CsmMode::Enabled) {
    DefaultBootOrder.Delete();
    DefaultLegacyDevOrder.Delete();
  }
}

}  // namespace

void ApplyPageVisibilityRules() {
  for (PAGE_RECORD& Page : gPageTable) {
    const FormName Form{GetPageFormSetGuid(Page), Page.FormId};
    if (IsTopLevelForm(Form)) Page.ParentPage = RootPage;
    if (std::ranges::count(HiddenForms, Form)) Page.Flags = (Page.Flags & ~PAGE_FLAG_DYNAMIC) | PAGE_FLAG_HIDDEN;
  }
}

void PrepareCsmSettings() {
  NoVideoFlagVariable.Delete();
  const auto Setup = ReadStore<SetupStore>();
  gCsmAtSetupStart = {Setup ? Setup->CsmLaunch : CsmMode::Enabled, ForceCsmVariable.Read().has_value()};
  gBeforeSave = Event::OnProtocol(BeforeSaveEvent, OnSaveAdjustCsmSettings);
}

// The count is setup's own record, not a setting of the user's, so a count that falls behind is only traced.
void CountSettingsUpdate() {
  const EFI_STATUS Status = SaveCountVariable.WriteValue(SaveCountVariable.ReadValue<uint32_t>().value_or(0) + 1);
  if (EFI_ERROR(Status)) Trace("setup: the count of saves could not be written: %r", Status);
}

void MarkBootFromBootMenu() {
  BootMenuUsedVariable.WriteValue(BootMenuUsedMark);
  BootFromBbsMenu();
}
