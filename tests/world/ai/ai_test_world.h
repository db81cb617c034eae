#pragma once
#include "core/records/block.h"
#include "tests/world/world_test_support.h"
#include "world/ai/creature_ai.h"
#include "world/world.h"
#include "world/zone.h"

#include <initializer_list>

// Flat hand-built ground for the creature AI's tests: rock below height 0,
// dry air from 0 up, over the zones asked for (zone (0, 0) by default).
namespace zarn::test {

struct AiGround {
    explicit AiGround(std::initializer_list<std::pair<int32_t, int32_t>> zones = {{0, 0}})
    {
        for (auto [zx, zy] : zones) {
            Zone* zone = world.insertZone(new Zone(&world, zx, zy));
            for (int32_t x = zx * Zone::size; x < (zx + 1) * Zone::size; ++x)
                for (int32_t y = zy * Zone::size; y < (zy + 1) * Zone::size; ++y) {
                    Field* column = zone->columnAt(x, y);
                    column->baseHeight = -4;
                    column->blocks.assign(24, dryAir);
                    for (int32_t z = -4; z < 0; ++z)
                        column->blocks[static_cast<size_t>(z + 4)] = rock;
                }
        }
    }

    void put(int32_t x, int32_t y, int32_t z, Block b) { world.setBlockAt(x, y, z, b); }
    // A column of blocks from z0 up to z1 (inclusive).
    void pillar(int32_t x, int32_t y, int32_t z0, int32_t z1, Block b)
    {
        for (int32_t z = z0; z <= z1; ++z)
            put(x, y, z, b);
    }

    // Whole-block coordinates to a fixed-point position.
    static WorldPosition at(double x, double y, double z)
    {
        return {static_cast<int64_t>(x * 65536.0), static_cast<int64_t>(y * 65536.0),
                static_cast<int64_t>(z * 65536.0)};
    }

    // A creature 0.8 × 0.8 × 1.8 blocks standing with its feet at `feet`.
    Creature& creature(int64_t id, uint8_t kind, double x, double y, double feet = 0.0)
    {
        Creature* c = makeCreature(id, kind, x, y, feet + 0.9);
        c->entity.appearance.scale = {0.8f, 0.8f, 1.8f};
        world.addCreature(std::unique_ptr<zarn::Creature>(c));
        return *c;
    }

    CreatureAI& ai() { return *world.creatureAI; }

    const Block dryAir{255, 255, 255, BlockType::empty, BlockFlag::dry, 0};
    const Block rock{100, 100, 100, BlockType::rock, 0, 0};
    const Block water{255, 255, 255, BlockType::water, 0, 0};
    // Air inside a static object's box: a door's, a grid's (kind 15), any other's.
    const Block doorAir{255, 255, 255, BlockType::empty,
                        BlockFlag::dry | BlockFlag::objectBlock | BlockFlag::passableObject, 0};
    const Block gridAir{255, 255, 255, BlockType::empty,
                        BlockFlag::dry | BlockFlag::objectBlock | BlockFlag::objectKind15, 0};
    const Block objectAir{255, 255, 255, BlockType::empty, BlockFlag::dry | BlockFlag::objectBlock, 0};
    World world;
};

} // namespace zarn::test
