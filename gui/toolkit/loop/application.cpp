#include "gui/toolkit/loop/application.h"

#include <algorithm>

#include "engine/forms/form_sets.h"
#include "engine/hooks.h"
#include "gui/toolkit/input/focus_chain.h"
#include "gui/toolkit/input/pointer_dispatcher.h"
#include "gui/toolkit/loop/animation.h"
#include "gui/toolkit/loop/timers.h"
#include "gui/toolkit/render/render_manager.h"
#include "gui/toolkit/views/root_element.h"
#include "platform/hardware/hardware.h"
#include "platform/uefi/protocol.h"

bool gRunModalOnce;

namespace {

// Keyboards and mice are polled by the firmware's timer, so there is nothing to gain from faster passes.
constexpr uint64_t PassPeriod = TimerMilliseconds(10);

constexpr uint32_t BitOf(LoopEvent Which) { return 1u << static_cast<uint32_t>(Which); }

bool ReadKeyCode(KEY_CODE_PROTOCOL& Keyboard, KEY_RECORD& Key) {
  return Keyboard.ReadKey(&Keyboard, &Key) == EFI_SUCCESS && !Key.IsStateOnly();
}

}  // namespace

CApplication::CApplication() : mPointerListeners{&CPointerDispatcher::GetInstance()} { FindKeyboard(); }

CApplication& CApplication::GetInstance() {
  static auto* const Instance = new CApplication;
  return *Instance;
}

void CApplication::Attach(std::unique_ptr<POINTER_ADAPTER> PointerSource) {
  mPointerSource = std::move(PointerSource);
  mPace = mPointerSource ? Event::CreateTimerEvent(TimerPeriodic, PassPeriod) : Event();
  mExit = false;
  mPageRefresh = nullptr;
  mLastKey = {};
  mHeldButton = PointerButton::None;
  mPointerKnown = false;
  mTranscript.Update(nullptr, nullptr);
  FindKeyboard();
}

// The key-code protocol of the board's keyboard driver, else the console's extended text input.
void CApplication::FindKeyboard() {
  const EFI_HANDLE Console = gST ? gST->ConsoleInHandle : nullptr;
  mKeyCode = Console ? HandleProtocol<KEY_CODE_PROTOCOL>(Console) : nullptr;
  mTextInput = Console && !mKeyCode ? HandleProtocol<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL>(Console) : nullptr;
}

void CApplication::Run() {
  for (mExit = false; !mExit;) {
    RunCommonSteps();
    if (const auto Refresh = std::exchange(mPageRefresh, nullptr)) Refresh();
    if (AreFormSetNotificationsPending()) ApplyFormSetNotifications();
    CDeferredTaskList::GetInstance().RunPending();
    if (mPointerSource) mPointerSource->Protocol.Refresh(&mPointerSource->Protocol);
    Rest();
  }
}

// A single pass leaves the exit flag alone: the loop that it runs inside goes on, or ends, as it would have.
void CApplication::RunModal() {
  if (gRunModalOnce) return RunModalPass();
  for (mModalExit = false; !mModalExit;) {
    RunModalPass();
    if (!mModalExit) Rest();
  }
}

void CApplication::RunModalPass() {
  RunCommonSteps();
  CDeferredTaskList::GetInstance().RunPending();
}

void CApplication::RunCommonSteps() {
  UpdateScreen();
  DispatchIfPending(LoopEvent::Animation);
  PollKeys();
  PollPointer();
  if (mPointerKnown && mHeldButton == PointerButton::None) {
    TellPointerListeners(&CPointerListener::RefreshHover, mPointerX, mPointerY);
  }
  CTimerManager::GetInstance().FireTimers();
}

void CApplication::UpdateScreen() {
  DispatchIfPending(LoopEvent::Layout);
  mTranscriptStale |= DispatchIfPending(LoopEvent::Paint);
  if (!mTranscriptStale) return;
  if (CAnimationManager::GetInstance().IsInTransition()) return mTranscript.NoteMotion();
  mTranscriptStale = false;
  mTranscript.Update(CRenderManager::GetInstance().GetRootView(), CFocusChain::GetInstance().GetFocusedView());
}

void CApplication::SetBusy(bool Busy) {
  mBusy = Busy;
  mEscapeNoted = false;
  if (!Busy) DropKeys();
}

void CApplication::RunBusyPass() {
  UpdateScreen();
  DispatchIfPending(LoopEvent::Animation);
  PollKeys();
  PollPointer();
}

// Lets the processor sleep until the next period, unless there was input, which may have more behind it.
void CApplication::Rest() {
  if (std::exchange(mHadInput, false)) {
    mTranscriptStale = true;
    return;
  }
  EFI_EVENT Pace = mPace.Get();
  size_t Index = 0;
  if (!Pace || gBS->WaitForEvent(1, &Pace, &Index) != EFI_SUCCESS) Hardware::Pause();
}

void CApplication::RaiseEvent(LoopEvent Which) { mPendingEvents |= BitOf(Which); }

bool CApplication::DispatchIfPending(LoopEvent Which) {
  if (!(mPendingEvents & BitOf(Which))) return false;
  mPendingEvents &= ~BitOf(Which);
  DispatchEvent(Which);
  return true;
}

void CApplication::AddEventHandler(LoopEvent Which, LoopEventHandler Handler) {
  mEventHandlers.emplace_back(Which, Handler);
}

// A handler may register another.
void CApplication::DispatchEvent(LoopEvent Which) {
  for (size_t Index = 0; Index < mEventHandlers.size(); ++Index) {
    const auto [Event, Handler] = mEventHandlers[Index];
    if (Event == Which) Handler();
  }
}

