/*
 * Checks how a column of blocks answers reads and writes inside, below and above its stored range,
 * and what resizing leaves behind. Indices given to getBlock and setBlock count from baseHeight,
 * so a write below zero lowers the base and renumbers the blocks already there. columnOf builds
 * most inputs with red bytes rising from 10, which lets a test tell which original block ended up
 * at which index.
 */
#include "core/records/field.h"

#include <gtest/gtest.h>

using zarn::Block;
using zarn::Field;

namespace {

const Block allZero{};
const Block blackSolid{0, 0, 0, 1, 0, 0};

Field columnOf(int32_t base, int count)
{
    Field f;
    f.baseHeight = base;
    for (int i = 0; i < count; ++i)
        f.blocks.push_back(Block{static_cast<uint8_t>(10 + i), 0, 0, 4, 0, 0});
    return f;
}

} // namespace

TEST(Block, FilledIsNeitherEmptyNorWater)
{
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int type = 0; type < 256; ++type) {
        Block b{0, 0, 0, static_cast<uint8_t>(type), 0, 0};
        EXPECT_EQ(b.isFilled(), type != 0 && type != 2) << type;
    }
    EXPECT_FALSE(zarn::airBlock.isFilled());
    EXPECT_FALSE(zarn::waterBlock.isFilled());
    EXPECT_TRUE(zarn::solidBlock.isFilled());
}

TEST(Field, NewColumnIsEmptyAboveAndSolidBelow)
{
    Field f;
    EXPECT_EQ(f.baseHeight, 0);
    EXPECT_EQ(f.blockCount(), 0);
    EXPECT_EQ(f.getBlock(0), allZero);
    EXPECT_EQ(f.getBlock(1000), allZero);
    EXPECT_EQ(f.getBlock(-1), blackSolid);
    EXPECT_EQ(f.getBlock(INT32_MIN), blackSolid);
}

TEST(Field, SetBelowTheBaseGrowsDownward)
{
    Field f = columnOf(10, 4);
    Block b{1, 2, 3, 6, 0, 0};
    // Three blocks go in beneath the old four, so the base drops from 10 to 7 and the count rises
    // to 7. The old blocks now start at index 3.
    f.setBlock(-3, b);
    EXPECT_EQ(f.baseHeight, 7);
    ASSERT_EQ(f.blockCount(), 7);
    EXPECT_EQ(f.getBlock(0), b);
    EXPECT_EQ(f.getBlock(1), allZero);
    EXPECT_EQ(f.getBlock(2), allZero);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(f.getBlock(3 + i).red, 10 + i);
}

TEST(Field, SetAboveTheTopGrowsUpward)
{
    Field f = columnOf(10, 4);
    Block b{1, 2, 3, 6, 0, 0};
    // The column held indices 0 to 3, so the write has to create 4 to 8 as zero blocks before it
    // can place index 9.
    f.setBlock(9, b);
    EXPECT_EQ(f.baseHeight, 10);
    ASSERT_EQ(f.blockCount(), 10);
    for (int i = 4; i <= 8; ++i)
        EXPECT_EQ(f.getBlock(i), allZero);
    EXPECT_EQ(f.getBlock(9), b);
    EXPECT_EQ(f.getBlock(0).red, 10);

    // Writing an empty block inside the range clears it in place and does not shorten the column.
    f.setBlock(2, Block{});
    EXPECT_EQ(f.getBlock(2), allZero);
    EXPECT_EQ(f.blockCount(), 10);
}

TEST(Field, ResizeRules)
{
    Field same = columnOf(5, 3);
    same.resize(3, 2); // same count: nothing, base untouched
    EXPECT_EQ(same.baseHeight, 5);
    EXPECT_EQ(same.getBlock(0).red, 10);

    Field shrunk = columnOf(5, 4);
    // Shrinking with a second argument of 0 keeps the lowest blocks, so red 11 is still at index
    // 1.
    shrunk.resize(2, 0);
    ASSERT_EQ(shrunk.blockCount(), 2);
    EXPECT_EQ(shrunk.getBlock(1).red, 11);

    Field emptied = columnOf(5, 4);
    emptied.resize(0, 0);
    EXPECT_EQ(emptied.blockCount(), 0);
    EXPECT_EQ(emptied.baseHeight, 5);
}

TEST(Field, ExtremeIndicesAreRefusedWithoutOverflow)
{
    Field f = columnOf(0, 2);
    // Honouring either write would take a column of about two billion blocks, so both must leave
    // the count and the base alone.
    f.setBlock(INT32_MIN, Block{1, 1, 1, 1, 0, 0});
    f.setBlock(INT32_MAX, Block{1, 1, 1, 1, 0, 0});
    EXPECT_EQ(f.blockCount(), 2);
    EXPECT_EQ(f.baseHeight, 0);
}

TEST(Field, GrowingOneBlockAtATimeKeepsSpareCapacity)
{
    // A column marked block by block from its base up must not be copied
    // whole at every step.
    Field f;
    const Block* store = nullptr;
    int moves = 0;
    for (int32_t i = 0; i < 2048; ++i) {
        f.setBlock(i, Block{static_cast<uint8_t>(i), 0, 0, 4, 0, 0});
        // A changed data pointer means the vector reallocated and moved its contents.
        if (f.blocks.data() != store) {
            store = f.blocks.data();
            ++moves;
        }
    }
    // Doubling from 1 to 2048 takes 12 allocations, which fits the limit; reallocating at each
    // step would come far above it.
    EXPECT_LE(moves, 16);
    ASSERT_EQ(f.blockCount(), 2048);
    for (int32_t i = 0; i < 2048; ++i)
        ASSERT_EQ(f.getBlock(i).red, static_cast<uint8_t>(i));

    f.setBlock(-3, blackSolid); // downward growth still shifts what was there
    EXPECT_EQ(f.baseHeight, -3);
    EXPECT_EQ(f.getBlock(0), blackSolid);
    EXPECT_EQ(f.getBlock(1), allZero);
    EXPECT_EQ(f.getBlock(3).red, 0);
    EXPECT_EQ(f.getBlock(2050).red, static_cast<uint8_t>(2047));
}
