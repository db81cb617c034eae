// The creature delta: which fields a change sends, the bytes it sends, and
// how a receiver applies whole, partial and cut deltas.
#include "core/records/entity_data_bytes.h"
#include "core/records/entity_data_fields.h"
#include "net/creature_delta.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using namespace zarn;

// Checks the creature delta down to its bytes: an 8-byte mask, then the bytes of each field whose
// bit is set, in bit order. The tests write a delta from a before and an after state, check its
// mask and length, and read it into another state to see what arrives. Changes to a single field
// go through one helper that picks the change by the field's kind. The last tests cut or alter the
// written bytes to see what the receiver keeps.
uint64_t maskOf(const ByteBuffer& delta)
{
    uint64_t mask = 0;
    std::memcpy(&mask, delta.data.data(), 8);
    return mask;
}

// Changes one field so that it differs by its kind's rule.
void changeField(EntityData& e, int bit)
{
    // The table index is the bit number, and the offset counts bytes from the start of EntityData,
    // so one routine can reach a field by its bit alone.
    const EntityField& field = entityFields[static_cast<size_t>(bit)];
    auto* at = reinterpret_cast<uint8_t*>(&e) + field.offset;
    switch (field.kind) {
    case FieldKind::Integer:
        // XOR with a nonzero value changes the byte whatever it held, and one changed byte is
        // enough for an integer field of any width.
        at[0] ^= 0x5A;
        break;
    case FieldKind::Float: {
        float v;
        std::memcpy(&v, at, 4);
        // A field of several floats is changed in its first one only; the whole field must still
        // be sent.
        v += 1.5f;
        std::memcpy(at, &v, 4);
        break;
    }
    case FieldKind::Appearance:
        // From here on, apart from the kind, the bit no longer picks the place: a second field of
        // one of these kinds would need a case of its own, or the wrong bit would be set.
        e.appearance.flags ^= 0x800;
        break;
    case FieldKind::Item:
        e.itemInUse.type = 7;
        break;
    case FieldKind::Items:
        e.equipment[kSlotRingB].type = 12;
        break;
    case FieldKind::Name:
        setEntityName(e.name, "Orla");
        break;
    }
}

TEST(CreatureDelta, EqualStatesSendOnlyAnEmptyMask)
{
    EntityData a;
    EntityData b;
    ByteBuffer out;
    EXPECT_EQ(writeCreatureDelta(out, a, b, false), 8);
    EXPECT_EQ(maskOf(out), 0u);
}

TEST(CreatureDelta, FullSendsEveryFieldInBitOrder)
{
    EntityData state;
    changeField(state, 0);
    setEntityName(state.name, "Bram");
    ByteBuffer out;
    // Both sides are the same state, so only the full flag can make the fields travel.
    writeCreatureDelta(out, state, state, true);
    EXPECT_EQ(maskOf(out), kAllEntityFields);
    // 2389 is the sum of all field widths; adding or widening a field changes it.
    EXPECT_EQ(out.size(), 8 + 2389);
    // The bytes follow the table's widths in bit order.
    size_t at = 8;
    for (const EntityField& field : entityFields) {
        std::vector<uint8_t> image(field.width);
        writeEntityField(state, field.bit, image.data());
        EXPECT_TRUE(std::equal(image.begin(), image.end(), out.data.begin() + static_cast<long>(at)))
            << field.name;
        at += field.width;
    }
}

TEST(CreatureDelta, EachFieldChangeSetsExactlyItsBitAndBytes)
{
    const EntityData before;
    for (int bit = 0; bit < kEntityFieldCount; ++bit) {
        SCOPED_TRACE(entityFields[static_cast<size_t>(bit)].name);
        EntityData after = before;
        changeField(after, bit);
        ByteBuffer out;
        const int32_t size = writeCreatureDelta(out, before, after, false);
        EXPECT_EQ(maskOf(out), uint64_t{1} << bit);
        EXPECT_EQ(size, 8 + static_cast<int32_t>(entityFields[static_cast<size_t>(bit)].width));

        // The receiver starts from the old state and must end equal to the new one in every field,
        // so bytes that land in a neighbouring field fail too.
        EntityData applied = before;
        out.cursor = 0;
        readCreatureDelta(out, applied);
        for (int other = 0; other < kEntityFieldCount; ++other)
            EXPECT_TRUE(entityFieldEquals(applied, after, other)) << other;
    }
}

