/*
 * Checks the random armour and weapon makers by seeding the shared generator and looking at the
 * items that come out. One group of tests counts the numbers drawn, the others check materials,
 * likelihoods and the effect of the plain switch. The counts matter because one draw more or less
 * changes what follows from the same seed.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/random/crt_random.h"
#include "core/rules/random_items.h"
#include "world/world.h"

namespace zarn {
namespace {

const World& anyWorld()
{
    static const World world;
    return world;
}

// The fixed 3 comes back as the item's rarity, and class -1 asks for an item of any class.
Item armour(int32_t classId, bool plain) { return generateRandomArmor(anyWorld(), 3, classId, plain); }
Item weapon(int32_t classId) { return generateRandomWeapon(anyWorld(), 3, classId); }

int drawsOf(const std::function<Item()>& make)
{
    zarn::srand(42);
    make();
    const uint32_t end = zarn::randState();
    zarn::srand(42);
    // The state is compared before each step, so a maker that draws nothing gives 0, and -1 means
    // no match within 100 states.
    for (int n = 0; n < 100; ++n) {
        if (zarn::randState() == end)
            return n;
        zarn::rand();
    }
    return -1;
}

TEST(RandomItems, DrawCountsFollowTheCandidates)
{
    // The makers are stored as functions so that they run after drawsOf has seeded. Plain armour
    // costs one draw less: 9 instead of 10 for class 1.
    struct Case {
        const char* what;
        std::function<Item()> make;
        int draws;
    } cases[] = {
        {"warrior armour", [] { return armour(1, false); }, 10},
        {"plain warrior armour", [] { return armour(1, true); }, 9},
        {"mage armour", [] { return armour(3, false); }, 11},
        {"plain mage armour", [] { return armour(3, true); }, 10},
        {"any armour", [] { return armour(-1, false); }, 28},
        {"warrior weapon", [] { return weapon(1); }, 6},
        {"rogue weapon", [] { return weapon(4); }, 4},
        {"ranger weapon", [] { return weapon(2); }, 4},
        {"mage weapon", [] { return weapon(3); }, 5},
        {"any weapon", [] { return weapon(-1); }, 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drawsOf(c.make), c.draws) << c.what;
}

TEST(RandomItems, MaterialsFollowTheClass)
{
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        zarn::srand(seed);
        // Even seeds ask for plain armour, and the material rule must hold both ways.
        const Item mage = armour(3, seed % 2 == 0);
        const bool jewel = mage.type == 8 || mage.type == 9;
        EXPECT_EQ(mage.material == 11 || mage.material == 12, jewel);
        if (!jewel) {
            EXPECT_EQ(mage.material, 26);
        }
        const Item warrior = armour(1, true);
        EXPECT_TRUE(warrior.material == 1 || warrior.type == 8 || warrior.type == 9);
        EXPECT_EQ(warrior.subtype, 0);
        EXPECT_EQ(warrior.rarity, 3);
        EXPECT_EQ(warrior.cellX, 0);

        const Item w = weapon(-1);
        const bool rangedOrMagic = (w.subtype >= 6 && w.subtype <= 8) || w.subtype == 10 || w.subtype == 11;
        if (rangedOrMagic) {
            EXPECT_NE(w.material, 1);
        }
        // Comparing two conditions checks both directions: subtype 12 has material 11 or 12, and
        // no other subtype has.
        EXPECT_EQ(w.material == 11 || w.material == 12, w.subtype == 12);
        EXPECT_EQ(w.type, 3);
    }
}

TEST(RandomItems, RangerShouldersTwiceAsLikelyAsRings)
{
    int shoulders = 0, rings = 0;
    const int n = 14000;
    for (int seed = 1; seed <= n; ++seed) {
        // Fixed seeds make the counts repeatable. About 4000 shoulders and 2000 rings are
        // expected, give or take 280.
        zarn::srand(static_cast<uint32_t>(seed) * 7919u);
        const Item item = armour(2, false);
        shoulders += item.type == 7;
        rings += item.type == 9;
    }
    EXPECT_NEAR(shoulders / double(n), 2.0 / 7.0, 0.02);
    EXPECT_NEAR(rings / double(n), 1.0 / 7.0, 0.02);
}

TEST(RandomItems, PlainMaterialShiftsTheMageSequence)
{
    int differing = 0;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        zarn::srand(seed);
        const Item a = armour(3, false);
        zarn::srand(seed);
        const Item b = armour(3, true);
        differing += !(a.modifier == b.modifier && a.type == b.type);
    }
    // The skipped draw shifts the later ones, but two of the twenty seeds may still agree by
    // chance.
    EXPECT_GE(differing, 18);
}

} // namespace
} // namespace zarn
