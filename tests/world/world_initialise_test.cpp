/*
 * Checks that World::initialise derives the village layouts, the salt and the further values from
 * the seed alone, in a fixed order of draws. ReferenceDraws repeats the generator's arithmetic
 * separately, so a change in the number or order of draws shows up as a mismatch. The other tests
 * cover a layout worked out by hand, independence from the world's name, the named offsets, the
 * contents of the layouts and the value ranges.
 */
#include "core/random/crt_random.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using zarn::World;

// The draws of initialise, replayed from the generator's recurrence itself so
// that the order of layouts, salt and further values is checked independently.
struct ReferenceDraws {
    uint32_t state;
    int next()
    {
        // Relies on unsigned wrap-around at 32 bits. From state 1 it gives 2745024, whose upper
        // half is 41, the first draw quoted below.
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
    int uniform(int n)
    {
        int r = next();
        // Redraws values from the incomplete last group, which would favour small remainders. For
        // n = 3 that is 32766 and 32767, leaving 10922 draws for each remainder. A power of two
        // divides 32768 evenly and never redraws. Redraws advance the state too, so leaving them
        // out would shift all later values.
        while (32768 % n != 0 && r / n >= 32767 / n)
            r = next();
        return r % n;
    }
};

TEST(WorldInitialise, SeedOneGivesTheWorkedOutFirstLayout)
{
    // srand(1) begins 41, 18467, 6334, 26500, 19169, …; the fifteen swaps
    // worked out separately from those draws.
    World world;
    world.initialise(1, "world");
    World::VillageLayout expected = {0, 3, 11, 4, 2, 0, 9, 5, 6, 0, 10, 7, 0, 0, 0, 8};
    EXPECT_EQ(world.villageLayout(0), expected);
}

TEST(WorldInitialise, DrawsLayoutsThenSaltThenFurtherValuesInOrder)
{
    // The last seed is the smallest int32_t, written as a subtraction because its digits alone do
    // not fit an int.
    for (int32_t seed : {0, 1, 2, 123, 777, 65535, -1, 2147483647, -2147483647 - 1}) {
        World world;
        world.initialise(seed, "w");
        ReferenceDraws ref{static_cast<uint32_t>(seed)};
        for (int l = 0; l < World::villageLayoutCount; ++l) {
            std::array<int32_t, 16> layout = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 0, 0, 0, 0, 0};
            // For seed 1 the first draws give 41 % 2 = 1 and 18467 % 3 = 2, which swap an entry
            // with itself; 6334 % 4 = 2 then swaps entries 3 and 2.
            for (int k = 1; k < 16; ++k)
                std::swap(layout[k], layout[ref.uniform(k + 1)]);
            ASSERT_EQ(world.villageLayout(l), layout) << "seed " << seed << " layout " << l;
        }
        // A plain remainder without redraws: one draw per value. Draws end at 32767, so the
        // remainder leaves them unchanged.
        EXPECT_EQ(world.worldSalt(), ref.next() % 100000) << "seed " << seed;
        for (int i = 0; i < World::furtherValueCount; ++i)
            ASSERT_EQ(world.furtherValue(i), ref.next() % 100000) << "seed " << seed << " value " << i;
        // Nothing else was drawn: the thread's generator continues from here.
        EXPECT_EQ(zarn::randState(), ref.state);
    }
}

TEST(WorldInitialise, SameSeedSameValuesWhateverTheName)
{
    World a, b;
    a.initialise(4242, "first");
    b.initialise(4242, "a completely different name");
    World c;
    c.initialise(4242, "");
    c.initialise(4242, "again"); // a second initialise starts over
    for (const World* w : {&b, &c}) {
        for (int l = 0; l < World::villageLayoutCount; ++l)
            EXPECT_EQ(w->villageLayout(l), a.villageLayout(l));
        EXPECT_EQ(w->worldSalt(), a.worldSalt());
        for (int i = 0; i < World::furtherValueCount; ++i)
            EXPECT_EQ(w->furtherValue(i), a.furtherValue(i));
        EXPECT_EQ(w->sandOffsetX(), a.sandOffsetX());
        EXPECT_EQ(w->sandOffsetY(), a.sandOffsetY());
        EXPECT_EQ(w->detailNoiseOffsetX(), a.detailNoiseOffsetX());
        EXPECT_EQ(w->detailNoiseOffsetY(), a.detailNoiseOffsetY());
    }
    World other;
    other.initialise(4243, "first");
    EXPECT_NE(other.villageLayout(0), a.villageLayout(0));
}

TEST(WorldInitialise, NamedOffsetsAreThe63rd64th75thAnd76thDraws)
{
    World world;
    world.initialise(99, "w");
    // Indexes start at 0 with the first draw after the salt, so the 63rd is index 62.
    EXPECT_EQ(world.sandOffsetX(), world.furtherValue(62));
    EXPECT_EQ(world.sandOffsetY(), world.furtherValue(63));
    EXPECT_EQ(world.detailNoiseOffsetX(), world.furtherValue(74));
    EXPECT_EQ(world.detailNoiseOffsetY(), world.furtherValue(75));
}

TEST(WorldInitialise, EveryLayoutIsAPermutationOfTwoToElevenAndSixZeros)
{
    std::vector<int32_t> expected = {0, 0, 0, 0, 0, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    for (int32_t seed : {1, 123, 31337, -5}) {
        World world;
        world.initialise(seed, "w");
        for (int l = 0; l < World::villageLayoutCount; ++l) {
            const auto& layout = world.villageLayout(l);
            // Sorts a copy, so the shuffled order no longer matters and the six zeros come first.
            std::vector<int32_t> sorted(layout.begin(), layout.end());
            std::sort(sorted.begin(), sorted.end());
            ASSERT_EQ(sorted, expected) << "seed " << seed << " layout " << l;
        }
    }
}

TEST(WorldInitialise, SaltAndValuesStayBelow100000AndPrintTheLine)
{
    World world;
    testing::internal::CaptureStdout();
    // Nameless, it opens no save that could speak of itself.
    world.initialise(8, "");
    // Compares the whole output, so a further printed line would fail as well.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "SRAND initialize\n");
    EXPECT_GE(world.worldSalt(), 0);
    EXPECT_LT(world.worldSalt(), 100000);
    for (int i = 0; i < World::furtherValueCount; ++i) {
        EXPECT_GE(world.furtherValue(i), 0);
        EXPECT_LT(world.furtherValue(i), 100000);
    }
}

} // namespace
