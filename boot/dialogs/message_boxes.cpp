#include <algorithm>
#include <atomic>

#include "boot/dialogs/post_dialogs.h"
#include "boot/logo/boot_graphics_table.h"
#include "boot/post/display_override.h"
#include "engine/state.h"
#include "tui/dialogs/message_box.h"

namespace {

constexpr size_t MaxOptionButtons = 4;

std::unique_ptr<TuiMessageBox> gInfoBox;
Event gInfoBoxTimer;

std::u16string_view TextOf(const char16_t* Text) { return Text ? Text : u""; }

POST_HOT_KEY ToHotKey(const KEY_RECORD& Key) { return {Key.ScanCode, Key.UnicodeChar, Key.KeyShiftState}; }

bool IsAmong(const KEY_RECORD& Key, std::span<const POST_HOT_KEY> HotKeys) {
  return std::ranges::any_of(HotKeys, [&](const POST_HOT_KEY& HotKey) {
    return HotKey.ScanCode == Key.ScanCode && HotKey.UnicodeChar == Key.UnicodeChar &&
           IsShiftStateMatch(Key.KeyShiftState, HotKey.KeyShiftState);
  });
}

/// Puts the text POST screen back after a box. Redrawing the text alone would lose the small logo.
class TextPostScreenKeeper {
 public:
  TextPostScreenKeeper() {
    if (gPostStatus != PostStatus::TextPostScreen) return;
    mPixels = ScreenCopy::Take();
    mText = SaveTextScreen();
  }
  ~TextPostScreenKeeper() {
    if (!mText || gPostStatus != PostStatus::TextPostScreen) return;
    RestoreTextScreen(std::move(mText));
    if (mPixels) mPixels->Show();
  }

 private:
  std::optional<ScreenCopy> mPixels;
  SavedTextScreen mText;
};

struct BoxOutcome {
  std::optional<uint8_t> Button;
  std::optional<POST_HOT_KEY> HotKey;
};

BoxOutcome RunBoxWithHotKeys(TuiMessageBox& Box, std::span<const POST_HOT_KEY> HotKeys, bool EndsOnAnyKey) {
  BoxOutcome Outcome;
  Box.SetCallback([&Outcome](const TUI_CALLBACK_DATA& Data) {
    if (const auto* Chosen = std::get_if<TuiReport::Selection>(&Data))
      Outcome.Button = static_cast<uint8_t>(Chosen->Index);
  });

  const SharedActionReader Reader;
  while (!Outcome.Button && !Outcome.HotKey) {
    Box.Draw();
    if (!Reader->ReadNextAction()) continue;
    // The box consumes an ESC, which may be a hot key too. Ticks and clicks are the box's alone.
    const std::optional<KEY_RECORD> Key = Reader->IsKey() ? std::optional{Reader->Key} : std::nullopt;
    Box.HandleAction(*Reader);
    if (!Key) continue;
    if (IsAmong(*Key, HotKeys)) Outcome.HotKey = ToHotKey(*Key);
    if (EndsOnAnyKey) break;
  }
  Box.SetCallback({});
  return Outcome;
}

/// Set when the info box's time is up. Closing the box may redraw the screen, which a notify function must not do.
std::atomic<bool> gInfoBoxExpired = false;

void EFIAPI NoteInfoBoxExpired(EFI_EVENT, void*) { gInfoBoxExpired = true; }

void CloseInfoBox() {
  gInfoBoxExpired = false;
  gInfoBoxTimer.CloseEventAndNull();
  gInfoBox.reset();
}

TuiMessageBox* OpenProgressBox(const char16_t* Title, const char16_t* Message, const char16_t* Legend) {
  MarkBootGraphicsNotDisplayed();
  auto* Box = new TuiMessageBox;
  Box->Initialize(TextOf(Title), TextOf(Message));
  Box->Footer = TextOf(Legend);
  Box->SetMessageBoxType(MessageBoxType::Progress);
  Box->Draw();
  return Box;
}

void UpdateProgressBox(TuiMessageBox& Box, const char16_t* Message, size_t Percent, POST_HOT_KEY* Key) {
  Box.Percent = Percent;
  if (Message) Box.SetMessage(Message);
  Box.Draw();
  if (KEY_RECORD Typed{}; !EFI_ERROR(ReadKeyWithTimeout(Typed)) && Key) *Key = ToHotKey(Typed);
}

}  // namespace

