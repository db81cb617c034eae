/*
 * Exercises a zone's own operations: reading and writing blocks in columns, owning creatures,
 * handing out spawn positions, and placing, indexing and marking objects. Most tests build a zone
 * without a world, fill its columns or lists by hand, make a call and compare the stored state. A
 * column keeps its blocks from baseHeight upwards, so a block's index is its height minus the
 * base. Tests that draw random numbers seed the thread's generator first, because its state
 * carries over from whatever ran before.
 */
#include "world/zone.h"

#include <functional>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "core/random/crt_random.h"
#include "core/random/simplex_noise.h"
#include "core/records/render_attachments.h"
#include "world/world.h"
#include "worldgen/cells/block_sample.h"

using namespace zarn;

namespace {

// One block in the fixed-point steps used for positions.
constexpr int64_t unit = 65536;

const Block grass{10, 200, 10, BlockType::surface, 0, 0};
const Block rock{100, 100, 100, BlockType::rock, 0, 0};

// A zone whose columns all hold solid ground from `base` up to `top`
// (inclusive).
void fillGround(Zone& zone, int32_t base, int32_t top)
{
    for (int32_t x = 0; x < Zone::size; ++x)
        for (int32_t y = 0; y < Zone::size; ++y) {
            // columnAt takes world coordinates, hence the zone's origin is added to x and y.
            Field& f = *zone.columnAt(zone.zoneX * 64 + x, zone.zoneY * 64 + y);
            f.baseHeight = base;
            // Both ends count: -10 to 4 makes 15 blocks. Whatever the column held before is
            // replaced.
            f.blocks.assign(static_cast<size_t>(top - base + 1), rock);
        }
}

ZoneObject objectAt(uint32_t kind, int32_t bx, int32_t by, int32_t bz)
{
    ZoneObject o;
    o.kind = kind;
    // Centred on the block in x and y, but resting on its lower face in z.
    o.position = WorldPosition{bx * unit + unit / 2, by * unit + unit / 2, bz * unit};
    return o;
}

// Counts destructions through a counter owned by the test, which can still be read once the
// creature is gone. The destructor overrides a virtual one, so it also runs when the zone deletes
// the creature as a ZoneCreature.
struct CountingCreature : ZoneCreature {
    explicit CountingCreature(int* destroyed) : destroyed(destroyed) {}
    ~CountingCreature() override { ++*destroyed; }
    int* destroyed;
};

} // namespace

TEST(Zone, NewZoneState)
{
    // Headless, whatever a test run before this one installed.
    const RenderAttachments saved = renderAttachments();
    renderAttachments() = {};
    Zone zone(nullptr, 3, -2);
    // Put back as soon as the zone is built, so later tests find the attachments that were
    // installed.
    renderAttachments() = saved;
    EXPECT_EQ(zone.fields.size(), 4096u);
    EXPECT_EQ(zone.needsHostData, 1);
    EXPECT_EQ(zone.groundItemsChanged, 0);
    EXPECT_EQ(zone.objectsChanged, 0);
    EXPECT_EQ(zone.lastRespawnDay, -1);
    EXPECT_EQ(zone.chunk, nullptr); // headless: no renderer installed
    EXPECT_EQ(zone.columnAt(3 * 64, -2 * 64), &zone.fields[0]);
    // Columns are stored by x first: local (1, 2) is 1 · 64 + 2 = 66. Storing by y first would
    // give 129.
    EXPECT_EQ(zone.columnAt(3 * 64 + 1, -2 * 64 + 2), &zone.fields[66]);
    EXPECT_EQ(zone.columnAt(3 * 64 - 1, -2 * 64), nullptr);
    // Zone row -2 covers y = -128 to -65, so -64 is the first row past its end.
    EXPECT_EQ(zone.columnAt(3 * 64, -64), nullptr);
}

TEST(Zone, GetBlockCases)
{
    Zone zone(nullptr, 0, 0);
    Field& f = *zone.columnAt(5, 5);
    f.baseHeight = -4;
    // These sit at heights -4 to 0. The plain empty block at -3 reads as water because it is not
    // above height 0, while the dry one at -2 reads as stored.
    f.blocks = {rock, Block{}, Block{0, 0, 0, 0, BlockFlag::dry, 0}, rock, grass};
    // Column 6,6 is empty: base 0, top 0.
    struct Case {
        int32_t x, y, z;
        Block expected;
    };
    // Below the base a column is solid and above its top it is air, or water at height 0. Outside
    // the zone everything reads as solid, even at height 100. The extreme heights test the step
    // from height to index: INT32_MAX minus a base of -4 does not fit in 32 bits.
    const Case cases[] = {
        {6, 6, 0, waterBlock},      {6, 6, 1, airBlock},       {6, 6, -1, solidBlock},
        {64, 6, 1, solidBlock},     {-1, 6, 1, solidBlock},    {6, 64, 100, solidBlock},
        {5, 5, -5, solidBlock},     {5, 5, -4, rock},          {5, 5, -3, waterBlock},
        {5, 5, -2, Block{0, 0, 0, 0, BlockFlag::dry, 0}},      {5, 5, 0, grass},
        {5, 5, 1, airBlock},        {5, 5, INT32_MIN, solidBlock}, {5, 5, INT32_MAX, airBlock},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zone.getBlock(c.x, c.y, c.z), c.expected) << c.x << "," << c.y << "," << c.z;
}

