#include "tui/setup/control_map.h"

#include "engine/state.h"
#include "engine/variables/cache.h"
#include "tui/controls/date_time.h"
#include "tui/controls/numeric.h"
#include "tui/controls/ordered_list.h"
#include "tui/controls/statements.h"
#include "tui/controls/string_control.h"
#include "tui/controls/tab_bar.h"
#include "tui/dialogs/text_area.h"
#include "tui/setup/application.h"
#include "tui/setup/upper_layers.h"

namespace {

std::unique_ptr<TuiControl> CreateOfType(CONTROL_TYPE Type) {
  switch (Type) {
    case CONTROL_TYPE_TAB_BAR: return std::make_unique<TuiPageTabBar>();
    case CONTROL_TYPE_SUBMENU: return std::make_unique<TuiSubmenu>();
    case CONTROL_TYPE_LABEL: return std::make_unique<TuiLabel>();
    case CONTROL_TYPE_TEXT: return std::make_unique<TuiText>();
    case CONTROL_TYPE_STRING: return std::make_unique<TuiStringControl>();
    case CONTROL_TYPE_DATE: return std::make_unique<TuiDate>();
    case CONTROL_TYPE_TIME: return std::make_unique<TuiTime>();
    case CONTROL_TYPE_ONE_OF:
    case CONTROL_TYPE_CHECKBOX: return std::make_unique<TuiPopupSelect>();
    case CONTROL_TYPE_SUBTITLE: return std::make_unique<TuiTextArea>();
    case CONTROL_TYPE_NUMERIC: return std::make_unique<TuiNumeric>();
    case CONTROL_TYPE_ORDERED_LIST: return std::make_unique<TuiOrderedList>();
    case CONTROL_TYPE_PASSWORD: return CreatePasswordControl();
    case CONTROL_TYPE_ACTION: return std::make_unique<TuiActionItem>();
    case CONTROL_TYPE_RESET_BUTTON: return std::make_unique<TuiResetButton>();
    default: return nullptr;
  }
}

void NoteEdit(const CONTROL_RECORD& Control) {
  if (Control.Flags & CONTROL_FLAG_RESET_REQUIRED) gResetRequired = true;
}

void OnValueChanged(const CONTROL_RECORD& Control, const TuiReport::ValueChange& Change) {
  const EFI_STATUS Status =
      Change.VariableIndex == VarIndex::None
          ? SetControlValue(Control, Change.Value)
          : SetQuestionValue(Change.VariableIndex, Change.Offset, Change.Value.size(), Change.Value.data());
  if (!EFI_ERROR(Status)) NoteEdit(Control);
}

// A link back to the control's own page, after the driver refused the way on, focuses nothing.
void OnPageLinkChosen(const CONTROL_RECORD& Control, const TuiReport::PageLink& Link) {
  gTuiApplication->OpenPage(Link.Page, Link.Page == Control.DestinationPage ? Control.TargetQuestionId : 0);
}

void OnPageTabChosen(const TuiReport::PageTab& Tab) { gTuiApplication->OpenTab(Tab.Page); }

void OnControlReport(const CONTROL_RECORD& Control, const TUI_CALLBACK_DATA& Data) {
  if (const auto* Change = std::get_if<TuiReport::ValueChange>(&Data)) OnValueChanged(Control, *Change);
  if (const auto* Change = std::get_if<TuiReport::PasswordChange>(&Data)) OnPasswordChanged(Control, Change->Text);
  if (!gTuiApplication) return;
  if (const auto* Link = std::get_if<TuiReport::PageLink>(&Data)) OnPageLinkChosen(Control, *Link);
  if (const auto* Tab = std::get_if<TuiReport::PageTab>(&Data)) OnPageTabChosen(*Tab);
}

}  // namespace

std::unique_ptr<TuiControl> CreateSetupControl(const CONTROL_RECORD& Record) {
  auto Control = CreateOfType(Record.Type);
  if (!Control || EFI_ERROR(Control->Initialize(Record))) return nullptr;
  Control->SetCallback([Info = &Control->ControlInfo](const TUI_CALLBACK_DATA& Data) { OnControlReport(*Info, Data); });
  return Control;
}
