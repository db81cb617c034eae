/*
 * Checks the binary form of the world state by saving a state to a buffer, often changing bytes in
 * it, and loading it into another state. The helpers build a sample that fills the lists of one
 * zone, serialize it and compare two states field by field. The tests then cover sizes, a full
 * round trip, a blob of another version, and blobs that are cut short or carry impossible values.
 * Target states are filled with telltale values first, so that a refused load which still changed
 * something is noticed.
 */
#include "core/storage/byte_buffer.h"
#include "core/storage/save_serializer.h"
#include "core/records/world_state.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zarn;

namespace {

GroundItem groundItem(int32_t type)
{
    GroundItem g;
    g.item.type = static_cast<uint8_t>(type);
    g.item.modifier = 991;
    g.position = {65536 * 10, -65536 * 3, 65536 * 7};
    g.angle = 90.0f;
    g.groundTimerA = 1500.0f;
    g.amount = 4;
    // Eight different bytes, so a key that is cut to 32 bits or has its bytes swapped cannot
    // compare equal.
    g.ownerKey = 0x1122334455667788;
    return g;
}

// x tells the edits of a list apart, so a changed order shows in the comparison.
BlockEdit edit(int32_t x)
{
    BlockEdit e;
    e.x = x;
    e.y = -4;
    e.z = 33;
    e.oldBlock = Block(10, 20, 30, 1, 0, 0);
    e.newBlock = Block(0, 0, 0, 0, 0, 0);
    e.editValue = 7;
    return e;
}

WorldState sampleState()
{
    WorldState s;
    s.dayCount = 12;
    // The half is exact in a float, so the tests can compare the time with plain equality.
    s.timeOfDay = 43210.5f;
    // Holds a negative number and one too large for 32 bits.
    s.deadCreatures = {-5, 3, 1000000000000};
    s.droppedRewards = {42};
    ZoneState& a = s.zoneStates[{-1, 2}];
    a.stateFlags = 3;
    // The types are not in ascending order, so a save or load that sorted the items would be
    // caught.
    a.groundItems = {groundItem(17), groundItem(11)};
    ZoneObject door;
    door.kind = 3;
    door.position = {1, 2, 3};
    door.openState = 0;
    door.item.type = 22;
    a.objects = {door};
    a.blockEdits = {edit(1), edit(2), edit(3)};
    a.counters = {{{4, 5}, 6}, {{-1, 0}, 2}};
    a.stateValue = 9;
    s.zoneStates[{7, -7}].stateValue = 1; // an otherwise empty zone
    return s;
}

ByteBuffer saved(const WorldState& state)
{
    ByteBuffer b;
    SaveSerializer(b).saveWorldState(state);
    // Rewound so that the load starts at the first byte.
    b.cursor = 0;
    return b;
}

void expectEqual(const WorldState& a, const WorldState& b)
{
    EXPECT_EQ(a.dayCount, b.dayCount);
    EXPECT_EQ(a.timeOfDay, b.timeOfDay);
    EXPECT_EQ(a.deadCreatures, b.deadCreatures);
    EXPECT_EQ(a.droppedRewards, b.droppedRewards);
    // Equal sizes, together with every key of a being found in b, mean that both hold the same
    // zones. The check is fatal because at() would throw on a missing key.
    ASSERT_EQ(a.zoneStates.size(), b.zoneStates.size());
    for (const auto& [key, zone] : a.zoneStates) {
        const ZoneState& other = b.zoneStates.at(key);
        EXPECT_EQ(zone.stateFlags, other.stateFlags);
        // Fatal too, since the loop indexes both lists by the size of the first.
        ASSERT_EQ(zone.groundItems.size(), other.groundItems.size());
        for (size_t i = 0; i < zone.groundItems.size(); ++i) {
            const GroundItem& g = zone.groundItems[i];
            const GroundItem& h = other.groundItems[i];
            EXPECT_TRUE(g.item.equals(h.item));
            EXPECT_EQ(g.position, h.position);
            EXPECT_EQ(g.angle, h.angle);
            EXPECT_EQ(g.groundTimerA, h.groundTimerA);
            EXPECT_EQ(g.amount, h.amount);
            EXPECT_EQ(g.ownerKey, h.ownerKey);
            EXPECT_EQ(g.groundValueA, h.groundValueA);
        }
        EXPECT_TRUE(zoneObjectListsEqual(zone.objects, other.objects));
        EXPECT_EQ(zone.blockEdits, other.blockEdits);
        EXPECT_EQ(zone.counters, other.counters);
        EXPECT_EQ(zone.stateValue, other.stateValue);
    }
}

} // namespace

