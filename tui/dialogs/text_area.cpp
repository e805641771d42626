#include "tui/dialogs/text_area.h"

#include <algorithm>

#include "engine/forms/opcodes.h"
#include "engine/strings/strings.h"
#include "tui/core/color_scheme.h"
#include "tui/screen/text_layout.h"
#include "tui/setup/layout.h"

EFI_STATUS TuiTextArea::Initialize(const CONTROL_RECORD& Control) {
  if (const auto Result = TuiControl::Initialize(Control); EFI_ERROR(Result)) return Result;
  Foreground = TextColor::Black;
  Background = GetTextScheme().StatementBackground;
  mRefresh = RefreshCountdown{Control.RefreshPeriod()};
  SetText(Control.HiiHandle, GetTitleToken(Control.Question));
  return EFI_SUCCESS;
}

void TuiTextArea::SetText(EFI_HII_HANDLE HiiHandle, EFI_STRING_ID StringId) {
  if (HiiHandle != mHiiHandle || StringId != mStringId) mScrollOffset = 0;
  mHiiHandle = HiiHandle;
  mStringId = StringId;
}

void TuiTextArea::SetText(std::u16string_view Text) {
  mStringId = 0;
  mText = Text;
}

EFI_STATUS TuiTextArea::Draw() {
  if (!IsShown()) return EFI_UNSUPPORTED;
  if (Status() == CONTROL_STATUS_GRAYED_OUT) Foreground = TextColor::DarkGray;
  const auto Lines = WrapText(Text(), Width);
  if (Lines.empty()) return EFI_OUT_OF_RESOURCES;

  const bool InItemHelp = FrameType == TuiFrameType::ItemHelp;
  const int LineCount = static_cast<int>(Lines.size());
  const bool Scrolling = InItemHelp && LineCount > Height;
  mScrollOffset = Scrolling ? std::clamp(mScrollOffset, 0, LineCount - Height) : 0;

  for (int Row = 0; Row < Height; ++Row) {
    DrawTextRun(Left, Top + Row, InItemHelp && !Scrolling ? Width + 1 : Width, u' ', Attribute());
    const int Line = mScrollOffset + Row;
    if (Line < LineCount) DrawAlignedText(Left, Left + Width, Top + Row, mAlignment, Lines[Line], Attribute());
  }
  MarkTextRowsDirty(Top, Top + Height - 1);
  return EFI_SUCCESS;
}

EFI_STATUS TuiTextArea::HandleAction(TUI_ACTION& Action) {
  if (Action.IsTick()) return mRefresh.Step() ? EFI_SUCCESS : EFI_UNSUPPORTED;

  const InputAction Key = Action.KeyMeaning();
  if (FrameType == TuiFrameType::ItemHelp && (Key == InputAction::HelpUp || Key == InputAction::HelpDown)) {
    mScrollOffset += Key == InputAction::HelpUp ? -1 : 1;
    Draw();
  }
  return EFI_UNSUPPORTED;  // The owner sees every key too.
}

int TuiTextArea::GetControlHeight(const TUI_FRAME_LAYOUT& Frame) { return CountLines(GetControlWidth(Frame)); }

int TuiTextArea::CountLines(int Columns) const { return CountWrappedLines(Text(), Columns); }

std::u16string TuiTextArea::Text() const { return mStringId == 0 ? mText : GetHiiString(mHiiHandle, mStringId); }
