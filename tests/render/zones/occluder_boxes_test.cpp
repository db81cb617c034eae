/*
 * Checks the boxes that gfx::occluderBoxes finds in a grid of filled cells, and what
 * gfx::widenOverFilled makes of them. Each test describes a solid as a predicate over cells, fills
 * a grid from it, and then holds every cell of the resulting boxes against the same predicate. The
 * first test also demands that enough volume is kept, the second that widening closes the seams
 * between neighbouring boxes. Upper bounds of boxes are exclusive throughout.
 */
#include "render/zones/occluder_boxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

namespace occluder_boxes {

using Shape = std::function<bool(int32_t x, int32_t y, int32_t z)>;

// The boxes found in a 24-column square from height 10 to 40: each holds
// filled cells only, keeps within the size limits, shares no cell with
// another, and is large enough to keep.
void expectSoundBoxes(const Shape& shape, const std::vector<gfx::OccluderBox>& boxes, size_t filled)
{
    // One counter per cell, x running fastest, then y, then z counted from height 10; a cell
    // claimed a second time shows that two boxes overlap.
    std::vector<int> claimed(24 * 24 * 30);
    size_t volume = 0;
    for (const gfx::OccluderBox& b : boxes) {
        int32_t sides[3];
        for (int k = 0; k < 3; ++k)
            sides[k] = b.hi[k] - b.lo[k];
        EXPECT_LE(sides[0], 8);
        EXPECT_LE(sides[1], 8);
        EXPECT_LE(sides[2], 16);
        // After sorting, sides[1] is the middle side, so two sides must reach 3 while the third
        // may be thinner. A wall one cell thick passes with sides 1, 8, 16, but a post with sides
        // 1, 1, 16 does not.
        std::sort(sides, sides + 3);
        EXPECT_GE(sides[1], 3) << "too small to keep";
        for (int32_t z = b.lo[2]; z < b.hi[2]; ++z)
            for (int32_t y = b.lo[1]; y < b.hi[1]; ++y)
                for (int32_t x = b.lo[0]; x < b.hi[0]; ++x) {
                    ASSERT_TRUE(shape(x, y, z)) << x << " " << y << " " << z << " is open";
                    ASSERT_EQ(claimed[size_t(((z - 10) * 24 + y) * 24 + x)]++, 0) << "boxes overlap";
                    ++volume;
                }
    }
    EXPECT_LE(volume, filled);
}

TEST(OccluderBoxes, HoldOnlyFilledCellsAndKeepTheLargeOnes)
{
    struct Case {
        const char* what;
        Shape shape;
        size_t atLeast; // filled cells the kept boxes must hold
    };
    const Case cases[] = {
        {"a wall along y, a door in it", [](int32_t x, int32_t y, int32_t z) {
             // The wall has 18 × 6 = 108 cells and the door takes 2 × 3 = 6, leaving 102 filled;
             // the bound of 90 lets 12 of them go uncovered. The wall along x and the flat ground
             // allow no loss: their bounds equal their filled cells.
             return x == 5 && y >= 2 && y < 20 && z >= 20 && z < 26 && !(y >= 9 && y < 11 && z < 23);
         }, 18 * 6 - 6 - 12},
        {"a wall along x", [](int32_t x, int32_t y, int32_t z) { return y == 7 && x >= 1 && x < 23 && z < 30; }, 22 * 20},
        {"flat ground", [](int32_t, int32_t, int32_t z) { return z < 25; }, 24 * 24 * 15},
        {"a post", [](int32_t x, int32_t y, int32_t z) { return x == 3 && y == 3 && z < 40; }, 0},
        {"nothing", [](int32_t, int32_t, int32_t) { return false; }, 0},
        {"a checkerboard", [](int32_t x, int32_t y, int32_t z) { return (x + y + z) % 2 == 0; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gfx::FilledCells cells(24, 10, 40);
        size_t filled = 0;
        for (int32_t z = 10; z < 40; ++z)
            for (int32_t y = 0; y < 24; ++y)
                for (int32_t x = 0; x < 24; ++x)
                    if (c.shape(x, y, z)) {
                        cells.fill(x, y, z);
                        ++filled;
                    }
        // The limits 8, 16 and 3 are the ones expectSoundBoxes checks, so change them together.
        const std::vector<gfx::OccluderBox> boxes = gfx::occluderBoxes(cells, 8, 16, 3);
        expectSoundBoxes(c.shape, boxes, filled);
        size_t kept = 0;
        for (const gfx::OccluderBox& b : boxes)
            kept += size_t(b.hi[0] - b.lo[0]) * size_t(b.hi[1] - b.lo[1]) * size_t(b.hi[2] - b.lo[2]);
        EXPECT_GE(kept, c.atLeast);
        // A bound of zero is met by any result, so these shapes must be checked for yielding no
        // box at all. No two filled cells of the checkerboard share a face, so no box there could
        // exceed one cell.
        if (c.atLeast == 0) {
            EXPECT_TRUE(boxes.empty());
        }
    }
}

// True when the boxes meet face to face: they abut on exactly one axis and overlap on the other
// two. Boxes meeting along an edge abut on two axes and at a corner on three, so neither counts.
bool touch(const gfx::OccluderBox& a, const gfx::OccluderBox& b)
{
    int32_t sharedFaces = 0;
    for (int k = 0; k < 3; ++k) {
        if (a.hi[k] == b.lo[k] || b.hi[k] == a.lo[k])
            ++sharedFaces;
        else if (a.hi[k] < b.lo[k] || b.hi[k] < a.lo[k])
            return false;
    }
    return sharedFaces == 1;
}

bool overlap(const gfx::OccluderBox& a, const gfx::OccluderBox& b)
{
    // Boxes share cells only if their ranges overlap on all three axes; with exclusive upper
    // bounds, 0 to 8 and 8 to 16 merely meet.
    for (int k = 0; k < 3; ++k)
        if (a.hi[k] <= b.lo[k] || b.hi[k] <= a.lo[k])
            return false;
    return true;
}

// Widened, the boxes still hold filled cells only, each grows by at most a
// cell a side, and boxes that met face to face overlap, where the cells
// round the meeting are filled.
TEST(OccluderBoxes, WidenedOverFilledCellsNeighboursOverlap)
{
    struct Case {
        const char* what;
        Shape shape;
    };
    const Case cases[] = {
        {"flat ground", [](int32_t, int32_t, int32_t z) { return z < 25; }},
        {"a hill", [](int32_t x, int32_t y, int32_t z) { return z < 40 - std::max(std::abs(x - 12), std::abs(y - 12)); }},
        {"a wall along y, a door in it", [](int32_t x, int32_t y, int32_t z) {
             return x == 5 && y >= 2 && y < 20 && z >= 20 && z < 26 && !(y >= 9 && y < 11 && z < 23);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gfx::FilledCells cells(24, 10, 40);
        for (int32_t z = 10; z < 40; ++z)
            for (int32_t y = 0; y < 24; ++y)
                for (int32_t x = 0; x < 24; ++x)
                    if (c.shape(x, y, z))
                        cells.fill(x, y, z);
        const std::vector<gfx::OccluderBox> found = gfx::occluderBoxes(cells, 8, 16, 2);
        std::vector<gfx::OccluderBox> widened = found;
        gfx::widenOverFilled(cells, widened, 1);
        // Widening works in place and has to keep count and order, because widened[i] is compared
        // with found[i] below.
        ASSERT_EQ(widened.size(), found.size());
        for (size_t i = 0; i < found.size(); ++i) {
            const gfx::OccluderBox& w = widened[i];
            for (int k = 0; k < 3; ++k) {
                EXPECT_GE(w.lo[k], found[i].lo[k] - 1);
                EXPECT_LE(w.lo[k], found[i].lo[k]);
                EXPECT_LE(w.hi[k], found[i].hi[k] + 1);
                EXPECT_GE(w.hi[k], found[i].hi[k]);
            }
            for (int32_t z = w.lo[2]; z < w.hi[2]; ++z)
                for (int32_t y = w.lo[1]; y < w.hi[1]; ++y)
                    for (int32_t x = w.lo[0]; x < w.hi[0]; ++x)
                        ASSERT_TRUE(c.shape(x, y, z)) << x << " " << y << " " << z << " is open";
        }
        // Only here are the cells round a meeting sure to be filled; on the hill or by the door,
        // open cells may stop a box from growing.
        if (std::string(c.what) == "flat ground") {
            size_t pairs = 0;
            for (size_t i = 0; i < found.size(); ++i)
                for (size_t j = i + 1; j < found.size(); ++j)
                    if (touch(found[i], found[j])) {
                        ++pairs;
                        EXPECT_TRUE(overlap(widened[i], widened[j])) << "boxes " << i << " and " << j;
                    }
            // Without a touching pair the loop would have checked nothing; ground 24 columns wide
            // cannot be covered by a single box at most 8 wide.
            EXPECT_GT(pairs, 0u);
        }
    }
}

} // namespace occluder_boxes
