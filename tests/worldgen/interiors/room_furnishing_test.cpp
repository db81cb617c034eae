/*
 * Furnishes cells of flat test zones and compares two results: how many random draws the
 * furnishing used and which objects it left. The expected values come from seeding the generator
 * again and replaying the draws by hand, so the order of calls in the replay has to match the
 * order in the code under test. Furnishing runs on solid ground, high in the air and over water
 * show that a piece can be lost without shifting the draws that follow.
 */
#include <gtest/gtest.h>

#include "tests/worldgen/fixtures/flat_zone.h"
#include "draw_count.h"
#include "worldgen/cells/cell_kind_properties.h"

namespace zarn {
namespace {

using testing::drawsMadeBy;
using testing::makeFlatZone;

// A kind whose storeys are furnished only with vases along the walls.
CellKind looseKind()
{
    // The first candidate with neither the furniture flag nor category 3 wins; 0 means that none
    // qualified, which the caller rejects before using it.
    for (CellKind k : {16, 25, 90, 91})
        if (!cellKindFurnitureFlag(k) && cellKindCategory(k) != 3)
            return k;
    return 0;
}

int countKind(const Zone& zone, uint32_t kind)
{
    int n = 0;
    for (const ZoneObject& o : zone.objects)
        n += o.kind == kind ? 1 : 0;
    return n;
}

TEST(RoomFurnishing, LooseRoomDrawsForItsMiddleSlotsToo)
{
    const CellKind k = looseKind();
    ASSERT_NE(k, 0);
    for (uint32_t seed : {5u, 77u, 901u}) {
        // Read independently: per slot one draw; a kept outer slot in an
        // open room draws its kind and its vase.
        zarn::srand(seed);
        // Four walls with three slots give at least 12 draws, and each kept outer slot adds two:
        // with three kept, 18 draws and 3 objects.
        int expected = 0, kept = 0;
        for (int32_t wall = 0; wall < 4; ++wall)
            for (int32_t slot = -1; slot <= 1; ++slot) {
                ++expected;
                // The draw stands left of the && so that a middle slot uses it up too; testing the
                // slot first would skip it and shift all later draws.
                if (zarn::rand() % 3 == 0 && slot != 0) {
                    zarn::rand();
                    zarn::rand();
                    expected += 2;
                    ++kept;
                }
            }
        auto zone = makeFlatZone(0, 0, 10);
        EXPECT_EQ(drawsMadeBy(seed, [&] { zone->furnishBuilding(1, 1, 11, k, 0, 0, 0); }),
                  expected)
            << seed;
        EXPECT_EQ(static_cast<int>(zone->objects.size()), kept) << seed;
        for (const ZoneObject& o : zone->objects) {
            EXPECT_GE(o.kind, 74u);
            EXPECT_LE(o.kind, 82u);
        }
    }
}

TEST(RoomFurnishing, MainRoomRuleWithoutRoomsStillDrawsItsChance)
{
    World& world = testing::sharedWorld();
    // A 3 × 3 block of cells without a single room.
    GridPoint empty{INT32_MAX, 0};
    // INT32_MAX in x means nothing found yet and also ends the search; bx = 2, for example, looks
    // at x 6 to 8 and y 0 to 2.
    for (int32_t bx = 0; bx < 60 && empty.x == INT32_MAX; ++bx) {
        bool any = false;
        for (int32_t x = 3 * bx; x < 3 * bx + 3; ++x)
            for (int32_t y = 0; y < 3; ++y)
                any = any || cellKindRoomStoreys(world.cellKind(x, y)) > 0;
        if (!any)
            empty = {3 * bx, 0};
    }
    ASSERT_NE(empty.x, INT32_MAX);
    auto zone = makeFlatZone(0, 0, 10);
    for (uint32_t seed : {3u, 14u}) {
        int32_t use = -1;
        EXPECT_EQ(drawsMadeBy(seed, [&] { use = zone->roomUse(empty.x, empty.y, 1, 0, 1); }), 1);
        // Seeding again replays the single draw made inside roomUse: a multiple of 4 gives use 2,
        // anything else use 0.
        zarn::srand(seed);
        EXPECT_EQ(use, zarn::rand() % 4 == 0 ? 2 : 0);
    }
    struct Case {
        int32_t kind, storey, plot, use, draws;
    };
    // These uses are settled without chance, so no draw is allowed; kind 1 on plot 2 gives 2 in
    // storey 0 but 3 in storey 1.
    for (const Case c : {Case{1, -1, 5, 0, 0}, Case{24, 0, 3, 1, 0}, Case{1, 0, 8, 0, 0},
                         Case{1, 0, 2, 2, 0}, Case{1, 1, 2, 3, 0}}) {
        int32_t use = -1;
        EXPECT_EQ(drawsMadeBy(9, [&] { use = zone->roomUse(0, 0, c.kind, c.storey, c.plot); }),
                  c.draws);
        EXPECT_EQ(use, c.use) << c.kind << " " << c.storey << " " << c.plot;
    }
}

TEST(RoomFurnishing, PiecesThatCannotStandAreDropped)
{
    const CellKind shop = 24;
    ASSERT_NE(cellKindCategory(shop), 3);
    auto grounded = makeFlatZone(0, 0, 10);
    zarn::srand(1);
    grounded->furnishBuilding(1, 1, 11, shop, 0, 0, 3);
    EXPECT_EQ(countKind(*grounded, 44), 4);
    // Floating far above the ground the counters find no support; the
    // draws along the walls are made all the same.
    auto floating = makeFlatZone(0, 0, 10);
    // A fresh zone is furnished here because the pieces already standing in the first one could
    // get in the way.
    const int drawsGrounded = drawsMadeBy(1, [&] {
        auto z = makeFlatZone(0, 0, 10);
        z->furnishBuilding(1, 1, 11, shop, 0, 0, 3);
    });
    const int drawsFloating = drawsMadeBy(1, [&] { floating->furnishBuilding(1, 1, 90, shop, 0, 0, 3); });
    EXPECT_EQ(countKind(*floating, 44), 0);
    EXPECT_EQ(drawsFloating, drawsGrounded);
    // A counter over water is dropped too.
    auto wet = makeFlatZone(0, 0, 10);
    for (int32_t x = 16; x < 32; ++x)
        for (int32_t y = 16; y < 32; ++y)
            wet->setBlock(x, y, 10, waterBlock);
    zarn::srand(1);
    wet->furnishBuilding(1, 1, 11, shop, 0, 0, 3);
    // Only the loss of at least one of the four counters is required, not of all.
    EXPECT_LT(countKind(*wet, 44), 4);
}

} // namespace
} // namespace zarn