TEST(Zone, SetBlockCases)
{
    Zone zone(nullptr, 0, 0);
    Field& f = *zone.columnAt(1, 1);
    f.baseHeight = -5;
    f.blocks.assign(6, rock); // -5 … 0

    // Writing air or a plain empty block above the top must not lengthen the column.
    zone.setBlock(1, 1, 40, airBlock);
    EXPECT_EQ(f.blockCount(), 6);
    zone.setBlock(1, 1, 1, Block{});
    EXPECT_EQ(f.blockCount(), 6);

    // Height -3 is index 2. A plain empty block written at or below height 0 is stored as water,
    // whereas the dry one written next keeps its flag.
    zone.setBlock(1, 1, -3, Block{});
    EXPECT_EQ(f.getBlock(2), waterBlock);
    const Block dryEmpty{0, 0, 0, 0, BlockFlag::dry, 0};
    zone.setBlock(1, 1, -2, dryEmpty);
    EXPECT_EQ(f.getBlock(3), dryEmpty);

    zone.setBlock(1, 1, 3, grass);
    // The column now reaches from -5 to 3, nine blocks, with heights 1 and 2 filled in as empty
    // blocks.
    EXPECT_EQ(f.blockCount(), 9);
    EXPECT_EQ(zone.getBlock(1, 1, 3), grass);
    EXPECT_EQ(zone.getBlock(1, 1, 2), Block{}); // the stored gap, not air

    // An empty column takes the height of its first block as its base.
    zone.setBlock(2, 2, 30, grass);
    EXPECT_EQ(zone.columnAt(2, 2)->baseHeight, 30);
    EXPECT_EQ(zone.columnAt(2, 2)->blockCount(), 1);

    zone.setBlock(64, 1, 0, grass); // outside: ignored
    zone.setBlock(-1, 1, 0, grass);
}

TEST(Zone, SetBlockRefusesHeightsOutsideTheStorableRange)
{
    Zone zone(nullptr, 0, 0);
    Field& f = *zone.columnAt(1, 1);
    f.baseHeight = 10;
    f.blocks.assign(3, rock);
    // A refused write must leave both base and length alone. The two limits themselves are valid,
    // as the writes after the loop show.
    for (int32_t z : {INT32_MIN, lowestBlockHeight - 1, highestBlockHeight + 1, INT32_MAX}) {
        zone.setBlock(1, 1, z, grass);
        EXPECT_EQ(f.baseHeight, 10) << z;
        EXPECT_EQ(f.blockCount(), 3) << z;
    }
    zone.setBlock(1, 1, lowestBlockHeight, grass);
    zone.setBlock(1, 1, highestBlockHeight, grass);
    EXPECT_EQ(f.baseHeight, lowestBlockHeight);
    // The first write moves the base down to the lowest height and the second extends the top to
    // the highest, so the column holds the whole range, both ends included.
    EXPECT_EQ(f.blockCount(), highestBlockHeight - lowestBlockHeight + 1);
    EXPECT_EQ(zone.getBlock(1, 1, highestBlockHeight), grass);
    EXPECT_EQ(zone.getBlock(1, 1, lowestBlockHeight), grass);
}

