/*
 * Tests the path search on small lands drawn as text, with no game or world running. A Land turns
 * its drawing into an answer for each block (solid, open, liquid or unknown), and the search sees
 * the land only through that query. The paths found are checked for length and end, and in the two
 * table tests each step is walked again by separate rules. The last tests check the helpers that
 * find the cell someone stands in and that tell whether a straight line can be walked.
 */
#include "game/script/path_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace zarn;

namespace {

// A little land drawn as rows of columns, y growing downwards: '.' ground
// (its top block at height 0), '1' … '9' ground that much higher, '#' a wall
// too high to matter, '~' water at ground height, '?' not loaded, 'S' the
// start, on ground `startHeight` high, and 'G' the goal on ground. Outside
// the drawing nothing is loaded.
struct Land {
    std::vector<std::string> rows;
    int32_t startHeight = 0;
    // A cell's z is the block the feet are in, the first open one above the ground. On ground of
    // height 0 that is 1.
    PathCell start;
    double goalX = 0, goalY = 0;

    // The rows are in place before the body runs, so at() can be used here. The start stands one
    // above its ground, and the goal is the middle of its column: a 'G' in column 4 gives goalX
    // 4.5.
    explicit Land(std::vector<std::string> drawn, int32_t startHeight = 0)
        : rows(std::move(drawn)), startHeight(startHeight)
    {
        for (int32_t y = 0; y < int32_t(rows.size()); ++y)
            for (int32_t x = 0; x < int32_t(rows[size_t(y)].size()); ++x) {
                if (at(x, y) == 'S')
                    start = {x, y, startHeight + 1};
                if (at(x, y) == 'G')
                    goalX = x + 0.5, goalY = y + 0.5;
            }
    }
    // Rows may differ in length. A place past the end of a short row counts as not loaded, just
    // like one outside the drawing.
    char at(int32_t x, int32_t y) const
    {
        if (y < 0 || y >= int32_t(rows.size()) || x < 0 || x >= int32_t(rows[size_t(y)].size()))
            return '?';
        return rows[size_t(y)][size_t(x)];
    }
    BlockPassage passage(int32_t x, int32_t y, int32_t z) const
    {
        const char c = at(x, y);
        if (c == '?')
            return BlockPassage::unknown;
        // Water fills only the block at height 0, with solid ground under it and air above, so a
        // walker would stand level with the land around but with liquid below the feet.
        if (c == '~')
            return z == 0 ? BlockPassage::liquid : z < 0 ? BlockPassage::solid : BlockPassage::open;
        // The number is the highest solid block: '3' is solid up to 3, so the feet would be at 4.
        // A wall goes up to 40, and 'G' and '.' have their top at 0.
        const int32_t top = c == '#' ? 40 : c >= '1' && c <= '9' ? c - '0' : c == 'S' ? startHeight : 0;
        return z <= top ? BlockPassage::solid : BlockPassage::open;
    }
    BlockPassageAt query() const
    {
        // The query keeps a pointer to this land, so it must not be used after the land is gone.
        return [this](int32_t x, int32_t y, int32_t z) { return passage(x, y, z); };
    }
    FoundPath search(double within = 0.5) const { return findPath(query(), start, goalX, goalY, within); }
};

// Each step goes to one of the eight neighbouring columns, never through
// anything solid, never cutting a corner, up at most one block.
void expectWalkable(const Land& land, const FoundPath& path)
{
    // The path leaves out the start cell, so the first step is measured from there.
    PathCell from = land.start;
    for (const PathCell& c : path.cells) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.z));
        EXPECT_LE(std::abs(c.x - from.x), 1);
        EXPECT_LE(std::abs(c.y - from.y), 1);
        // Only the climb is limited. A step may go down further, as the case with the three-block
        // drop does.
        EXPECT_LE(c.z - from.z, 1);
        // A cell to stand in needs solid ground below and two open blocks, one for the feet and
        // one for the head. Water below fails this.
        EXPECT_EQ(land.passage(c.x, c.y, c.z - 1), BlockPassage::solid);
        EXPECT_EQ(land.passage(c.x, c.y, c.z), BlockPassage::open);
        EXPECT_EQ(land.passage(c.x, c.y, c.z + 1), BlockPassage::open);
        // A diagonal step passes two side columns, and both must be open at the height it starts
        // from. If one is solid, the body would go through its corner.
        if (c.x != from.x && c.y != from.y) {
            EXPECT_EQ(land.passage(c.x, from.y, from.z), BlockPassage::open) << "a corner cut";
            EXPECT_EQ(land.passage(from.x, c.y, from.z), BlockPassage::open) << "a corner cut";
        }
        from = c;
    }
}

} // namespace

