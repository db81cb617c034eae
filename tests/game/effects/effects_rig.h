#pragma once

#include "tests/game/game_rig.h"

#include "core/records/creature.h"
#include "world/zone.h"

namespace zarn {

// A game on nine empty zones round the origin: every column is open above
// z = 0 and solid below it. The player stands at (32.5, 32.5, 10).
struct EffectsRig : GameRig {
    EffectsRig()
    {
        start();
        for (int32_t zx = -1; zx <= 1; ++zx)
            for (int32_t zy = -1; zy <= 1; ++zy)
                world.insertZone(new Zone(&world, zx, zy));
        player().entity.position = at(32.5, 32.5, 10);
    }
    Creature& player() { return *world.localPlayer; }
    static WorldPosition at(double x, double y, double z)
    {
        return {int64_t(x * 65536), int64_t(y * 65536), int64_t(z * 65536)};
    }
    // Another creature, kept by the world.
    Creature& add(int64_t id, uint8_t kind = creature_kind::kCharacter)
    {
        auto* c = new Creature(id);
        c->entity.kind = kind;
        c->entity.position = at(34, 32.5, 10);
        world.addCreature(std::unique_ptr<Creature>(c));
        return *c;
    }
};

} // namespace zarn
