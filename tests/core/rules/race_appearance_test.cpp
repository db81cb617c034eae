/*
 * Checks how a race number, an optional look record, a team switch and starting flags are turned
 * into the models, colours, sizes, offsets and flags of an Appearance. The random generator is
 * shared state: a call without a look record takes five numbers, and some races take more, so a
 * test that depends on draws must seed right before the call. The tests replay the generator to
 * predict results, compare single races with written-out tables, and sweep the whole race range
 * for rules about flags and models. The last test goes through Creature, which supplies its own
 * race and appearance.
 */
#include "core/rules/race_appearance.h"

#include "core/records/creature.h"
#include "core/random/crt_random.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace zarn {
namespace {

// How many numbers one call takes from the generator.
int drawsOf(uint32_t seed, int32_t race, const LookRecord* look, bool team = false, uint32_t flags = 0)
{
    // The generator offers its state but no counter, so the count comes from a replay: note the
    // state after the call, seed again, and step until that state returns. A call that draws
    // nothing gives 0.
    zarn::srand(seed);
    Appearance a;
    a.flags = flags;
    setAppearanceForType(race, a, look, team);
    const uint32_t after = randState();
    zarn::srand(seed);
    int n = 0;
    // The limit of 100 ends the search if the state is never met. The largest count expected here
    // is 13, so a result of 100 cannot pass for a real one.
    while (randState() != after && n < 100) {
        zarn::rand();
        ++n;
    }
    return n;
}

// Race is a local copy here, so a race chosen by the look record is lost to the caller; tests that
// need it call setAppearanceForType themselves. With no look record the result also depends on
// where the generator stands.
Appearance looksOf(int32_t race, const LookRecord* look = nullptr, uint32_t flags = 0, bool team = false)
{
    Appearance a;
    a.flags = flags;
    setAppearanceForType(race, a, look, team);
    return a;
}

// Every row that draws numbers of its own, and how many.
const std::map<int32_t, int> ownDraws = {
    {6, 4},   {46, 3},  {58, 1},  {83, 1},  {84, 1},  {118, 1}, {119, 8}, {124, 1}, {143, 1},
    {145, 1}, {146, 1}, {159, 1}, {161, 1}, {202, 2}, {203, 2}, {204, 1}, {205, 1}, {206, 1},
    {207, 1}, {208, 1}, {212, 1}, {227, 1}, {228, 1}, {231, 1}, {233, 1}, {289, 1},
};

TEST(RaceAppearance, DrawCountsOfEveryRow)
{
    // A map silently drops a repeated key from its initializer, so the size check catches a race
    // listed twice.
    EXPECT_EQ(ownDraws.size(), 26u);
    LookRecord look;
    look.raceChoice = 99; // keeps the race
    // The range includes negative numbers and numbers without a row, which must take no draws of
    // their own.
    for (int32_t race = -2; race < 310; ++race) {
        const auto it = ownDraws.find(race);
        const int own = it == ownDraws.end() ? 0 : it->second;
        EXPECT_EQ(drawsOf(7, race, &look), own) << race;
        // The five draws for the missing look come on top of the row's own. Race 119 therefore
        // takes 8 with a look record and 5 + 8 = 13 without.
        EXPECT_EQ(drawsOf(7, race, nullptr), 5 + own) << race;
        EXPECT_EQ(raceRowDraws(race), own) << race;
    }
}

TEST(RaceAppearance, RandomLookUsesTheFiveDraws)
{
    zarn::srand(1234);
    // The initializers of one declaration run from left to right, so the names match the draw
    // order. Passing the rand calls directly as arguments would not guarantee that order.
    const int first = zarn::rand(), second = zarn::rand(), third = zarn::rand(), fourth = zarn::rand();
    // Seeding again lets the call below see the same numbers that were just read.
    zarn::srand(1234);
    const Appearance a = looksOf(2);
    // The colour takes the draws in reverse: the first draw fills the last component.
    EXPECT_EQ(a.color, RgbColor(third % 256, second % 256, first % 256));
    // The two remainders cannot be merged. A fourth draw of 250 gives 50, then 2, so model 1455,
    // while 250 % 6 would give 4.
    EXPECT_EQ(a.partModels[kModelHead], 1453 + (fourth % 100) % 6);
}

TEST(RaceAppearance, LookRecordPicksRaceAndParts)
{
    LookRecord look;
    look.raceChoice = 3;
    look.gender = 1;
    look.face = 7;
    look.haircut = 9;
    look.hairColor = RgbColor(1, 2, 3);
    // The starting race must be a variable because the call writes the chosen race back. Choice 3
    // with gender 1 turns 44 into 11 + 1 = 12.
    int32_t race = 44;
    Appearance a;
    setAppearanceForType(race, a, &look, false);
    EXPECT_EQ(race, 12);
    EXPECT_EQ(a.partModels, (std::array<int16_t, 8>{1517, 1534, 420, 615, 0, -1, -1, -1}));
    EXPECT_EQ(a.color, RgbColor(1, 2, 3));
    EXPECT_EQ(a.partScales[kScaleHead], 0.8f);
    EXPECT_EQ(a.partOffsets[kOffsetHead], (Vec3f{0, 1.5f, 4}));

    // Every choice and gender reaches its race.
    const int32_t male[8] = {2, 0, 9, 11, 4, 7, 15, 13};
    // Only the lowest bit of the gender counts, which is why 2 and 3 are tried too: choice 4 with
    // gender 3 gives 4 + 1 = 5.
    for (int choice = 0; choice < 8; ++choice)
        for (uint8_t gender : {0, 1, 2, 3}) {
            LookRecord l;
            l.raceChoice = choice;
            l.gender = gender;
            // No choice leads to race 100, so a race left unchanged would fail the comparison.
            int32_t r = 100;
            Appearance x;
            setAppearanceForType(r, x, &l, false);
            EXPECT_EQ(r, male[choice] + (gender & 1));
        }

    // A choice outside 0 … 7 keeps the race and applies its row.
    look.raceChoice = 9;
    race = 19;
    Appearance collie;
    setAppearanceForType(race, collie, &look, false);
    EXPECT_EQ(race, 19);
    EXPECT_EQ(collie.partModels[kModelHead], 503);

    // Frogmen keep white whatever the hair colour.
    look.raceChoice = 7;
    look.gender = 0;
    race = 0;
    Appearance frog;
    // The look still carries the hair colour 1, 2, 3 and the appearance starts at 9, 9, 9, so
    // white can come from neither of them.
    frog.color = RgbColor(9, 9, 9);
    setAppearanceForType(race, frog, &look, false);
    EXPECT_EQ(frog.color, RgbColor(255, 255, 255));
}

TEST(RaceAppearance, HumanHandFollowsTheFace)
{
    // Twelve faces run through the six heads twice. Faces 4 and 10 both give head 1457 and hand
    // 614, which shows that larger face numbers wrap around.
    for (int face = 0; face < 12; ++face) {
        LookRecord look;
        look.raceChoice = 0;
        look.face = face;
        const Appearance a = looksOf(0, &look);
        EXPECT_EQ(a.partModels[kModelHand], face % 6 >= 3 ? 614 : 613) << face;
        EXPECT_EQ(a.partModels[kModelHead], 1453 + face % 6);
    }
}

TEST(RaceAppearance, RacesWithoutARowGetOnlyTheSize)
{
    // The five look draws are still taken for these races, as the draw count test shows, but
    // nothing of them may appear in the result.
    for (int32_t race : {306, -5, 1000}) {
        Appearance a = looksOf(race);
        EXPECT_EQ(a.scale, (Vec3f{0.96f, 0.96f, 2.16f}));
        // Putting the default size back lets one comparison cover all the other fields.
        a.scale = Appearance{}.scale;
        EXPECT_TRUE(appearanceEquals(a, Appearance{})) << race;
    }
}

TEST(RaceAppearance, SizeSteps)
{
    struct Case { int32_t race; uint32_t flags; Vec3f scale; };
    // Flag 0x200 multiplies the size by 1.5, and 0x20200 by 2.25 in all. Flag 0x40000 multiplies
    // by 7, and race 108 gets it from its own row. Width stops at 8 and the other axes shrink in
    // proportion: race 2 with 0x40200 would be 10.08 wide and 22.68 high, so its height becomes
    // 22.68 * 8 / 10.08 = 18.
    const std::vector<Case> cases = {
        {2, 0, {0.96f, 0.96f, 2.16f}},
        {2, 0x200, {1.44f, 1.44f, 3.24f}},
        {2, 0x20200, {2.16f, 2.16f, 4.86f}},
        {108, 0, {5.6f, 5.6f, 12.6f}},
        {108, 0x200, {8.0f, 8.0f, 18.0f}},
        {2, 0x40000, {6.72f, 6.72f, 15.12f}},
        {2, 0x40200, {8.0f, 8.0f, 18.0f}},
    };
    for (const Case& c : cases) {
        const Appearance a = looksOf(c.race, nullptr, c.flags);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(a.scale[i], c.scale[i]) << c.race << " flags " << c.flags << " axis " << i;
    }
    // Race 119 makes eight draws of its own, yet the width limit brings it to one size for each of
    // these seeds. The height stays 1.12 times the width.
    for (uint32_t seed : {1u, 2u, 99u, 12345u}) {
        zarn::srand(seed);
        const Appearance saurian = looksOf(119);
        EXPECT_FLOAT_EQ(saurian.scale[0], 8.0f);
        EXPECT_FLOAT_EQ(saurian.scale[1], 8.0f);
        EXPECT_FLOAT_EQ(saurian.scale[2], 8.96f);
    }
}

// A seed whose first draw is `value`.
uint32_t seedDrawing(int value)
{
    // The search has no upper bound, so value must be a number that rand can return. It leaves the
    // generator one draw past the seed, and callers therefore seed again with the result.
    for (uint32_t seed = 0;; ++seed) {
        zarn::srand(seed);
        if (zarn::rand() == value)
            return seed;
    }
}

TEST(RaceAppearance, DrawnSizes)
{
    LookRecord keep;
    // A choice of -1 keeps the race and avoids the five look draws, so the first number drawn is
    // the row's own.
    keep.raceChoice = -1;
    struct Case { int32_t race; int draw; Vec3f scale; };
    // Draws 0 and 32767 are the two ends of the range. Race 159 goes from 6 to 7 wide with a
    // height of 1.12 times that, while race 145 grows equally on all axes.
    const std::vector<Case> cases = {
        {159, 32767, {7, 7, 7.84f}},
        {159, 0, {6, 6, 6.72f}},
        {161, 32767, {4.5f, 4.5f, 5.04f}},
        {145, 0, {0.96f, 0.96f, 0.96f}},
        {145, 32767, {1.36f, 1.36f, 1.36f}},
        {146, 32767, {1.36f, 1.36f, 1.36f}},
    };
    for (const Case& c : cases) {
        zarn::srand(seedDrawing(c.draw));
        const Appearance a = looksOf(c.race, &keep);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(a.scale[i], c.scale[i]) << c.race << " draw " << c.draw;
    }
}

TEST(RaceAppearance, OwnColoursAreDrawnEvenWithALook)
{
    LookRecord look;
    look.raceChoice = -1;
    look.hairColor = RgbColor(1, 2, 3);
    // These two rows use their first three draws for the colour, last component first, and the
    // hair colour 1, 2, 3 must not show.
    for (int32_t race : {6, 46}) {
        zarn::srand(77);
        const int first = zarn::rand(), second = zarn::rand(), third = zarn::rand();
        zarn::srand(77);
        const Appearance a = looksOf(race, &look);
        EXPECT_EQ(a.color, RgbColor(third % 256, second % 256, first % 256)) << race;
    }
}

TEST(RaceAppearance, DrawnModels)
{
    LookRecord keep;
    keep.raceChoice = -1;
    // Six values cover every remainder of 2, 3 and 6. For v = 4 the models are 281 and 289 for
    // race 83, 387 and 390 for race 58, 2793 for race 124 and 2812 for race 233.
    for (int v = 0; v < 6; ++v) {
        zarn::srand(seedDrawing(v));
        const Appearance nomad = looksOf(83, &keep);
        EXPECT_EQ(nomad.partModels[kModelHead], 280 + v % 3);
        EXPECT_EQ(nomad.partModels[kModelHand], v % 3 == 0 ? 288 : 289);
        // Each call moves the generator on, so it is seeded again before the next race.
        zarn::srand(seedDrawing(v));
        const Appearance parrot = looksOf(58, &keep);
        EXPECT_EQ(parrot.partModels[kModelBody], v % 2 == 0 ? 387 : 383);
        EXPECT_EQ(parrot.partModels[kModelWings], v % 2 == 0 ? 390 : 386);
        zarn::srand(seedDrawing(v));
        EXPECT_EQ(looksOf(124, &keep).partModels[kModelBody], v % 2 == 0 ? 2793 : 2792);
        zarn::srand(seedDrawing(v));
        EXPECT_EQ(looksOf(233, &keep).partModels[kModelBody], 2808 + v % 6);
    }
}

TEST(RaceAppearance, RowsOnlyAddFlags)
{
    // Each group pairs a flag value with the races whose rows add exactly that value. A race may
    // stand in one group only, since a later entry would replace the earlier one below.
    const std::vector<std::pair<uint32_t, std::vector<int32_t>>> groups = {
        {0x1, {279}},
        {0x2, {259}},
        {0x10, {86}},
        {0x20, {24, 43, 45, 48, 49, 51, 52, 68, 76, 77, 78, 79, 80, 81, 83, 84, 95, 140, 141, 142, 148, 149, 175, 176, 177, 178, 179, 180, 191, 202, 203, 216, 227, 228, 230, 232, 233, 238, 239, 240, 241, 252, 255, 256, 292, 296, 298, 299, 304, 305}},
        {0x28, {47, 50, 63, 64, 65, 66, 67, 69, 70, 87, 88, 89, 90, 91, 93, 94, 96, 106, 107, 117, 156, 160, 162, 172, 192, 193, 210, 226, 263}},
        {0x29, {37, 38, 39, 40, 104, 105}},
        {0x2a, {42, 92}},
        {0x30, {35, 36, 71, 72, 73, 211, 287, 288, 290}},
        {0x31, {19, 20, 21, 22, 23, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 74, 75, 98, 99, 100, 102, 103, 157, 158, 159, 161, 163, 164, 168, 169, 170, 171, 173, 174, 200, 201, 209, 213, 215, 217, 218, 219, 220, 224, 229, 277, 293, 294, 295}},
        {0x32, {53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 151, 225, 291}},
        {0x33, {101}},
        {0x131, {145, 146, 147, 150, 153, 154, 155}},
        {0x400, {214, 246, 264, 265, 266, 267, 268}},
        {0x402, {97}},
        {0x420, {165, 199}},
        {0x422, {167}},
        {0x428, {17, 85}},
        {0x42b, {41}},
        {0x431, {166, 270}},
        {0x531, {152}},
        {0x10000, {137}},
        {0x10002, {285}},
        {0x10020, {275}},
        {0x20000, {260, 261}},
        {0x20020, {46, 82, 208}},
        {0x20428, {269}},
        {0x40020, {108, 110, 114, 115}},
        {0x40028, {111, 112, 113}},
        {0x4002c, {118}},
        {0x40031, {116, 119}},
        {0x40420, {109}},
        {0x100000, {250}},
        {0x100020, {253}},
        {0x10042b, {276}},
        {0x200000, {234, 235}},
        {0x1000000, {244, 245, 251, 273}},
        {0x1040028, {262}},
        {0x2000000, {187, 188, 282, 283, 284}},
        {0x2010030, {303}},
    };
    std::map<int32_t, uint32_t> expected;
    for (const auto& [bits, races] : groups)
        for (int32_t r : races)
            expected[r] = bits;
    // No seed is set here because the flags may not depend on the draws. A race missing from the
    // table must add nothing.
    for (int32_t race = 0; race < kRaceCount; ++race) {
        const uint32_t bits = expected.count(race) ? expected[race] : 0u;
        EXPECT_EQ(looksOf(race).flags, bits) << race << " " << raceRowName(race);
        // No row sets the top bit, so passing it in shows that the row's flags are joined to the
        // existing ones instead of replacing them.
        EXPECT_EQ(looksOf(race, nullptr, 0x80000000u).flags, bits | 0x80000000u) << race;
    }
}

TEST(RaceAppearance, TeamBitOnlyOnTheListedRows)
{
    const std::set<int32_t> teamRows = {
        19, 20, 22, 23, 25, 26, 27, 30, 31, 32, 33, 34, 35, 36, 50, 55, 56, 57, 58, 68, 74, 87, 89,
        92, 93, 95, 98, 99, 100, 106, 145, 146, 147, 150, 151, 156, 157, 158, 159, 169, 170, 171,
        172, 174, 200, 201, 209, 210, 215, 217, 224, 263, 277,
    };
    // A set drops repeated numbers, so a duplicate or a lost entry changes this count.
    EXPECT_EQ(teamRows.size(), 53u);
    for (int32_t race = 0; race < kRaceCount; ++race) {
        // Comparing two calls that differ only in the team switch shows that it touches no bit but
        // 0x8000.
        const uint32_t without = looksOf(race, nullptr, 0, false).flags;
        const uint32_t with = looksOf(race, nullptr, 0, true).flags;
        EXPECT_EQ(with, teamRows.count(race) ? (without | 0x8000u) : without) << race;
    }
    // The loop only compares calls with each other, so one full value is pinned as well: 0x31 from
    // the row plus 0x8000.
    EXPECT_EQ(looksOf(19, nullptr, 0, true).flags, 0x8031u);
}

TEST(RaceAppearance, EveryModelIsACatalogueSlotOrNone)
{
    // Some models and sizes are drawn, so several seeds are tried for each race.
    for (uint32_t seed = 0; seed < 20; ++seed)
        for (int32_t race = 0; race < kRaceCount; ++race) {
            zarn::srand(seed);
            const Appearance a = looksOf(race);
            for (int16_t m : a.partModels)
                EXPECT_TRUE(m == -1 || (m >= 0 && m < kModelSlotCount)) << race << " model " << m;
            EXPECT_GT(a.scale[0], 0.0f) << race;
            EXPECT_LE(a.scale[0], 8.0f) << race;
        }
}

TEST(RaceAppearance, RowsGivenInFull)
{
    // Collie, Hornet, Troll and the wood chest as the part they name.
    const Appearance collie = looksOf(19);
    // The whole array is compared, so the -1 entries count too: a model put into a slot that
    // should stay empty fails the test.
    EXPECT_EQ(collie.partModels, (std::array<int16_t, 8>{503, -1, 504, 505, 502, 506, -1, -1}));
    EXPECT_EQ(collie.scale, (Vec3f{0.8f, 0.8f, 1}));
    EXPECT_EQ(collie.partAngles[kAngleTail], -30.0f);
    EXPECT_EQ(collie.partOffsets[kOffsetFoot], (Vec3f{3, -4, -1}));
    const Appearance hornet = looksOf(53);
    EXPECT_EQ(hornet.partModels, (std::array<int16_t, 8>{348, -1, -1, 349, 347, -1, -1, 350}));
    EXPECT_EQ(hornet.partAngles, (std::array<float, 7>{-45, 0, 0, 0, 30, 45, 0}));
    const Appearance troll = looksOf(108);
    EXPECT_EQ(troll.partModels, (std::array<int16_t, 8>{45, -1, 48, 49, 46, -1, 47, -1}));
    EXPECT_EQ(troll.partScales, (std::array<float, 9>{0.6f, 1, 1, 0.75f, 0.9f, 0.95f, 0.8f, 1.2f, 1}));
    const Appearance chest = looksOf(181);
    EXPECT_EQ(chest.partModels[kModelHead], 3419);
    EXPECT_EQ(chest.partOffsets[kOffsetBody], (Vec3f{0, 0, -1.75f}));
    const Appearance runestone = looksOf(266);
    // No look is passed, so a random colour is drawn first, and the row's fixed colour has to win
    // over it.
    EXPECT_EQ(runestone.color, RgbColor(20, 200, 255));
    EXPECT_EQ(runestone.partModels[kModelHair], 3579);
}

TEST(RaceAppearance, ModelsOfRowsGivenInFull)
{
    LookRecord look;
    // Keeping the race and giving a fixed face and haircut takes the random look out of play, so
    // the arrays can be exact.
    look.raceChoice = -1;
    look.face = 1;
    look.haircut = 2;
    using Models = std::array<int16_t, 8>;
    struct Case { int32_t race; Models models; };
    const std::vector<Case> cases = {
        {17, {446, 447, 448, 450, 449, -1, -1, -1}},
        {18, {22, -1, 613, 615, 0, -1, -1, -1}},
        {44, {21, -1, 613, 615, 0, -1, -1, -1}},
        {55, {372, -1, -1, 373, 371, -1, -1, 374}},
        {96, {344, -1, 346, 345, 343, -1, -1, -1}},
        {97, {2903, 2904, 2905, 615, 1695, -1, -1, 394}},
        {101, {609, -1, 610, 610, 608, 612, -1, 611}},
        {120, {-1, -1, -1, -1, 2786, -1, -1, -1}},
        {148, {1557, 1561, 1563, -1, 1562, -1, -1, -1}},
        {165, {452, 455, 456, 458, 457, -1, -1, -1}},
        {236, {1572, 1576, 613, 615, 1, -1, -1, -1}},
        {257, {19, -1, 613, 615, 1, -1, -1, -1}},
        {258, {21, -1, 613, 615, 2, -1, -1, -1}},
        {261, {1521, 1535, 1522, 615, 0, -1, -1, -1}},
        {264, {3580, 3579, -1, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(looksOf(c.race, &look).partModels, c.models) << c.race;

    // Race 46 draws its colour, so only fields that do not depend on the generator are compared.
    const Appearance ogre = looksOf(46, &look);
    EXPECT_EQ(ogre.partModels, (Models{81, -1, 83, 84, 82, -1, -1, -1}));
    EXPECT_EQ(ogre.partOffsets[kOffsetHand], (Vec3f{7.5f, 0, 3}));
    EXPECT_EQ(ogre.partScales[kScaleHead], 0.61f);
    const Appearance vampire = looksOf(97, &look);
    EXPECT_EQ(vampire.partScales[kScaleWings], 2.0f);
    EXPECT_EQ(vampire.partAngles[kAngleWings], 60.0f);
    const Appearance skeleton = looksOf(17, &look);
    EXPECT_EQ(skeleton.partAngles[kAngleHandY], -90.0f);
    EXPECT_EQ(skeleton.partOffsets[kOffsetHand], (Vec3f{5, 3, 0}));
    EXPECT_EQ(looksOf(257, &look).color, RgbColor(1, 1, 1));
}

TEST(RaceAppearance, UnnamedFieldsKeepTheirValues)
{
    // The appearance is not cleared before a row is applied. A caller that reuses one keeps old
    // values in each field the new row does not name.
    Appearance a;
    a.partModels[kModelArm] = 42;
    a.partScales[kScaleWings] = 3.0f;
    a.appearanceByte0 = 5;
    int32_t race = 120; // the bush names only body, size and body offset
    setAppearanceForType(race, a, nullptr, false);
    EXPECT_EQ(a.partModels[kModelArm], 42);
    EXPECT_EQ(a.partScales[kScaleWings], 3.0f);
    EXPECT_EQ(a.appearanceByte0, 5);
    EXPECT_EQ(a.partModels[kModelBody], 2786);
}

TEST(RaceAppearance, CreatureUsesItsOwnRaceAndLook)
{
    Creature c(1);
    c.entity.race = 44;
    c.setAppearanceForType(nullptr, false);
    EXPECT_EQ(c.entity.appearance.partModels[kModelHead], 21);
    c.player = std::make_unique<PlayerRecord>();
    c.player->look.raceChoice = 2;
    // The appearance is reset by hand because applying a race would leave values from the previous
    // one.
    c.entity.appearance = Appearance{};
    c.setAppearanceForType(c.player.get(), false);
    // The race picked by the look is written back into the creature: choice 2 replaces 44 with 9.
    EXPECT_EQ(c.entity.race, 9);
}

} // namespace
} // namespace zarn