// A run of filled blocks stores what writing them one at a time stores:
// into an empty column, over and past its top, across a gap above it,
// below its base (the gap filled with subsurface ground) and at the ends
// of the storable range.
TEST(Zone, AColumnRunStoresWhatBlockByBlockWritesStore)
{
    World world;
    world.initialise(77, "test");
    struct Case {
        const char* name;
        // The column starts with count blocks from base upwards, and heights z0 up to but not
        // including z1 are then written. In "over the top" the column holds 3 to 8 and the run
        // covers 5 to 13, so four blocks are replaced and five added.
        int32_t base, count, z0, z1;
    };
    const Case cases[] = {
        {"empty column", 0, 0, 5, 12},
        {"over the top", 3, 6, 5, 14},
        {"across a gap", 3, 2, 9, 13},
        {"below the base", 10, 4, -2, 12},
        {"round height 0", -3, 2, -6, 4},
        {"below the storable range", 0, 3, lowestBlockHeight - 5, lowestBlockHeight + 3},
        {"above the storable range", highestBlockHeight - 4, 2, highestBlockHeight - 2,
         highestBlockHeight + 6},
        {"nothing", 3, 4, 8, 8},
    };
    // Rock, and dry air, which is stored as it is even above the top or at
    // or below height 0.
    auto rockAt = [](int32_t z) {
        // The colour follows the height, so a run stored one block too high or too low would show.
        // Height -2 gives 254.
        return Block(static_cast<uint8_t>(z & 0xff), 7, 9, BlockType::rock, 0, 0);
    };
    auto dryAirAt = [](int32_t z) {
        // Here the last value carries the height, for the same reason.
        return Block(0, 0, 0, BlockType::empty, BlockFlag::dry, static_cast<uint8_t>(z & 0xff));
    };
    // Gives two zones the same starting column, writes one block by block and the other as a run,
    // then compares base, blocks and write count.
    auto expectRunsAsBlocks = [&](const std::function<Block(int32_t)>& blockAt, const char* what) {
        for (const Case& c : cases) {
            Zone byBlock(&world, 0, 0), byRun(&world, 0, 0);
            for (Zone* zone : {&byBlock, &byRun}) {
                Field& f = *zone->columnAt(10, 20);
                f.baseHeight = c.base;
                f.blocks.assign(static_cast<size_t>(c.count), grass);
                // Filling below the base makes subsurface ground from the column's climate values,
                // so both zones need the same ones.
                f.temperature = 0.5f;
                f.humidity = 0.6f;
            }
            for (int32_t z = c.z0; z < c.z1; ++z)
                byBlock.setColumnBlock(*byBlock.columnAt(10, 20), 10, 20, z, blockAt(z));
            byRun.setColumnRun(*byRun.columnAt(10, 20), 10, 20, c.z0, c.z1, blockAt);
            const Field& a = *byBlock.columnAt(10, 20);
            const Field& b = *byRun.columnAt(10, 20);
            EXPECT_EQ(b.baseHeight, a.baseHeight) << what << ", " << c.name;
            EXPECT_EQ(b.blocks, a.blocks) << what << ", " << c.name;
            // A run must count its writes as the single writes do, including where heights are
            // refused or nothing is written.
            EXPECT_EQ(byRun.blockWriteCount, byBlock.blockWriteCount) << what << ", " << c.name;
        }
    };
    expectRunsAsBlocks(rockAt, "rock");
    expectRunsAsBlocks(dryAirAt, "dry air");
    EXPECT_TRUE(Zone::writeStoresAsGiven(dryAirAt(0)));
    // Without the dry flag an empty block may be turned into water or dropped, so what is stored
    // can depend on its height.
    EXPECT_FALSE(Zone::writeStoresAsGiven(Block(0, 0, 0, BlockType::empty, 0, 0)));
}

TEST(Zone, SetBlockBelowTheBaseFillsTheGapWithSubsurfaceGround)
{
    World world;
    world.initialise(77, "test");
    Zone zone(&world, 0, 0);
    Field& f = *zone.columnAt(10, 20);
    f.baseHeight = 5;
    f.blocks.assign(3, grass);
    f.temperature = 0.5f;
    f.humidity = 0.6f;
    f.ridge = 0.2f;

    zone.setBlock(10, 20, 0, rock); // 5 below the base
    EXPECT_EQ(f.baseHeight, 0);
    // The column held 5 to 7. Writing at 0 moves the base there and adds five blocks: the rock and
    // four of filling.
    ASSERT_EQ(f.blockCount(), 8);
    EXPECT_EQ(f.getBlock(0), rock);
    for (int32_t h = 1; h <= 4; ++h) {
        // The filling must be what the world gives for that height with the column's own ridge,
        // temperature and humidity. As the base is now 0, index and height are the same number.
        Block expected = packBlock(world.subsurfaceBlock(10, 20, h, 0.2f, 0.5f, 0.6f, 0, 0, 0));
        EXPECT_EQ(f.getBlock(h), expected) << h;
        EXPECT_EQ(f.getBlock(h).type, BlockType::soil);
    }
    EXPECT_EQ(f.getBlock(5), grass);
}

