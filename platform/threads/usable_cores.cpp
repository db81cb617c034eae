#include "platform/threads/usable_cores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace platform::threads {

int32_t usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(CPU_COUNT(&set), 1);
    // Without an answer the machine's count is the best guess left.
    return std::max(int32_t(std::thread::hardware_concurrency()), 1);
}

int32_t workersFor(int32_t wanted)
{
    return std::clamp(wanted, 1, usableCores());
}

} // namespace platform::threads
