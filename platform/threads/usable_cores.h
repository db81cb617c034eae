#pragma once

#include <cstdint>

namespace platform::threads {

// The cores this process may run on: its processor affinity (taskset, a
// container's share), not the machine's count. Threads beyond it only take
// turns on the same cores. At least 1.
int32_t usableCores();

// A pool's threads for `wanted` concurrent workers: no more than the cores
// the process may use, at least 1.
int32_t workersFor(int32_t wanted);

} // namespace platform::threads
