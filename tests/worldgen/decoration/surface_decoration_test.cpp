/*
 * Tests surface decoration, the choice of site dwellers and the small predicates that generation
 * relies on. The decoration tests lay one block over each column of a zone, run decorateSurface
 * and inspect the zone's two decoration lists. The dweller tests replay the expected draws by
 * hand, reseed, call pickSiteDweller and compare both the creature and the generator's state, so
 * one draw too many or too few fails. Random numbers come from one shared generator, so a test
 * that depends on them has to seed it first. The headroom tests compare hasHeadroom with single
 * blocks and with a slow direct search.
 */
#include <gtest/gtest.h>

#include "tests/worldgen/fixtures/flat_zone.h"
#include "core/random/crt_random.h"
#include "lands/creature_kind_pools.h"
#include "lands/zone_creature.h"
#include "speech/realm_attributes.h"
#include "worldgen/decoration/generation_predicates.h"
#include "worldgen/decoration/site_dwellers.h"

namespace zarn {
namespace {

// Every column one block of the given type at height z, with the climate of
// the shared world's column cached as the column pass would.
std::unique_ptr<Zone> surfaceZone(int32_t zx, int32_t zy, int32_t z, uint8_t type, uint8_t flags)
{
    auto zone = std::make_unique<Zone>(&testing::sharedWorld(), zx, zy);
    // Columns are addressed in world blocks, 64 to a zone, so zone -1 runs from -64 to -1.
    for (int32_t x = 64 * zx; x < 64 * zx + 64; ++x)
        for (int32_t y = 64 * zy; y < 64 * zy + 64; ++y) {
            Field& f = *zone->columnAt(x, y);
            f.temperature = 0.5f;
            f.humidity = 0.4f;
            zone->setBlock(x, y, z, Block(90, 140, 60, type, flags, 0));
        }
    return zone;
}

size_t decorationsOf(int32_t zx, int32_t zy, int32_t z, uint8_t type, uint8_t flags = 0)
{
    auto zone = surfaceZone(zx, zy, z, type, flags);
    // Seeding on each call keeps the count independent of the cases that ran before.
    zarn::srand(1234);
    zone->decorateSurface();
    return zone->decorations.size();
}

TEST(SurfaceDecoration, RockAndShallowGroundStayBare)
{
    struct Case {
        int32_t z;
        uint8_t type, flags;
        bool bare;
    } cases[] = {
        {10, BlockType::surface, 0, false},
        {10, BlockType::rock, 0, true},      // type 6 is never decorated
        {-1, BlockType::surface, 0, true},   // −5 … 0 without dry gets nothing
        {-6, BlockType::surface, 0, true},
        {-2, BlockType::surface, BlockFlag::dry, false},
        {-9, BlockType::surface, 0, false},  // deep water bottoms grow plants
        {10, BlockType::surface, BlockFlag::notStandable, true},
    };
    for (const Case& c : cases) {
        // A few zones, so the coarse noise gate opens somewhere.
        size_t n = 0;
        for (int32_t zx = 0; zx < 3; ++zx)
            n += decorationsOf(zx, 2, c.z, c.type, c.flags);
        // The sum is zero only if all three zones stayed empty, so a bare row is checked on each
        // zone, while any other row needs just one decoration among them.
        EXPECT_EQ(n == 0, c.bare) << "z " << c.z << " type " << int(c.type) << " flags "
                                   << int(c.flags);
    }
}

TEST(SurfaceDecoration, LavaGlowsSitOnTheSixteenBlockLattice)
{
    // Zone -1 brings in negative coordinates, where a wrong rounding of the lattice would show.
    for (int32_t zx : {-1, 0}) {
        auto zone = surfaceZone(zx, -1, 3, BlockType::lava, 0);
        zarn::srand(99);
        zone->decorateSurface();
        ASSERT_FALSE(zone->decorations.empty());
        // A zone is 64 blocks wide, so a 16-block lattice has 4 × 4 = 16 points in it.
        EXPECT_LE(zone->decorations.size(), 16u);
        for (const ZoneDecoration& d : zone->decorations) {
            EXPECT_EQ(d.kind, 76);
            // Positions count 65536 units to a block and the glow sits at the block's centre, half
            // a block in. Taking the half off first matters below zero: block -16 gives exactly
            // -16, whereas dividing -15.5 blocks would truncate to -15 and miss the lattice.
            EXPECT_EQ(((d.position.x - 32768) / 65536) % 16, 0);
            EXPECT_EQ(((d.position.y - 32768) / 65536) % 16, 0);
            EXPECT_FLOAT_EQ(d.colour.y, 0.5f * d.colour.x);
            EXPECT_EQ(d.size, 0.0f);
        }
        EXPECT_EQ(zone->lightDecorations.size(), zone->decorations.size());
    }
}

TEST(SurfaceDecoration, EarlierDecorationsJoinTheLightList)
{
    // Rock gets no decorations of its own, so whatever reaches the light list comes from the two
    // entries added by hand.
    auto zone = surfaceZone(0, 0, 10, BlockType::rock, 0);
    ZoneDecoration glow;
    glow.kind = 76;
    glow.flags = 1;
    ZoneDecoration fruit;
    fruit.kind = 78;
    zone->decorations = {glow, fruit};
    zone->decorateSurface();
    ASSERT_EQ(zone->lightDecorations.size(), 1u);
    EXPECT_EQ(zone->lightDecorations[0].kind, 76);
}

// Returns the lowest seed from 1 upward with the wanted hostility. The search has no upper limit,
// so it relies on such a realm existing.
int32_t realmWhere(bool hostile)
{
    for (int32_t seed = 1;; ++seed)
        if (realmIsHostile(seed) == hostile)
            return seed;
}

TEST(SiteDwellers, PeacefulRealmsDrawOnceFromTheList)
{
    const int32_t realm = realmWhere(false);
    const int32_t sewers[] = {75, 37, 96, 17, 173, 51, 229, 73};
    for (uint32_t seed = 1; seed < 20; ++seed) {
        // The list pick, then the variant pick.
        zarn::srand(seed);
        // The order of the list is part of the check: a draw of 10 takes index 2, which is kind
        // 96.
        const int r = zarn::rand();
        const int32_t race = pickCreatureVariant(sewers[r % 8]);
        // The state is read after the variant pick so that it covers the draws of both steps.
        const uint32_t after = zarn::randState();
        zarn::srand(seed);
        ZoneCreature c;
        pickSiteDweller(41, realm, c);
        EXPECT_EQ(zarn::randState(), after);
        EXPECT_EQ(c.race, race);
        EXPECT_EQ(c.realmSeed, 0);
    }
}

TEST(SiteDwellers, HostileRealmsSendTheirPeopleOneTimeInEight)
{
    const int32_t realm = realmWhere(true);
    const int32_t vault[] = {85, 225, 226, 227, 73, 229, 82, 174, 199};
    int people = 0;
    for (uint32_t seed = 1; seed < 200; ++seed) {
        zarn::srand(seed);
        const int first = zarn::rand();
        // The second draw is made before the branch, so both outcomes use it: either to choose
        // among the realm's people or as an index into the list. With 17 and 20 the first is no
        // multiple of 8, and 20 % 9 = 2 picks kind 226.
        const int second = zarn::rand();
        const int32_t race = pickCreatureVariant(first % 8 == 0 ? realmPeopleKind(realm, second)
                                                               : vault[second % 9]);
        const uint32_t after = zarn::randState();
        zarn::srand(seed);
        ZoneCreature c;
        pickSiteDweller(47, realm, c);
        EXPECT_EQ(zarn::randState(), after);
        EXPECT_EQ(c.race, race);
        if (first % 8 == 0) {
            ++people;
            EXPECT_EQ(c.faction, realmFactionKind(realm));
            EXPECT_EQ(c.realmSeed, realm);
            // The appearance bit is the inverse of the realm's flag bit: it is set when
            // realmFlagBit gives 0.
            EXPECT_EQ((c.appearance.flags & 0x100000u) != 0, realmFlagBit(realm) == 0);
        } else {
            EXPECT_EQ(c.realmSeed, 0);
        }
    }
    // Without this the checks on the realm's own people could pass by not being reached at all.
    EXPECT_GT(people, 0);
}

TEST(GenerationPredicates, EdgesOfTheSmallTests)
{
    // The result stays in 0 to 15 even for negative input, where the % operator would give -1: -33
    // is -3 × 16 + 15.
    EXPECT_EQ(positiveModulo(-1, 16), 15);
    EXPECT_EQ(positiveModulo(16, 16), 0);
    EXPECT_EQ(positiveModulo(-33, 16), 15);
    // The square reaches zone (1, 1) when x + r equals its first column and
    // when x − r equals its last.
    EXPECT_FALSE(squareMissesZone(60, 100, 4, 1, 1));
    // Zone 1 covers columns 64 to 127. 59 + 4 = 63 stops one short of it, and below, 131 - 4 = 127
    // still touches while 132 - 4 = 128 does not.
    EXPECT_TRUE(squareMissesZone(59, 100, 4, 1, 1));
    EXPECT_FALSE(squareMissesZone(131, 100, 4, 1, 1));
    EXPECT_TRUE(squareMissesZone(132, 100, 4, 1, 1));
    EXPECT_TRUE(isOpenBlock(waterBlock, false, true, true));
    const Block object(0, 0, 0, 0, BlockFlag::objectBlock | BlockFlag::passableObject, 0);
    // Of these three calls the passable object is closed only where the last two arguments are
    // both true; clearing either one opens it.
    EXPECT_TRUE(isOpenBlock(object, false, true, false));
    EXPECT_FALSE(isOpenBlock(object, false, true, true));
    EXPECT_TRUE(isOpenBlock(object, false, false, true));
    EXPECT_FALSE(isSpawnGround(Block(1, 1, 1, 3, 0, 0)));
    EXPECT_TRUE(isSpawnGround(Block(1, 1, 1, 4, 0, 0)));
    // Segment ends are in blocks and the point in 1/65536 blocks. The point (-3, 4) lies before
    // the start, so the distance is taken to the end point: 9 + 16 = 25, not the 16 of the endless
    // line.
    EXPECT_FLOAT_EQ(segmentDistanceSquared({0, 0}, {10, 0}, -3 * 65536, 4 * 65536), 25.0f);
    EXPECT_FLOAT_EQ(segmentDistanceSquared({0, 0}, {10, 0}, 5 * 65536, 2 * 65536), 4.0f);
    // Unlike the distance, the parameter is not clamped to the segment: 15 / 10 gives 1.5.
    EXPECT_FLOAT_EQ(segmentParameter({0, 0}, {10, 0}, 15 * 65536, 0), 1.5f);
    for (int type = 0; type < 40; ++type) {
        Item item;
        item.type = static_cast<uint8_t>(type);
        const bool expected = (type >= 2 && type <= 9) || type == 15 || type == 22 || type == 24
            || type == 26 || type == 30;
        EXPECT_EQ(Item::belongsToLand(item), expected) << type;
    }
}

TEST(GenerationPredicates, HeadroomRingsStartHigherByTheirDistance)
{
    struct Case {
        int32_t dx, dz;
        bool free;
    } cases[] = {{0, 0, false}, {0, 7, false}, {0, 8, true},  {1, 0, true},
                 {1, 1, false}, {2, 1, true},  {2, 2, false}, {-2, 7, false}};
    for (const Case& c : cases) {
        // A fresh zone for each case leaves the one rock as the only block above the ground at 5,
        // so it alone decides the answer.
        auto zone = testing::makeFlatZone(0, 0, 5);
        zone->setBlock(20 + c.dx, 20, 10 + c.dz, Block(1, 1, 1, BlockType::rock, 0, 0));
        EXPECT_EQ(zone->hasHeadroom(20, 20, 10, 1), c.free) << c.dx << " " << c.dz;
    }
}

// The headroom answer is the one a block-by-block look gives: random
// columns of rock, water, dry and wet empty blocks around height 0, asked at
// heights below, inside and above them, next to the zone's edge (beyond it
// all is solid) and inside, with both ring steps.
TEST(GenerationPredicates, HeadroomMatchesABlockByBlockLook)
{
    auto zone = testing::makeFlatZone(0, 0, 5);
    zarn::srand(77);
    const uint8_t types[] = {BlockType::empty, BlockType::water, BlockType::rock, 4};
    for (int32_t x = 0; x < 12; ++x)
        for (int32_t y = 0; y < 12; ++y)
            for (int n = zarn::rand() % 6; n > 0; --n) {
                const uint8_t type = types[zarn::rand() % 4];
                const uint8_t flags = zarn::rand() % 2 ? BlockFlag::dry : 0;
                zone->setBlock(x, y, zarn::rand() % 30 - 12, Block(1, 1, 1, type, flags, 0));
            }
    auto lookBlockByBlock = [&](int32_t x, int32_t y, int32_t z, int32_t step) {
        for (int32_t dx = -2; dx <= 2; ++dx)
            for (int32_t dy = -2; dy <= 2; ++dy) {
                // The ring number is the larger of the two offsets divided by the step: with step
                // 2, distance 1 still counts as ring 0 and distance 2 as ring 1.
                const int32_t k = std::max(std::abs(dx), std::abs(dy)) / step;
                // Rings go no higher than 2 here, so the search ends at z + 7 for each column and
                // only its start rises with the ring.
                for (int32_t h = z + k; h <= z + std::max(7, k + 2); ++h)
                    if (zone->getBlock(x + dx, y + dy, h).isFilled())
                        return false;
            }
        return true;
    };
    int freeCount = 0, asked = 0;
    for (int32_t x = 0; x < 12; ++x)
        for (int32_t y = 0; y < 12; ++y)
            for (int32_t z = -20; z <= 25; ++z)
                for (int32_t step : {1, 2}) {
                    const bool expected = lookBlockByBlock(x, y, z, step);
                    ASSERT_EQ(zone->hasHeadroom(x, y, z, step), expected) << x << " " << y << " " << z;
                    freeCount += expected;
                    ++asked;
                }
    // Both answers occur often.
    EXPECT_GT(freeCount, asked / 10);
    // The loops ask 12 × 12 × 46 × 2 = 13248 times, so the free answers must number between 1325
    // and 11922. A hasHeadroom that gave one constant answer could not pass unnoticed.
    EXPECT_LT(freeCount, asked * 9 / 10);
}

} // namespace
} // namespace zarn
