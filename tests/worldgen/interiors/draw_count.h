#pragma once
#include <vector>

#include "core/random/crt_random.h"

// Test help: how many draws a call made, found by where the generator's
// next value lies in the sequence read straight from the seed.
namespace zarn::testing {

template <typename Fn>
int drawsMadeBy(uint32_t seed, Fn&& fn)
{
    zarn::srand(seed);
    std::vector<int> sequence;
    for (int n = 0; n < 200; ++n)
        sequence.push_back(zarn::rand());
    zarn::srand(seed);
    fn();
    const int next = zarn::rand();
    for (int n = 0; n < 200; ++n)
        if (sequence[static_cast<size_t>(n)] == next)
            return n;
    return -1;
}

} // namespace zarn::testing
