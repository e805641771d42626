#include "tui/controls/string_control.h"

#include <algorithm>

#include "engine/forms/opcodes.h"
#include "engine/questions/values.h"
#include "tui/dialogs/popup_edit.h"
#include "tui/screen/text_layout.h"

EFI_STATUS TuiStringControl::HandleAction(TUI_ACTION& Action) {
  if (Action.IsTick()) return RefreshOnTick();
  if (IsReadOnly() || MeaningOf(Action) != InputAction::Enter) return EFI_UNSUPPORTED;

  const auto Entered = RunStringEdit();
  if (!Entered) return EFI_SUCCESS;
  if (Entered->size() < GetMinimum(ControlInfo.Question) || Entered->size() > GetMaximum(ControlInfo.Question)) {
    ShowRangeError();
    return EFI_ABORTED;
  }
  return EFI_ERROR(StoreValue(TextToBytes(*Entered, GetControlDataWidth(ControlInfo)))) ? EFI_ABORTED : EFI_SUCCESS;
}

std::optional<std::u16string> TuiStringControl::RunStringEdit() const {
  TuiPopupEdit Edit;
  Edit.SetText(GetControlText(ControlInfo));
  if (EFI_ERROR(Edit.Initialize(ControlInfo)) || !RunPopupEdit(Edit)) return std::nullopt;
  return Edit.Text();
}

int TuiStringControl::GetControlHeight(const TUI_FRAME_LAYOUT& Frame) {
  return std::max(TuiSetupControl::GetControlHeight(Frame),
                  CountWrappedLines(GetControlText(ControlInfo), ValueWidth()));
}

// With no text to highlight, the prompt shows the focus.
void TuiStringControl::DrawContent() {
  const auto Value = GetControlText(ControlInfo);
  const uint8_t Colors = Focused ? ValueColors() : PromptColors();
  DrawPrompt(Value.empty() ? Colors : PromptColors());
  const int Kept = ValueWidth() - static_cast<int>(Ellipsis.size());
  DrawInColumn(ValueColumn(), ValueWidth(), Height < 2 ? Ellipsize(Value, ValueWidth(), Kept) : Value, Colors);
}
