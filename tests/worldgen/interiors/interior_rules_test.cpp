/*
 * Checks the rules that shape interiors one function at a time, mostly from tables of inputs and
 * expected results, without generating a zone. They cover storey colours, ramps, walls and
 * openings, path patterns, stair positions and dungeon room colours. Cell positions run from 0 to
 * 15 on both axes. Only the colour draws use the random generator, and drawsMadeBy counts them by
 * reseeding and finding the next value in the sequence.
 */
#include <gtest/gtest.h>

#include "core/random/crt_random.h"
#include "worldgen/interiors/cell_interior.h"
#include "worldgen/interiors/dungeon_room_colours.h"
#include "draw_count.h"

namespace zarn::interior {
namespace {

using zarn::testing::drawsMadeBy;

TEST(StoreyDraws, CountIsFixedWhetherOrNotARugIsLaid)
{
    // Seeds that lay a rug and seeds that do not make the same nine draws.
    bool sawRug = false, sawBare = false;
    for (uint32_t seed = 1; seed < 40; ++seed) {
        StoreyPlan plan;
        zarn::srand(seed);
        drawStoreyColours(plan, true);
        (plan.rug ? sawRug : sawBare) = true;
    }
    // Both outcomes must turn up among the 39 seeds, or the fixed count would be claimed for a
    // case not seen.
    EXPECT_TRUE(sawRug && sawBare);
    struct Case {
        bool rugAllowed;
        int draws;
    };
    // Forbidding the rug saves exactly one draw; the others stay, so whatever is drawn afterwards
    // shifts by one between the two cases.
    for (const Case c : {Case{true, 9}, Case{false, 8}}) {
        StoreyPlan plan;
        EXPECT_EQ(drawsMadeBy(4242, [&] { drawStoreyColours(plan, c.rugAllowed); }), c.draws);
        // The width is drawn within 8 to 12 even when no rug is allowed.
        EXPECT_GE(plan.rugWidth, 8);
        EXPECT_LE(plan.rugWidth, 12);
        if (!c.rugAllowed) {
            EXPECT_FALSE(plan.rug);
        }
    }
}

TEST(StoreyRamps, RiseSetsColumnsPerBlock)
{
    struct Case {
        int32_t rise;
        std::vector<int32_t> drop; // F − floor at distance 0, 1, 2, …
    };
    const Case cases[] = {
        {3, {3, 2, 2, 1, 1, 0, 0}},          // two columns a block
        {8, {8, 7, 6, 5, 4, 3, 2, 1, 0, 0}}, // one column a block
        {0, {0, 0}},
        {-4, {0, 0}}, // a higher neighbour gets no ramp from this side
    };
    // The rise becomes a neighbour's floor below 20: rise 3 at distance 1 calls rampFloor(20, 17,
    // 1), which must give 18 for a drop of 2. Rise -4 puts that floor at 24, and the result stays
    // at 20.
    for (const Case& c : cases)
        for (size_t d = 0; d < c.drop.size(); ++d)
            EXPECT_EQ(20 - rampFloor(20, 20 - c.rise, static_cast<int32_t>(d)), c.drop[d])
                << "rise " << c.rise << " distance " << d;
}

TEST(StoreyWalls, ThicknessZeroLeavesNoWallsAndOpensFully)
{
    int32_t width = 0, thickness = 0;
    storeyOpenings(13, width, thickness);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(thickness, 0);
    StoreyPlan plan;
    plan.wallThickness = 0; // every side closed
    for (int32_t i = 0; i < 16; ++i)
        for (int32_t j = 0; j < 16; ++j)
            EXPECT_FALSE(isWallColumn(plan, i, j)) << i << "," << j;
    // With thickness 2 the walls take the two outer columns on each side, so column 2 is the first
    // free one. The checks below keep changing this same plan, so their order matters.
    plan.wallThickness = 2;
    EXPECT_TRUE(isWallColumn(plan, 0, 8));
    EXPECT_TRUE(isWallColumn(plan, 15, 8));
    EXPECT_FALSE(isWallColumn(plan, 2, 8));
    plan.open[West] = true;
    EXPECT_FALSE(isWallColumn(plan, 0, 8));
    EXPECT_TRUE(isWallColumn(plan, 0, 0)); // corner behind a closed diagonal
    // The corner belongs to the west and south sides at once. Opening west alone left it standing;
    // it goes here with west, south and the diagonal between them open.
    plan.open[SouthWest] = plan.open[South] = true;
    EXPECT_FALSE(isWallColumn(plan, 0, 0));
}

TEST(StoreyOpenings, WidthAndThicknessByKind)
{
    struct Case {
        CellKind kind;
        int32_t width, thickness;
    };
    // In each row the opening is the 16-block cell less a wall on both sides: 16 - 2 × 1 = 14, or
    // the full 16 without walls.
    for (const Case c : {Case{25, 14, 1}, Case{95, 16, 0}, Case{13, 16, 0}}) {
        int32_t w = 0, t = 0;
        storeyOpenings(c.kind, w, t);
        EXPECT_EQ(w, c.width) << c.kind;
        EXPECT_EQ(t, c.thickness) << c.kind;
    }
}

TEST(PathPattern, AloneIsASquareOutlineAndJoinsContinuingNeighbours)
{
    const bool none[8] = {};
    for (int32_t i = 0; i < 16; ++i)
        for (int32_t j = 0; j < 16; ++j) {
            const bool region = i >= 3 && i <= 12 && j >= 3 && j <= 12;
            EXPECT_EQ(inPathRegion(none, i, j), region);
            // The line is the outline of the square 4 to 11, one column inside the region 3 to 12.
            // The extra bounds stop its sides from running on into that rim: (4, 3) is in the
            // region but not on the line.
            const bool line = region && (i == 4 || i == 11 || j == 4 || j == 11) && i >= 4
                && i <= 11 && j >= 4 && j <= 11;
            EXPECT_EQ(onPathLine(none, i, j), line) << i << "," << j;
        }
    bool west[8] = {};
    west[West] = true;
    // The strip toward the west carries the line on to the edge.
    EXPECT_TRUE(inPathRegion(west, 0, 8));
    EXPECT_TRUE(onPathLine(west, 0, 4));
    EXPECT_TRUE(onPathLine(west, 0, 11));
    EXPECT_FALSE(onPathLine(west, 0, 8));
    EXPECT_FALSE(onPathLine(west, 4, 8)); // the west side of the square is open
}

TEST(Stairwell, LowestStepOfAWholeRoundEndsThePreviousSide)
{
    // q = 1, a = 5: sides of g = 3 steps.
    struct Case {
        int32_t t, n;
        int32_t x, y;
    };
    // A step's side is t / g and its place t % g, so t = 2 lies on side 0 at x = 2 + 2 = 4. By
    // that rule t = 6 opens side 2 at (9, 9), but when n is 6 as well it closes side 1 at (9, 5).
    const Case cases[] = {
        {0, 0, 8 - 1 - 5, 8 - 1 - 5}, // n = 0: side 0, place 0
        {2, 5, 8 - 1 - 5 + 2, 8 - 1 - 5},
        {3, 5, 8 + 1, 8 - 1 - 5},     // side 1 starts
        {6, 6, 8 + 1, 8 - 1 - 5 + 3}, // n a multiple of g: far end of side 1
        {6, 7, 8 + 1 - 0, 8 + 1},     // side 2 otherwise
    };
    for (const Case& c : cases) {
        const quoral::Vector2i p = stairwellStep(c.t, c.n, 8, 8, 1, 5);
        EXPECT_EQ(p.x, c.x) << c.t << "/" << c.n;
        EXPECT_EQ(p.y, c.y) << c.t << "/" << c.n;
    }
}

TEST(DungeonRoomColours, PitsAndColoursByKindAndStyle)
{
    struct Case {
        uint8_t kind;
        int32_t pit;
        bool glows;
    };
    // Kinds 9 to 12 have both a pit and a glow; 8, just below them, has neither.
    for (const Case c : {Case{9, 40, true}, Case{10, 20, true}, Case{11, 8, true},
                         Case{12, 8, true}, Case{1, 0, false}, Case{8, 0, false}}) {
        DungeonCell cell;
        cell.kind = c.kind;
        EXPECT_EQ(dungeonPitDepth(cell.packed()), c.pit) << int(c.kind);
        quoral::Vector3f glow;
        EXPECT_EQ(dungeonGlowColour(cell.packed(), glow), c.glows) << int(c.kind);
    }
    DungeonCell second;
    second.style = 2;
    EXPECT_EQ(dungeonWallColour(second.packed(), PlaceKind::Catacombs),
              (quoral::Vector3f{255.0f, 255.0f, 30.0f}));
    EXPECT_EQ(dungeonTrimColour(DungeonCell{}.packed(), PlaceKind::Mines),
              (quoral::Vector3f{129.0f, 255.0f, 255.0f}));
    // A place of kind None is accepted too and still yields a definite wall colour.
    EXPECT_EQ(dungeonWallColour(DungeonCell{}.packed(), PlaceKind::None),
              (quoral::Vector3f{100.0f, 160.0f, 200.0f}));
}

} // namespace
} // namespace zarn::interior
