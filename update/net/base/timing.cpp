#include "update/net/base/timing.h"

#include <vector>

#include "platform/hardware/hardware.h"

namespace {

std::vector<const WaitWatch*> gWaitWatches;

}  // namespace

WaitWatch::WaitWatch(std::function<EFI_STATUS()> Check) : mCheck{std::move(Check)} { gWaitWatches.push_back(this); }

WaitWatch::~WaitWatch() { std::erase(gWaitWatches, this); }

EFI_STATUS WaitWatch::CheckAll() {
  for (const WaitWatch* Watch : gWaitWatches) {
    if (const EFI_STATUS Status = Watch->mCheck(); Status != EFI_SUCCESS) return Status;
  }
  return EFI_SUCCESS;
}

EFI_STATUS PollUntil(const std::function<bool()>& Condition, uint64_t Limit, const std::function<void()>& Poll) {
  if (Condition()) return EFI_SUCCESS;
  const Event Guard = Event::CreateTimerEvent(TimerRelative, Limit);
  if (!Guard) return EFI_OUT_OF_RESOURCES;
  for (;; Hardware::Pause()) {
    if (Poll) Poll();
    if (Condition()) return EFI_SUCCESS;
    if (Guard.Fired()) return EFI_TIMEOUT;
    if (const EFI_STATUS Watched = WaitWatch::CheckAll(); Watched != EFI_SUCCESS) return Watched;
  }
}

uint32_t NetTimeValue() {
  EFI_TIME Now{};
  gRT->GetTime(&Now, nullptr);
  const uint32_t Clock = uint32_t{Now.Hour} << 24 | uint32_t{Now.Day} << 16 | uint32_t{Now.Minute} << 8 | Now.Second;
  return ~Clock ^ uint32_t { Now.Year } << 7 ^ Now.Nanosecond;
}