TEST(Zone, AddCreatureChoosesFreeIdsAndReplacesRecords)
{
    Zone zone(nullptr, 0, 0);
    // An id holds the zone's y from bit 38 and its x from bit 6, both raised by 33554431, and
    // leaves the low six bits to number 64 creatures.
    const int64_t first = ((int64_t{33554431} << 32) | 33554431) << 6;
    EXPECT_EQ(zone.addCreature(std::make_unique<ZoneCreature>()).id, first);
    EXPECT_EQ(zone.addCreature(std::make_unique<ZoneCreature>()).id, first + 1);

    int destroyed = 0;
    auto a = std::make_unique<CountingCreature>(&destroyed);
    // A creature that brings an id keeps it, and a second one with the same id takes the first
    // one's place.
    a->id = 42;
    zone.addCreature(std::move(a));
    auto b = std::make_unique<CountingCreature>(&destroyed);
    b->id = 42;
    b->race = 9;
    EXPECT_EQ(zone.addCreature(std::move(b)).race, 9);
    // The replaced record is freed at once and the new one is still alive. Two chosen ids and 42
    // make three creatures.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(zone.creatures.size(), 3u);

}

TEST(Zone, CreatureIdsNeverCollideAcrossZones)
{
    // Beyond 64 creatures a zone goes on in its own further pages, where a
    // neighbour's ids used to begin.
    Zone zone(nullptr, 0, 0), east(nullptr, 1, 0);
    std::set<int64_t> ids;
    // 200 creatures need four pages: three full ones of 64 and eight more.
    for (int i = 0; i < 200; ++i)
        ids.insert(zone.addCreature(std::make_unique<ZoneCreature>()).id);
    for (int i = 0; i < 64; ++i)
        ids.insert(east.addCreature(std::make_unique<ZoneCreature>()).id);
    EXPECT_EQ(ids.size(), 264u);
    const int64_t first = ((int64_t{33554431} << 32) | 33554431) << 6;
    // A page ends at first + 63 and the next one starts 2^32 higher, in bits between those of x
    // and y. Simply counting on to first + 64 would reach the first id of the zone to the east.
    EXPECT_TRUE(ids.count(first + 63) && ids.count(first + (int64_t{1} << 32)));

    // The westmost column of zones and the rows north of 0 get ids of their
    // own too; those of the north rows read negative.
    Zone west(nullptr, -33554432, 0), westNorth(nullptr, -33554432, 1), north(nullptr, 0, 1);
    // Raising x = -33554432 by 33554431 gives -1. Left as a signed number that would set every
    // higher bit and give both rows the same id, so x must stay within its own bits.
    const int64_t a = west.addCreature(std::make_unique<ZoneCreature>()).id;
    const int64_t b = westNorth.addCreature(std::make_unique<ZoneCreature>()).id;
    const int64_t c = north.addCreature(std::make_unique<ZoneCreature>()).id;
    EXPECT_NE(a, b);
    EXPECT_LT(c, 0);
    // For y = 1 the raised value is 33554432, or 2^25, and shifted by 38 it lands on the sign bit.
    // The comparison is therefore made on unsigned values.
    EXPECT_EQ(static_cast<uint64_t>(c), (uint64_t{33554432} << 38) | (uint64_t{33554431} << 6));
}

TEST(Zone, DestroyingTheZoneFreesItsCreatures)
{
    int destroyed = 0;
    {
        Zone zone(nullptr, 0, 0);
        zone.addCreature(std::make_unique<CountingCreature>(&destroyed));
        zone.addCreature(std::make_unique<CountingCreature>(&destroyed));
        // respawnedCreatures holds plain pointers to creatures that the creatures map owns. The
        // count of two below shows that this entry does not free one a second time.
        zone.respawnedCreatures.push_back(zone.creatures.begin()->second.get());
    }
    EXPECT_EQ(destroyed, 2);
}

TEST(Zone, TakeSpawnPositionDrawsRefillsAndFallsBack)
{
    Zone zone(nullptr, 1, -1);
    const WorldPosition only{100 * unit, -100 * unit, 3 * unit};
    zone.spawnPositions[SpawnKey{4, -3, 2}] = {only};
    // Draws take from the remaining positions, and the registered ones stay as the source for
    // refills.
    zone.remainingSpawnPositions = zone.spawnPositions;
    zarn::srand(5);
    EXPECT_EQ(zone.takeSpawnPosition(4, -3, 2), only);
    EXPECT_EQ(zone.takeSpawnPosition(4, -3, 2), only); // refilled
    // Two draws have been made, yet the count is still that of the registered positions.
    EXPECT_EQ(zone.spawnPositionCount(4, -3, 2), 1);
    EXPECT_EQ(zone.spawnPositionCount(4, -3, 7), 0);

    // Without positions: the zone's centre on top of its centre column.
    Field& centre = *zone.columnAt(64 + 32, -64 + 32);
    centre.baseHeight = -2;
    centre.blocks.assign(9, rock);
    // The centre column holds -2 to 6, so the position is at height 7, in the middle of block (96,
    // -32).
    const WorldPosition expected{(64 + 32) * unit + 32768, (-64 + 32) * unit + 32768, 7 * unit};
    EXPECT_EQ(zone.takeSpawnPosition(0, 0, 2), expected);
    EXPECT_EQ(zone.takeAnySpawnPosition(9, 9), expected);
}