// The counts are the fewest steps possible, so a longer way fails as well. Round the wall a
// diagonal also gains a column, so the detour still takes 6 steps for 6 columns.
TEST(PathSearch, FindsAWayRoundWhatStandsBetween)
{
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int32_t shortest; // steps, diagonal ones counted as one
        int32_t startHeight = 0;
    };
    const Case cases[] = {
        {"open ground", {"S....G"}, 5},
        {"round a wall",
         {".......",
          "...#...",
          "S..#..G",
          "...#...",
          "......."},
         6},
        {"up a one-block step and on along its top",
         {"S..111G"}, 6},
        {"round a two-block ledge, up its one-block stair",
         {"S..222G",
          "...222.",
          "...222.",
          "..1222."},
         7},
        {"across water where it is dry",
         {"S..~..G",
          "...~...",
          ".......",
          "...~..."},
         6},
        {"down a three-block drop",
         {"S3333",
          "....G"},
         4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The height under the start comes from the case: 3 in the last one, so the search sets
        // out at z 4 and ends on the low ground at z 1.
        const Land land(c.rows, c.startHeight);
        const FoundPath path = land.search();
        ASSERT_TRUE(path.reachesGoal);
        ASSERT_FALSE(path.cells.empty());
        EXPECT_EQ(path.cells.size(), size_t(c.shortest));
        // The goal lies in the middle of its column, so cutting off the half gives the column
        // itself.
        EXPECT_EQ(path.cells.back().x, int32_t(land.goalX));
        EXPECT_EQ(path.cells.back().y, int32_t(land.goalY));
        expectWalkable(land, path);
    }
}

// With no way through, the path leads to the reachable cell nearest the goal. Behind the two-block
// wall that is column 2 in the goal's row, two steps away and 2.0 short of the goal in column 4.
// The five-block drop is refused, though three blocks were allowed above. Walled in, the path is
// empty.
TEST(PathSearch, WhereNoWayLeadsItGetsAsNearAsItCanOrNowhere)
{
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        size_t cells;        // the partial way's length
        double remaining;    // from its end to the goal
        int32_t startHeight = 0;
    };
    const Case cases[] = {
        {"a two-block wall all round the goal",
         {".......",
          "S..222.",
          "...2G2.",
          "...222."},
         2, 2.0},
        {"water all round the goal",
         {"S..~~~.",
          "...~G~.",
          "...~~~."},
         2, 2.0},
        {"a drop of five blocks",
         {"S5555",
          "????G"},
         4, 1.0, 5},
        {"walled in at the start",
         {"###....",
          "#S#...G",
          "###...."},
         0, 5.0},
        {"the land between not loaded",
         {"S..?..G"},
         2, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Land land(c.rows, c.startHeight);
        const FoundPath path = land.search();
        EXPECT_FALSE(path.reachesGoal);
        EXPECT_EQ(path.cells.size(), c.cells);
        // The distance runs level from the middle of the last cell to the goal, or from the start
        // when there are no cells.
        EXPECT_NEAR(path.remaining, c.remaining, 1e-6);
        expectWalkable(land, path);
    }
}

TEST(PathSearch, ALowRoofOrANarrowGapDiagonallyIsNotWalked)
{
    // The only straight way passes under a roof at head height; round it
    // the way is open.
    Land land({".....",
               "S...G",
               "....."});
    auto passage = [&](int32_t x, int32_t y, int32_t z) {
        // The feet are at z 1 here, so a block at z 2 is where the head would be. The ground below
        // stays walkable as such, and only the headroom is missing.
        if (y == 1 && x >= 1 && x <= 3 && z == 2)
            return BlockPassage::solid;
        return land.passage(x, y, z);
    };
    const FoundPath path = findPath(passage, land.start, land.goalX, land.goalY, 0.5);
    ASSERT_TRUE(path.reachesGoal);
    for (const PathCell& c : path.cells)
        EXPECT_FALSE(c.y == 1 && c.x >= 1 && c.x <= 3) << c.x << " " << c.y;

    // Two walls meeting at a corner leave no diagonal gap to slip through.
    Land corner({"S#?",
                 "#G?"});
    // Start and goal touch diagonally, but both side columns are walls, so the single step that
    // would join them is not allowed.
    const FoundPath blocked = corner.search();
    EXPECT_FALSE(blocked.reachesGoal);
    EXPECT_TRUE(blocked.cells.empty());
}

