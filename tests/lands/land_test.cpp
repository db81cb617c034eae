/*
 * Checks that a Land built with a null landscape answers as empty, that site codes are chosen by
 * hash, and that pickCreatureVariant leaves the shared random state alone.
 */
#include "lands/land.h"

#include <gtest/gtest.h>

#include "core/random/crt_random.h"
#include "core/random/position_hash.h"

using namespace zarn;

TEST(Land, EmptyLandAnswers)
{
    Land land(nullptr, 3, -4);
    // Both coordinates hold the largest int32_t while no village is set, since zero would be a
    // valid coordinate.
    EXPECT_EQ(land.villageX, 2147483647);
    EXPECT_EQ(land.villageY, 2147483647);
    EXPECT_EQ(land.flags, 0);
    for (int32_t x = -3; x <= 3; ++x) {
        EXPECT_EQ(land.siteCodeAt(x, 7), -1);
        EXPECT_EQ(land.siteCodeOrDefault(x, 7), 8);
    }
    EXPECT_EQ(land.missionKind(1, 1), 0);
    EXPECT_EQ(land.missionLevel(1, 1), 0);
    EXPECT_EQ(land.questItemAt(1, 1).type, 0);
}

TEST(Land, SiteCodesByHash)
{
    Land land(nullptr, 0, 0);
    land.siteCodes = {10, 20, 30};
    int defaults = 0;
    for (int32_t x = -20; x <= 20; ++x) {
        int32_t h = hashSigned(hashAt(x, 5, 564613u));
        EXPECT_EQ(land.siteCodeAt(x, 5), land.siteCodes[static_cast<size_t>(((h % 3) + 3) % 3)]);
        bool byDefault = (hashAt(x, 5, 171940u) & 3u) == 0;
        defaults += byDefault;
        EXPECT_EQ(land.siteCodeOrDefault(x, 5), byDefault ? 8 : land.siteCodeAt(x, 5));
    }
    EXPECT_GT(defaults, 0);
}

TEST(Land, PickCreatureVariantMakesNoDraw)
{
    zarn::srand(17);
    EXPECT_EQ(pickCreatureVariant(37), 37);
    // A draw would have moved the generator's state on from the seed set above.
    EXPECT_EQ(zarn::randState(), 17u);
}
