#include "tui/dialogs/popup_edit.h"

#include <algorithm>

#include "engine/forms/opcodes.h"
#include "engine/hooks.h"
#include "engine/strings/color_escapes.h"
#include "engine/strings/strings.h"
#include "platform/uefi/devices/console.h"
#include "platform/uefi/pool.h"
#include "tui/screen/drawing.h"
#include "tui/screen/text_layout.h"

namespace {

constexpr char16_t MaskChar = u'*';
constexpr int ScreenMargin = 10;
constexpr int TextPadding = 4;

int DivideRoundingUp(int Dividend, int Divisor) { return (Dividend + Divisor - 1) / Divisor; }

}  // namespace

TuiPopupEdit::~TuiPopupEdit() {
  Wipe(mText);
  Wipe(mBackup);
  RestoreTextScreen(std::move(mSavedScreen));
}

void TuiPopupEdit::SetText(std::u16string_view Text) {
  Wipe(mText);
  mText = Text.substr(0, mMaxLength);
}

EFI_STATUS TuiPopupEdit::Initialize(const CONTROL_RECORD& Control) {
  if (const auto Result = TuiPopup::Initialize(Control); EFI_ERROR(Result)) return Result;
  Initialize(GetHiiString(Control.HiiHandle, GetPromptToken(Control.Question)), GetMaximum(Control.Question));
  return EFI_SUCCESS;
}

void TuiPopupEdit::Initialize(std::u16string_view NewTitle, size_t MaxLength) {
  UseSchemeColors();
  Title = StripColorEscapes(NewTitle);
  mMaxLength = MaxLength;

  // With all the room reserved now, typing never reallocates and so leaves no copy of a password behind.
  mBackup.reserve(MaxLength);
  mBackup.assign(mText, 0, MaxLength);
  Wipe(mText);
  mText.reserve(MaxLength);
  mText = mBackup;

  const int Length = static_cast<int>(MaxLength);
  const int Wanted = std::max(GetTextColumns(Title), Length) + TextPadding;
  Width = std::min(Wanted, std::max(gScreenColumns - ScreenMargin, TextPadding));
  Height = DivideRoundingUp(Wanted, Width) + Length / Width + 2;
  mSavedScreen = SaveTextScreen();
}

std::u16string TuiPopupEdit::ShownText() const { return mMasked ? std::u16string(mText.size(), MaskChar) : mText; }

void TuiPopupEdit::DrawPopupLine(std::u16string_view Text, int Row) {
  const int MaxLines = DivideRoundingUp(static_cast<int>(Text.size()), Width);
  DrawTextBlock(Left + 2, Row, Width - 3, MaxLines, Text, TextColor::Keep);
}

EFI_STATUS TuiPopupEdit::Draw() {
  TuiPopup::Draw();
  const int Room = Width - 2;
  int Row = std::max(Height - static_cast<int>(mMaxLength) / Width - 2, 1);
  mCursorColumn = Left + 1;
  mCursorRow = Top + Row;

  for (const auto& Line : WrapText(ShownText(), Room)) {
    if (Row >= Height) break;
    DrawTextString(Left + 1, Top + Row, Line, Attribute());
    const int Columns = GetTextColumns(Line);
    mCursorColumn = Left + 1 + (Columns < Room ? Columns : 0);
    mCursorRow = Top + Row + (Columns < Room ? 0 : 1);
    ++Row;
  }
  MarkTextRowsDirty(Top, Top + Height);
  return EFI_SUCCESS;
}

void TuiPopupEdit::ShowCursor() const {
  auto* Console = gST->ConOut;
  if (!Console) return;
  Console->SetAttribute(Console, Attribute());
  Console->SetCursorPosition(Console, mCursorColumn, mCursorRow);
  Console->EnableCursor(Console, true);
}

// Clicking beside the popup dismisses it.
InputAction TuiPopupEdit::MeaningOf(const TUI_ACTION& Action) const {
  const InputAction Meaning = Action.Meaning();
  if (!Action.IsClick() || (Meaning != InputAction::PointerSelect && Meaning != InputAction::Enter)) return Meaning;
  const int64_t Row = Action.Click.Row;
  const int64_t Column = Action.Click.Column;
  const bool Outside = Row < Top || Row > Top + Height || Column < Left || Column > Left + Width;
  return Outside ? InputAction::Escape : Meaning;
}

EFI_STATUS TuiPopupEdit::HandleAction(TUI_ACTION& Action) {
  if (!Action.IsKey() && !Action.IsClick()) return EFI_UNSUPPORTED;
  switch (MeaningOf(Action)) {
    case InputAction::Left:
    case InputAction::Right:
    case InputAction::Up:
    case InputAction::Down:
    case InputAction::Tab: break;
    case InputAction::Enter:
      Report(TuiReport::TextEntered{mText});
      Editing = false;
      break;
    case InputAction::Backspace:
      if (mText.empty()) break;
      BeginChange();
      mText.pop_back();
      break;
    case InputAction::Escape: Cancel(); break;
    default:
      if (Action.IsKey() && !Action.IsStateOnlyKey()) Type(Action);
  }
  return Draw();
}

void TuiPopupEdit::Type(const TUI_ACTION& Action) {
  const char16_t Character = Action.Key.UnicodeChar;
  const bool Acceptable = Character >= u' ' && (!mMasked || Character <= u'~');
  if (!Acceptable || mText.size() >= mMaxLength) return CallHook(HOOK_KEY_REJECTED);
  BeginChange();
  mText += Character;
}

void TuiPopupEdit::BeginChange() {
  if (!Editing) mBackup = mText;
  Editing = true;
}

void TuiPopupEdit::Cancel() {
  if (Editing) mText = mBackup;
  Editing = false;
  Report(TuiReport::Cancelled{});
}

void EndPopupEditCallback(std::optional<bool>& Accepted, const TUI_CALLBACK_DATA& Data) {
  Accepted = std::holds_alternative<TuiReport::TextEntered>(Data);
}

bool RunPopupEdit(TuiPopupEdit& Edit) {
  std::optional<bool> Accepted;
  Edit.SetCallback([&Accepted](const TUI_CALLBACK_DATA& Data) { EndPopupEditCallback(Accepted, Data); });

  auto* Console = gST->ConOut;
  const auto PreviousAttribute = Console ? Console->Mode->Attribute : 0;
  const SharedActionReader Reader;
  for (bool Handled = true; !Accepted;) {
    Edit.Draw();
    FlushTextScreen();
    if (Handled) Edit.ShowCursor();
    Handled = Reader->ReadNextAction() && !EFI_ERROR(Edit.HandleAction(*Reader));
  }
  if (Console) Console->SetAttribute(Console, PreviousAttribute);
  Edit.SetCallback({});
  return *Accepted;
}
