#include "speech/creature_names.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace zarn;

TEST(CreatureNames, WorkedNames)
{
    struct Case {
        uint32_t seed;
        int32_t race;
        std::u16string name;
    };
    for (const Case& c : {Case{1, 2, u"Bengram"}, Case{1, -1, u"Thaldor"},
                          Case{12345, 9, u"Barlok"}, Case{7, 14, u"Wibwoka"}})
        EXPECT_TRUE(generateCreatureName(c.seed, c.race) == c.name) << c.seed << " " << c.race;
}

TEST(CreatureNames, WorkedSyllableNames)
{
    EXPECT_EQ(syllableName(0), "Solore");
    EXPECT_EQ(syllableName(1), "Yrazan");
    EXPECT_EQ(syllableName(50000), "Cyraan");
    EXPECT_EQ(syllableName(0xFFFFFFFFu), syllableName(0xFFFFFFFFu));
}

// The hashes take the race itself, so two kinds of one table name one seed
// differently; what they share is the table, so over many seeds they make
// the same set of names.
TEST(CreatureNames, KindsOfOneTableShareItsSyllables)
{
    struct Case {
        int32_t kind;
        int32_t tableOf;
    };
    // Kinds without a table of their own fall to the default table of −1.
    const Case cases[] = {{260, 11}, {261, 12}, {208, 2}, {202, 2}, {18, 2}, {43, 2},
                          {83, 2},   {45, 3},   {84, 3},  {203, 3}, {269, 15}, {17, 15},
                          {96, 15},  {97, 15},  {165, 15}, {6, -1}, {19, -1}, {48, -1},
                          {-5, -1},  {-100000, -1}};
    for (const Case& c : cases) {
        std::set<std::u16string> owners, sharers;
        for (uint32_t seed = 0; seed < 20000; ++seed) {
            owners.insert(generateCreatureName(seed, c.tableOf));
            sharers.insert(generateCreatureName(seed, c.kind));
        }
        EXPECT_EQ(sharers, owners) << c.kind;
    }
    // The orc pair shares only its first syllables.
    EXPECT_NE(generateCreatureName(1, 11), generateCreatureName(1, 12));
}

TEST(CreatureNames, SameSeedDifferentRaceOfOneTableMayDiffer)
{
    int differ = 0;
    for (uint32_t seed = 0; seed < 50; ++seed)
        differ += generateCreatureName(seed, 260) != generateCreatureName(seed, 11);
    EXPECT_GT(differ, 0);
}

} // namespace
