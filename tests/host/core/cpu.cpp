/*
 * Runs firmware code on a second stack within the test's thread. `Start` lays out that stack so
 * that the first switch lands in `Trampoline`; later `RunFor` enters the firmware with a deadline,
 * and `YieldWhenDue` leaves it once the clock gets there. `mInside` tells which side is running.
 * Code that ends, resets or halts leaves through `Stop` and must not be resumed.
 */
#include "tests/host/core/cpu.h"

#include "tests/host/core/services.h"

extern "C" {
// Null unless the address sanitizer is linked in, hence the test before each call.
[[gnu::weak]] void __sanitizer_start_switch_fiber(void** FakeStack, const void* Bottom, size_t Size);
[[gnu::weak]] void __sanitizer_finish_switch_fiber(void* FakeStack, const void** OldBottom, size_t* OldSize);
[[gnu::weak]] void __asan_unpoison_memory_region(const volatile void* Start, size_t Size);

// Saves the callee-saved registers on one stack, and returns on the other.
void HostSwitchStack(void** Save, void* Load);
}

asm(R"(
  .pushsection .text
HostSwitchStack:
  push %rbp; push %rbx; push %r12; push %r13; push %r14; push %r15
  mov %rsp, (%rdi)
  mov %rsi, %rsp
  pop %r15; pop %r14; pop %r13; pop %r12; pop %rbx; pop %rbp
  ret
  .popsection
)");

namespace Host {
namespace {

// Must match the number of pops in `HostSwitchStack`.
constexpr size_t SavedRegisters = 6;
constexpr size_t StackWords = (size_t{4} << 20) / sizeof(void*);  // Instrumented frames are many times the real ones.

// A global, so that the leak checker sees what the stopped firmware still points to.
alignas(16) void* gStack[StackWords];

}  // namespace

void VirtualCpu::Start(std::function<void()> Code) {
  if (mState != State::Idle) Misuse("the CPU is not idle");
  if (__asan_unpoison_memory_region) __asan_unpoison_memory_region(gStack, sizeof(gStack));
  // After `ret` the stack pointer is 8 bytes below a 16-byte boundary, as the ABI demands on entry
  // to a function.
  void** Return = std::end(gStack) - 2;
  *Return = reinterpret_cast<void*>(&Trampoline);
  mFirmwareStack = {Return - SavedRegisters, gStack, sizeof(gStack)};
  mCode = std::move(Code);
  mState = State::Running;
  RunFor(0s);
}

void VirtualCpu::Trampoline() {
  VirtualCpu& Self = Cpu();
  if (__sanitizer_finish_switch_fiber)
    __sanitizer_finish_switch_fiber(nullptr, &Self.mTestStack.Bottom, &Self.mTestStack.Size);
  Self.mCode();
  Self.Stop(State::Idle);
}

void VirtualCpu::SwitchStacks() {
  Stack& From = mInside ? mFirmwareStack : mTestStack;
  Stack& To = mInside ? mTestStack : mFirmwareStack;
  mInside = !mInside;
  void* FakeStack = nullptr;
  if (__sanitizer_start_switch_fiber) __sanitizer_start_switch_fiber(&FakeStack, To.Bottom, To.Size);
  HostSwitchStack(&From.Pointer, To.Pointer);
  if (__sanitizer_finish_switch_fiber) __sanitizer_finish_switch_fiber(FakeStack, &To.Bottom, &To.Size);
}

void VirtualCpu::Stop(State Final) {
  mState = Final;
  SwitchStacks();
  Misuse("stopped code was resumed");
}

void VirtualCpu::RunFor(Duration Time) {
  if (mInside || !IsRunning()) {
    // After a reset or halt the machine stands still, and so does its clock.
    if (mState != State::Reset && mState != State::Halted) Clock().Advance(Time);
    return;
  }
  mDeadline = Clock().Now() + Time;
  SwitchStacks();
}

bool VirtualCpu::RunUntil(const std::function<bool()>& Condition, Duration Limit) {
  constexpr Duration Step = 10ms;
  // Counts steps, not clock time, so it ends even when the clock stands still. A limit of 25 ms
  // allows three steps.
  for (Duration Spent{}; Spent < Limit && !Condition(); Spent += Step) RunFor(Step);
  return Condition();
}

void VirtualCpu::YieldWhenDue() {
  if (mInside && Clock().Now() >= mDeadline) SwitchStacks();
}

void VirtualCpu::Reset(EFI_RESET_TYPE Type) {
  mReset = Type;
  if (mInside) Stop(State::Reset);
}

void VirtualCpu::Halt() {
  if (!mInside) Misuse("the firmware halted; run it with Cpu().Start() to see that");
  Stop(State::Halted);
}

VirtualCpu& Cpu() { return Instance<VirtualCpu>(); }

}  // namespace Host