TEST(Zone, TakeSpawnPositionDrawsWithoutRepetition)
{
    Zone zone(nullptr, 0, 0);
    std::vector<WorldPosition> all;
    for (int i = 0; i < 5; ++i)
        all.push_back(WorldPosition{i * unit, 0, 0});
    zone.spawnPositions[SpawnKey{0, 0, 1}] = all;
    zone.remainingSpawnPositions = zone.spawnPositions;
    zarn::srand(99);
    std::set<int64_t> seen;
    for (int i = 0; i < 5; ++i)
        seen.insert(zone.takeSpawnPosition(0, 0, 1).x);
    // Five draws from five positions must use up the list before it is refilled. The x values tell
    // the positions apart.
    EXPECT_EQ(seen.size(), 5u);
}

// A refill copies a key only when it is drawn from; the draws must be
// those of a whole copy, through exhausted keys, missing keys and a second
// refill half-way.
TEST(Zone, RefilledSpawnPositionsDrawAsAWholeCopy)
{
    SpawnPositionMap registered;
    // Kinds 0, 1 and 2 get one, four and seven positions, so their lists run out at different
    // rounds.
    for (int kind = 0; kind < 3; ++kind)
        for (int i = 0; i <= 3 * kind; ++i)
            registered[SpawnKey{1, 2, kind}].push_back(WorldPosition{i * unit, kind * unit, 0});
    Zone copied(nullptr, 0, 0), lazy(nullptr, 0, 0);
    copied.spawnPositions = lazy.spawnPositions = registered;
    copied.remainingSpawnPositions = registered;
    lazy.refillSpawnPositions();
    // Both zones start from the same seed, so one extra or missing draw in the lazy refill would
    // shift what follows. Before round 25 kind 1 has been drawn six times, leaving two of its four
    // positions, and kind 2 has one left, so the second refill meets partly used lists.
    auto draws = [](Zone& zone, bool wholeCopy) {
        zarn::srand(17);
        std::vector<WorldPosition> seen;
        for (int round = 0; round < 40; ++round) {
            if (round == 25 && wholeCopy)
                zone.remainingSpawnPositions = zone.spawnPositions;
            else if (round == 25)
                zone.refillSpawnPositions();
            seen.push_back(zone.takeSpawnPosition(1, 2, round % 4)); // kind 3: no positions
        }
        return seen;
    };
    EXPECT_EQ(draws(lazy, false), draws(copied, true));
}

TEST(Zone, TakeSpawnPositionKindsAndPreference)
{
    Zone zone(nullptr, 0, 0);
    const WorldPosition p1{1, 0, 0}, p2{2, 0, 0}, p7{7, 0, 0}, p16{16, 0, 0};
    zone.spawnPositions = {{SpawnKey{0, 0, 1}, {p1}}, {SpawnKey{0, 0, 2}, {p2}},
                           {SpawnKey{0, 0, 7}, {p7}}, {SpawnKey{0, 0, 16}, {p16}}};
    zone.remainingSpawnPositions = zone.spawnPositions;
    // The preference is kind 2, then 7, 16 and 1. Erasing a kind from the registered positions is
    // enough to pass the choice on to the next.
    EXPECT_EQ(zone.takeAnySpawnPosition(0, 0), p2);
    zone.spawnPositions.erase(SpawnKey{0, 0, 2});
    EXPECT_EQ(zone.takeAnySpawnPosition(0, 0), p7);
    zone.spawnPositions.erase(SpawnKey{0, 0, 7});
    EXPECT_EQ(zone.takeAnySpawnPosition(0, 0), p16);
    zone.spawnPositions.erase(SpawnKey{0, 0, 16});
    EXPECT_EQ(zone.takeAnySpawnPosition(0, 0), p1);

    // Kind 3 sits on the first eagle seat (kind 117, 1 × 1 × 1).
    ZoneObject seat = objectAt(117, 3, 4, 10);
    seat.scale = 2.0f;
    // The table comes first in the list, so the search has to pass over it to find the seat.
    zone.objects = {objectAt(24, 1, 1, 1), seat};
    WorldPosition onSeat = seat.position;
    // Scale 2 doubles the seat's height of one block, so the position moves from height 10 to 12.
    onSeat.z += 2 * unit;
    EXPECT_EQ(zone.takeSpawnPosition(0, 0, 3), onSeat);
}

