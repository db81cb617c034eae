/*
 * Turns the monotonic clock into a 32-bit millisecond count.
 */
#include "platform/clock/millisecond_clock.h"

#include <time.h>

namespace platform::clock {

uint32_t millisecondClock()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Summed in 64 bits, then cut: 4294968 s gives 704.
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u
                                 + static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

} // namespace platform::clock
