// The toolkit's clock, derived from the processor's time-stamp counter.
#pragma once

#include <cstdint>

// Counter ticks per second, measured on the first call. Never 0.
uint64_t GetTscFrequency();

// A counter value, or the counter's present value, in milliseconds.
uint64_t TscToMilliseconds(uint64_t Counter);
uint64_t GetMilliseconds();
