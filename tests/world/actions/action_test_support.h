/*
 * Builds a small flat world for tests of creature actions and reads back what a step left in
 * world.worldUpdate. A test adds creatures, sets their fields through the returned pointers, steps
 * the world and then asks for the hits or sounds. Positions are given in blocks and turned into
 * whole units, 65536 to a block.
 */
#pragma once
#include <algorithm>

#include "core/random/crt_random.h"
#include "tests/world/world_test_support.h"
#include "world/world.h"
#include "world/zone.h"

namespace zarn::test {

inline WorldPosition blocksAt(double bx, double by, double bz)
{
    return {static_cast<int64_t>(bx * 65536.0), static_cast<int64_t>(by * 65536.0),
            static_cast<int64_t>(bz * 65536.0)};
}

// Zone (0, 0) alone is loaded: stone up to height 9 and open air from 10
// to 39, so creatures stand at height 10.5 with clear lines between them.
struct Arena {
    static constexpr double floor = 10.0;

    Arena()
    {
        Zone* zone = world.insertZone(new Zone(&world, 0, 0));
        for (int32_t x = 0; x < Zone::size; ++x) {
            for (int32_t y = 0; y < Zone::size; ++y) {
                Field* column = zone->columnAt(x, y);
                column->baseHeight = 0;
                // With baseHeight 0 the index into blocks is the height itself: 0 to 9 become
                // rock, 10 to 39 stay air.
                column->blocks.assign(40, airBlock);
                for (int32_t z = 0; z < 10; ++z)
                    column->blocks[static_cast<size_t>(z)] = Block(120, 120, 120, BlockType::rock, 0, 0);
            }
        }
    }

    Creature* add(int64_t id, uint8_t kind, double bx, double by, double bz = 10.5)
    {
        Creature* c = makeCreature(id, kind, bx, by, bz);
        c->entity.health = 10000.0f;
        c->entity.race = 500; // no pain cries
        // The world owns the creature from here on; the pointer handed back only borrows it.
        world.addCreature(std::unique_ptr<zarn::Creature>(c));
        return c;
    }

    std::vector<HitRecord> hitsOn(int64_t target) const
    {
        std::vector<HitRecord> found;
        for (const HitRecord& h : world.worldUpdate.hits)
            if (h.targetId == target)
                found.push_back(h);
        return found;
    }

    bool queuedSound(int32_t id) const
    {
        const auto& s = world.worldUpdate.sounds;
        return std::any_of(s.begin(), s.end(), [&](const SoundEvent& e) { return e.soundId == id; });
    }

    World world;
};

} // namespace zarn::test
