#pragma once
#include <cstdint>

namespace platform::clock {

// Milliseconds of a monotonic clock, wrapping at 2^32: callers compare two
// readings by their unsigned difference, so the wrap is harmless.
uint32_t millisecondClock();

} // namespace platform::clock