TEST(WorldStateSave, SizesMatchTheFormat)
{
    WorldState empty;
    // The version takes 4 bytes, day and time 8, and the three counts at offsets 12, 16 and 20
    // another 12, which makes 24.
    EXPECT_EQ(saved(empty).size(), 24);

    WorldState one;
    ZoneState& z = one.zoneStates[{0, 0}];
    z.groundItems = {groundItem(3)};
    z.blockEdits = {edit(1), edit(2)};
    // The 309 bytes are one zone with one ground item and two block edits, so a field that changes
    // width in any of these breaks the sum.
    EXPECT_EQ(saved(one).size(), 24 + 309);

    ByteBuffer b = saved(sampleState());
    int32_t version = 0;
    b.readInt32(version);
    EXPECT_EQ(version, 44);
}

TEST(WorldStateSave, RoundTripsEveryField)
{
    const WorldState original = sampleState();
    ByteBuffer b = saved(original);
    WorldState loaded;
    // Had the load merged, the 77 would remain in the list and zone {9, 9} would make three zones
    // instead of two.
    loaded.deadCreatures = {77}; // replaced, not merged
    loaded.zoneStates[{9, 9}].stateValue = 5;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(SaveSerializer(b).loadWorldState(loaded));
    // The text is compared exactly, and its counts are those of sampleState: 3 creatures, 1 reward
    // and 2 zones.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "loadWorldState 1\nloadWorldState 2\nnumDeadCreatures 3\n"
              "numDroppedRewards 1\nnumZoneStates 2\n");
    expectEqual(original, loaded);
}

TEST(WorldStateSave, AnotherVersionGivesItsDayAndTimeAndNothingElse)
{
    WorldState other;
    other.dayCount = 12;
    other.timeOfDay = 43210.5f;
    other.deadCreatures = {77};
    other.zoneStates[{3, 3}].stateValue = 4;
    ByteBuffer b = saved(other);
    // The version is stored lowest byte first, so changing one byte turns 44 into 43.
    b.data[0] = 43;
    WorldState kept = sampleState();
    // The sample already has the day and time that the blob carries, so without other values here
    // a load that took neither would pass.
    kept.dayCount = 1;
    kept.timeOfDay = 5.0f;
    SaveSerializer s(b);
    testing::internal::CaptureStdout();
    // False does not mean untouched here: day and time are taken over, while the lists stay those
    // of the sample.
    EXPECT_FALSE(s.loadWorldState(kept));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "loadWorldState 1\nloadWorldState 2\n");
    EXPECT_EQ(s.worldStateVersionRead, 43);
    WorldState expected = sampleState();
    expected.dayCount = 12;
    expected.timeOfDay = 43210.5f;
    expectEqual(expected, kept);
}

// Whatever day and time a blob holds, the world takes them within the
// ranges its clock keeps (days from 1, the time within the day); a time
// that is no number leaves the clock as it was.
TEST(WorldStateSave, TheStoredClockIsHeldToTheWorldsRanges)
{
    struct Case {
        int32_t savedDay;
        float savedTime;
        int32_t dayAfter;
        float timeAfter;
    };
    // Floats of this size lie 8 apart and 86400000 is a multiple of 8, so the limit is exact and
    // can be compared directly.
    const float dayLength = 86400000.0f;
    // A finite time is clamped, so 1e30 becomes the day length and -1 becomes 0. Minus infinity is
    // not clamped to 0 but treated like NaN, and the 5.0 set before the load stays.
    const Case cases[] = {
        {12, 43210.5f, 12, 43210.5f},
        {-3, 1e30f, 1, dayLength},
        {0, -1.0f, 1, 0.0f},
        {INT32_MIN, dayLength, 1, dayLength},
        {INT32_MAX, -INFINITY, INT32_MAX, 5.0f},
        {7, std::nanf(""), 7, 5.0f},
    };
    // Version 43 is refused after its clock is read and 44 loads in full, so both ways through the
    // loader must apply the same limits.
    for (int32_t version : {43, 44}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "version " << version << ", day " << c.savedDay << ", time "
                                            << c.savedTime);
            WorldState stored;
            stored.dayCount = c.savedDay;
            stored.timeOfDay = c.savedTime;
            ByteBuffer b = saved(stored);
            b.data[0] = uint8_t(version);
            WorldState state;
            // No case expects day 2, so a load that left the day alone fails in every row.
            state.dayCount = 2;
            state.timeOfDay = 5.0f;
            testing::internal::CaptureStdout();
            EXPECT_EQ(SaveSerializer(b).loadWorldState(state), version == 44);
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(state.dayCount, c.dayAfter);
            EXPECT_EQ(state.timeOfDay, c.timeAfter);
        }
    }
}

