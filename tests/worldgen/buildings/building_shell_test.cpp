#include <gtest/gtest.h>

#include "tests/worldgen/fixtures/flat_zone.h"
#include "core/random/crt_random.h"
#include "worldgen/buildings/building_cell.h"

namespace zarn {
namespace {

using testing::sharedWorld;

TEST(BuildingShell, LateCornerPostsByKindCategoryAndStyle)
{
    struct Case {
        CellKind kind;
        int32_t category, style;
        bool posts;
    } cases[] = {
        {26, 1, 1, false}, {26, 1, 6, false}, {26, 3, -1, false}, // kind 26 never
        {20, 1, 1, true},  {20, 1, 3, true},  {20, 1, 4, true},  {20, 1, 6, true},
        {20, 1, 0, false}, {20, 1, 2, false}, {20, 1, 5, false},
        {40, 3, -1, true}, {40, 4, -1, true}, {40, 6, -1, true}, {40, 9, -1, true},
        {40, 10, -1, true}, {40, 2, -1, false}, {40, 7, -1, false}, {16, 2, -1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(showsLateCornerPosts(c.kind, c.category, c.style), c.posts)
            << c.kind << " " << c.category << " " << c.style;
}

TEST(BuildingShell, SharedHouseCornersArePostedOnceFromTheLowerBase)
{
    const int32_t B = 20, H = 10;
    const NeighbourBase none{};
    // Alone: four posts from the house's own base.
    {
        const NeighbourBase n[4] = {none, none, none, none};
        const std::vector<TimberPost> want = {
            {0, 0, 19, 10}, {15, 0, 19, 10}, {0, 15, 19, 10}, {15, 15, 19, 10}};
        EXPECT_EQ(timberCornerPosts(B, H, n), want);
    }
    // The west house of a pair leaves its east corners to its neighbour...
    {
        const NeighbourBase n[4] = {none, {true, 17}, none, none};
        const std::vector<TimberPost> want = {{0, 0, 19, 10}, {0, 15, 19, 10}, {15, 15, 19, 10}};
        EXPECT_EQ(timberCornerPosts(B, H, n), want);
    }
    // ...which posts the shared corner from the lower of the two bases.
    {
        const NeighbourBase n[4] = {{true, 17}, none, none, none};
        const std::vector<TimberPost> want = {
            {0, 0, 16, 13}, {15, 0, 19, 10}, {0, 15, 16, 13}, {15, 15, 19, 10}};
        EXPECT_EQ(timberCornerPosts(B, H, n), want);
    }
    // A higher neighbour never lifts a post; the south base replaces the west.
    {
        const NeighbourBase n[4] = {{true, 15}, none, {true, 18}, none};
        const auto posts = timberCornerPosts(B, H, n);
        ASSERT_FALSE(posts.empty());
        EXPECT_EQ(posts[0], (TimberPost{0, 0, 17, 12}));
        const NeighbourBase higher[4] = {{true, 25}, none, none, none};
        EXPECT_EQ(timberCornerPosts(B, H, higher)[0], (TimberPost{0, 0, 19, 10}));
    }
    // Between neighbours on every side only the (0, 0) post is left.
    {
        const NeighbourBase n[4] = {{true, 20}, {true, 20}, {true, 20}, {true, 20}};
        EXPECT_EQ(timberCornerPosts(B, H, n).size(), 1u);
    }
}

TEST(BuildingShell, WorkshopToolsByPlotAndCell)
{
    struct Case {
        int32_t plot, index;
        uint32_t tool;
    } cases[] = {
        {7, 1, 98}, {7, 2, 99},  {7, 3, 104}, {7, 0, 0}, {7, -1, 0},
        {8, 1, 102}, {8, 2, 103}, {8, 3, 0},  {8, 0, 0},
        {9, 1, 101}, {9, 2, 100}, {9, 3, 0},  {9, -1, 0},
        {6, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(workshopToolKind(c.plot, c.index), c.tool) << c.plot << " " << c.index;
}

// Every workshop cell makes its three draws; the street cells and index 0
// place nothing, the others their tool.
TEST(BuildingShell, WorkshopCellsDrawThreeNumbersWhetherOrNotTheyPlaceATool)
{
    World& w = sharedWorld();
    int empty = 0, placed = 0;
    for (int32_t cx = 0; cx < 4; ++cx)
        for (int32_t cy = 0; cy < 4; ++cy) {
            auto zone = testing::makeFlatZone(0, 0, 5);
            const int32_t index = w.plotCellIndex(cx, cy);
            zarn::srand(77);
            for (int i = 0; i < 3; ++i)
                (void)zarn::rand();
            const uint32_t afterThree = zarn::randState();
            zarn::srand(77);
            addWorkshopTool(w, *zone, cx, cy, 6, 7);
            EXPECT_EQ(zarn::randState(), afterThree) << cx << "," << cy;
            if (index == 0 || index == -1) {
                EXPECT_TRUE(zone->objects.empty());
                ++empty;
            } else {
                ASSERT_EQ(zone->objects.size(), 1u);
                EXPECT_EQ(zone->objects[0].kind, workshopToolKind(7, index));
                ++placed;
            }
        }
    EXPECT_GT(empty, 0);
    EXPECT_GT(placed, 0);
}

} // namespace
} // namespace zarn
