// Runs firmware code that blocks, such as a dialog or all of POST, on a stack of its own, so a test reads top down:
//
//   Cpu().Start([&] { Answer = AskSomething(); });
//   Keyboard().Press(u'\r');
//   EXPECT_TRUE(Cpu().RunToEnd());
//
// The firmware runs only inside the calls below, and stands still, in the middle of some wait, between them.
#pragma once

#include <optional>

#include "platform/uefi/services.h"
#include "tests/host/core/clock.h"

namespace Host {

class VirtualCpu {
 public:
  enum class State { Idle, Running, Reset, Halted };

  // Runs the code until it first waits, or ends.
  void Start(std::function<void()> Code);
  // With nothing running, these only let the time pass.
  void RunFor(Duration Time);
  bool RunUntil(const std::function<bool()>& Condition, Duration Limit = 30s);
  bool RunToEnd(Duration Limit = 30s) {
    return RunUntil([this] { return !IsRunning(); }, Limit);
  }

  bool IsRunning() const { return mState == State::Running; }
  bool IsHalted() const { return mState == State::Halted; }
  std::optional<EFI_RESET_TYPE> WasReset() const { return mReset; }

  // What the firmware does to the machine. Started code ends here; a test's own call of Reset returns.
  void Reset(EFI_RESET_TYPE Type);
  [[noreturn]] void Halt();

  // For the clock.
  Duration Deadline() const { return mInside ? mDeadline : Duration::max(); }
  void YieldWhenDue();

 private:
  struct Stack {
    void* Pointer = nullptr;
    const void* Bottom = nullptr;
    size_t Size = 0;
  };
  static void Trampoline();
  void SwitchStacks();
  [[noreturn]] void Stop(State Final);

  std::function<void()> mCode;
  State mState = State::Idle;
  std::optional<EFI_RESET_TYPE> mReset;
  bool mInside = false;
  Duration mDeadline{};
  Stack mTestStack;
  Stack mFirmwareStack;
};
VirtualCpu& Cpu();

}  // namespace Host