TEST(Zone, PlaceObjectOnGround)
{
    Zone zone(nullptr, 0, 0);
    fillGround(zone, -10, 4); // ground top at 4, object rests at 5

    struct Case {
        const char* name;
        int32_t startZ;
        bool ok;
        int32_t endZ;
    };
    const Case cases[] = {
        {"resting", 5, true, 5},
        {"a little above", 12, true, 5},
        {"hanging high: lowered at most 20", 40, true, 20},
        {"buried: raised", 0, true, 5},
    };
    for (const Case& c : cases) {
        ZoneObject o = objectAt(24, 20, 20, c.startZ); // a 3 × 3 table
        // Less than one block (65536 steps), so the final height must come out as a whole number
        // of blocks.
        o.position.z += 1000;                          // snapped down at the end
        EXPECT_EQ(zone.placeObjectOnGround(o, false), c.ok) << c.name;
        EXPECT_EQ(o.position.z, c.endZ * unit) << c.name;
    }
    ZoneObject hanging = objectAt(24, 20, 20, 40);
    EXPECT_FALSE(zone.placeObjectOnGround(hanging, true));

    Zone deep(nullptr, 0, 0);
    fillGround(deep, -40, 24);
    ZoneObject buried = objectAt(24, 20, 20, 0); // under 25 filled blocks
    EXPECT_TRUE(deep.placeObjectOnGround(buried, false));
    // Raising also stops after 20 blocks. The ground reaches 24, so the object stays buried at 20
    // and is still accepted.
    EXPECT_EQ(buried.position.z, 20 * unit);
    EXPECT_TRUE(deep.getBlock(20, 20, 20).isFilled());

    ZoneObject outside = objectAt(24, 64, 20, 5);
    EXPECT_FALSE(zone.placeObjectOnGround(outside, false));
}

TEST(Zone, PlaceObjectOnGroundRefusals)
{
    Zone zone(nullptr, 0, 0);
    fillGround(zone, -10, 4);
    // An overhang: one footprint column of the 3 × 3 table is empty below.
    zone.columnAt(21, 21)->blocks.resize(10); // top at −1
    ZoneObject o = objectAt(24, 20, 20, 5);
    EXPECT_FALSE(zone.placeObjectOnGround(o, true));
    ZoneObject free = objectAt(24, 20, 20, 5);
    EXPECT_TRUE(zone.placeObjectOnGround(free, false));

    // Standing on lava, slime or type 3.
    for (uint8_t type : {uint8_t{3}, BlockType::lava, BlockType::slime}) {
        // Replaces the top ground block, on which the object at height 5 would stand.
        zone.setBlock(40, 40, 4, Block{1, 1, 1, type, 0, 0});
        ZoneObject stool = objectAt(28, 40, 40, 5);
        EXPECT_FALSE(zone.placeObjectOnGround(stool, true)) << int(type);
    }

    // In water: ground below height 0.
    Zone sea(nullptr, 0, 0);
    fillGround(sea, -10, -3);
    ZoneObject boat = objectAt(28, 10, 10, -2);
    // Refused even with the second argument false, unlike the overhang above.
    EXPECT_FALSE(sea.placeObjectOnGround(boat, false));
}

TEST(Zone, AddObjectAndDecorationOnlyInside)
{
    Zone zone(nullptr, -1, 0);
    // Zone -1 covers x = -64 to -1, so both edges are tried from inside and from outside.
    EXPECT_TRUE(zone.addObject(objectAt(24, -64, 0, 0)));
    EXPECT_TRUE(zone.addObject(objectAt(24, -1, 63, 0)));
    EXPECT_FALSE(zone.addObject(objectAt(24, 0, 0, 0)));
    EXPECT_FALSE(zone.addObject(objectAt(24, -65, 0, 0)));
    EXPECT_EQ(zone.objects.size(), 2u);

    ZoneDecoration d;
    EXPECT_EQ(d.flags, 2u);
    EXPECT_EQ(d.colour, quoral::Vector3f(1, 1, 1));
    // One 65536th of a block west of 0. Rounding towards zero would put it in block 0 and outside
    // the zone.
    d.position = WorldPosition{-1, 10 * unit, 0}; // block −1
    EXPECT_TRUE(zone.addDecorationIfInside(d));
    d.position.x = 0;
    EXPECT_FALSE(zone.addDecorationIfInside(d));
    EXPECT_EQ(zone.decorations.size(), 1u);
}

