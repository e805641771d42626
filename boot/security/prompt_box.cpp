#include "boot/security/prompt_box.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "boot/post/display_override.h"
#include "boot/post/hot_keys.h"
#include "boot/post/post_screen.h"
#include "engine/hooks.h"
#include "engine/strings/strings.h"
#include "platform/hardware/hardware.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"
#include "tui/screen/drawing.h"
#include "tui/screen/text_layout.h"

namespace {

constexpr uint8_t BoxColors = TextColor::White | TextColor::OnBlue;
constexpr uint8_t FieldColors = TextColor::Blue | TextColor::OnLightGray;
constexpr char16_t MaskCharacter = u'*';

constexpr int Padding = 2;  // The frame and a blank.
constexpr int TitleMargins = 6;
constexpr int ScreenMargins = 2;
constexpr int RowsBelowTitle = 4;

constexpr uint32_t CommandKeys =
    EFI_LEFT_CONTROL_PRESSED | EFI_RIGHT_CONTROL_PRESSED | EFI_LEFT_ALT_PRESSED | EFI_RIGHT_ALT_PRESSED;

// The character that ended the wait of a retry's message, until the next read takes it.
std::optional<char16_t> gRetryStart;

void ResetKeyboard() {
  if (gST->ConIn) gST->ConIn->Reset(gST->ConIn, false);
}

// This may run where waiting for an event is refused, and before there is a keyboard.
KEY_RECORD WaitForKey() {
  for (KEY_RECORD Key{};; Hardware::Pause()) {
    auto* Keyboard = HandleProtocol<KEY_CODE_PROTOCOL>(gST->ConsoleInHandle);
    if (Keyboard && !EFI_ERROR(Keyboard->ReadKey(Keyboard, &Key)) && !Key.IsStateOnly()) return Key;
  }
}

void PrepareConsole() {
  SetConsoleMode(EfiConsoleControlScreenText);
  auto* Console = gST->ConOut;
  if (!Console) return;
  size_t Columns = 0, Rows = 0;
  if (EFI_ERROR(Console->QueryMode(Console, Console->Mode->Mode, &Columns, &Rows))) {
    SetTextScreenSize(FallbackScreenColumns, FallbackScreenRows);
  } else if (std::cmp_not_equal(Columns, gScreenColumns) || std::cmp_not_equal(Rows, gScreenRows)) {
    SetTextModeForScreenSize();
  }
  ClearGraphicsScreen();
  ClearTextScreen();
}

void ShowRow(PromptPlace Place, size_t Width, std::u16string_view Text, uint8_t Colors) {
  const int Column = static_cast<int>(Place.Column), Row = static_cast<int>(Place.Row);
  const int Columns = std::min(static_cast<int>(Width), gScreenColumns - ScreenMargins - 2 * Padding);
  FillTextRect(Column, Row, Columns, 1, Colors);
  DrawTextString(Column, Row, CutToColumns(Text, Columns), Colors);
  MarkTextRowsDirty(Row, Row);
  FlushTextScreen();
}

void ShowCursor(bool Visible) {
  if (gST->ConOut) gST->ConOut->EnableCursor(gST->ConOut, Visible);
}

void ShowField(const PasswordText& Text, PromptPlace Place) {
  ShowCursor(false);
  ShowRow(Place, Text.MaxLength(), std::u16string(Text.Length(), MaskCharacter), FieldColors);
  if (auto* Console = gST->ConOut) {
    Console->SetAttribute(Console, FieldColors);
    Console->SetCursorPosition(Console, Place.Column + std::min(Text.Length(), Text.MaxLength() - 1), Place.Row);
  }
  ShowCursor(true);
}

// Ctrl+C or Alt+X is a command that the prompt does not have, not a character of the password.
std::optional<char16_t> TypedCharacter(const KEY_RECORD& Key) {
  const bool IsCommand = (Key.KeyShiftState & EFI_SHIFT_STATE_VALID) && (Key.KeyShiftState & CommandKeys);
  if (IsCommand || !IsPasswordCharacter(Key.UnicodeChar)) return std::nullopt;
  return Key.UnicodeChar;
}

EFI_STATUS EditUntilEnterOrEscape(PasswordText& Text, PromptPlace Place) {
  for (;; ShowField(Text, Place)) {
    const KEY_RECORD Key = WaitForKey();
    if (Key.UnicodeChar == CHAR_CARRIAGE_RETURN) return EFI_SUCCESS;
    if (Key.ScanCode == SCAN_ESC) return EFI_ABORTED;
    if (Key.UnicodeChar == CHAR_BACKSPACE) Text.RemoveLast();
    if (const auto Character = TypedCharacter(Key)) Text.Append(*Character);
    if (Key.UnicodeChar == CHAR_NULL && Key.ScanCode == SCAN_NULL) CallHook(HOOK_KEY_REJECTED);
  }
}

}  // namespace

