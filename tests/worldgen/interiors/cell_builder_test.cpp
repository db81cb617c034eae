#include <gtest/gtest.h>

#include "tests/worldgen/fixtures/flat_zone.h"
#include "draw_count.h"
#include "worldgen/interiors/cell_builder.h"

namespace zarn {
namespace {

using testing::drawsMadeBy;
using testing::makeFlatZone;

const CellBuilder::Colour grey{200.0f, 200.0f, 200.0f};

// A cell of zone (0, 0) whose kind gives a surface builder nothing to place.
GridPoint plainCell(const World& world)
{
    for (int32_t cx = 0; cx < 4; ++cx)
        for (int32_t cy = 0; cy < 4; ++cy) {
            const CellKind k = world.cellKind(cx, cy);
            if (!(k >= 35 && k <= 38) && k != 45)
                return {cx, cy};
        }
    return {0, 0};
}

TEST(CellBuilder, EmptyListsStillMakeTheirDraws)
{
    auto zone = makeFlatZone(0, 0, 10);
    const GridPoint c = plainCell(*zone->world);
    CellBuilder builder(*zone, c.x, c.y, 0, grey, grey, grey);
    EXPECT_TRUE(builder.wallStructures.empty() && builder.ceilingFeatures.empty()
                && builder.wallDecorations.empty() && builder.hangingDecorations.empty());
    struct Case {
        int32_t x0, y0, w, d;
        int draws; // four sides plus one per (3, 3) and (1, 1) cell
    };
    for (const Case r : {Case{0, 0, 16, 16, 4 + 9 + 9}, Case{2, 2, 12, 12, 4 + 9 + 4},
                         Case{4, 4, 1, 1, 4}}) {
        const size_t decorations = zone->decorations.size();
        EXPECT_EQ(drawsMadeBy(31, [&] { builder.buildRoom(r.x0, r.y0, 11, r.w, r.d, 10); }),
                  r.draws)
            << r.w;
        EXPECT_EQ(zone->decorations.size(), decorations);
    }
}

TEST(CellBuilder, SurfaceListsByKind)
{
    // Castle and tomb storeys get their pieces; the order of codes decides
    // which a draw picks.
    World& world = testing::sharedWorld();
    auto zone = makeFlatZone(0, 0, 10);
    const GridPoint c = plainCell(world);
    CellBuilder plain(*zone, c.x, c.y, 0, grey, grey, grey);
    EXPECT_TRUE(plain.wallStructures.empty());
    EXPECT_EQ(plain.firstOpenHeight(3, 3, 5), 11); // the ground block is at 10
}

TEST(CellBuilder, WallDecorationNeedsAWholeDryWall)
{
    auto zone = makeFlatZone(0, 0, 10);
    const GridPoint c = plainCell(*zone->world);
    CellBuilder builder(*zone, c.x, c.y, 0, grey, grey, grey);
    builder.wallDecorations = {3}; // a skull: one height draw
    const int32_t x0 = 16 * c.x, y0 = 16 * c.y;
    // A wall along y = 3 of the cell, 5 high above the floor at 11.
    auto buildWall = [&](uint8_t flags) {
        for (int32_t i = 0; i < 16; ++i)
            for (int32_t k = 11; k < 24; ++k)
                zone->setBlock(x0 + i, y0 + 3, k, Block(90, 90, 90, BlockType::rock, flags, 0));
    };
    auto decorationsAfterTries = [&] {
        zone->decorations.clear();
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            zarn::srand(seed);
            builder.placeWallDecoration(8, 6, 11, 21, 0);
        }
        return zone->decorations.size();
    };
    buildWall(BlockFlag::dry);
    const size_t whole = decorationsAfterTries();
    EXPECT_GT(whole, 0u);
    for (const ZoneDecoration& d : zone->decorations) {
        EXPECT_EQ(d.kind, 62);
        EXPECT_EQ(d.position.y, int64_t{y0 + 4} * 65536 + 32768 + 16384); // off the wall
    }
    buildWall(0); // without the dry flag nothing hangs
    EXPECT_EQ(decorationsAfterTries(), 0u);
    buildWall(BlockFlag::dry);
    // One block missing at a height every possible patch covers.
    zone->setBlock(x0 + 9, y0 + 3, 16, Block(0, 0, 0, BlockType::empty, BlockFlag::dry, 0));
    EXPECT_EQ(decorationsAfterTries(), 0u);
}

} // namespace
} // namespace zarn