EFI_STATUS EFIAPI ShowPostMessageBox(const char16_t* Title, const char16_t* Message, uint8_t BoxType, uint8_t* Result) {
  if (!gST->ConOut) return EFI_NOT_READY;
  if (const auto* Override = LocatePostDisplayOverride())
    return Override->ShowMessageBox(Title, Message, BoxType, Result);

  MarkBootGraphicsNotDisplayed();
  const TextPostScreenKeeper Keeper;
  const uint8_t Button = ShowTextMessageBox(TextOf(Title), TextOf(Message), BoxType);
  if (Result) *Result = Button;
  // That of making the box's reader, which cannot fail: a reader without its timer still reads keys, and memory that
  // runs out halts the driver.
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI ShowPostMessageBoxEx(const char16_t* Title, const char16_t* Message, const char16_t* Legend,
                                       uint32_t Style, uint8_t BoxType, const EFI_STRING_ID* Options,
                                       size_t OptionCount, const POST_HOT_KEY* HotKeys, size_t HotKeyCount,
                                       uint8_t* Selection, POST_HOT_KEY* Key) {
  if (!gST->ConOut) return EFI_NOT_READY;
  if (const auto* Override = LocatePostDisplayOverride()) {
    return Override->ShowMessageBoxEx(Title, Message, Legend, Style, BoxType, Options, OptionCount, HotKeys,
                                      HotKeyCount, Selection, Key);
  }
  const uint8_t Buttons = BoxType & MessageBoxType::ButtonMask;
  const bool HasOptions = Buttons == MessageBoxType::Options;
  if (!Title || !Message || (HasOptions && !OptionCount) || (OptionCount && !Options) || (HotKeyCount && !HotKeys))
    return EFI_INVALID_PARAMETER;
  if (HasOptions && OptionCount > MaxOptionButtons) return EFI_UNSUPPORTED;

  MarkBootGraphicsNotDisplayed();
  TuiMessageBox Box;
  Box.Style = Style & ~MessageBoxStyle::ClearScreenFirst;
  Box.Footer = TextOf(Legend);
  Box.OptionIds.assign(Options, Options + OptionCount);
  Box.Initialize(Title, Message);
  Box.SetMessageBoxType(BoxType);
  if (Style & MessageBoxStyle::ClearScreenFirst) ClearTextScreen();

  const bool EndsOnAnyKey = Buttons == MessageBoxType::NoButtons && HotKeyCount == 0;
  const BoxOutcome Outcome = RunBoxWithHotKeys(Box, {HotKeys, HotKeyCount}, EndsOnAnyKey);
  if (Outcome.Button && Selection) *Selection = *Outcome.Button;
  if (Outcome.HotKey && Key) *Key = *Outcome.HotKey;
  // That of setting up the box, which takes its texts as they are and so cannot fail.
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI ShowPostInfoBox(const char16_t* Title, const char16_t* Message, size_t Seconds, EFI_EVENT* Timer) {
  if (!gST->ConOut) return EFI_NOT_READY;
  if (const auto* Override = LocatePostDisplayOverride()) return Override->ShowInfoBox(Title, Message, Seconds, Timer);

  CloseInfoBox();
  MarkBootGraphicsNotDisplayed();
  gInfoBox = std::make_unique<TuiMessageBox>();
  gInfoBox->Initialize(TextOf(Title), TextOf(Message));
  gInfoBox->Draw();
  if (Seconds == 0) return EFI_SUCCESS;

  gInfoBoxTimer = Event::CreateTimerEvent(TimerRelative, TimerSeconds(Seconds), NoteInfoBoxExpired);
  if (Timer) *Timer = gInfoBoxTimer.Get();
  return gInfoBoxTimer ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

void CloseExpiredInfoBox() {
  if (gInfoBoxExpired && CurrentTpl() == TPL_APPLICATION) CloseInfoBox();
}

EFI_STATUS EFIAPI ShowPostProgressBox(ProgressBoxAction Action, const char16_t* Title, const char16_t* Message,
                                      const char16_t* Legend, size_t Percent, void** Box, POST_HOT_KEY* Key) {
  if (!gST->ConOut) return EFI_NOT_READY;
  if (const auto* Override = LocatePostDisplayOverride())
    return Override->ShowProgressBox(Action, Title, Message, Legend, Percent, Box, Key);

  switch (Action) {
    case ProgressBoxAction::Open:
      if (!Box) return EFI_UNSUPPORTED;
      *Box = OpenProgressBox(Title, Message, Legend);
      break;
    case ProgressBoxAction::Update:
      if (!Box || !*Box) return EFI_UNSUPPORTED;
      UpdateProgressBox(*static_cast<TuiMessageBox*>(*Box), Message, Percent, Key);
      break;
    case ProgressBoxAction::Close:
      if (Box) delete static_cast<TuiMessageBox*>(std::exchange(*Box, nullptr));
      break;
  }
  return EFI_SUCCESS;
}
