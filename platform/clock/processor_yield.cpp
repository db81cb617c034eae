/*
 * Limits how often a thread calls sched_yield, using a timestamp each thread keeps for itself.
 */
#include "platform/clock/processor_yield.h"

#include <sched.h>
#include <time.h>

#include <cstdint>

namespace platform::clock {

namespace {

int64_t nowMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1000000 + now.tv_nsec / 1000;
}

} // namespace

void yieldProcessor()
{
    constexpr int64_t interval = 1000; // µs
    thread_local int64_t lastYield = 0;
    const int64_t now = nowMicroseconds();
    if (now - lastYield < interval)
        return;
    // Skipped calls leave it alone: of calls 600 and 1200 µs after a yield, the second yields.
    lastYield = now;
    sched_yield();
}

} // namespace platform::clock
