#include "speech/realm_attributes.h"

#include "core/random/position_hash.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(realmIsHostile(0), (xorshift32(59083u) & 1u) != 0);
    EXPECT_EQ(realmFlagBit(0), (xorshift32(776377u) & 1u) == 0 ? 1 : 0);
}

} // namespace
} // namespace zarn

namespace zarn {
namespace {

TEST(RealmAttributes, CampFactionMatchesTheKnownRealms)
{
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
