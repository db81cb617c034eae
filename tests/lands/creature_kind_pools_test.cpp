/*
 * Pins which creature kinds the random pools return and how many draws from the shared generator a
 * call uses. The tests seed the generator, make a call, then seed it alike again to count the
 * draws or replay them by hand. An encounter is picked in two stages, a list entry and then one of
 * its variants, so the order of both lists decides the result for a given seed.
 */
#include "lands/creature_kind_pools.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "core/random/crt_random.h"

namespace {

using namespace zarn;
using Kinds = std::set<int32_t>;

// How many draws the call made, from a fixed seed.
int drawsOf(const std::function<void()>& call, uint32_t seed = 4321)
{
    zarn::srand(seed);
    call();
    uint32_t after = zarn::randState();
    zarn::srand(seed);
    // Replays the sequence from the same seed until the state matches the one the call left. The
    // state is compared before each draw, so a call without draws gives 0; ten draws or more give
    // -1.
    for (int n = 0; n < 10; ++n) {
        if (zarn::randState() == after)
            return n;
        zarn::rand();
    }
    return -1;
}

TEST(CreatureKindPools, VariantGroupsInTheirOrder)
{
    struct Case {
        int32_t kind;
        std::vector<int32_t> variants;
    };
    // Asking for 3 gives 2 and 3, while a kind without a group, such as 6, gives itself. The 99
    // put in the list beforehand must stay, as variants are appended.
    const Case cases[] = {
        {0, {0, 1}},       {3, {2, 3}},           {6, {6}},
        {38, {40, 38, 39, 37}},                   {208, {202, 203, 208}},
        {261, {260, 261}}, {43, {43}},            {-99991, {243, 143, 204, 280, 242}},
        {-100000, {-100000}}, {305, {305}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> list{99};
        creatureKindVariants(c.kind, list);
        std::vector<int32_t> expected{99};
        expected.insert(expected.end(), c.variants.begin(), c.variants.end());
        EXPECT_EQ(list, expected) << c.kind;
    }
}

TEST(CreatureKindPools, PickingAVariantAlwaysDrawsOnce)
{
    // Kinds 6, 43 and -100000 have a single variant, yet the pick still costs a draw, so the draws
    // that follow don't shift with the kind.
    for (int32_t kind : {6, 43, -100000, 2, 37, -99991}) {
        EXPECT_EQ(drawsOf([&] { pickCreatureVariant(kind); }), 1) << kind;
        for (uint32_t seed : {1u, 2u, 3u, 500u}) {
            std::vector<int32_t> list;
            creatureKindVariants(kind, list);
            zarn::srand(seed);
            int32_t expected = list[static_cast<size_t>(zarn::rand()) % list.size()];
            zarn::srand(seed);
            EXPECT_EQ(pickCreatureVariant(kind), expected);
        }
    }
}

TEST(CreatureKindPools, SlimesByDrawModuloFour)
{
    // The remainder indexes the group in its listed order: 0 gives 40 and 3 gives 37. Reordering
    // the group would change the results for the same seeds.
    const int32_t byRemainder[] = {40, 38, 39, 37};
    for (uint32_t seed = 0; seed < 40; ++seed) {
        zarn::srand(seed);
        int remainder = zarn::rand() % 4;
        zarn::srand(seed);
        EXPECT_EQ(pickCreatureVariant(37), byRemainder[remainder]);
    }
}

struct Pool {
    const char* name;
    std::function<int32_t()> call;
    int draws;
    Kinds results;
};

TEST(CreatureKindPools, EachPoolDrawsAFixedCountAndStaysInItsKinds)
{
    const Pool pools[] = {
        {"spellcaster", randomSpellcasterKind, 2, {43, 167, 45}},
        {"260", randomKind260Variant, 2, {260, 261}},
        {"dark cultist", randomDarkCultistKind, 2, {227, 228}},
        {"demon", randomDemonKind, 2, {226, 85, 73, 229, 225, 227, 228}},
        {"people", randomPeopleKind, 2, {2, 3, 9, 10, 0, 1, 13, 14, 7, 8}},
        {"beetle", randomBeetleKind, 2, {102, 104, 105}},
        {"camp", randomCampDwellerKind, 2,
         {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 48, 45, 51, 52, 76, 191, 80}},
        {"plant", randomPlantCreatureKind, 2, {70, 69, 287, 71, 291, 290}},
        {"undead", randomUndeadKind, 2, {96, 17, 165, 41, 269, 97, 230, 173}},
        {"elite undead", randomEliteUndeadKind, 2, {97, 230, 15, 16, 165, 17, 269}},
        {"human or dwarf", randomHumanOrDwarfKind, 3, {2, 3, 9, 10}},
    };
    for (const Pool& pool : pools) {
        Kinds seen;
        // The seeds must bring out the whole set: a kind missing from all 2000 tries fails the
        // check as much as a stray one.
        for (uint32_t seed = 0; seed < 2000; ++seed) {
            EXPECT_EQ(drawsOf([&] { pool.call(); }, seed), pool.draws) << pool.name;
            zarn::srand(seed);
            seen.insert(pool.call());
        }
        EXPECT_EQ(seen, pool.results) << pool.name;
    }
}

TEST(CreatureKindPools, HumanOrDwarfTakesDwarvesOnlyAfterAOneInFourDraw)
{
    for (uint32_t seed = 0; seed < 400; ++seed) {
        zarn::srand(seed);
        bool dwarvesIn = zarn::rand() % 4 == 0;
        zarn::srand(seed);
        int32_t kind = randomHumanOrDwarfKind();
        // Checked one way only: kinds 9 and 10 need a remainder of 0, but that remainder doesn't
        // have to produce them.
        if (!dwarvesIn) {
            EXPECT_TRUE(kind == 2 || kind == 3) << seed;
        }
    }
}

TEST(CreatureKindPools, EncountersDependOnTheBiome)
{
    // Both sets are samples, not whole pools: a kind in never must be absent for all 3000 seeds,
    // one in some needs a single hit. Kind 79, for instance, comes up for biomes 11 and -1 but not
    // for 5 and 12.
    struct Case {
        int32_t biome;
        Kinds never;
        Kinds some;
    };
    const Case cases[] = {
        {11, {48, 51, 296}, {49, 160, 216, 79}},
        {6, {48, 51}, {49, 160, 216}},
        {-1, {49, 160, 216, 296, 83, 84}, {48, 51, 79}},
        {5, {79, 83}, {296, 165, 97}},
        {12, {79}, {296, 165, 97}},
        {9, {296}, {83, 84}},
        {10, {49}, {83, 84}},
    };
    for (const Case& c : cases) {
        Kinds seen;
        for (uint32_t seed = 0; seed < 3000; ++seed) {
            EXPECT_EQ(drawsOf([&] { randomEncounterKind(c.biome); }, seed), 2);
            zarn::srand(seed);
            seen.insert(randomEncounterKind(c.biome));
        }
        for (int32_t k : c.never)
            EXPECT_EQ(seen.count(k), 0u) << c.biome << " " << k;
        for (int32_t k : c.some)
            EXPECT_EQ(seen.count(k), 1u) << c.biome << " " << k;
    }
}

TEST(CreatureKindPools, EncounterIndexIsTheFirstDraw)
{
    // Without a biome the list has 20 entries; the entry at the first draw
    // mod 20 (through its variants) is the result.
    const int32_t list[20] = {0, 2, 4, 7, 9, 11, 13, 15, 48, 51, 79, 45, 43, 230, 52, 76, 191, 52, 80, 202};
    for (uint32_t seed = 0; seed < 200; ++seed) {
        zarn::srand(seed);
        // Kind 52 stands in the list twice, so two of the 20 remainders lead to it. A remainder of
        // 0 gives base 0 with variants 0 and 1, and the second draw chooses: even gives 0, odd
        // gives 1.
        int32_t base = list[zarn::rand() % 20];
        std::vector<int32_t> variants;
        creatureKindVariants(base, variants);
        int32_t expected = variants[static_cast<size_t>(zarn::rand()) % variants.size()];
        zarn::srand(seed);
        EXPECT_EQ(randomEncounterKind(-1), expected);
    }
}

} // namespace