TEST(PathSearch, KeepsWithinItsBoundsAndStopsWhereTheGoalIsNearEnough)
{
    // Far beyond the searched square the way ends at the square's edge,
    // as near the goal as the square allows.
    auto plain = [](int32_t, int32_t, int32_t z) { return z <= 0 ? BlockPassage::solid : BlockPassage::open; };
    PathLimits limits;
    // The goal is 1000 blocks off, so the search has to end at column 10, the last one inside the
    // square, on the straight line towards the goal.
    limits.radius = 10;
    const FoundPath far = findPath(plain, {0, 0, 1}, 1000.5, 0.5, 1.0, limits);
    EXPECT_FALSE(far.reachesGoal);
    ASSERT_FALSE(far.cells.empty());
    EXPECT_EQ(far.cells.back().x, 10);
    EXPECT_EQ(far.cells.back().y, 0);

    // Already near enough: no step at all.
    const FoundPath there = findPath(plain, {0, 0, 1}, 2.0, 0.5, 2.0);
    EXPECT_TRUE(there.reachesGoal);
    EXPECT_TRUE(there.cells.empty());

    // Within three blocks of a goal inside a wall: as near as one can stand.
    auto walled = [](int32_t x, int32_t y, int32_t z) {
        if (x >= 8 && x <= 12 && y >= -2 && y <= 2)
            return BlockPassage::solid;
        return z <= 0 ? BlockPassage::solid : BlockPassage::open;
    };
    const FoundPath beside = findPath(walled, {0, 0, 1}, 10.5, 0.5, 3.0);
    ASSERT_TRUE(beside.reachesGoal);
    ASSERT_FALSE(beside.cells.empty());
    // The middle of column 7 is at 7.5, exactly 3.0 from the goal at 10.5, so a distance equal to
    // the limit counts as near enough. Column 6 would be 4.0 away.
    EXPECT_EQ(beside.cells.back().x, 7);
}

TEST(PathSearch, StandingCellTakesTheFeetAsTheyRound)
{
    Land land({".1~"});
    const BlockPassageAt q = land.query();
    struct Case {
        int32_t x;
        double feet;
        std::optional<int32_t> z;
    };
    const Case cases[] = {
        {0, 1.0, 1}, {0, 0.9999, 1}, {0, 1.01, 1}, {0, 2.5, 1}, {1, 2.01, 2}, {1, 1.99, 2}, {0, 6.0, std::nullopt},
        {2, 1.0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.feet));
        const std::optional<PathCell> cell = standingCell(q, c.x, 0, c.feet, 2);
        // Asserted, so that the expected value is only used below when there is one.
        ASSERT_EQ(cell.has_value(), c.z.has_value());
        if (cell) {
            EXPECT_EQ(cell->z, *c.z);
        }
    }
}

TEST(PathSearch, AStraightWalkNeedsGroundUnderTheWholeBodyAllTheWay)
{
    const Land land({"..........",
                     "....#.....",
                     "..........",
                     "~~~~~~~~~~"});
    const BlockPassageAt q = land.query();
    struct Case {
        const char* what;
        double fromX, fromY;
        PathCell to;
        bool straight;
    };
    // The body reaches 0.4 to each side. Starting at y 2.7 it extends to 3.1, over the water that
    // begins at 3, while from 2.5 it ends at 2.9 and stays on land. The last case asks for z 2
    // where the ground gives 1.
    const Case cases[] = {
        {"along open ground", 0.5, 0.5, {9, 0, 1}, true},
        {"through the wall", 0.5, 1.5, {9, 1, 1}, false},
        {"brushing the wall's corner", 0.5, 2.5, {9, 0, 1}, false},
        {"beside the water, the body over it", 0.5, 2.7, {9, 2, 1}, false},
        {"beside the water, clear of it", 0.5, 2.5, {9, 2, 1}, true},
        {"to a height it is not at", 0.5, 0.5, {9, 0, 2}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isStraightWalk(q, c.fromX, c.fromY, c.to, 0.4, 2), c.straight) << c.what;
}
