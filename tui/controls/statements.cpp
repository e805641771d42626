#include "tui/controls/statements.h"

#include <algorithm>

#include "engine/forms/opcodes.h"
#include "engine/questions/callbacks.h"
#include "engine/questions/page_values.h"
#include "engine/questions/values.h"
#include "engine/state.h"
#include "tui/screen/drawing.h"
#include "tui/screen/text_layout.h"
#include "tui/setup/layout.h"
#include "tui/setup/upper_layers.h"

EFI_STATUS TuiLabel::HandleAction(TUI_ACTION& Action) {
  if (Action.KeyMeaning() != InputAction::Enter) return EFI_UNSUPPORTED;
  Report(TuiReport::Activated{});
  return EFI_SUCCESS;
}

int TuiLabel::GetStatementHeight(const TUI_FRAME_LAYOUT& Frame) const {
  return CountWrappedLines(Prompt(), GetControlWidth(Frame));
}

void TuiLabel::DrawContent() { DrawInColumn(Left, Width, Prompt(), ValueColors()); }

EFI_STATUS TuiActionItem::HandleAction(TUI_ACTION& Action) {
  if (Action.IsTick()) return HandleTick();
  if (MeaningOf(Action) != InputAction::Enter) return EFI_UNSUPPORTED;
  if (ControlInfo.Flags & CONTROL_FLAG_RESET_REQUIRED) gResetRequired = true;
  RouteActionConfig(ControlInfo);
  SaveControlValue(nullptr);
  CallDriver();
  return EFI_SUCCESS;
}

EFI_STATUS TuiActionItem::HandleTick() {
  if (!mRefresh.Step()) return EFI_UNSUPPORTED;
  const bool Timed = ControlInfo.IsInteractive() && ControlInfo.Condition &&
                     GetSuppressIfValue(ControlInfo.Condition, ControlInfo.Question) == TimedActionKey;
  return Timed ? CallTimedActionCallback(ControlInfo) : EFI_SUCCESS;
}

EFI_STATUS TuiResetButton::HandleAction(TUI_ACTION& Action) {
  if (Action.Meaning() != InputAction::Enter || !ControlInfo.Is(IfrOp::ResetButton)) return EFI_UNSUPPORTED;
  return LoadPageDefaults(ControlInfo, IfrAs<EFI_IFR_RESET_BUTTON>(ControlInfo.Question).DefaultId);
}

EFI_STATUS TuiSubmenu::HandleAction(TUI_ACTION& Action) {
  if (Action.IsTick()) return mRefresh.Step() ? EFI_SUCCESS : EFI_UNSUPPORTED;
  if (!Focused || MeaningOf(Action) != InputAction::Enter) return EFI_UNSUPPORTED;

  SaveControlValue(nullptr);
  Report(TuiReport::PageLink{ControlInfo.DestinationPage});
  if (const EFI_STATUS Answer = CallDriver(); Answer != EFI_SUCCESS && Answer != EFI_UNSUPPORTED) {
    Report(TuiReport::PageLink{ControlInfo.PageIndex});
  } else {
    HandleSpecialQuestion(ControlInfo);
  }
  return EFI_SUCCESS;
}

// The marker stands in the indent, so that the prompt lines up with the other rows.
void TuiSubmenu::DrawContent() {
  const uint8_t Colors = Focused ? mColors.FocusedPrompt | mColors.FocusedBackground : PromptColors();
  DrawTextString(Left - gControlIndent, Top, std::u16string{Glyph::Right, u' '}, Colors);
  const int Kept = Width - gControlIndent - gPromptMargin;
  DrawInColumn(Left, Width, Height < 2 ? Ellipsize(Prompt(), Width, Kept) : Prompt(), Colors);
}

EFI_STATUS TuiSubmenu::FindTexts() const { return HasText(PromptToken()) ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES; }

EFI_STATUS TuiText::HandleAction(TUI_ACTION& Action) {
  return Action.IsTick() && mRefresh.Step() ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

int TuiText::GetControlHeight(const TUI_FRAME_LAYOUT& Frame) {
  return std::max(TuiSetupControl::GetControlHeight(Frame), CountWrappedLines(ValueText(), ValueRoom()));
}

void TuiText::DrawContent() {
  const uint8_t Colors = TextColor::DarkGray | mColors.StatementBackground;
  DrawPrompt(Colors);
  DrawInColumn(ValueColumn(), ValueRoom(), ValueText(), Colors);
}

// A text without a second one is drawn all the same; one whose strings are missing is not.
EFI_STATUS TuiText::FindTexts() const {
  const EFI_STRING_ID Second = GetTextTwoToken(ControlInfo.Question);
  const bool Found = HasText(PromptToken()) && (Second == 0 || HasText(Second));
  return Found ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

std::u16string TuiText::ValueText() const { return Text(GetTextTwoToken(ControlInfo.Question)); }

int TuiText::ValueRoom() const { return ValueWidth() + Left - gPromptMargin; }