TEST(Zone, RebuildObjectIndex)
{
    Zone zone(nullptr, 0, 0);
    fillGround(zone, 0, 3);
    // Placed at the height of the second chest, whose position must then stay out of the treasure
    // list.
    zone.setBlock(30, 30, 4, Block{1, 1, 1, 1, BlockFlag::shrineGround, 0});
    for (uint32_t kind : {0u, 16u, 63u, 66u, 83u, 112u, 114u, 126u, 24u, 62u, 67u})
        zone.objects.push_back(objectAt(kind, 5, 5, 4));
    zone.objects.push_back(objectAt(22, 10, 10, 4)); // a treasure chest
    zone.objects.push_back(objectAt(22, 30, 30, 4)); // on shrine ground
    // Doors, windows, gates, walls and barriers are listed; furniture, a
    // chest, a cage and the grid are not.
    for (uint32_t kind : {2u, 3u, 6u, 7u, 8u, 14u, 15u, 21u, 84u})
        zone.objects.push_back(objectAt(kind, 40, 40, 4));
    GroundItem treasure;
    treasure.item.type = 30;
    treasure.position = WorldPosition{1, 2, 3};
    zone.groundItems = {treasure, GroundItem{}};
    // Stale entries in both lists, which the rebuild has to clear before it fills them.
    zone.lightObjects.push_back(ZoneObject{});
    zone.interactiveObjectIndex.push_back(99);

    zone.rebuildObjectIndex();
    EXPECT_EQ(zone.lightObjects.size(), 8u);
    ASSERT_EQ(zone.treasurePositions.size(), 2u);
    // Ground items come before objects. The default item adds nothing, and object 11 is the first
    // chest, after the eleven objects above.
    EXPECT_EQ(zone.treasurePositions[0], treasure.position);
    EXPECT_EQ(zone.treasurePositions[1], zone.objects[11].position);
    // The entries are positions in the object list. The last group starts at 13, so 14, 15, 17 and
    // 18 are kinds 3, 6, 8 and 14, and entry 1 is kind 16.
    EXPECT_EQ(zone.interactiveObjectIndex, (std::vector<int32_t>{1, 14, 15, 17, 18}));
}

TEST(Zone, MarkObjectBlocksFlagsBoxesAndClearsOldMarks)
{
    Zone zone(nullptr, 0, 0);
    fillGround(zone, 0, 3);
    ZoneObject door = objectAt(3, 10, 10, 4); // 2 × 1 × 3, open
    door.position.x -= unit / 2;              // centred on a block edge
    ZoneObject grid = objectAt(15, 20, 20, 4); // 1 × 0.1 × 1
    ZoneObject closedDoor = objectAt(3, 30, 30, 4);
    // With openState 0 the door must leave its blocks unmarked.
    closedDoor.openState = 0;
    ZoneObject trap = objectAt(18, 40, 40, 4);
    zone.objects = {door, grid, closedDoor, trap};
    zone.markObjectBlocks();

    const uint8_t doorFlags = BlockFlag::objectBlock | BlockFlag::passableObject;
    // The door is two blocks wide and centred on x = 10, so it spans 9 to 11 and covers blocks 9
    // and 10, three blocks high.
    for (int32_t x : {9, 10})
        for (int32_t z : {4, 5, 6})
            EXPECT_EQ(zone.getBlock(x, 10, z).flags, doorFlags) << x << "," << z;
    EXPECT_EQ(zone.getBlock(8, 10, 4).flags, 0);
    EXPECT_EQ(zone.getBlock(11, 10, 4).flags, 0);
    EXPECT_EQ(zone.getBlock(10, 10, 7).flags, 0);
    EXPECT_EQ(zone.getBlock(20, 20, 4).flags, BlockFlag::objectBlock | BlockFlag::objectKind15);
    EXPECT_EQ(zone.getBlock(30, 30, 4).flags, 0);
    EXPECT_EQ(zone.getBlock(40, 40, 4).flags, 0);
    // Six blocks of the open door and one of the grid. The closed door and the trap add none.
    EXPECT_EQ(zone.markedBlocks.size(), 7u);

    // Closing the door and marking again clears its blocks.
    zone.objects[0].openState = 0;
    // Marking starts by taking back the earlier marks, so the door's blocks lose their flags while
    // the grid is marked afresh.
    zone.markObjectBlocks();
    EXPECT_FALSE(zone.getBlock(10, 10, 5).hasFlag(BlockFlag::objectBlock));
    EXPECT_TRUE(zone.getBlock(20, 20, 4).hasFlag(BlockFlag::objectBlock));
}

