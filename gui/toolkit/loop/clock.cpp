#include "gui/toolkit/loop/clock.h"

#include <algorithm>

#include "platform/hardware/hardware.h"

namespace {

constexpr uint64_t MillisecondsPerSecond = 1000;
constexpr uint64_t MicrosecondsPerMillisecond = 1000;
// A measurement can only come out too long, when something interrupts it, so the shortest of a few is the best.
constexpr int Measurements = 5;

uint64_t gTscTicksPerSecond;

uint64_t MeasureTicksPerMillisecond() {
  const uint64_t Start = Hardware::ReadTimeStampCounter();
  Hardware::Stall(MicrosecondsPerMillisecond);
  return Hardware::ReadTimeStampCounter() - Start;
}

}  // namespace

uint64_t GetTscFrequency() {
  if (gTscTicksPerSecond == 0) {
    uint64_t Ticks = UINT32_MAX;
    for (int Round = 0; Round < Measurements; ++Round) Ticks = std::min(Ticks, MeasureTicksPerMillisecond());
    gTscTicksPerSecond = std::max<uint64_t>(Ticks, 1) * MillisecondsPerSecond;
  }
  return gTscTicksPerSecond;
}

// The frequency is a whole number of ticks for each millisecond, so this is exact and cannot overflow.
uint64_t TscToMilliseconds(uint64_t Counter) { return Counter / (GetTscFrequency() / MillisecondsPerSecond); }

uint64_t GetMilliseconds() {
  GetTscFrequency();  // The first call takes a while, which must not lie between reading and returning.
  return TscToMilliseconds(Hardware::ReadTimeStampCounter());
}
