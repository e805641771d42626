#include "tui/core/action_reader.h"

#include <algorithm>
#include <utility>

#include "engine/hooks.h"
#include "engine/state.h"
#include "platform/hardware/hardware.h"
#include "platform/uefi/devices/graphics.h"
#include "platform/uefi/protocol.h"

TuiActionReader* gActionReader = nullptr;

namespace {

constexpr uint64_t TickPeriod = TimerMilliseconds(100);
constexpr uint64_t KeyTimeout = TimerMilliseconds(50);

enum : uint32_t { EfiKeyCapsLock = 31, EfiKeyNumLock = 85, EfiKeyScrollLock = 103 };

constexpr uint32_t DoubleClickTicks = 5;
constexpr size_t GlyphWidth = 8;
constexpr size_t GlyphHeight = 19;

bool WaitForKey(EFI_EVENT KeyEvent) {
  const auto Timeout = Event::CreateTimerEvent(TimerRelative, KeyTimeout);
  EFI_EVENT Events[] = {KeyEvent, Timeout.Get()};
  size_t Signalled = 0;
  if (!EFI_ERROR(gBS->WaitForEvent(std::size(Events), Events, &Signalled))) return Signalled == 0;

  // POST prompts may run inside a notify function, where waiting is refused.
  while (gBS->CheckEvent(KeyEvent) != EFI_SUCCESS) {
    if (!Timeout || Timeout.Fired()) return false;
    Hardware::Pause();
  }
  return true;
}

bool ReadKey(KEY_CODE_PROTOCOL& Keyboard, KEY_RECORD& Key) {
  return !EFI_ERROR(Keyboard.ReadKey(&Keyboard, &Key)) && !Key.IsStateOnly();
}

/// The console draws its cells in the middle of the screen. A click beside them goes to the nearest cell, which lies
/// beside any dialog as well.
std::optional<CLICK_RECORD> CellAt(int32_t X, int32_t Y) {
  auto* Console = gST->ConOut;
  size_t Columns = 0, Rows = 0;
  if (!gGraphicsOutput || !Console || EFI_ERROR(Console->QueryMode(Console, Console->Mode->Mode, &Columns, &Rows)) ||
      Columns == 0 || Rows == 0)
    return std::nullopt;
  const auto& Screen = *gGraphicsOutput->Mode->Info;
  const auto Cell = [](int64_t Pixel, uint32_t ScreenSize, size_t Count, size_t CellSize) {
    const int64_t Start = (int64_t{ScreenSize} - int64_t(Count * CellSize)) / 2;
    return static_cast<uint32_t>(std::clamp<int64_t>((Pixel - Start) / int64_t(CellSize), 0, int64_t(Count) - 1));
  };
  return CLICK_RECORD{.Row = Cell(Y, Screen.VerticalResolution, Rows, GlyphHeight),
                      .Column = Cell(X, Screen.HorizontalResolution, Columns, GlyphWidth)};
}

}  // namespace

TextPointer::TextPointer() : mProtocol(LocateProtocol<GUI_POINTER_PROTOCOL>()) {
  if (!mProtocol || mProtocol->Active) return;
  // The graphical setup, which has it awake, has also set its range to the screen.
  if (EFI_ERROR(mProtocol->SetMode(mProtocol, PointerMode::Graphics))) {
    mProtocol = nullptr;
    return;
  }
  mWokeIt = true;
  if (const auto* Screen = gGraphicsOutput ? gGraphicsOutput->Mode->Info : nullptr) {
    mProtocol->SetRange(mProtocol, 0, 0, static_cast<int32_t>(Screen->HorizontalResolution),
                        static_cast<int32_t>(Screen->VerticalResolution));
  }
}

TextPointer::~TextPointer() {
  if (mWokeIt) mProtocol->Suspend(mProtocol);
}

