#pragma once
#include "tests/world/ai/ai_test_world.h"

namespace zarn::test {

// Flat ground with one fight pass at a time, the creature's AI state kept
// between passes.
struct FightGround : AiGround {
    CreatureAIState state;
    bool fight(Creature& c, int32_t elapsedMs = 40)
    {
        state.position = c.entity.position;
        state.size = c.bodySize();
        return ai().fight(c, state, elapsedMs);
    }
    // A plain hostile standing on the ground.
    Creature& monster(int64_t id, double x, double y)
    {
        Creature& m = creature(id, creature_kind::kHostile, x, y);
        m.entity.race = 19;
        m.entity.physicsFlags = 0x1;
        return m;
    }
    // Past the end of its current action.
    static void finishAction(Creature& c) { c.entity.actionTime = static_cast<float>(c.actionDuration()) + 1.0f; }
};

} // namespace zarn::test
