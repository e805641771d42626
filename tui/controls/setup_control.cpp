#include "tui/controls/setup_control.h"

#include "engine/forms/opcodes.h"
#include "engine/questions/callbacks.h"
#include "engine/questions/values.h"
#include "engine/strings/strings.h"
#include "engine/variables/cache.h"
#include "resources/string_ids.h"
#include "tui/dialogs/message_box.h"
#include "tui/screen/text_layout.h"
#include "tui/setup/application.h"
#include "tui/setup/layout.h"

void ReplaceTextControlHandlers() { gTextControlHandlersReplaced = true; }

EFI_STATUS TuiSetupControl::Initialize(const CONTROL_RECORD& Control) {
  if (const auto Result = TuiControl::Initialize(Control); EFI_ERROR(Result)) return Result;
  if (!IfrHolds<EFI_IFR_STATEMENT>(Control.Question)) return EFI_UNSUPPORTED;
  if (ControlInfo.Help == 0) ControlInfo.Help = IfrAs<EFI_IFR_STATEMENT>(Control.Question).Help;
  mColors = GetTextScheme();
  Foreground = mColors.Value;
  Background = mColors.Background;
  mPromptWidth = gPromptWidth;
  mRefresh = RefreshCountdown{Control.RefreshPeriod()};
  return EFI_SUCCESS;
}

EFI_STATUS TuiSetupControl::Draw() {
  const CONTROL_STATUS Current = Status();
  mGrayed = Current == CONTROL_STATUS_GRAYED_OUT;
  if (Current != CONTROL_STATUS_ACTIVE && !mGrayed) return EFI_UNSUPPORTED;
  if (const EFI_STATUS Missing = FindTexts(); EFI_ERROR(Missing)) return Missing;
  DrawContent();
  MarkTextRowsDirty(Top, Top + Height - 1);
  return mGrayed ? DrawnGrayed : EFI_SUCCESS;
}

EFI_STATUS TuiSetupControl::FocusWhenShown(bool HasFocus) {
  if (HasFocus && Status() != CONTROL_STATUS_ACTIVE) return EFI_UNSUPPORTED;
  Focused = HasFocus;
  return EFI_SUCCESS;
}

int TuiSetupControl::GetControlHeight(const TUI_FRAME_LAYOUT& Frame) {
  return CountWrappedLines(Prompt(), mPromptWidth - Frame.Column - gPromptMargin);
}

EFI_STRING_ID TuiSetupControl::PromptToken() const { return IfrAs<EFI_IFR_STATEMENT>(ControlInfo.Question).Prompt; }

std::u16string TuiSetupControl::Prompt() const { return Text(PromptToken()); }

std::u16string TuiSetupControl::Text(EFI_STRING_ID Id) const { return GetHiiString(ControlInfo.HiiHandle, Id); }

bool TuiSetupControl::HasText(EFI_STRING_ID Id) const { return FindHiiString(ControlInfo.HiiHandle, Id).has_value(); }

uint8_t TuiSetupControl::PlainColors(uint8_t Normal) const {
  return (mGrayed ? TextColor::DarkGray : Normal) | Background;
}

uint8_t TuiSetupControl::PromptColors() const { return PlainColors(Focused ? mColors.FocusedPrompt : mColors.Prompt); }

uint8_t TuiSetupControl::ValueColors() const {
  return Focused && !mGrayed ? mColors.FocusedValue | mColors.FocusedBackground : PlainColors(Foreground);
}

void TuiSetupControl::DrawInColumn(int Column, int Columns, std::u16string_view Content, uint8_t Colors) const {
  Height < 2 ? DrawTextString(Column, Top, CutToColumns(Content, Columns), Colors)
             : DrawTextBlock(Column, Top, Columns, Height, Content, Colors);
}

void TuiSetupControl::DrawPrompt(uint8_t Colors) const { DrawInColumn(Left, mPromptWidth - Left, Prompt(), Colors); }

InputAction TuiSetupControl::MeaningOf(const TUI_ACTION& Action) const {
  return Action.IsClick() && !Contains(Action.Click) ? InputAction::None : Action.Meaning();
}

EFI_STATUS TuiSetupControl::RefreshOnTick() {
  if (Editing || (gTuiApplication && gTuiApplication->IsPageEditing()) || !mRefresh.Step()) return EFI_UNSUPPORTED;
  return RefreshControlValue(ControlInfo);
}

uint64_t TuiSetupControl::DefaultNumber() const {
  if (ControlInfo.VariableIndex == VarIndex::None) return NumberFromBytes(ControlInfo.StdDefault);
  Bytes Value(GetControlDataWidth(ControlInfo));
  GetQuestionValue(ControlInfo.VariableIndex, GetQuestionOffset(ControlInfo), Value.size(), Value.data(),
                   /*UseDefaults=*/true);
  return NumberFromBytes(Value);
}

EFI_STATUS TuiSetupControl::StoreValue(ByteSpan Value) {
  SaveControlValue(&ControlInfo);
  ReportValue(Value);
  return CallDriver();
}

EFI_STATUS TuiSetupControl::StoreNumber(uint64_t Number) {
  return StoreValue(NumberToBytes(Number, GetControlDataWidth(ControlInfo)));
}

void TuiSetupControl::ReportValue(ByteSpan Value, size_t Displacement) const {
  Report(TuiReport::ValueChange{ControlInfo.VariableIndex, GetQuestionOffset(ControlInfo) + Displacement, Value});
}

EFI_STATUS TuiSetupControl::CallDriver() const {
  return ControlInfo.IsInteractive() ? CallQuestionCallback(ControlInfo, EFI_BROWSER_ACTION_CHANGING) : EFI_SUCCESS;
}

void TuiSetupControl::ShowRangeError() {
  ShowTextMessageBox(Str::ErrorTitle, Str::InvalidInputRange, MessageBoxType::Ok);
}
