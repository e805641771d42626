// The loops that drive the graphical setup. Each pass renders, paints, animates, takes one key and one pointer report,
// fires the timers and runs the deferred tasks.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "gui/toolkit/input/pointer_adapter.h"
#include "gui/toolkit/render/screen_transcript.h"
#include "platform/protocols/key_code.h"
#include "platform/uefi/event.h"

class CView;

// Makes `RunModal` return after one pass, which is how long operations repaint. That pass ends no other loop.
extern bool gRunModalOnce;

// Work that a pass does only when it was asked for, and then only once.
enum class LoopEvent { Layout, Paint, Animation };
using LoopEventHandler = void (*)();

class CApplication {
 public:
  static CApplication& GetInstance();

  // For each run of setup: finds the keyboard again (it is first found when the application is made), takes the
  // pointer, and forgets the last run. Without a pointer source the application lets go of the pointer.
  void Attach(std::unique_ptr<POINTER_ADAPTER> PointerSource);

  // The main loop. It ends after the pass in which `RequestExit` is called.
  void Run();
  void RequestExit() { mExit = true; }
  bool IsExiting() const { return mExit; }

  // The loop of a dialog. There is one flag for all of them: `EndModal` ends every loop that is running.
  void RunModal();
  void EndModal() { mModalExit = true; }
  bool IsModalExiting() const { return mModalExit; }
  // For a loop that ran inside another, which is to go on.
  void SetModalExiting(bool Exiting) { mModalExit = Exiting; }
  // Brings the screen up to date without taking input or firing timers, for work that nothing may interrupt.
  void UpdateScreen();

  // For work that takes no input but that the user may give up: while busy, passes paint and move the pointer, but no
  // key or click reaches anything, and ESC is noted for the work to see. Ending it drops what was typed meanwhile, so
  // that nothing acts on a screen the user has not seen yet.
  void SetBusy(bool Busy);
  bool IsEscapeNoted() const { return mEscapeNoted; }
  // A pass for such work to run while it waits.
  void RunBusyPass();

  // The main loop runs `Refresh` once, at the end of its pass. Page refreshes wait for dialogs to close.
  void RequestPageRefresh(std::function<void()> Refresh) { mPageRefresh = std::move(Refresh); }

  // The render manager does the layout and the painting, the animation manager the animation.
  void AddEventHandler(LoopEvent Which, LoopEventHandler Handler);
  void RaiseEvent(LoopEvent Which);
  // Does the work now.
  void DispatchEvent(LoopEvent Which);

  // The key that is being dispatched, or was last.
  const KEY_RECORD& GetLastKey() const { return mLastKey; }
  bool HasKeyCodeProtocol() const { return mKeyCode != nullptr; }

  void AddFocusEntry(CView* View, bool Enabled);
  void FocusFirst();
  void SetFocus(CView* View);
  void ClearFocusChain();

  POINTER_ADAPTER* GetPointerSource() const { return mPointerSource.get(); }
  int32_t GetPointerX() const { return mPointerX; }
  int32_t GetPointerY() const { return mPointerY; }
  bool IsFirstButtonDown() const { return mHeldButton == PointerButton::Left; }
  // Keeps the press that opened a dialog from going on in it.
  void ForgetFirstButton();
  void AddPointerListener(CPointerListener* Listener);
  void RemovePointerListener(CPointerListener* Listener);
  void ResetPointerHover();
  // Ends the press and every drag in progress, without a click.
  void ReleasePointerCapture();

 private:
  CApplication();

  void FindKeyboard();
  void RunCommonSteps();
  void RunModalPass();
  bool DispatchIfPending(LoopEvent Which);
  void Rest();

  bool ReadKey();
  void PollKeys();
  void DropKeys();
  void DispatchKey();

  void PollPointer();
  void DispatchWheel(uint16_t ScanCode);
  void DispatchButtons(PointerButton Button);
  template <typename... Arguments>
  void TellPointerListeners(void (CPointerListener::*Handler)(Arguments...), Arguments... Values);

  bool mExit = false;
  bool mModalExit = false;
  bool mHadInput = false;
  bool mPointerKnown = false;  // Whether the pointer has told where it is.
  bool mBusy = false;
  bool mEscapeNoted = false;
  bool mTranscriptStale = false;
  uint32_t mPendingEvents = 0;
  std::vector<std::pair<LoopEvent, LoopEventHandler>> mEventHandlers;
  std::function<void()> mPageRefresh;
  Event mPace;
  CScreenTranscript mTranscript;

  KEY_CODE_PROTOCOL* mKeyCode = nullptr;
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* mTextInput = nullptr;
  KEY_RECORD mLastKey{};

  std::unique_ptr<POINTER_ADAPTER> mPointerSource;
  std::vector<CPointerListener*> mPointerListeners;  // Freed slots are null, so that a dispatch survives removals.
  int32_t mPointerX = 0;
  int32_t mPointerY = 0;
  PointerButton mHeldButton = PointerButton::None;
};

// Keeps the application busy while it lives.
class ScopedBusy {
 public:
  ScopedBusy() { CApplication::GetInstance().SetBusy(true); }
  ~ScopedBusy() { CApplication::GetInstance().SetBusy(false); }
  ScopedBusy(const ScopedBusy&) = delete;
  ScopedBusy& operator=(const ScopedBusy&) = delete;
};