bool CApplication::ReadKey() {
  if (mKeyCode) {
    KEY_RECORD Key{};
    if (!ReadKeyCode(*mKeyCode, Key)) return false;
    mLastKey = Key;
    // Keys that piled up during a slow pass are dropped, so that a held key stops acting when it is let go.
    while (ReadKeyCode(*mKeyCode, Key)) {
    }
    return true;
  }
  EFI_KEY_DATA Data{};
  if (!mTextInput || mTextInput->ReadKeyStrokeEx(mTextInput, &Data) != EFI_SUCCESS) return false;
  mLastKey = {Data.Key.ScanCode, Data.Key.UnicodeChar, Data.KeyState.KeyShiftState, Data.KeyState.KeyToggleState};
  return true;
}

void CApplication::PollKeys() {
  if (mBusy) return DropKeys();
  if (ReadKey()) DispatchKey();
}

// Each key is read on its own here, for the ESC that may be among them.
void CApplication::DropKeys() {
  KEY_RECORD Key{};
  EFI_KEY_DATA Data{};
  const auto ReadOne = [&] {
    if (mKeyCode) return ReadKeyCode(*mKeyCode, Key);
    if (!mTextInput || mTextInput->ReadKeyStrokeEx(mTextInput, &Data) != EFI_SUCCESS) return false;
    Key = {.ScanCode = Data.Key.ScanCode};
    return true;
  };
  while (ReadOne()) mEscapeNoted |= mBusy && Key.ScanCode == SCAN_ESC;
}

void CApplication::DispatchKey() {
  mHadInput = true;
  CFocusChain::GetInstance().OnKey(InvokeMapKeyHook(mLastKey));
}

void CApplication::AddFocusEntry(CView* View, bool Enabled) { CFocusChain::GetInstance().AddEntry(View, Enabled); }
void CApplication::FocusFirst() { CFocusChain::GetInstance().FocusFirst(); }
void CApplication::SetFocus(CView* View) { CFocusChain::GetInstance().SetFocus(View); }
void CApplication::ClearFocusChain() { CFocusChain::GetInstance().Clear(); }

void CApplication::PollPointer() {
  const auto Report = mPointerSource ? mPointerSource->GetState() : std::nullopt;
  if (!Report) return;
  if (mBusy) {
    MoveCursor(Report->X, Report->Y);
    mPointerX = Report->X;
    mPointerY = Report->Y;
    if (Report->Button != PointerButton::WheelUp && Report->Button != PointerButton::WheelDown)
      mHeldButton = Report->Button;
    return;
  }
  if (Report->Button == PointerButton::WheelUp) return DispatchWheel(SCAN_UP);
  if (Report->Button == PointerButton::WheelDown) return DispatchWheel(SCAN_DOWN);

  // A foreign area is reported in every pass, whether or not the pointer has moved.
  mHadInput |= Report->X != mPointerX || Report->Y != mPointerY || Report->Button != mHeldButton;
  mPointerX = Report->X;
  mPointerY = Report->Y;
  mPointerKnown = true;
  MoveCursor(mPointerX, mPointerY);
  DispatchButtons(Report->Button);
}

void CApplication::DispatchWheel(uint16_t ScanCode) {
  mLastKey = {.ScanCode = ScanCode};
  DispatchKey();
}

// The held button is noted first: a listener may run a modal loop, which polls the pointer again.
void CApplication::DispatchButtons(PointerButton Button) {
  const PointerButton Before = std::exchange(mHeldButton, Button);
  const auto Tell = [this](void (CPointerListener::*Handler)(int32_t, int32_t)) {
    TellPointerListeners(Handler, mPointerX, mPointerY);
  };

  if (Button == PointerButton::Middle) {
    Tell(&CPointerListener::OnThirdButtonDown);
  } else if (Button == Before) {
    return Tell(&CPointerListener::OnPointerMove);
  }
  if (Button == PointerButton::Left) Tell(&CPointerListener::OnFirstButtonDown);
  if (Button == PointerButton::Right) Tell(&CPointerListener::OnSecondButtonDown);
  if (Before == PointerButton::Left) Tell(&CPointerListener::OnFirstButtonUp);
  if (Before == PointerButton::Right) Tell(&CPointerListener::OnSecondButtonUp);
  if (Button == PointerButton::None) Tell(&CPointerListener::OnPointerMove);
}

template <typename... Arguments>
void CApplication::TellPointerListeners(void (CPointerListener::*Handler)(Arguments...), Arguments... Values) {
  for (size_t Slot = 0; Slot < mPointerListeners.size(); ++Slot) {
    if (CPointerListener* Listener = mPointerListeners[Slot]) (Listener->*Handler)(Values...);
  }
}

void CApplication::ForgetFirstButton() {
  if (IsFirstButtonDown()) mHeldButton = PointerButton::None;
}

void CApplication::AddPointerListener(CPointerListener* Listener) {
  const auto Free = std::ranges::find(mPointerListeners, nullptr);
  (Free == mPointerListeners.end() ? mPointerListeners.emplace_back() : *Free) = Listener;
}

void CApplication::RemovePointerListener(CPointerListener* Listener) {
  std::ranges::replace(mPointerListeners, Listener, nullptr);
}

void CApplication::ResetPointerHover() { TellPointerListeners(&CPointerListener::ResetHover); }

void CApplication::ReleasePointerCapture() { TellPointerListeners(&CPointerListener::ReleaseCapture); }
