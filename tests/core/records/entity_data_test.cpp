/*
 * Checks an entity record in three respects: its exact memory layout, its defaults and comparison
 * rules, and the conversion of single fields to and from bytes. The entityFields table ties each
 * field's bit number to its offset and width, and the compare, write and read functions select a
 * field by that bit. Local fields such as blockPower and startCell are outside the table: copying
 * the record takes them along, but writing fields does not.
 */
#include "core/records/entity_data.h"
#include "core/records/entity_data_bytes.h"
#include "core/records/entity_data_fields.h"
#include "core/records/status_effect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace zarn {
namespace {

TEST(EntityData, RecordSizes)
{
    EXPECT_EQ(sizeof(EntityData), 2416u);
    EXPECT_EQ(sizeof(Appearance), 176u);
    EXPECT_EQ(sizeof(StatusEffect), 24u);
    EXPECT_EQ(offsetof(StatusEffect, value), 4u);
    EXPECT_EQ(offsetof(StatusEffect, time), 8u);
    EXPECT_EQ(offsetof(StatusEffect, sourceId), 16u);
}

// Offsets of the wire fields in the record's memory layout, by bit.
TEST(EntityData, FieldTableOffsetsAndWidths)
{
    struct Expected { int bit; uint32_t offset; uint32_t width; };
    // Rows follow the bit number, not the offset: bit 40 lies at 320, between bits 24 and 25. The
    // gaps at 372, after bit 29, and at 448, after bit 41, hold the local fields checked below.
    const std::vector<Expected> expected = {
        {0, 0, 24},     {1, 24, 12},    {2, 36, 12},    {3, 48, 12},    {4, 60, 12},
        {5, 72, 4},     {6, 76, 4},     {7, 80, 1},     {8, 84, 4},     {9, 88, 1},
        {10, 92, 4},    {11, 96, 4},    {12, 100, 4},   {13, 104, 176}, {14, 280, 2},
        {15, 284, 4},   {16, 288, 4},   {17, 292, 4},   {18, 296, 4},   {19, 300, 4},
        {20, 304, 4},   {21, 308, 4},   {22, 312, 4},   {23, 316, 1},   {24, 317, 1},
        {25, 328, 4},   {26, 332, 12},  {27, 344, 12},  {28, 356, 12},  {29, 368, 4},
        {30, 376, 4},   {31, 380, 4},   {32, 384, 4},   {33, 388, 4},   {34, 392, 4},
        {35, 396, 1},   {36, 397, 1},   {37, 400, 8},   {38, 408, 8},   {39, 416, 8},
        {40, 320, 8},   {41, 424, 24},  {42, 456, 160}, {43, 616, 1760}, {44, 2376, 16},
        {45, 2392, 8},  {46, 2400, 1},  {47, 2404, 4},  {48, 2408, 8},
    };
    ASSERT_EQ(expected.size(), entityFields.size());
    for (const Expected& e : expected) {
        const EntityField& f = entityFields[e.bit];
        // The table is indexed by bit, so an entry out of place would make every lookup by that
        // bit reach the wrong field.
        EXPECT_EQ(f.bit, e.bit);
        EXPECT_EQ(f.offset, e.offset) << f.name;
        EXPECT_EQ(f.width, e.width) << f.name;
        // Number fields are runs of equal elements, so size times count must fill the width: the
        // position's 24 bytes are three 8-byte coordinates. Fields of other kinds are not checked
        // this way.
        if (f.kind == FieldKind::Integer || f.kind == FieldKind::Float) {
            EXPECT_EQ(uint32_t{f.elementSize} * f.count, f.width) << f.name;
        }
    }
    EXPECT_EQ(offsetof(EntityData, blockPower), 372u);
    EXPECT_EQ(offsetof(EntityData, startCell), 448u);
    // The bits run from 0 to 48, so the full mask is 2^49 − 1.
    EXPECT_EQ(kAllEntityFields, 0x1FFFFFFFFFFFFull);
}

TEST(EntityData, AppearanceLayout)
{
    EXPECT_EQ(offsetof(Appearance, color), 2u);
    EXPECT_EQ(offsetof(Appearance, flags), 8u);
    EXPECT_EQ(offsetof(Appearance, scale), 12u);
    // From here the arrays follow without gaps: eight 2-byte models end at 40, nine 4-byte scales
    // at 76, seven angles at 104, and six 12-byte offsets at 176, the size of the whole structure.
    EXPECT_EQ(offsetof(Appearance, partModels), 24u);
    EXPECT_EQ(offsetof(Appearance, partScales), 40u);
    EXPECT_EQ(offsetof(Appearance, partAngles), 76u);
    EXPECT_EQ(offsetof(Appearance, partOffsets), 104u);
}

TEST(EntityData, Defaults)
{
    const EntityData e;
    EXPECT_EQ(e.kind, 3);
    EXPECT_EQ(e.level, 1);
    EXPECT_EQ(e.health, 500.0f);
    EXPECT_EQ(e.stunTimer, -3000.0f);
    EXPECT_EQ(e.blockPower, 1.0f);
    EXPECT_EQ(e.valueB, 1.0f);
    EXPECT_EQ(e.valueC, 10.0f);
    EXPECT_EQ(e.cellMark, (std::array<int32_t, 2>{2147483647, 2147483647}));
    EXPECT_EQ(e.startCell, (std::array<int32_t, 2>{-1, -1}));
    EXPECT_EQ(e.name[0], '\0');
    EXPECT_EQ(e.itemInUse.type, 0);
    for (const Item& item : e.equipment)
        EXPECT_EQ(item.type, 0);

    const Appearance& a = e.appearance;
    EXPECT_EQ(a.color.red, 255);
    EXPECT_EQ(a.color.green, 255);
    EXPECT_EQ(a.color.blue, 255);
    EXPECT_EQ(a.flags, 0u);
    EXPECT_EQ(a.scale, (Vec3f{1, 1, 1}));
    // -1 means no model. Zero cannot serve for that, because it is a valid model index.
    for (int16_t m : a.partModels)
        EXPECT_EQ(m, -1);
    EXPECT_EQ(a.partScales, (std::array<float, 9>{1.01f, 1, 1, 0.98f, 1, 0.95f, 0.8f, 1, 1}));
    EXPECT_EQ(a.partAngles, (std::array<float, 7>{}));
    EXPECT_EQ(a.partOffsets[kOffsetBody], (Vec3f{0, 0, -5}));
    EXPECT_EQ(a.partOffsets[kOffsetHead], (Vec3f{0, 0.5f, 5}));
    EXPECT_EQ(a.partOffsets[kOffsetHand], (Vec3f{6, 0, 0}));
    EXPECT_EQ(a.partOffsets[kOffsetFoot], (Vec3f{3, 1, -10.5f}));
    EXPECT_EQ(a.partOffsets[kOffsetTail], (Vec3f{0, -8, 2}));
    EXPECT_EQ(a.partOffsets[kOffsetWings], (Vec3f{0, 0, 0}));
}

// Gives fields of several kinds values unlike their defaults, so that one lost in a copy or a
// round trip shows up. The local fields blockPower and startCell are set too, to tell copying from
// sending.
EntityData distinctEntity()
{
    EntityData e;
    e.position = {1, -2, 3};
    e.kind = 1;
    e.race = 44;
    e.blockPower = 0.25f;
    e.startCell = {7, -9};
    e.currentLand = {4, 5};
    e.appearance.flags = 0x8031;
    e.appearance.partModels[kModelHead] = 503;
    e.equipment[kSlotRightHand].type = 3;
    e.equipment[kSlotRightHand].modifier = 77;
    e.itemInUse.type = 1;
    setEntityName(e.name, "Collie");
    e.valueF = -5;
    return e;
}

TEST(EntityData, CopyTakesLocalFieldsToo)
{
    const EntityData source = distinctEntity();
    EntityData copy;
    copy = source;
    EXPECT_EQ(copy.blockPower, 0.25f);
    EXPECT_EQ(copy.startCell, (std::array<int32_t, 2>{7, -9}));
    // This comparison covers the fields in the table only, which is why the local ones are checked
    // separately above.
    for (int bit = 0; bit < kEntityFieldCount; ++bit)
        EXPECT_TRUE(entityFieldEquals(copy, source, bit)) << entityFields[bit].name;
    const EntityData constructed(source);
    EXPECT_EQ(constructed.startCell, source.startCell);
    EXPECT_STREQ(constructed.name, "Collie");
}

TEST(EntityData, NamesCompareUpToTheirTerminator)
{
    EntityData a, b;
    // The names hold different bytes after the terminator, which must not count. memcpy is used
    // because a string copy would stop at that terminator and leave the rest out.
    std::memcpy(a.name, "Bob\0xxxxxxxxxxx", 16);
    std::memcpy(b.name, "Bob\0yyyyyyyyyyy", 16);
    EXPECT_TRUE(entityFieldEquals(a, b, 44));
    std::memcpy(b.name, "Bobby\0yyyyyyyyy", 16);
    EXPECT_FALSE(entityFieldEquals(a, b, 44));
    // Two unterminated names still compare within the field.
    std::memset(a.name, 'z', 16);
    std::memset(b.name, 'z', 16);
    EXPECT_TRUE(sameEntityName(a.name, b.name));
}

TEST(EntityData, SetNameCutsAndTerminates)
{
    char name[kEntityNameSize];
    setEntityName(name, "AVeryLongCreatureName");
    // The name field has 16 bytes and the last is kept for the terminator, so 15 characters
    // remain.
    EXPECT_EQ(std::strlen(name), 15u);
    EXPECT_STREQ(name, "AVeryLongCreatu");
}

TEST(EntityData, FloatFieldsCompareAsFloats)
{
    EntityData a, b;
    a.health = b.health = std::numeric_limits<float>::quiet_NaN();
    // Both fields hold the same NaN, yet they count as different, while 0 and -0 below count as
    // equal although their bits differ. Comparing bytes would reverse both answers.
    EXPECT_FALSE(entityFieldEquals(a, b, 29));
    a.health = 0.0f;
    b.health = -0.0f;
    EXPECT_TRUE(entityFieldEquals(a, b, 29));
}

TEST(EntityDataBytes, EveryFieldRoundTrips)
{
    const EntityData source = distinctEntity();
    EntityData target;
    for (int bit = 0; bit < kEntityFieldCount; ++bit) {
        // The table's width is the exact buffer size, so writing and reading a field may not touch
        // more bytes than that.
        std::vector<uint8_t> bytes(entityFields[bit].width);
        writeEntityField(source, bit, bytes.data());
        readEntityField(target, bit, bytes.data());
    }
    for (int bit = 0; bit < kEntityFieldCount; ++bit)
        EXPECT_TRUE(entityFieldEquals(source, target, bit)) << entityFields[bit].name;
    // Local fields are not sent.
    EXPECT_EQ(target.blockPower, 1.0f);
    // The target keeps its own defaults here, although the source held 7 and -9.
    EXPECT_EQ(target.startCell, (std::array<int32_t, 2>{-1, -1}));
}

TEST(EntityDataBytes, IntegersAreLittleEndian)
{
    EntityData e;
    e.race = 0x01020304;
    e.position.x = -2;
    uint8_t race[4];
    writeEntityField(e, 8, race);
    EXPECT_EQ(race[0], 0x04);
    EXPECT_EQ(race[3], 0x01);
    uint8_t pos[24];
    writeEntityField(e, 0, pos);
    // -2 in 64-bit two's complement is FE followed by seven FF bytes, lowest byte first. Byte 8
    // starts y, which is still 0.
    EXPECT_EQ(pos[0], 0xFE);
    EXPECT_EQ(pos[7], 0xFF);
    EXPECT_EQ(pos[8], 0x00);
}

TEST(EntityDataBytes, NameReadFromBytesIsAlwaysTerminated)
{
    uint8_t raw[16];
    std::memset(raw, 'A', sizeof(raw));
    EntityData e;
    // None of the sixteen incoming bytes is a terminator, so the reader has to replace the last
    // one. Without that, strlen would run past the end of the field.
    readEntityField(e, 44, raw);
    EXPECT_EQ(e.name[15], '\0');
    EXPECT_EQ(std::strlen(e.name), 15u);
}

TEST(EntityDataBytes, PartModelsOutsideTheCatalogueReadAsNone)
{
    Appearance a;
    // The values straddle the limits: 0 and 3651 are the first and last accepted indexes, while
    // 3652 and the negative numbers come back as -1.
    a.partModels = {0, 3651, 3652, -1, -2, 32767, 613, -32768};
    uint8_t bytes[kAppearanceBytes];
    writeAppearanceBytes(a, bytes);
    const Appearance back = readAppearanceBytes(bytes);
    EXPECT_EQ(back.partModels, (std::array<int16_t, 8>{0, 3651, -1, -1, -1, -1, 613, -1}));
}

TEST(EntityDataBytes, AppearanceRoundTripsAndPaddingIsZero)
{
    Appearance a;
    a.appearanceByte0 = 9;
    a.color = RgbColor(1, 2, 3);
    a.flags = 0x40031;
    a.scale = {5.6f, 5.6f, 12.6f};
    a.partScales[kScaleWings] = 1.4f;
    a.partAngles[kAngleTail] = -30.0f;
    a.partOffsets[kOffsetWings] = {4, 8, 0};
    uint8_t bytes[kAppearanceBytes];
    writeAppearanceBytes(a, bytes);
    // The colour takes bytes 2 to 4 and the flags begin at 8, which leaves 5 to 7 as padding. The
    // buffer starts uninitialised, so these zeros must come from the writer; they keep the bytes
    // of equal appearances equal.
    EXPECT_EQ(bytes[5], 0);
    EXPECT_EQ(bytes[6], 0);
    EXPECT_EQ(bytes[7], 0);
    // The flags 0x40031 are stored lowest byte first as 31 00 04 00, which puts 0x31 at byte 8 and
    // 0x04 at byte 10.
    EXPECT_EQ(bytes[8], 0x31);
    EXPECT_EQ(bytes[10], 0x04);
    EXPECT_TRUE(appearanceEquals(readAppearanceBytes(bytes), a));
}

} // namespace
} // namespace zarn
