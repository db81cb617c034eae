#pragma once
#include "tests/world/world_test_support.h"
#include "world/movement/movement_speed.h"
#include "world/world.h"
#include "world/zone.h"

// A small hand-built course for the movement tests.
namespace zarn::test {

using namespace movement;

// Zone (0, 0) alone is loaded: rock up to height 0 (the floor's top) and
// air above, with a one-block step from x = 12 on the lane y 4 … 7, a
// two-block wall at x = 12 on the lane y 14 … 17, and a pool of water
// from x 40 to 47, y 40 to 47, heights 0 … 4 (its top at 5); lava as the
// floor's top layer from x 30 to 35, y 50 to 55.
struct Course {
    Course()
    {
        zone = world.insertZone(new Zone(&world, 0, 0));
        for (int32_t x = 0; x < Zone::size; ++x) {
            for (int32_t y = 0; y < Zone::size; ++y) {
                Field* column = zone->columnAt(x, y);
                column->baseHeight = -20;
                column->blocks.assign(80, dryAir);
                for (int32_t z = -20; z < 0; ++z)
                    world.setBlockAt(x, y, z, rock);
            }
        }
        for (int32_t y = 4; y < 8; ++y) {
            for (int32_t x = 12; x < 30; ++x)
                world.setBlockAt(x, y, 0, rock);
        }
        for (int32_t y = 14; y < 18; ++y) {
            world.setBlockAt(12, y, 0, rock);
            world.setBlockAt(12, y, 1, rock);
        }
        for (int32_t x = 40; x < 48; ++x) {
            for (int32_t y = 40; y < 48; ++y) {
                for (int32_t z = 0; z < 5; ++z)
                    world.setBlockAt(x, y, z, water);
            }
        }
        for (int32_t x = 30; x < 36; ++x) {
            for (int32_t y = 50; y < 56; ++y)
                world.setBlockAt(x, y, -1, lava);
        }
    }

    // Walking at a steady speed, gravity, the move and the contacts: the
    // part of a movement step built so far.
    void step(Creature& c, float dt, float walkX)
    {
        EntityData& e = c.entity;
        const float dts = dt * 0.001f;
        e.velocity[0] = walkX;
        if (!(e.velocity[2] < 0.0f))
            c.fallStartHeight = static_cast<float>(static_cast<double>(e.position.z) / 65536.0);
        e.velocity[2] -= 30.0f * dts;
        const Vec3f d{dts * e.velocity[0], dts * e.velocity[1], dts * e.velocity[2]};
        const WorldPosition start = e.position;
        const bool wasOnGround = (e.physicsFlags & physics::onGround) != 0;
        const bool stopped = world.moveThroughBlocks(c, d);
        world.updateContacts(c, start, d, wasOnGround, stopped, dt);
    }

    Creature& walker(int64_t id, double x, double y, double feet)
    {
        Creature* c = makeCreature(id, creature_kind::kHostile, x, y, feet + 0.9);
        c->entity.appearance.scale = {0.8f, 0.8f, 1.8f};
        world.addCreature(std::unique_ptr<zarn::Creature>(c));
        return *c;
    }

    static double blocks(int64_t v) { return static_cast<double>(v) / 65536.0; }
    static double feetOf(const Creature& c) { return blocks(c.entity.position.z) - 0.9; }

    // Air below height 1 is sea unless marked dry.
    const Block dryAir{255, 255, 255, BlockType::empty, BlockFlag::dry, 0};
    const Block rock{100, 100, 100, BlockType::rock, 0, 0};
    const Block water{255, 255, 255, BlockType::water, 0, 0};
    const Block lava{250, 80, 0, BlockType::lava, 0, 0};
    World world;
    Zone* zone = nullptr;
};

} // namespace zarn::test