TEST(WorldStateSave, DamagedBlobsAreRefusedWholeAtEveryCut)
{
    const ByteBuffer full = saved(sampleState());
    // Runs through every proper prefix, from no bytes to one short of the whole. From a cut of 12
    // on, version, day and time are complete, yet day 99 must stay: with the current version a
    // broken blob gives nothing at all.
    for (int32_t cut = 0; cut < full.size(); ++cut) {
        ByteBuffer b(std::vector<uint8_t>(full.data.begin(), full.data.begin() + cut));
        WorldState state;
        state.dayCount = 99;
        ASSERT_FALSE(SaveSerializer(b).loadWorldState(state)) << cut;
        EXPECT_EQ(state.dayCount, 99);
        EXPECT_TRUE(state.zoneStates.empty());
    }
}

TEST(WorldStateSave, AnObjectWithAnAbsurdScaleRefusesTheBlobWhole)
{
    WorldState withGiant = sampleState();
    // This is 2 to the power of 31, exact in a float and one more than the largest int32_t.
    withGiant.zoneStates[{-1, 2}].objects[0].scale = 2147483648.0f;
    ByteBuffer b = saved(withGiant);
    WorldState state = sampleState();
    // The blob holds day 12, so a surviving 99 shows that the clock was not taken over before the
    // refusal.
    state.dayCount = 99;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(SaveSerializer(b).loadWorldState(state));
    testing::internal::GetCapturedStdout();
    WorldState expected = sampleState();
    expected.dayCount = 99;
    expectEqual(expected, state);
}

TEST(WorldStateSave, ImpossibleCountsAreRefused)
{
    // Offsets of the counts in a blob of one zone with nothing in it.
    WorldState one;
    // Naming the key is enough to create a zone with default contents.
    one.zoneStates[{0, 0}];
    const ByteBuffer full = saved(one);
    struct Case {
        int32_t offset;
        int32_t value;
    };
    // Negative counts, counts too large for the blob and slightly wrong ones are all tried. The 1
    // at offset 12 is small, but it makes the loader take the bytes that follow as a creature,
    // which shifts every later field.
    const Case cases[] = {
        {12, -1},         {12, 6},          // dead creatures
        {16, 0x7FFFFFFF}, {20, 2},          // dropped rewards, zone states
        {20, -2},         {33, 1},          // ground items
        {37, 1 << 24},    {41, -100},       // objects, block edits
        {45, 3},                            // counters
        {12, 1},                            // counts that misread what follows
    };
    for (const Case& c : cases) {
        ByteBuffer b = full;
        // Writes the value lowest byte first, so 1 << 24 becomes 0, 0, 0, 1. The unsigned cast
        // makes -1 four bytes of 255.
        for (int i = 0; i < 4; ++i)
            b.data[c.offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(c.value) >> (8 * i));
        WorldState state;
        EXPECT_FALSE(SaveSerializer(b).loadWorldState(state)) << c.offset << " " << c.value;
        EXPECT_TRUE(state.zoneStates.empty());
    }
    // The unpatched blob loads, so the refusals above come from the changed counts alone.
    ByteBuffer intact = full;
    WorldState state;
    EXPECT_TRUE(SaveSerializer(intact).loadWorldState(state));
    EXPECT_EQ(state.zoneStates.size(), 1u);

    // The blob that has just loaded is given one more byte and must now be refused. Only the
    // result is checked, as state still holds the zone from the load before.
    ByteBuffer trailing = full;
    trailing.writeUint8(0);
    trailing.cursor = 0;
    EXPECT_FALSE(SaveSerializer(trailing).loadWorldState(state));
}
