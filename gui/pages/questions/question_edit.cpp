#include "gui/pages/questions/question_edit.h"

#include "boot/setup/option_deletion.h"
#include "engine/forms/opcodes.h"
#include "engine/questions/callbacks.h"
#include "engine/questions/values.h"
#include "engine/state.h"
#include "engine/strings/languages.h"
#include "engine/variables/cache.h"
#include "gui/pages/dialogs/list_popup.h"
#include "gui/pages/dialogs/password_dialog.h"
#include "gui/pages/model/node_widgets.h"
#include "gui/pages/questions/special_actions.h"
#include "gui/pages/screens/page_bodies.h"

namespace {

// A driver without a callback has no objection.
bool DriverAccepts(const CONTROL_RECORD& Control) {
  if (!Control.IsInteractive()) return true;
  const EFI_STATUS Status = CallQuestionCallback(Control, EFI_BROWSER_ACTION_CHANGING);
  return !EFI_ERROR(Status) || Status == EFI_UNSUPPORTED;
}

// A list that the driver shows as it is asked stands for the submenu; one shown later is another's.
bool SubmenuDriverAccepts(const SHOWN_CONTROL& Control) {
  const ScopedValue<std::shared_ptr<SHOWN_CONTROL>> Asking(gListPopupQuestion, nullptr);
  if (Control.IsInteractive()) AttachListPopupQuestion(BuildListPopupTree(), Control);
  return DriverAccepts(Control);
}

void FollowSubmenu(SHOWN_CONTROL& Control) {
  const bool Handled = HandleGuiSpecialQuestion(Control);
  if (Handled && !Control.IsInteractive()) return;
  SaveControlValue(nullptr);
  if (SubmenuDriverAccepts(Control) && Control.DestinationPage != NoPage &&
      Control.DestinationPage != gCurrentPageIndex) {
    OpenPageByIndex(Control.DestinationPage);
  } else {
    RefreshAfterChange();
  }
}

void RunAction(const CONTROL_RECORD& Control) {
  RouteActionConfig(Control);
  SaveControlValue(nullptr);
  DriverAccepts(Control);
}

// The picker's other half is only what the question held when the row was last read.
EFI_STATUS StoreDateOrTime(const CONTROL_RECORD& Control, const EFI_TIME& Picked) {
  EFI_TIME Time{};
  if (EFI_ERROR(GetDateTimeValue(Control, Time))) Time = Picked;
  if (Control.Type == CONTROL_TYPE_DATE) {
    std::tie(Time.Year, Time.Month, Time.Day) = std::tie(Picked.Year, Picked.Month, Picked.Day);
  } else {
    std::tie(Time.Hour, Time.Minute, Time.Second) = std::tie(Picked.Hour, Picked.Minute, Picked.Second);
  }
  return SetDateTimeValue(Control, Time);
}

std::optional<uint64_t> FindOptionValue(const CONTROL_RECORD& Control, size_t Index) {
  const std::vector<OPTION_ENTRY> Options = GetOptionList(Control).Options;
  return Index < Options.size() ? std::optional(Options[Index].Value) : std::nullopt;
}

EFI_STATUS StoreValue(const SHOWN_CONTROL& Control, const ControlValue& Chosen) {
  if (Control.IsDateOrTime()) return Chosen.Time() ? StoreDateOrTime(Control, *Chosen.Time()) : EFI_ABORTED;
  if (Control.Type == CONTROL_TYPE_STRING) return SetControlText(Control, Chosen.Text());
  if (Control.Type != CONTROL_TYPE_ONE_OF) return SetControlNumber(Control, Chosen.Number());
  const auto Value = FindOptionValue(Control, Chosen.Number());
  return Value ? SetControlNumber(Control, *Value) : EFI_NOT_FOUND;
}

void EditValue(const SHOWN_CONTROL& Control, const ControlValue& Chosen) {
  SaveControlValue(&Control);
  if (EFI_ERROR(StoreValue(Control, Chosen))) return;
  if (Control.IsDateOrTime()) {
    if (GetClockStorage(Control.Question) == IfrClockStorage::Variable) DriverAccepts(Control);
  } else if (DriverAccepts(Control) && (Control.Flags & CONTROL_FLAG_RESET_REQUIRED)) {
    gResetRequired = true;
  }
  if (Control.VariableIndex == VarIndex::Language) FollowCachedLanguage();
}

void DeleteChosenOption(const CONTROL_RECORD& Control, size_t Index) {
  const auto Number = FindOptionValue(Control, Index);
  if (Index == 0 || !Number) return;
  const auto Delete = Control.VariableIndex == VarIndex::DeleteBootOption ? DeleteBootOption : DeleteDriverOption;
  Delete(static_cast<uint16_t>(*Number));
}

}  // namespace

void ActivateQuestion(SHOWN_CONTROL Control, const ControlValue& Chosen) {
  if (Control.Type == CONTROL_TYPE_SUBMENU) return FollowSubmenu(Control);
  if (Control.Type == CONTROL_TYPE_PASSWORD) return OpenPasswordDialog(Control);

  if (Control.Type == CONTROL_TYPE_ACTION) {
    RunAction(Control);
  } else if (Control.DeletesOption()) {
    DeleteChosenOption(Control, Chosen.Number());
  } else if (Chosen) {
    EditValue(Control, Chosen);
  }
  RefreshAfterChange();
}

void FollowCachedLanguage() {
  const std::string Language = LanguageCodeOf(GetCachedVariable(VarIndex::Language));
  if (Language.empty() || Language == gPlatformLangCache) return;
  gPlatformLangCache = Language;
  RefreshFixedTrees();
}
