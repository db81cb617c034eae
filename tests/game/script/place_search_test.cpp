#include "game/script/place_search.h"

#include "worldgen/cells/cell_kind.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zarn;

namespace {

// Seed 5's new characters start here, in open grass: the village's houses
// lie a few hundred blocks north and there is no camp for 1,024 blocks.
constexpr double startX = -25741688.5, startY = 125721312.5;

double distanceTo(GridPoint cell) { return std::hypot(cell.x * 16.0 + 8.0 - startX, cell.y * 16.0 + 8.0 - startY); }

} // namespace

TEST(PlaceSearch, FindsTheNearestVillageCellAndNothingNearerIsOne)
{
    World world;
    world.initialise(5, "");
    const std::optional<GridPoint> village = nearestPlaceCell(world, startX, startY, "village");
    ASSERT_TRUE(village);
    EXPECT_TRUE(isVillageHouseCellKind(world.cellKind(village->x, village->y)));
    const double d = distanceTo(*village);
    EXPECT_GT(d, 96.0) << "the start is not among the houses";
    EXPECT_LT(d, 1024.0);
    // Every cell whose middle is nearer is something else.
    const int32_t reach = int32_t(d / 16.0) + 2;
    const auto cx0 = int32_t(std::floor(startX / 16.0)), cy0 = int32_t(std::floor(startY / 16.0));
    for (int32_t cy = cy0 - reach; cy <= cy0 + reach; ++cy)
        for (int32_t cx = cx0 - reach; cx <= cx0 + reach; ++cx)
            if (distanceTo({cx, cy}) < d) {
                EXPECT_FALSE(isVillageHouseCellKind(world.cellKind(cx, cy))) << cx << " " << cy;
            }
    // A search that stops short of it finds none.
    const int32_t apart = std::max(std::abs(village->x - cx0), std::abs(village->y - cy0));
    EXPECT_FALSE(nearestPlaceCell(world, startX, startY, "village", apart - 1));
    EXPECT_EQ(nearestPlaceCell(world, startX, startY, "village", apart), village);
}

TEST(PlaceSearch, NoneWhereThePlaceIsNotOrUnknown)
{
    World world;
    world.initialise(5, "");
    struct Case {
        const char* place;
        double x, y;
    };
    const Case cases[] = {
        {"camp", startX, startY},
        {"castle", startX, startY},
        {"", startX, startY},
        {"village", NAN, startY},
        {"village", startX, INFINITY},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(nearestPlaceCell(world, c.x, c.y, c.place)) << c.place << " " << c.x << " " << c.y;
}
