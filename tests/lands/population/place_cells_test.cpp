#include <gtest/gtest.h>

#include <bit>
#include <thread>
#include <vector>

#include "core/math/floor_divide.h"
#include "lands/land.h"
#include "lands/population/place_cells.h"
#include "lands/population/population_region.h"
#include "world/world.h"

namespace zarn {
namespace {

PopulationRegion regionOfPlace(const World& world, int32_t rx, int32_t ry)
{
    PopulationRegion r;
    r.grouped = world.isRegionGrouped(rx, ry);
    r.rawX = r.rx = r.grouped ? 2 * floorDivide(rx, 2) : rx;
    r.rawY = r.ry = r.grouped ? 2 * floorDivide(ry, 2) : ry;
    r.place = world.placeKind(r.rx, r.ry, r.grouped);
    r.centre = world.placeCentre(r.rx, r.ry, r.grouped);
    return r;
}

// Every answer of the kept square is the plain query's, bit for bit: the
// weights of the whole square, the cells inside, and the kinds and
// landscape tests of the cells inside plus a stride of the others.
void expectSquareAnswersAsQueries(const World& world, const PopulationRegion& r)
{
    const GridPoint landCell = world.biomeCellAt(r.centre.x, r.centre.y);
    Land land(const_cast<World*>(&world), landCell.x, landCell.y);
    PlaceCells& square = placeCellsOf(world, r);
    const RegionCellSquare cells = regionCellSquare(r);
    ASSERT_EQ(square.count(), cells.side * cells.side);
    std::vector<uint32_t> inside;
    for (size_t i = 0; i < square.count(); ++i) {
        const GridPoint c = square.cell(i);
        ASSERT_EQ(c.x, static_cast<int32_t>(cells.x0 + static_cast<int64_t>(i / cells.side)));
        ASSERT_EQ(c.y, static_cast<int32_t>(cells.y0 + static_cast<int64_t>(i % cells.side)));
        const float w = cellPlaceWeight(world, r, c.x, c.y);
        ASSERT_EQ(std::bit_cast<uint32_t>(square.weight(i)), std::bit_cast<uint32_t>(w)) << i;
        if (w > 0.5f)
            inside.push_back(static_cast<uint32_t>(i));
        if (w > 0.5f || i % 97 == 0) {
            EXPECT_EQ(square.kind(i), world.cellKind(c.x, c.y)) << c.x << "," << c.y;
            EXPECT_EQ(square.openDry(i), land.isOpenDryCell(c.x, c.y)) << c.x << "," << c.y;
            EXPECT_EQ(square.river(i), land.isRiverCell(c.x, c.y)) << c.x << "," << c.y;
            EXPECT_EQ(square.lava(i), land.isLavaCell(c.x, c.y)) << c.x << "," << c.y;
        }
    }
    EXPECT_EQ(square.inside(), inside);
    EXPECT_FALSE(inside.empty());
}

// A grouped canyon, a single camp and a lake.
TEST(PlaceCells, AnswerAsThePlainQueriesForGroupedAndSinglePlaces)
{
    World world;
    world.initialise(123, "world");
    for (GridPoint region : {GridPoint{-4, -6}, GridPoint{-2, 0}, GridPoint{-2, 2}}) {
        SCOPED_TRACE(testing::Message() << region.x << "," << region.y);
        expectSquareAnswersAsQueries(world, regionOfPlace(world, region.x, region.y));
    }
}

// A thread's kept squares answer only for their own seed and region: asked
// in turn about the same places of two worlds of other seeds, and about more
// places than it keeps, a thread still gives each the plain answers.
TEST(PlaceCells, KeptSquaresServeOnlyTheirOwnWorldAndPlace)
{
    World a;
    a.initialise(123, "world");
    World b;
    b.initialise(-7, "world");
    std::thread thread([&] {
        // Eight squares, twice what a thread keeps, then the first again.
        for (GridPoint region : {GridPoint{-4, -6}, GridPoint{-2, 0}, GridPoint{0, 1},
                                 GridPoint{-3, 0}, GridPoint{-4, -6}}) {
            SCOPED_TRACE(testing::Message() << region.x << "," << region.y);
            expectSquareAnswersAsQueries(a, regionOfPlace(a, region.x, region.y));
            expectSquareAnswersAsQueries(b, regionOfPlace(b, region.x, region.y));
        }
    });
    thread.join();
}

} // namespace
} // namespace zarn
