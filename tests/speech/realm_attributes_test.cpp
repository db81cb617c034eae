/*
 * Checks that a realm's attributes, computed from its integer seed, stay in range and agree with
 * one another. Sweeps over many seeds test the ranges and the pairing of sexes, while a few worked
 * seeds pin exact results, so a changed hash constant shows up even where the ranges still hold.
 * The rules for people and residents take a second number, the draw, which picks the sex within
 * the race that the seed has fixed.
 */
#include "speech/realm_attributes.h"

#include "core/random/position_hash.h"

#include <gtest/gtest.h>

#include <set>

namespace zarn {
namespace {

TEST(RealmAttributes, StayInTheirRangesOverManySeeds)
{
    for (int32_t seed = 0; seed <= 100000; seed += 7) {
        int32_t faction = realmFactionKind(seed);
        EXPECT_GE(faction, 12);
        EXPECT_LE(faction, 22);
        int32_t flag = realmFlagBit(seed);
        EXPECT_TRUE(flag == 0 || flag == 1);
    }
}

TEST(RealmAttributes, PeopleKindVariesOnlyInSexWithTheDraw)
{
    for (int32_t seed = 0; seed < 2000; ++seed) {
        int32_t a = realmPeopleKind(seed, 0);
        int32_t b = realmPeopleKind(seed, 1); // x(1) is odd, x(0) is 0
        // These three kinds have no second sex, so the draw can't change them. In the other races
        // the female kind is the male one plus 1, and draw 0 gives the male: 7 becomes 8 with draw
        // 1.
        if (a == 48 || a == 51 || a == 76) {
            EXPECT_EQ(a, b);
        } else {
            EXPECT_EQ(a + 1, b) << seed;
            EXPECT_TRUE(a == 0 || a == 2 || a == 4 || a == 7 || a == 9 || a == 11 || a == 13
                        || a == 15);
        }
    }
}

TEST(RealmAttributes, SeedZeroIsAValidRealm)
{
    // x(k) for the bare offsets: the rules add nothing else to seed 0.
    EXPECT_EQ(realmFactionKind(0), 12 + static_cast<int32_t>(xorshift32(8070736u) % 11u));
    // Hostility and the flag bit read the low bit in opposite senses: an odd hash makes the realm
    // hostile, but an even one sets the flag.
    EXPECT_EQ(realmIsHostile(0), (xorshift32(59083u) & 1u) != 0);
    EXPECT_EQ(realmFlagBit(0), (xorshift32(776377u) & 1u) == 0 ? 1 : 0);
}

} // namespace
} // namespace zarn

namespace zarn {
namespace {

TEST(RealmAttributes, CampFactionMatchesTheKnownRealms)
{
    // Pairs of seed and expected camp faction, which catch a shift that stays within 1 to 8 and so
    // passes the sweep below.
    const int32_t cases[][2] = {{0, 4}, {12345, 8}, {100000, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(realmCampFaction(c[0]), c[1]) << c[0];
    for (int32_t seed = 0; seed <= 100000; seed += 13) {
        EXPECT_GE(realmCampFaction(seed), 1);
        EXPECT_LE(realmCampFaction(seed), 8);
    }
}

} // namespace
} // namespace zarn

namespace zarn {
namespace {

TEST(RealmAttributes, WorkedValuesOfThreeRealms)
{
    struct Realm {
        int32_t seed, camp, faction, flag;
        bool hostile;
        int32_t year, people, resident, ruler, title;
    };
    // The person rules with the draw 7.
    const Realm realms[] = {
        {0, 4, 19, 0, true, 7917, 1, 199, 10, 23},
        {12345, 8, 14, 0, false, 4082, 10, 228, 2, 10},
        {100000, 5, 17, 1, false, 2358, 16, 230, 8, 15},
    };
    for (const Realm& r : realms) {
        SCOPED_TRACE(r.seed);
        EXPECT_EQ(realmCampFaction(r.seed), r.camp);
        EXPECT_EQ(realmFactionKind(r.seed), r.faction);
        EXPECT_EQ(realmFlagBit(r.seed), r.flag);
        EXPECT_EQ(realmIsHostile(r.seed), r.hostile);
        EXPECT_EQ(realmFoundingYear(r.seed), r.year);
        // Draw 7 picks the female kind in these realms: 1, 10 and 16 are the male kinds 0, 9 and
        // 15 plus 1.
        EXPECT_EQ(realmPeopleKind(r.seed, 7), r.people);
        EXPECT_EQ(realmResidentKind(r.seed, 7), r.resident);
        EXPECT_EQ(realmRulerKind(r.seed), r.ruler);
        EXPECT_EQ(realmRulerTitle(r.seed), r.title);
    }
}

TEST(RealmAttributes, RulerAndResidentRulesKeepTheirRanges)
{
    const std::set<int32_t> femaleRulers{1, 3, 5, 8, 10, 12, 14, 16};
    const std::set<int32_t> maleRulers{0, 2, 4, 7, 9, 11, 13, 15};
    const std::set<int32_t> sexless{48, 51, 76, 199, 43, 230, 167};
    for (int32_t seed = 0; seed <= 100000; seed += 11) {
        const int32_t ruler = realmRulerKind(seed);
        const int32_t title = realmRulerTitle(seed);
        EXPECT_TRUE(femaleRulers.contains(ruler) || maleRulers.contains(ruler)) << seed;
        EXPECT_GE(title, 0);
        EXPECT_LE(title, 25);
        // Titles alternate male and female from 0, so their parity has to match the ruler's sex:
        // seed 0 has the female ruler 10 and the odd title 23.
        EXPECT_EQ(title % 2 == 1, femaleRulers.contains(ruler)) << seed;
        const int32_t year = realmFoundingYear(seed);
        EXPECT_GE(year, 100);
        EXPECT_LE(year, 9099);

        // Two draws with opposite sex bits (x(0) is even, x(1) odd) give the
        // two sexes of one race, or the same kind where it has no sex.
        const int32_t a = realmResidentKind(seed, 0);
        const int32_t b = realmResidentKind(seed, 1);
        if (sexless.contains(a))
            EXPECT_EQ(a, b) << seed;
        else
            EXPECT_EQ(a + 1, b) << seed;
        // Draw 0 has to land on the male kind. 227 is named by itself because it pairs with 228
        // but is not a ruler kind.
        EXPECT_TRUE(maleRulers.contains(a) || sexless.contains(a) || a == 227) << seed;
    }
}

} // namespace
} // namespace zarn
