#pragma once
#include <vector>

#include "tests/world/actions/action_test_support.h"

namespace zarn::test {

// Runs the action from its current time to `until` in 16 ms steps, the
// action time advancing as the conditions step would, until it ends.
inline void runAction(World& world, Creature& c, float until)
{
    while (c.entity.actionTime < until && c.entity.action != 0) {
        world.updateCreatureAction(c, 16.0f);
        c.entity.actionTime += 16.0f;
    }
}

inline size_t soundCount(const World& world, int32_t id)
{
    size_t n = 0;
    for (const SoundEvent& s : world.worldUpdate.sounds)
        n += s.soundId == id;
    return n;
}

inline double blocks(int64_t fixed) { return static_cast<double>(fixed) / 65536.0; }

} // namespace zarn::test