TEST(Zone, AbsurdObjectsFromOutsideStayBounded)
{
    Zone zone(nullptr, 0, 0);
    fillGround(zone, 0, 3);
    ZoneObject nan = objectAt(24, 10, 10, 0);
    nan.scale = std::numeric_limits<float>::quiet_NaN();
    ZoneObject far = objectAt(24, 10, 10, 0);
    // So near the limit that adding half the object's width to the position would overflow.
    far.position.x = INT64_MAX - 5;
    zone.objects = {nan, far};
    zone.markObjectBlocks();
    // Neither a scale that is not a number nor a position far outside may mark a block.
    EXPECT_TRUE(zone.markedBlocks.empty());
    for (const auto& [x, y, z] : zone.markedBlocks)
        EXPECT_TRUE(zone.containsBlock(x, y) && z <= highestBlockHeight);

    ZoneObject wide = objectAt(24, 10, 10, 10);
    wide.scale = 1e30f;
    EXPECT_TRUE(zone.placeObjectOnGround(wide, false)); // blocks beyond the zone are solid
    ZoneObject sky = objectAt(24, 10, 10, 0);
    // Six blocks of height could not be added here without overflow, so the placement has to
    // refuse rather than compute a top.
    sky.position.z = INT64_MAX - 5;
    EXPECT_FALSE(zone.placeObjectOnGround(sky, false));
}

TEST(Zone, AnObjectMarksNoMoreThanItsKindAtTheLargestScale)
{
    // A 3 × 3 × 1 kind at scale 16 covers 49 × 49 columns, 16 blocks high;
    // larger scales from outside mark the same box, never the whole zone.
    auto marked = [](float scale) {
        Zone zone(nullptr, 0, 0);
        ZoneObject rug = objectAt(24, 32, 32, 0);
        rug.scale = scale;
        zone.objects = {rug};
        zone.markObjectBlocks();
        return zone.markedBlocks;
    };
    const auto atLargest = marked(largestObjectScale);
    // The width is 48 blocks around 32.5, from 8.5 to 56.5, which touches blocks 8 to 56, or 49.
    // That fits in the zone, so its edges cut nothing off.
    EXPECT_EQ(atLargest.size(), 49u * 49u * 16u);
    for (float scale : {2147483648.0f, 1e30f, std::numeric_limits<float>::infinity()})
        EXPECT_EQ(marked(scale), atLargest) << scale;
    // A negative scale gives no box at all, rather than a mirrored one.
    EXPECT_TRUE(marked(-2.0f).empty());
}

TEST(Zone, ForEachColumnVisitsOnlyTheZone)
{
    Zone zone(nullptr, 1, 1);
    int count = 0;
    int32_t minX = INT32_MAX, maxY = INT32_MIN;
    // The ranges are x from 0 to 70 and y from 120 to 1000, upper ends excluded. Cut to the zone's
    // 64 to 127 they leave x 64 to 69 and y 120 to 127.
    zone.forEachColumn(0, 70, 120, 1000, [&](int32_t x, int32_t y) {
        ++count;
        minX = std::min(minX, x);
        maxY = std::max(maxY, y);
    });
    EXPECT_EQ(count, 6 * 8);
    EXPECT_EQ(minX, 64);
    EXPECT_EQ(maxY, 127);
}

TEST(ZoneHelpers, PickGroupSize)
{
    zarn::srand(1);
    EXPECT_EQ(pickGroupSize(0), 0);
    // The state still equals the seed, so an empty mask must not shift later random results.
    EXPECT_EQ(zarn::randState(), 1u); // no draw
    std::set<int> seen;
    for (int i = 0; i < 50; ++i) {
        uint32_t before = zarn::randState();
        // 0x14 has the bits 16 and 4 set, and the result is one of those values. A draw is made
        // each time, so 50 tries are enough to see both.
        seen.insert(pickGroupSize(0x14));
        EXPECT_NE(zarn::randState(), before);
    }
    EXPECT_EQ(seen, (std::set<int>{4, 16}));
    EXPECT_EQ(pickGroupSize(0x08), 8);
}

TEST(ZoneHelpers, NoiseBandTakesAllThreeValues)
{
    // The noise is read from tables that must be filled before the first call.
    initNoiseTables();
    std::set<int> seen;
    // Steps of 37 and 41 give 109 × 98 samples on both sides of zero, enough for the three bands
    // to appear.
    for (int32_t x = -2000; x < 2000; x += 37)
        for (int32_t y = -2000; y < 2000; y += 41)
            seen.insert(noiseBand(x, y));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}
