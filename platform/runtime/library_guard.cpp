#include "platform/runtime/library_guard.h"

#include <utility>

#include "platform/hardware/hardware.h"
#include "platform/uefi/services.h"

namespace {

constexpr uint32_t FsBaseMsr = 0xC0000100;

struct ThreadBlock {
  uint64_t Unused[5];
  uint64_t StackCanary;
};
static_assert(offsetof(ThreadBlock, StackCanary) == 0x28);

ThreadBlock gThreadBlock;
LibraryGuard* gActiveGuard;

}  // namespace

LibraryGuard::LibraryGuard()
    : mCallerTpl{gBS->RaiseTPL(TPL_HIGH_LEVEL)},
      mCallerFsBase{Hardware::ReadMsr(FsBaseMsr)},
      mOuter{std::exchange(gActiveGuard, this)} {
  // The canary's zero low byte stops string overruns from reproducing it.
  if (gThreadBlock.StackCanary == 0) gThreadBlock.StackCanary = (Hardware::ReadTimeStampCounter() | 1) << 8;
  Hardware::WriteMsr(FsBaseMsr, reinterpret_cast<uintptr_t>(&gThreadBlock));
}

LibraryGuard::~LibraryGuard() {
  Hardware::WriteMsr(FsBaseMsr, mCallerFsBase);
  gActiveGuard = mOuter;
  gBS->RestoreTPL(mCallerTpl);
}

LibraryCallback::LibraryCallback() : mGuard{std::exchange(gActiveGuard, nullptr)} {
  if (!mGuard) return;
  // A guard inside a guard was entered with interrupts off already; the outermost knows the caller's level.
  const LibraryGuard* Outermost = mGuard;
  while (Outermost->mOuter) Outermost = Outermost->mOuter;
  gBS->RestoreTPL(Outermost->mCallerTpl);
}

LibraryCallback::~LibraryCallback() {
  if (!mGuard) return;
  gBS->RaiseTPL(TPL_HIGH_LEVEL);
  gActiveGuard = mGuard;
}
