/*
 * Checks BlockPainter, which writes blocks into one zone through a local frame: a box corner, a
 * size, a number of quarter turns and an optional mirror. The tests go from that frame to the
 * colour scheme, then to single writes under masks and a height cap, and on to shapes that paint
 * whole volumes in local coordinates. Those that paint start from a flat zone and read single
 * blocks back or count the differences between two snapshots. Mask, cap, block type and colours
 * are settings of the painter and hold for its later calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "core/random/crt_random.h"
#include "tests/worldgen/fixtures/flat_zone.h"
#include "worldgen/painter/block_painter.h"

namespace zarn {
namespace {

using testing::BlockKey;
using testing::changes;
using testing::makeFlatZone;
using testing::snapshot;
using Colour = BlockPainter::Colour;

// Height of the topmost block in the flat zones; z = 6 is the first open layer.
constexpr int32_t ground = 5;

TEST(BlockPainter, FramesMapLocalCornersAsStated)
{
    auto zone = makeFlatZone(0, 0, ground);
    // One turn sends (i, j) to (j, depth - 1 - i): in the 10 by 6 box (0, 9) lands on (9, 5). The
    // mirror flips i before the turn, so in that box (0, 0) acts as (5, 0) and lands on (0, 0).
    // Height k is carried over unchanged.
    struct Case {
        int32_t width, depth, rotation;
        bool mirror;
        int32_t i, j, k;
        int32_t x, y, z; // offset from the box corner (16, 32, 5)
    } cases[] = {
        {16, 16, 0, false, 0, 0, 0, 0, 0, 0},
        {16, 16, 1, false, 0, 0, 0, 0, 15, 0},
        {16, 16, 1, false, 1, 0, 0, 0, 14, 0},
        {16, 16, 1, false, 0, 1, 0, 1, 15, 0},
        {16, 16, 2, false, 0, 0, 0, 15, 15, 0},
        {16, 16, 3, false, 0, 0, 0, 15, 0, 0},
        {16, 16, 0, true, 0, 0, 0, 15, 0, 0},
        {16, 16, -1, false, 3, 4, 2, 3, 4, 2}, // a negative rotation turns nothing
        {10, 6, 1, false, 5, 0, 0, 0, 0, 0},    // odd turns swap the local sides
        {10, 6, 1, false, 0, 9, 0, 9, 5, 0},
        {10, 6, 1, true, 0, 0, 0, 0, 0, 0},
        {10, 6, 3, false, 0, 0, 7, 9, 0, 7},
    };
    for (const Case& c : cases) {
        BlockPainter p(zone.get(), 16, 32, 5, c.width, c.depth, c.rotation, c.mirror);
        quoral::Vector3i w = p.toWorld(c.i, c.j, c.k);
        EXPECT_EQ(w, quoral::Vector3i(16 + c.x, 32 + c.y, 5 + c.z))
            << "rotation " << c.rotation << " mirror " << c.mirror << " local " << c.i << ","
            << c.j;
    }
}

TEST(BlockPainter, EveryFrameMapsItsLocalBoxOntoTheWorldBox)
{
    auto zone = makeFlatZone(0, 0, ground);
    for (int32_t rotation = 0; rotation < 4; ++rotation)
        for (bool mirror : {false, true}) {
            BlockPainter p(zone.get(), 16, 32, 0, 10, 6, rotation, mirror);
            const bool odd = rotation % 2 == 1;
            // An odd turn swaps the local sides: the cells then span 6 by 10 while the world box
            // stays 10 by 6.
            const int32_t W = odd ? 6 : 10, D = odd ? 10 : 6;
            std::set<std::pair<int32_t, int32_t>> seen;
            for (int32_t i = 0; i < W; ++i)
                for (int32_t j = 0; j < D; ++j) {
                    quoral::Vector2i w = p.toWorldXY(i, j);
                    EXPECT_GE(w.x, 16);
                    EXPECT_LT(w.x, 26);
                    EXPECT_GE(w.y, 32);
                    EXPECT_LT(w.y, 38);
                    seen.insert({w.x, w.y});
                }
            // All 60 images lie inside the box and none coincide, so the mapping is one to one and
            // leaves no gap.
            EXPECT_EQ(seen.size(), 60u) << rotation << " " << mirror;
        }
}

TEST(BlockPainter, PieceFramesComposeWithTheParentAndKeepBandsInTheWorld)
{
    auto zone = makeFlatZone(0, 0, ground);
    BlockPainter parent(zone.get(), 16, 16, 10, 16, 16, 1, false);
    parent.setTwoColours(Colour(10, 20, 30), 0, 4.0f, Colour(40, 50, 60), 0, 12.0f, false);
    parent.writeMask = 3;
    parent.heightCap = 7;
    parent.blockType = 9;
    // The piece's frame is laid inside the parent's, so the parent's quarter turn still applies to
    // it.
    BlockPainter piece = BlockPainter::fromBuilder(parent, 2, 3, 4, 5, 5, 0, false);
    EXPECT_EQ(piece.toWorld(0, 0, 0), parent.toWorld(2, 3, 4));
    EXPECT_EQ(piece.toWorld(1, 2, 3), parent.toWorld(3, 5, 7));
    // The piece's base is 4 above the parent's, so band heights drop by 4 to stay at the same
    // world height: 12 above z = 10 and 8 above z = 14 are both 22.
    EXPECT_FLOAT_EQ(piece.bandHeights[0], 0.0f);
    EXPECT_FLOAT_EQ(piece.bandHeights[1], 8.0f);
    // Mask, cap and block type start afresh in a piece; the colours come along.
    EXPECT_EQ(piece.writeMask, 0);
    EXPECT_EQ(piece.heightCap, 0);
    EXPECT_EQ(piece.blockType, 6);
    EXPECT_EQ(piece.colours[1], Colour(40, 50, 60));
}

TEST(BlockPainter, ColourBandsBlendBetweenTheirHeights)
{
    auto zone = makeFlatZone(0, 0, ground);
    BlockPainter p(zone.get());
    // The defaults: white below and above height 0.
    EXPECT_EQ(BlockPainter::packColour(p.colourAt(3, 3, 0), 6, 0).red, 127);
    // Packing halves each channel, so white 255 is stored as 127.
    EXPECT_EQ(BlockPainter::packColour(p.colourAt(3, 3, 1), 6, 0).red, 127);

    // Below the first band and above the last the end colours hold. Between them the mix is
    // linear, so k = 6 lies halfway from 2 to 10 and gives 150. A black third colour counts as
    // none, so layer 30 stays at 200.
    struct Case {
        bool thirdBand;
        int32_t k;
        float red;
    } cases[] = {
        {false, 2, 100.0f}, {false, 6, 150.0f}, {false, 10, 200.0f}, {false, 30, 200.0f},
        {true, 10, 200.0f}, {true, 15, 250.0f}, {true, 20, 300.0f},  {true, 40, 300.0f},
    };
    for (const Case& c : cases) {
        p.setColours(Colour(100, 0, 0), 0, 2.0f, Colour(200, 0, 0), 0, 10.0f,
                     c.thirdBand ? Colour(300, 0, 0) : Colour(0, 0, 0), 0, 20.0f, false);
        EXPECT_FLOAT_EQ(p.colourAt(3, 3, c.k).x, c.red) << c.thirdBand << " " << c.k;
    }
}

TEST(BlockPainter, ColourModesTakeTheLandscapeOrVaryByLayer)
{
    auto zone = makeFlatZone(0, 0, ground);
    const World& w = testing::sharedWorld();
    BlockPainter p(zone.get(), 20, 20, 0, 16, 16, 0, false);
    p.setColour(Colour(200, 200, 200), 2);
    // Local (1, 2) in a frame at (20, 20) is world (21, 22). Modes 2 and 3 put the landscape's
    // rock and soil colour there in place of the one given.
    EXPECT_EQ(p.colourAt(1, 2, 3), w.rockColourAt(21, 22, 3));
    p.setColour(Colour(200, 200, 200), 3);
    EXPECT_EQ(p.colourAt(1, 2, 3), w.soilColourAt(21, 22, 3));
    p.setColour(Colour(200, 200, 200), 6);
    // Mode 6 varies by layer: two columns agree at k = 3, while k = 4 differs.
    EXPECT_EQ(p.colourAt(1, 2, 3), p.colourAt(9, 7, 3));
    EXPECT_NE(p.colourAt(1, 2, 3), p.colourAt(1, 2, 4));
}

// Blended bands of one mode share its shade at the block; bands of two
// modes each keep their own. Each pair blends as the two single-band
// colours would.
TEST(BlockPainter, BlendedBandsEachTakeTheirOwnModesShade)
{
    auto zone = makeFlatZone(0, 0, ground);
    BlockPainter p(zone.get(), 20, 20, 0, 16, 16, 1, false);
    p.colourSalt = 37;
    const Colour low(100, 80, 60), high(200, 180, 160);
    auto single = [&](const Colour& c, int32_t mode, int32_t i, int32_t j, int32_t k) {
        // A copy keeps frame and salt, so the single band is shaded at the same world block with
        // the same salt as the blend.
        BlockPainter q = p;
        q.setColour(c, mode);
        return q.colourAt(i, j, k);
    };
    const int32_t modePairs[][2] = {{1, 1}, {4, 4}, {4, 5}, {5, 7}, {1, 6}, {2, 3}, {0, 7}, {6, 0}};
    for (const auto& m : modePairs) {
        p.setTwoColours(low, m[0], 2.0f, high, m[1], 12.0f, false);
        for (int32_t i = 0; i < 16; i += 5)
            for (int32_t k = 3; k < 12; k += 4) {
                // Layers 3, 7 and 11 give t of 0.1, 0.5 and 0.9. The comparison below is exact, so
                // even the rounding of the blend has to agree.
                const float t = (static_cast<float>(k) - 2.0f) / 10.0f, u = 1.0f - t;
                const Colour a = single(high, m[1], i, 2 * i, k), b = single(low, m[0], i, 2 * i, k);
                const Colour expected(a.x * t + b.x * u, a.y * t + b.y * u, a.z * t + b.z * u);
                EXPECT_EQ(p.colourAt(i, 2 * i, k), expected) << m[0] << " " << m[1] << " " << i
                                                             << " " << k;
            }
    }
}

// paintBlock writes what setBlock of colourAt writes, and nothing outside
// the zone.
TEST(BlockPainter, PaintBlockWritesTheSchemesColourInsideTheZoneOnly)
{
    auto painted = makeFlatZone(1, 1, ground), set = makeFlatZone(1, 1, ground);
    // Zone (1, 1) begins at block 64 and the frame at 56, so local columns 0 to 7 fall outside it
    // and 8 to 15 inside.
    BlockPainter p(painted.get(), 56, 56, 0, 16, 16, 0, false), q(set.get(), 56, 56, 0, 16, 16, 0, false);
    for (BlockPainter* b : {&p, &q})
        b->setTwoColours(Colour(90, 120, 200), 1, 0.0f, Colour(30, 200, 60), 7, 10.0f, true);
    const auto before = snapshot(*painted, 0, 25);
    for (int32_t i = 0; i < 16; ++i)
        for (int32_t k = 6; k < 20; k += 3) {
            p.paintBlock(i, 9, k, 6, BlockFlag::dry, 40);
            q.setBlock(i, 9, k, BlockPainter::packColour(q.colourAt(i, 9, k), 6, BlockFlag::dry, 40));
        }
    EXPECT_EQ(snapshot(*painted, 0, 25), snapshot(*set, 0, 25));
    // Eight columns inside the zone times the five layers 6, 9, 12, 15 and 18.
    EXPECT_EQ(changes(before, snapshot(*painted, 0, 25)).size(), 8u * 5u);
}

TEST(BlockPainter, CapModeZeroEndsInTheCapAndModeOneOneLowerWithout)
{
    auto zone = makeFlatZone(0, 0, ground);
    BlockPainter p(zone.get());
    p.blockType = 7;
    // Height 4 from z = 10 covers layers 10 to 13. Mode 0 spends the last on the cap, mode 1
    // leaves it out and ends at 12.
    p.fillCylinder(8, 8, 10, 1, 4, 5, 0);
    EXPECT_EQ(zone->getBlock(8, 8, 12).type, 7);
    EXPECT_EQ(zone->getBlock(8, 8, 13).type, 6); // the rock cap
    EXPECT_FALSE(zone->getBlock(8, 8, 14).isFilled());
    p.fillCylinder(20, 20, 10, 1, 4, 5, 1);
    EXPECT_EQ(zone->getBlock(20, 20, 12).type, 7);
    EXPECT_FALSE(zone->getBlock(20, 20, 13).isFilled());
    EXPECT_TRUE(zone->getBlock(20, 20, 12).hasFlag(BlockFlag::dry));
}

TEST(BlockPainter, WriteMasksKeepOrReplaceTheBlockThere)
{
    const Block plain(10, 10, 10, BlockType::rock, 0, 0);
    const Block dry(10, 10, 10, BlockType::rock, BlockFlag::dry, 0);
    const Block painted(90, 90, 90, 6, 0, 0);
    // Mask 1 fills air and water and keeps solid blocks, mask 2 keeps dry blocks and replaces
    // plain ones, mask 4 does the reverse, and mask 0 sets no condition.
    struct Case {
        int32_t mask;
        Block before;
        int32_t z;
        bool written;
    } cases[] = {
        {1, plain, 10, false}, {1, dry, 10, false}, {1, waterBlock, -3, true},
        {1, airBlock, 12, true}, {2, dry, 10, false}, {2, plain, 10, true},
        {4, plain, 10, false}, {4, dry, 10, true},    {0, plain, 10, true},
    };
    for (const Case& c : cases) {
        auto zone = makeFlatZone(0, 0, -8);
        // Water and air need no planting: with the ground at -8 the zone already holds water at -3
        // and air at 12.
        if (c.before.type != BlockType::water && c.before.type != 0)
            zone->setBlock(4, 4, c.z, c.before);
        BlockPainter p(zone.get());
        p.writeMask = c.mask;
        p.setBlock(4, 4, c.z, painted);
        EXPECT_EQ(zone->getBlock(4, 4, c.z) == painted, c.written) << "mask " << c.mask;
    }
}

TEST(BlockPainter, HeightCapDropsBlocksAboveTheTerrainAllowance)
{
    auto zone = makeFlatZone(0, 0, ground);
    const World& w = testing::sharedWorld();
    BlockPainter p(zone.get());
    p.heightCap = 5;
    const float terrain = w.terrainHeight(9, 9, World::skipWaterLowering);
    // The allowance is the cap ± 10 blocks of noise over the terrain.
    const int32_t low = static_cast<int32_t>(std::floor(terrain)) - 7;
    // Cap 5 with noise of 10 either way allows from 5 below to 15 above the terrain. The lower
    // block is at least 7 below it and the upper more than 16 above, so both outcomes hold
    // whatever the noise.
    const int32_t high = static_cast<int32_t>(std::floor(terrain)) + 17;
    const Block b(50, 50, 50, 6, BlockFlag::dry, 0);
    p.setBlock(9, 9, low, b);
    p.setBlock(9, 9, high, b);
    EXPECT_EQ(zone->getBlock(9, 9, low), b);
    EXPECT_FALSE(zone->getBlock(9, 9, high) == b);
}

// What each shape writes, on a flat zone whose ground block lies at 5.
TEST(BlockPainter, ShapesWriteWhatTheirRowsSay)
{
    // The count changed is that of differing blocks. A 0 next to listed types means the count is
    // not asserted; a 0 with no types means that nothing may change.
    struct Case {
        const char* name;
        std::function<void(BlockPainter&)> paint;
        size_t changed;
        std::vector<std::pair<BlockKey, int>> types; // −1: not filled
    };
    // The counts follow from the shapes. A box to ground of 2 by 2 runs from z = 5 to 22, 18
    // layers; a cylinder of radius 2 has 12 columns, so 36 blocks at height 3; a ramp's columns
    // grow from 4 to 7 blocks. Radius 1 gives four columns, 7 and 8 in x and y, since the centre
    // is the corner where four blocks meet.
    const std::vector<Case> cases = {
        {"fillBox", [](BlockPainter& p) { p.fillBox(2, 2, 10, 3, 4, 2); }, 24,
         {{{2, 2, 10}, 6}, {{4, 5, 11}, 6}, {{5, 2, 10}, -1}}},
        {"fillBox empty", [](BlockPainter& p) { p.fillBox(2, 2, 10, 0, 4, 2); }, 0, {}},
        {"fillBoxToGround", [](BlockPainter& p) { p.fillBoxToGround(2, 2, 20, 2, 2, 3, 0, 0); },
         4 * 18, {{{2, 2, 5}, 6}, {{3, 3, 22}, 6}, {{3, 3, 23}, -1}}},
        {"clearBox", [](BlockPainter& p) { p.clearBox(2, 2, 4, 2, 2, 3, 0); }, 12,
         {{{2, 2, 5}, -1}, {{3, 3, 6}, -1}}},
        {"fillCylinder r2", [](BlockPainter& p) { p.fillCylinder(8, 8, 10, 2, 3, 0, 0); }, 36,
         {{{6, 7, 10}, 6}, {{6, 6, 10}, -1}, {{9, 8, 12}, 6}}},
        {"fillCylinder r1", [](BlockPainter& p) { p.fillCylinder(8, 8, 10, 1, 1, 0, 0); }, 4,
         {{{7, 7, 10}, 6}, {{8, 8, 10}, 6}, {{9, 8, 10}, -1}, {{8, 6, 10}, -1}}},
        {"fillCylinderToGround",
         [](BlockPainter& p) { p.fillCylinderToGround(8, 8, 20, 1, 2, 0, 0); }, 4 * 17,
         {{{7, 8, 5}, 6}, {{7, 8, 21}, 6}}},
        {"clearLitCylinder", [](BlockPainter& p) { p.clearLitCylinder(8, 8, 4, 1, 2, 0); }, 8,
         {{{8, 8, 5}, -1}, {{7, 7, 4}, -1}}},
        {"fillMound", [](BlockPainter& p) { p.fillMound(8, 8, 6, 3, 4); }, 0,
         {{{8, 8, 9}, 6}, {{8, 8, 10}, -1}}},
        {"fillSphere", [](BlockPainter& p) { p.fillSphere(8, 8, 10, 2); }, 32,
         {{{8, 8, 10}, 7}, {{6, 8, 10}, 7}, {{6, 6, 10}, -1}}},
        {"fillRingRamp", [](BlockPainter& p) { p.fillRingRamp(12, 12, 20, 2, 4, 8); }, 0,
         {{{15, 12, 19}, 6}, {{15, 12, 20}, -1}, {{9, 12, 26}, 6}, {{9, 12, 27}, -1},
          {{12, 12, 6}, -1}}},
        {"fillRampX", [](BlockPainter& p) { p.fillRampX(2, 2, 10, 4, 1, 0, 4, 0, 0); },
         4 + 5 + 6 + 7, {{{2, 2, 9}, 6}, {{2, 2, 10}, -1}, {{5, 2, 12}, 6}, {{5, 2, 13}, -1}}},
        {"fillRampY", [](BlockPainter& p) { p.fillRampY(2, 2, 10, 1, 4, 0, 4, 0, 0); },
         4 + 5 + 6 + 7, {{{2, 5, 12}, 6}, {{2, 5, 13}, -1}}},
        {"fillInvertedCone h0", [](BlockPainter& p) { p.fillInvertedCone(8, 8, 20, 3, 0); }, 0,
         {}},
        {"fillTubeX", [](BlockPainter& p) { p.fillTubeX(2, 8, 10, 14, 8, 2); }, 0,
         {{{2, 8, 10}, 6}, {{9, 8, 13}, 6}}},
        {"fillAlternatingRowX",
         [](BlockPainter& p) { p.fillAlternatingRowX(2, 2, 10, 8, 2, 1); }, 8,
         {{{3, 3, 10}, 6}, {{4, 2, 10}, -1}, {{6, 2, 10}, 6}, {{9, 2, 10}, -1}}},
        {"fillAlternatingRowY width 0",
         [](BlockPainter& p) { p.fillAlternatingRowY(2, 2, 10, 8, 0, 1); }, 0, {}},
        {"fillStripedRow", [](BlockPainter& p) { p.fillStripedRow(8, 8, 10, 4, 2); }, 8,
         {{{6, 8, 10}, 16}, {{9, 8, 11}, 16}, {{10, 8, 10}, -1}}},
        {"fillWater", [](BlockPainter& p) { p.fillWater(2, 2, 5, 2, 2, 2, 0); }, 4,
         {{{2, 2, 5}, 5}, {{2, 2, 6}, 2}}},
        {"fillSlime", [](BlockPainter& p) { p.fillSlime(2, 2, 6, 2, 2, 1, 0); }, 4,
         {{{3, 3, 6}, 19}}},
        {"chain", [](BlockPainter& p) { p.chain(8, 8, 10, 4); }, 12,
         {{{8, 8, 10}, 1}, {{7, 8, 10}, -1}, {{7, 8, 12}, 1}, {{9, 8, 13}, 1}, {{8, 8, 13}, -1}}},
        {"squarePillar", [](BlockPainter& p) { p.squarePillar(8, 8, 10, 1, 6, false); }, 0,
         {{{5, 5, 15}, 6}, {{5, 5, 14}, -1}, {{6, 6, 10}, 6}, {{6, 6, 12}, -1}, {{7, 7, 12}, 6}}},
        {"plainPillar", [](BlockPainter& p) { p.plainPillar(8, 8, 10, 1, 6, true); }, 0,
         {{{6, 6, 5}, 6}, {{6, 6, 15}, 6}, {{6, 6, 16}, -1}, {{6, 6, 13}, -1}}},
        {"roundPillar", [](BlockPainter& p) { p.roundPillar(8, 8, 10, 1, 6, false); }, 0,
         {{{5, 7, 15}, 6}, {{5, 7, 14}, -1}, {{6, 7, 14}, 6}, {{7, 7, 12}, 6}}},
    };
    for (const Case& c : cases) {
        // A new zone for each row keeps one shape's blocks out of the next row's count.
        auto zone = makeFlatZone(0, 0, ground);
        auto before = snapshot(*zone, -2, 40);
        BlockPainter p(zone.get());
        c.paint(p);
        auto changed = changes(before, snapshot(*zone, -2, 40));
        if (c.changed != 0 || c.types.empty()) {
            EXPECT_EQ(changed.size(), c.changed) << c.name;
        }
        for (const auto& [key, type] : c.types) {
            const auto& [x, y, z] = key;
            Block b = zone->getBlock(x, y, z);
            if (type < 0) {
                EXPECT_FALSE(b.isFilled()) << c.name << " at " << x << "," << y << "," << z;
            } else {
                EXPECT_EQ(b.type, type) << c.name << " at " << x << "," << y << "," << z;
            }
        }
    }
}

TEST(BlockPainter, TubesAndStripesShadeAlternateRowsAndLayers)
{
    auto zone = makeFlatZone(0, 0, ground);
    BlockPainter p(zone.get());
    // The tube shades alternate steps along x, the striped row alternate layers.
    p.fillTubeX(2, 8, 10, 10, 4, 1);
    EXPECT_EQ(zone->getBlock(2, 8, 10).red, 114); // 255 × 0.9, halved
    EXPECT_EQ(zone->getBlock(3, 8, 10).red, 127);
    p.fillStripedRow(8, 20, 10, 2, 2);
    EXPECT_EQ(zone->getBlock(8, 20, 10).red, 114);
    EXPECT_EQ(zone->getBlock(8, 20, 11).red, 127);
}

TEST(BlockPainter, LiquidsFillOnlyTheOpenCellsOfTheirBox)
{
    auto zone = makeFlatZone(0, 0, ground);
    const Block wall(40, 40, 40, BlockType::rock, BlockFlag::dry, 0);
    // The wall stands inside the lava's box, which spans 2 to 5 in x and y and 6 to 9 in z, so the
    // fill has to leave it standing.
    for (int32_t z = 6; z < 10; ++z)
        zone->setBlock(4, 3, z, wall);
    BlockPainter p(zone.get());
    p.fillLava(2, 2, 6, 4, 4, 4, BlockFlag::dry);
    for (int32_t z = 6; z < 10; ++z) {
        EXPECT_EQ(zone->getBlock(4, 3, z), wall);
        const Block lava = zone->getBlock(3, 3, z);
        EXPECT_EQ(lava.type, BlockType::lava);
        EXPECT_EQ(lava.light, 255);
        EXPECT_TRUE(lava.hasFlag(BlockFlag::dry));
    }
    EXPECT_EQ(zone->getBlock(3, 3, ground), testing::flatGround);
}

TEST(BlockPainter, NoisyBlobDrawsTwiceFirst)
{
    auto zone = makeFlatZone(0, 0, ground);
    BlockPainter p(zone.get());
    zarn::srand(77);
    zarn::rand();
    zarn::rand();
    // The state after two draws from seed 77 is the yardstick: the blob must leave the generator
    // exactly there.
    const uint32_t afterTwo = zarn::randState();
    zarn::srand(77);
    p.fillNoisyBlob(12, 12, 14, 4);
    EXPECT_EQ(zarn::randState(), afterTwo);
    EXPECT_EQ(zone->getBlock(12, 12, 14).type, 8);
}

TEST(BlockPainter, ShadeSphereDarkensDryBlocksAndClampsTheirLight)
{
    auto zone = makeFlatZone(0, 0, ground);
    const Block lit(200, 100, 50, BlockType::rock, BlockFlag::dry, 10);
    const Block plain(200, 100, 50, BlockType::rock, 0, 10);
    // A row through the sphere's centre is enough to read the falloff along x; the block at x = 9
    // lacks the dry flag to show that it is passed over.
    for (int32_t x = 4; x <= 12; ++x)
        for (int32_t z = 8; z <= 12; ++z)
            zone->setBlock(x, 8, z, x == 9 ? plain : lit);
    BlockPainter p(zone.get());
    // With w = 1 one block out, light 10 becomes 10 + 40 - 40 + (40 mod 3) = 11, and at the centre
    // 10 + 40 = 50. Red is halved there, from 200 to 100.
    p.shadeSphere(8, 8, 10, 3, 40);
    const Block centre = zone->getBlock(8, 8, 10);
    EXPECT_EQ(centre.light, 50); // L + f
    EXPECT_EQ(centre.red, 100);
    EXPECT_EQ(centre.type, BlockType::rock);
    EXPECT_EQ(zone->getBlock(7, 8, 10).light, 11); // L + (f mod r)
    EXPECT_EQ(zone->getBlock(9, 8, 10), plain);    // not dry: untouched

    p.shadeSphere(8, 8, 10, 3, 200);
    // L + f − f·w + (f·w mod r) is far below 0 two blocks out: no wrap to bright.
    EXPECT_EQ(zone->getBlock(6, 8, 10).light, 0);
    // The second pass works on the light left by the first: 50 + 200 = 250.
    EXPECT_EQ(zone->getBlock(8, 8, 10).light, 250);
}

TEST(BlockPainter, InvertedConeMarksShrineGround)
{
    auto zone = makeFlatZone(0, 0, ground);
    BlockPainter p(zone.get());
    p.fillInvertedCone(12, 12, 20, 5, 6);
    const Block top = zone->getBlock(12, 12, 21);
    EXPECT_EQ(top.type, 6);
    EXPECT_EQ(top.flags, BlockFlag::dry | BlockFlag::shrineGround);
}

TEST(BlockPainter, ShapesSkipColumnsOutsideTheZone)
{
    auto zone = makeFlatZone(1, 1, ground);
    // The frame covers blocks 60 to 75, of which 60 to 63 belong to neighbouring zones. Painting
    // starts at 64, the zone's first block, and 76 is already past the box.
    BlockPainter p(zone.get(), 60, 60, 0, 16, 16, 0, false);
    p.fillBox(0, 0, 10, 16, 16, 1);
    EXPECT_EQ(zone->getBlock(64, 64, 10).type, 6);
    EXPECT_EQ(zone->getBlock(75, 75, 10).type, 6);
    EXPECT_EQ(zone->getBlock(76, 64, 10).type, 0);
}

TEST(BlockPainter, WorldFacingFollowsTheTurn)
{
    auto zone = makeFlatZone(0, 0, ground);
    // Facings are counted in quarters and a turn subtracts from them modulo 4: facing 0 under 3
    // turns is 0 - 3 + 4 = 1.
    struct Case {
        int32_t rotation;
        int32_t facing, expected;
    } cases[] = {{0, 2, 2}, {1, 0, 3}, {2, 1, 3}, {3, 0, 1}, {3, 2, 3}};
    for (const Case& c : cases) {
        BlockPainter p(zone.get(), 0, 0, 0, 16, 16, c.rotation, false);
        EXPECT_EQ(p.toWorldFacing(c.facing), c.expected) << c.rotation;
    }
}

} // namespace
} // namespace zarn
