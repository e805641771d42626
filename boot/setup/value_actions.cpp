#include "boot/setup/value_actions.h"

#include <algorithm>

#include "boot/legacy/legacy_groups.h"
#include "boot/options/option_order.h"
#include "boot/setup/option_deletion.h"
#include "boot/setup/option_lists.h"
#include "engine/boot_manager.h"
#include "engine/forms/opcodes.h"
#include "engine/hooks.h"
#include "engine/questions/callbacks.h"
#include "engine/questions/conditions.h"
#include "engine/state.h"
#include "engine/strings/languages.h"
#include "engine/variables/commit.h"
#include "engine/variables/defaults.h"
#include "platform/protocols/setup_services.h"
#include "platform/uefi/event.h"
#include "platform/uefi/formats/bytes.h"
#include "resources/string_ids.h"
#include "tui/dialogs/message_box.h"

namespace {

constexpr uint8_t Yes = 0;
constexpr uint16_t NoOffset = 0xFFFF;

// State and requests rather than settings.
constexpr uint32_t KeptVariables[] = {
    VarIndex::Language,          VarIndex::UserDefaults,    VarIndex::DriveSecurity,
    VarIndex::DeleteBootOption,  VarIndex::AddBootOption,   VarIndex::Scratch,
    VarIndex::LegacyDeviceCount, VarIndex::AddDriverOption, VarIndex::DeleteDriverOption,
};

bool IsConfirmed(const MESSAGE_BOX_DATA* Question) {
  return !Question || ShowTextMessageBox(*Question, MessageBoxType::YesNo) == Yes;
}

bool IsConfirmed(EFI_STRING_ID Title, EFI_STRING_ID Question) {
  return ShowTextMessageBox(Title, Question, MessageBoxType::YesNo) == Yes;
}

void ReloadValues() {
  const KeptLegacyGroup Kept;
  UndoOptionDeletions();
  FreeStoreSnapshot();
  LoadVariableCache(&gStdDefaultsCache);
  // The language is the one value that reaches its store as soon as it is edited.
  if (!gSavedLanguageValue.empty() && !EFI_ERROR(WriteVariableToStore(VarIndex::Language, gSavedLanguageValue))) {
    gPlatformLangCache = LanguageCodeOf(gSavedLanguageValue);
  }
  CallHook(HOOK_AFTER_DISCARD_CHANGES);
}

// Options may have come and gone since the default order was stored. The result has the cache's form: the enabled
// options, a placeholder for each of the others, and the hidden ones.
Bytes FitOrderToOptions(OptionKind Kind, ByteSpan DefaultOrder) {
  const auto Options = ListOptionStates(Kind);
  OptionOrder Order;
  for (const uint16_t Number : ReadArray<uint16_t>(DefaultOrder)) {
    const auto Option = std::ranges::find(Options, Number, &OptionState::Number);
    if (Option != Options.end() && !Option->Hidden && !std::ranges::count(Order, Number)) Order.push_back(Number);
  }
  Order.resize(std::ranges::count(Options, false, &OptionState::Hidden), UnusedOptionNumber(Kind));
  for (const OptionState& Option : Options) {
    if (Option.Hidden) Order.push_back(Option.Number);
  }
  const ByteSpan Result = ElementBytes(Order);
  return {Result.begin(), Result.end()};
}

void CopyDefault(const CONTROL_RECORD& Control, const VARIABLE_CACHE& Defaults) {
  const uint32_t Index = Control.VariableIndex;
  const bool IsList = Control.Type == CONTROL_TYPE_ORDERED_LIST;
  const size_t Width = IsList ? Control.DefaultsWidth : GetQuestionWidth(Control.Question);
  const size_t Offset = GetQuestionOffset(Control);
  if (Width == 0 || Offset == NoOffset || Index >= std::min(Defaults.size(), gVariableCache.size())) return;
  const ByteSpan Default = Defaults[Index];
  if (Default.size() < Offset + Width || std::ranges::count(KeptVariables, Index)) return;
  if (Index == VarIndex::Passwords && Offset < SetupPasswordsSize) return;

  switch (Index) {
    case VarIndex::BootOrder: gVariableCache[Index] = FitOrderToOptions(OptionKind::Boot, Default); break;
    case VarIndex::DriverOrder: gVariableCache[Index] = FitOrderToOptions(OptionKind::Driver, Default); break;
    case VarIndex::LegacyDevOrder: RebuildCachedLegacyDevOrder(gVariableCache[Index], Default); break;
    default: AccessCacheEntry(CacheWrite, gVariableCache, Index, Offset, Default.subspan(Offset, Width));
  }
}

bool DriverGivesDefault(const CONTROL_RECORD& Control) {
  if (!Control.IsInteractive()) return false;
  SaveControlValue(nullptr);
  return CallQuestionCallback(Control, EFI_BROWSER_ACTION_DEFAULT_STANDARD) != EFI_UNSUPPORTED;
}

// Loading defaults must not change for a user what the user cannot change by hand.
bool IsWithheldFromUser(const CONTROL_RECORD& Control) {
  return gSystemAccessLevel == AccessLevel::User && GetControlStatus(Control) != CONTROL_STATUS_ACTIVE;
}

void CopyAllDefaults(const VARIABLE_CACHE& Defaults) {
  const KeptLegacyGroup Kept;
  const ScopedValue DriversMayEdit{gBrowserCallbackAllowed, true};
  // By index and by value: a driver's callback may add pages and controls.
  for (size_t Page = 0; Page < gPageTable.size(); ++Page) {
    for (size_t Position = 0; Position < gPageTable[Page].Controls.size(); ++Position) {
      const CONTROL_RECORD Control = gPageTable[Page].Controls[Position];
      if (!Control.Question || IsWithheldFromUser(Control) || DriverGivesDefault(Control)) continue;
      if (!(Control.Flags & CONTROL_FLAG_DEFAULT_EXPRESSION)) CopyDefault(Control, Defaults);
    }
  }
  SignalNamedEvent(SetupEvent::DefaultsApplied);
}

}  // namespace

void LoadPreviousValues(bool Ask) {
  if (Ask && !IsConfirmed(Str::LoadPreviousValues, Str::LoadPreviousValuesQuestion)) return;
  ReloadValues();
  if (!gChangesSaved) gResetRequired = false;
  CallAllQuestionCallbacks(EFI_BROWSER_ACTION_RETRIEVE);
  SignalNamedEvent(SetupEvent::ChangesDiscarded);
}

void ApplyDefaultValues(const VARIABLE_CACHE& Defaults, const MESSAGE_BOX_DATA* Confirmation) {
  if (!IsConfirmed(Confirmation)) return;
  CopyAllDefaults(Defaults);
  gResetRequired = true;
  CallHook(HOOK_AFTER_LOAD_DEFAULTS);
}

bool SaveSetupChanges(const MESSAGE_BOX_DATA* Confirmation) {
  return IsConfirmed(Confirmation) && !EFI_ERROR(CommitSetupChanges());
}

bool SaveChangesAndReset() {
  if (!IsConfirmed(Str::SaveAndReset, Str::SaveAndResetQuestion) || !SaveSetupChanges(nullptr)) return false;
  gChangesSaved = gResetRequired = true;
  return true;
}

bool ExitWithoutSaving() {
  if (!IsConfirmed(Str::ExitWithoutSaving, Str::ExitWithoutSavingQuestion)) return false;
  LoadPreviousValues(/*Ask=*/false);
  gChangesSaved = false;
  return true;
}
