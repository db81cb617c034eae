#pragma once
#include <memory>

#include "core/records/creature.h"
#include "lands/zone_creature.h"
#include "world/world.h"
#include "world/zone.h"

namespace zarn::test {

// A nameless world of seed 123 whose zones are made by hand: empty columns,
// no generated content, and already respawned for the current day, so only
// what a test puts in them is there.
struct NearPlayers {
    NearPlayers() { w.initialise(123, ""); }

    Zone& zone(int32_t zx, int32_t zy)
    {
        auto* z = new Zone(&w, zx, zy);
        z->lastRespawnDay = w.worldState.dayCount;
        return *w.insertZone(z);
    }
    // A stored record at a block position.
    ZoneCreature& record(Zone& z, double bx, double by, double bz = 0.0)
    {
        auto r = std::make_unique<ZoneCreature>();
        r->position = at(bx, by, bz);
        return z.addCreature(std::move(r));
    }
    Creature* creature(int64_t id, uint8_t kind, double bx, double by, double bz = 0.0)
    {
        auto* c = new Creature(id);
        c->entity.kind = kind;
        c->entity.position = at(bx, by, bz);
        w.addCreature(std::unique_ptr<zarn::Creature>(c));
        return c;
    }
    Creature* player(int64_t id, double bx, double by, double bz = 0.0)
    {
        Creature* p = creature(id, creature_kind::kPlayer, bx, by, bz);
        p->player = std::make_unique<PlayerRecord>();
        if (!w.localPlayer)
            w.localPlayer = p;
        return p;
    }
    static WorldPosition at(double bx, double by, double bz = 0.0)
    {
        return {static_cast<int64_t>(bx * 65536.0), static_cast<int64_t>(by * 65536.0),
                static_cast<int64_t>(bz * 65536.0)};
    }
    size_t soundsOf(int32_t id) const
    {
        size_t n = 0;
        for (const SoundEvent& s : w.worldUpdate.sounds)
            n += s.soundId == id;
        return n;
    }

    World w;
};

} // namespace zarn::test
