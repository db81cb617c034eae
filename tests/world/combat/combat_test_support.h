#pragma once
#include <algorithm>

#include "core/random/crt_random.h"
#include "tests/world/world_test_support.h"
#include "world/world.h"

namespace zarn::test {

// A hostile attacker and a character target a block apart in a world that
// is not a replica; the target has far more health than any test hit.
struct Fight {
    Fight()
    {
        attacker = makeCreature(10, creature_kind::kHostile, 0.0, 0.0, 10.0);
        target = makeCreature(20, creature_kind::kCharacter, 1.0, 0.0, 10.0);
        target->entity.race = 500; // no pain cry, no category of its own
        target->entity.health = 400.0f;
        world.addCreature(std::unique_ptr<zarn::Creature>(attacker));
        world.addCreature(std::unique_ptr<zarn::Creature>(target));
    }

    bool hit(float damage, int32_t attackerAction = 0, bool blockable = true, bool critical = false,
             float stunChance = 0.0f, int32_t damageType = 0)
    {
        return world.resolveHit(*target, attacker, damage, critical, false, stunChance,
                                {1.0f, 2.0f, 3.0f}, damageType, attackerAction, blockable);
    }

    bool queuedSound(int32_t id) const
    {
        const auto& s = world.worldUpdate.sounds;
        return std::any_of(s.begin(), s.end(), [&](const SoundEvent& e) { return e.soundId == id; });
    }

    World world;
    Creature* attacker = nullptr;
    Creature* target = nullptr;
};

// Seeds the calling thread's generator so that the next n draws all fall
// below half their range: every chance of 0.5 or more then succeeds,
// whichever draw a rule takes.
inline void seedLowDraws(int n)
{
    for (uint32_t seed = 1;; ++seed) {
        srand(seed);
        bool low = true;
        for (int i = 0; i < n && low; ++i)
            low = rand() < 16000;
        if (low) {
            srand(seed);
            return;
        }
    }
}

// A status effect as the tests hand it to a creature; ten seconds unless said.
inline StatusEffect effect(uint8_t type, float value, float time = 10000.0f, int64_t source = 0)
{
    return statusEffect(type, value, time, source);
}

} // namespace zarn::test
