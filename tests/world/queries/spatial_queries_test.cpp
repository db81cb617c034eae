/*
 * Tests the world's geometric questions on known terrain: rays and lines of sight, box collisions,
 * support under decorations, objects near the player, and the land a block belongs to. Most tests
 * build a Ground, one loaded zone with a few marked blocks, and compare answers worked out from
 * block faces. Land that is not loaded takes part as well: it ends rays and counts as a hit for
 * boxes. The last test uses a generated world and first searches it for a suitable spot.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/world/world_test_support.h"
#include "world/world.h"
#include "world/zone.h"

namespace zarn {
namespace {

using test::makeCreature;

// Turns blocks into fixed point with 65536 units to a block, so 2.5 becomes 163840. The cast cuts
// towards zero.
WorldPosition at(double bx, double by, double bz)
{
    return {static_cast<int64_t>(bx * 65536.0), static_cast<int64_t>(by * 65536.0),
            static_cast<int64_t>(bz * 65536.0)};
}

// Zone (0, 0) alone is loaded: every column stored from height −20 to 39,
// water up to 0 and open air above, with a stone block at (10, 10, 5), a
// covered block at (30, 10, 5) and passable cover at (40, 10, 5).
struct Ground {
    Ground()
    {
        zone = world.insertZone(new Zone(&world, 0, 0));
        for (int32_t x = 0; x < Zone::size; ++x) {
            for (int32_t y = 0; y < Zone::size; ++y) {
                Field* column = zone->columnAt(x, y);
                column->baseHeight = -20;
                // Sixty blocks from a base of -20 fill the heights -20 to 39.
                column->blocks.assign(60, airBlock);
            }
        }
        world.setBlockAt(10, 10, 5, Block(100, 100, 100, BlockType::rock, 0, 0));
        world.setBlockAt(30, 10, 5, Block(255, 255, 255, BlockType::empty, BlockFlag::objectBlock, 0));
        // The second flag is what sets this cover apart from the block at 30: only cover with it
        // lets a box through when passKey is given.
        world.setBlockAt(40, 10, 5, Block(255, 255, 255, BlockType::empty,
                                          BlockFlag::objectBlock | BlockFlag::objectKind15, 0));
    }
    World world;
    Zone* zone = nullptr;
};

TEST(SpatialQueries, RaysLinesAndStealthSight)
{
    Ground g;
    World& w = g.world;
    Creature* observer = makeCreature(1, creature_kind::kHostile, 2.5, 40.5, 10.5);
    Creature* target = makeCreature(2, creature_kind::kPlayer, 2.5, 40.5, 10.5);
    // The world takes ownership here. The raw pointers stay usable as long as the world keeps the
    // creatures.
    w.addCreature(std::unique_ptr<Creature>(observer));
    w.addCreature(std::unique_ptr<Creature>(target));
    // Sets both distance and stealth on each call, so the cases do not depend on their order. The
    // answer becomes a float to share one table with the ray lengths.
    auto seen = [&](double distance, float stealth) {
        target->entity.position = at(2.5 + distance, 40.5, 10.5);
        target->entity.stealth = stealth;
        return w.canSeeCreature(*observer, *target, 50.0f) ? 1.0f : 0.0f;
    };
    const Vec3f east{1.0f, 0.0f, 0.0f};
    struct Case {
        const char* what;
        std::function<float()> ask;
        float expected;
    };
    // Lengths run to the face of the block: from 2.5 to 10 is 7.5, from 20.5 back to 11 is 9.5,
    // and from 9.5 down to 6 is 3.5. The loaded land ends at 64, hence 3.5 from 60.5. Stealth 0.5
    // halves the range of 50 to 25, between the tested 24 and 26. Stealth 0.95 would leave only
    // 2.5, yet 4 is seen and 6 is not, so the reduction has a floor.
    const Case cases[] = {
        {"inside stone", [&] { return w.rayDistance(at(10.5, 10.5, 5.5), east, 20.0f); }, 0.0f},
        {"open air is capped", [&] { return w.rayDistance(at(2.5, 30.5, 10.5), east, 20.0f); }, 20.0f},
        {"stops at the stone's face", [&] { return w.rayDistance(at(2.5, 10.5, 5.5), east, 20.0f); }, 7.5f},
        {"from the far side", [&] { return w.rayDistance(at(20.5, 10.5, 5.5), {-1.0f, 0.0f, 0.0f}, 20.0f); }, 9.5f},
        {"straight down onto stone", [&] { return w.rayDistance(at(10.5, 10.5, 9.5), {0.0f, 0.0f, -1.0f}, 20.0f); }, 3.5f},
        {"ends where land is unloaded", [&] { return w.rayDistance(at(60.5, 20.5, 10.5), east, 20.0f); }, 3.5f},
        {"nothing walked without length", [&] { return w.rayDistance(at(2.5, 10.5, 5.5), east, -1.0f); }, -1.0f},
        {"cover ignored by rayDistance", [&] { return w.rayDistance(at(25.5, 10.5, 5.5), east, 10.0f); }, 10.0f},
        {"cover stops castRay", [&] { return w.castRay(at(25.5, 10.5, 5.5), east, 10.0f, true); }, 4.5f},
        {"cover passes uncounted", [&] { return w.castRay(at(25.5, 10.5, 5.5), east, 10.0f, false); }, 10.0f},
        {"sight through stone", [&] { return float(w.hasLineOfSight(at(2.5, 10.5, 5.5), at(20.5, 10.5, 5.5), 50.0f)); }, 0.0f},
        {"sight in the open", [&] { return float(w.hasLineOfSight(at(2.5, 12.5, 5.5), at(20.5, 12.5, 5.5), 50.0f)); }, 1.0f},
        {"sight beyond its range", [&] { return float(w.hasLineOfSight(at(2.5, 12.5, 5.5), at(20.5, 12.5, 5.5), 10.0f)); }, 0.0f},
        {"0.005 apart inside stone", [&] { return float(w.hasLineOfSight(at(10.5, 10.5, 5.5), at(10.505, 10.5, 5.5), 1.0f)); }, 1.0f},
        {"covered line, counted", [&] { return float(w.isLineClear(at(25.5, 10.5, 5.5), at(35.5, 10.5, 5.5), true, 50.0f)); }, 0.0f},
        {"covered line, uncounted", [&] { return float(w.isLineClear(at(25.5, 10.5, 5.5), at(35.5, 10.5, 5.5), false, 50.0f)); }, 1.0f},
        {"stealth 0.95 at 4 of 50", [&] { return seen(4.0, 0.95f); }, 1.0f},
        {"stealth 0.95 at 6 of 50", [&] { return seen(6.0, 0.95f); }, 0.0f},
        {"stealth 0.5 at 24 of 50", [&] { return seen(24.0, 0.5f); }, 1.0f},
        {"stealth 0.5 at 26 of 50", [&] { return seen(26.0, 0.5f); }, 0.0f},
        {"no stealth at 45 of 50", [&] { return seen(45.0, 0.0f); }, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.ask(), c.expected) << c.what;
}

TEST(SpatialQueries, BoxesTestTheirShell)
{
    Ground g;
    World& w = g.world;
    const Vec3f small{0.8f, 0.8f, 1.8f};
    // Around the stone's centre this box spans 9.25 to 11.75 in x and y, so the whole block from
    // 10 to 11 lies inside it without touching a face.
    const Vec3f large{2.5f, 2.5f, 2.5f};
    struct Case {
        const char* what;
        WorldPosition centre;
        Vec3f size;
        bool passKey;
        bool hitsCounted;   // boxHitsBlocks, covered blocks counted
        bool hitsUncounted; // boxHitsBlocks, covered blocks not counted
        bool hitsSolid;     // boxHitsSolidBlocks
    };
    // The two box queries differ on purpose. Water stops only boxHitsSolidBlocks. The plain object
    // stops it too, but stops boxHitsBlocks only when covered blocks are counted. Passable cover
    // never stops boxHitsSolidBlocks, and the key matters to boxHitsBlocks alone.
    const Case cases[] = {
        {"open air", at(5.5, 5.5, 20.0), small, false, false, false, false},
        {"standing in water", at(20.5, 20.5, -3.0), small, false, false, false, true},
        {"in stone", at(10.5, 10.5, 5.5), small, false, true, true, true},
        {"stone only inside the shell", at(10.5, 10.5, 5.5), large, false, false, false, false},
        {"inside an object", at(30.5, 10.5, 5.5), small, false, true, false, true},
        {"passable cover with the key", at(40.5, 10.5, 5.5), small, true, false, false, false},
        {"passable cover without it", at(40.5, 10.5, 5.5), small, false, true, false, false},
        {"over unloaded land", at(70.5, 10.5, 20.0), small, false, true, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(w.boxHitsBlocks(c.centre, c.size, c.passKey, true), c.hitsCounted) << c.what;
        EXPECT_EQ(w.boxHitsBlocks(c.centre, c.size, c.passKey, false), c.hitsUncounted) << c.what;
        EXPECT_EQ(w.boxHitsSolidBlocks(c.centre, c.size), c.hitsSolid) << c.what;
    }
}

TEST(SpatialQueries, DecorationsWithoutSupportGo)
{
    Ground g;
    World& w = g.world;
    w.setBlockAt(5, 5, 3, Block(100, 100, 100, BlockType::rock, 0, 0));
    w.setBlockAt(6, 5, 3, Block(100, 100, 100, BlockType::rock, 0, 0));
    ZoneDecoration flower;
    flower.kind = 1;
    flower.flags = 0x2;
    // The blocks at height 3 end at 4.0, so the flower stands right on top of its block.
    flower.position = at(5.5, 5.5, 4.0);
    ZoneDecoration lantern = flower;
    lantern.kind = 2;
    lantern.flags = 0x1; // hangs; needs nothing below
    lantern.position = at(5.5, 5.5, 4.5);
    // Has the flower's flags but stands on the neighbouring block, which stays. It shows that the
    // sweep removes for lack of support and not for the kind of decoration.
    ZoneDecoration steady = flower;
    steady.kind = 3;
    steady.position = at(6.5, 5.5, 4.0);
    g.zone->decorations = {flower, lantern, steady};

    // The block must go first, since the sweep judges support by the blocks present when it runs.
    w.removeBlock(5, 5, 3);
    w.removeUnsupportedEntities(4, 4, 6, 6);

    ASSERT_EQ(g.zone->decorations.size(), 2u);
    // The survivors keep their order, with the lantern before the steady one.
    EXPECT_EQ(g.zone->decorations[0].kind, 2);
    EXPECT_EQ(g.zone->decorations[1].kind, 3);
}

TEST(SpatialQueries, ObjectsNearTheLocalPlayer)
{
    Ground g;
    World& w = g.world;
    EXPECT_FALSE(w.isObjectNearLocalPlayer(9, false)) << "no local player";
    test::addLocalPlayer(w, 1, 60.0, 30.0);
    // The helper was given only x and y. The height is set to match the objects at 10, so the
    // distances are purely horizontal.
    w.localPlayer->entity.position.z = 10 * fixedOne;
    ZoneObject near;
    near.kind = 9;
    near.openState = 0;
    // Five blocks from the player at x 60, while the other object at 51 is nine away. Both lie in
    // the loaded zone.
    near.position = at(55.0, 30.0, 10.0);
    ZoneObject far = near;
    far.kind = 2;
    far.position = at(51.0, 30.0, 10.0);
    g.zone->objects = {near, far};
    // The square around the player reaches into zone (1, 0), which is not loaded.
    EXPECT_TRUE(w.isObjectNearLocalPlayer(9, false));
    EXPECT_FALSE(w.isObjectNearLocalPlayer(9, true)) << "closed";
    // The zone holds copies, so the change has to go through its list; altering the local variable
    // would have no effect.
    g.zone->objects[0].openState = 1;
    EXPECT_TRUE(w.isObjectNearLocalPlayer(9, true));
    EXPECT_FALSE(w.isObjectNearLocalPlayer(2, false)) << "9 blocks away";
}

TEST(SpatialQueries, StructuresBelongToTheirPlacesLand)
{
    World w;
    w.initialise(123, "");
    // A block whose land differs from its region's place centre's, so the
    // two answers can differ.
    int32_t x = 0, y = 0;
    GridPoint placeLand{};
    for (int32_t r = 0; r < 64 && x == 0; ++r) {
        const int32_t rx = r % 8, ry = r / 8;
        const GridPoint centre = w.placeCentre(rx, ry, w.isRegionGrouped(rx, ry));
        placeLand = w.biomeCellAt(centre.x, centre.y);
        for (int32_t k = 0; k < 64 && x == 0; ++k) {
            // Samples 64 spots in each region of 1024 blocks, 128 apart. For r = 10 the region is
            // (2, 1), and k = 9 gives x = 2048 + 128 + 64 = 2240 and y = 1024 + 128 + 3 = 1155.
            // Each x is a multiple of 64, the first column of a zone, so x + 1 falls in the same
            // zone.
            const int32_t bx = rx * 1024 + (k % 8) * 128 + 64, by = ry * 1024 + (k / 8) * 128 + 3;
            // Both columns must differ from the place's land, or one of the two answers below
            // could be right by chance.
            if (!(w.biomeCellAt(bx, by) == placeLand) && !(w.biomeCellAt(bx + 1, by) == placeLand)) {
                x = bx;
                y = by;
            }
        }
    }
    ASSERT_NE(x, 0);
    // The blocks set next need their zone loaded, and one zone holds both.
    w.insertZone(new Zone(&w, blockToZone(x), blockToZone(y)));
    w.setBlockAt(x, y, 3, Block(100, 100, 100, BlockType::rock, BlockFlag::shrineGround, 0));
    w.setBlockAt(x + 1, y, 3, Block(100, 100, 100, BlockType::rock, 0, 0));
    // The plain block answers with the land of its own column, while its neighbour flagged as
    // shrine ground answers with the land at the place's centre.
    EXPECT_EQ(w.biomeCellAtPosition(at(x + 1.5, y + 0.5, 3.5)), w.biomeCellAt(x + 1, y));
    EXPECT_EQ(w.biomeCellAtPosition(at(x + 0.5, y + 0.5, 3.5)), placeLand);
}

} // namespace
} // namespace zarn