TEST(CreatureDelta, FloatRule)
{
    EntityData before;
    EntityData after;
    // NaN stands on both sides: it is unequal even to itself, so the field counts as changed.
    after.health = std::numeric_limits<float>::quiet_NaN();
    before.health = after.health;
    after.lean = -0.0f;
    before.lean = 0.0f;
    ByteBuffer out;
    writeCreatureDelta(out, before, after, false);
    EXPECT_EQ(maskOf(out), uint64_t{1} << 29); // NaN always resent; -0.0 equals 0.0
    out.cursor = 0;
    EntityData applied;
    readCreatureDelta(out, applied);
    EXPECT_TRUE(std::isnan(applied.health));
}

TEST(CreatureDelta, CurrentRegionTravelsAfterTheFlightDestination)
{
    EntityData before;
    EntityData after;
    after.currentLand = {3, -4};
    after.cellMark = {10, 20};
    ByteBuffer out;
    writeCreatureDelta(out, before, after, false);
    EXPECT_EQ(maskOf(out), (uint64_t{1} << 39) | (uint64_t{1} << 40));
    // Bit 39 comes first, so the mark's 10 and 20 precede the land's 3 and -4, each a
    // little-endian 32-bit integer; -4 is FC FF FF FF.
    const std::vector<uint8_t> expected{10, 0, 0, 0, 20, 0, 0, 0, 3, 0, 0, 0, 0xFC, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::vector<uint8_t>(out.data.begin() + 8, out.data.end()), expected);
}

TEST(CreatureDelta, ReceiverKeepsOldValuesWhereTheDeltaIsCut)
{
    EntityData sent;
    sent.position = {1, 2, 3};
    sent.level = 9;
    setEntityName(sent.name, "Wren");
    ByteBuffer whole;
    writeCreatureDelta(whole, EntityData{}, sent, false);
    // Mask, position (24), level (4), name (16).
    ASSERT_EQ(whole.size(), 8 + 24 + 4 + 16);

    // Keeps 34 of the 52 bytes: the mask, the position and half of the level. The mask still
    // announces level and name.
    ByteBuffer cut(std::vector<uint8_t>(whole.data.begin(), whole.data.begin() + 8 + 24 + 2));
    EntityData target;
    target.level = 4;
    readCreatureDelta(cut, target);
    EXPECT_EQ(target.position, sent.position);
    EXPECT_EQ(target.level, 4);        // cut short: kept
    EXPECT_STREQ(target.name, "");     // after the cut: skipped
    EXPECT_EQ(cut.remaining(), 0);

    // Three bytes cannot hold the 8-byte mask, so no field may be touched.
    ByteBuffer noMask(std::vector<uint8_t>{1, 2, 3});
    EntityData untouched;
    untouched.level = 6;
    readCreatureDelta(noMask, untouched);
    EXPECT_EQ(untouched.level, 6);
}

TEST(CreatureDelta, ReceivedNamesAndItemsAreMadeSafe)
{
    EntityData sent;
    sent.itemInUse.type = 3;
    ByteBuffer delta;
    writeCreatureDelta(delta, EntityData{}, sent, true);
    // Unknown high bits are ignored, a name without terminator is cut, an
    // upgrade count beyond the array is held to it.
    delta.data[7] |= 0x80;
    // Adding up widths finds a field's place only because a full delta leaves none out.
    size_t at = 8;
    for (const EntityField& field : entityFields) {
        if (field.bit == 44)
            std::memset(delta.data.data() + at, 'x', 16);
        if (field.bit == 42)
            delta.data[at + 157] = 99;
        at += field.width;
    }
    EntityData target;
    delta.cursor = 0;
    readCreatureDelta(delta, target);
    // Of the 16 sent characters 15 remain, the last place going to the terminator.
    EXPECT_EQ(std::strlen(target.name), 15u);
    EXPECT_EQ(target.itemInUse.upgradeCount, Item::upgradeCapacity);
}

} // namespace
