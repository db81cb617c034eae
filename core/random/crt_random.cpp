#include "core/random/crt_random.h"

namespace zarn {
namespace {
// A thread that never seeded behaves as if seeded with 1.
thread_local uint32_t state = 1;
} // namespace

void srand(uint32_t seed) { state = seed; }

int rand()
{
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

uint32_t randState() { return state; }

} // namespace zarn