PromptKeyboard::PromptKeyboard() {
  gRetryStart.reset();
  PollHotKeysNow();
  ResetKeyboard();
}

size_t GetPromptWidth(size_t Minimum, std::initializer_list<EFI_STRING_ID> Texts) {
  for (const EFI_STRING_ID Text : Texts) Minimum = std::max<size_t>(Minimum, GetTextColumns(GetHiiString(Text)));
  return Minimum;
}

PromptPlace DrawPromptBox(EFI_STRING_ID TitleId, size_t Width) {
  gRetryStart.reset();
  PromptPlace Place;
  if (const auto* Override = LocatePostDisplayOverride()) {
    Override->DrawPromptBox(TitleId, Width, &Place.Column, &Place.Row);
    return Place;
  }

  PrepareConsole();
  const std::u16string Title = GetHiiString(TitleId);
  const int Wanted = std::max(static_cast<int>(Width) + 2 * Padding, GetTextColumns(Title) + TitleMargins);
  const int BoxWidth = std::min(Wanted, gScreenColumns - ScreenMargins);
  const int TitleRows = std::max(CountWrappedLines(Title, BoxWidth - 2 * Padding), 1);
  const int Left = (gScreenColumns - ScreenMargins - BoxWidth) / 2;
  const int Top = (gScreenRows - 1 - RowsBelowTitle) / 2;

  DrawTextPanel(Left, Top, BoxWidth, TitleRows + RowsBelowTitle, BoxColors, /*Border=*/true, /*Shadow=*/false);
  DrawTextBlock(Left + Padding, Top, BoxWidth - 2 * Padding, TitleRows, Title, BoxColors);
  FlushTextScreen();
  return {static_cast<size_t>(Left + Padding), static_cast<size_t>(Top + TitleRows + 1)};
}

void ShowPromptMessage(size_t Width, EFI_STRING_ID Message, PromptPlace Place, PromptWait Wait) {
  if (const auto* Override = LocatePostDisplayOverride()) {
    return Override->ShowPromptMessage(Width, Message, Place.Column, Place.Row, Wait != PromptWait::None);
  }
  const std::u16string Text = GetHiiString(Message);
  ShowRow(Place, Width, Text, BoxColors);
  Trace("security: %s", Text);
  if (Wait == PromptWait::None) return;
  for (KEY_RECORD Key = WaitForKey(); Key.UnicodeChar != CHAR_CARRIAGE_RETURN; Key = WaitForKey()) {
    if (Wait != PromptWait::ForEnterOrRetry) continue;
    gRetryStart = TypedCharacter(Key);
    if (gRetryStart) break;
  }
  ShowRow(Place, Width, {}, BoxColors);
}

EFI_STATUS ReadPasswordText(PasswordText& Text, PromptPlace Place) {
  Text.Clear();
  EFI_STATUS Status;
  if (const auto* Override = LocatePostDisplayOverride()) {
    Status = Override->ReadPasswordText(Text.Data(), Text.MaxLength(), Place.Column, Place.Row);
  } else {
    if (const auto First = std::exchange(gRetryStart, std::nullopt)) Text.Append(*First);
    ShowField(Text, Place);
    Trace("security: waiting for a password");
    Status = EditUntilEnterOrEscape(Text, Place);
    ShowCursor(false);
    ResetKeyboard();
  }
  if (EFI_ERROR(Status)) Text.Clear();
  return Status;
}