std::optional<CLICK_RECORD> TextPointer::ReadClick(uint32_t Now) {
  if (!mProtocol) return std::nullopt;
  mProtocol->Poll(mProtocol, nullptr, nullptr, nullptr);
  int32_t X = 0, Y = 0;
  PointerButton Button = PointerButton::None;
  if (EFI_ERROR(mProtocol->GetPosition(mProtocol, &X, &Y, nullptr)) ||
      EFI_ERROR(mProtocol->GetButton(mProtocol, &Button)))
    return std::nullopt;
  if (Button != PointerButton::Left && Button != PointerButton::Right) Button = PointerButton::None;
  const PointerButton Before = std::exchange(mHeld, Button);
  if (Button == Before) return std::nullopt;

  auto Click = CellAt(X, Y);
  if (!Click) return std::nullopt;
  if (Button == PointerButton::Right) {
    Click->Code = ClickCode::RightClick;
  } else if (Button == PointerButton::Left) {
    Click->Code = ClickCode::LeftDown;
  } else if (Before == PointerButton::Left) {
    const bool Again = mLastClick && mLastClick->Row == Click->Row && mLastClick->Column == Click->Column &&
                       Now - mLastClickTime <= DoubleClickTicks;
    Click->Code = Again ? ClickCode::DoubleClick : ClickCode::LeftClick;
    mLastClick = Again ? std::nullopt : Click;
    mLastClickTime = Now;
  } else {
    return std::nullopt;
  }
  return Click;
}

TUI_ACTION TUI_ACTION::ForKey(uint16_t ScanCode, char16_t Character) {
  TUI_ACTION Action{.Kind = ActionKind::Key};
  Action.Key.ScanCode = ScanCode;
  Action.Key.UnicodeChar = Character;
  return Action;
}

bool TUI_ACTION::IsStateOnlyKey() const {
  const bool LockKey = Key.EfiKey == EfiKeyCapsLock || Key.EfiKey == EfiKeyNumLock || Key.EfiKey == EfiKeyScrollLock;
  return IsKey() && Key.UnicodeChar == CHAR_NULL && (LockKey || Key.ScanCode == SCAN_NULL);
}

InputAction TUI_ACTION::Meaning() const {
  if (IsKey()) return InvokeMapKeyHook(Key);
  return IsClick() ? InvokeMapClickHook(&Click) : InputAction::None;
}

EFI_STATUS ReadKeyWithTimeout(KEY_RECORD& Key) {
  auto* Keyboard = HandleProtocol<KEY_CODE_PROTOCOL>(gST->ConsoleInHandle);
  if (!Keyboard) return EFI_UNSUPPORTED;
  if (!WaitForKey(Keyboard->WaitForKey) || !ReadKey(*Keyboard, Key)) return EFI_NOT_READY;
  for (KEY_RECORD Dropped{}; ReadKey(*Keyboard, Dropped);) continue;
  return EFI_SUCCESS;
}

TuiActionReader::TuiActionReader() : mTimer(Event::CreateTimerEvent(TimerPeriodic, TickPeriod, CountTick, this)) {}

void EFIAPI TuiActionReader::CountTick(EFI_EVENT, void* Reader) {
  auto& Self = *static_cast<TuiActionReader*>(Reader);
  ++Self.mPendingTicks;
  ++Self.mClock;
}

EFI_STATUS TuiActionReader::ReadAction() {
  if (Kind != ActionKind::None) return EFI_SUCCESS;
  // A caller whose pass takes longer than a tick would otherwise never get to read a key.
  if (!std::exchange(mTickedLast, false) && (Ticks = mPendingTicks.exchange(0)) != 0) {
    Kind = ActionKind::Tick;
    mTickedLast = true;
  } else if (!EFI_ERROR(ReadKeyWithTimeout(Key))) {
    Kind = ActionKind::Key;
  } else if (const auto Clicked = mPointer.ReadClick(mClock)) {
    Kind = ActionKind::Click;
    Click = *Clicked;
  }
  return Kind == ActionKind::None ? EFI_UNSUPPORTED : EFI_SUCCESS;
}

bool TuiActionReader::ReadNextAction() {
  ClearAction();
  return !EFI_ERROR(ReadAction());
}

SharedActionReader::SharedActionReader() {
  if (!gActionReader) gActionReader = &mOwned.emplace();
  mReader = gActionReader;
}

SharedActionReader::~SharedActionReader() {
  if (mOwned) gActionReader = nullptr;
}
