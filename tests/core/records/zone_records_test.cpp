/*
 * Checks the records kept for a zone, which are placed objects, ground items and block edits,
 * together with the size tables for objects. Each record has a fixed byte layout and must survive
 * being written and read back. An item embedded in an object or a ground item has its upgrade
 * count clamped on reading. Object equality goes by fields and skips padding and unused upgrades.
 * An object's size is looked up by kind and then multiplied by the object's own scale.
 */
#include "core/records/zone_records.h"

#include <array>
#include <cstring>

#include <gtest/gtest.h>

using namespace zarn;

namespace {

// The range includes from and excludes to, so (4, 8) covers bytes 4 to 7. The offsets are those of
// the struct in memory.
template <typename T>
bool allBytesZero(const T& value, size_t from, size_t to)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    for (size_t i = from; i < to; ++i)
        if (p[i] != 0)
            return false;
    return true;
}

ZoneObject sampleObject()
{
    ZoneObject o;
    o.kind = 21;
    // x is 5 more than a multiple of 65536, so its lowest byte is 5 even though the number is
    // negative.
    o.position = WorldPosition{-65536 * 3 + 5, 1234567890123LL, -7};
    o.orientation = 1;
    o.scale = 1.5f;
    o.openState = 0;
    o.transitionTime = 250.5f;
    o.objectValue = 0x0102030405060708ULL;
    o.item.type = 11;
    o.item.subtype = 2;
    o.item.putUpgrade(1, 2, 3, 4);
    o.objectTail = 9;
    return o;
}

} // namespace

TEST(ZoneRecords, NewRecordsHaveTheirDefaultsAndZeroPadding)
{
    ZoneObject o;
    EXPECT_EQ(o.scale, 1.0f);
    EXPECT_EQ(o.openState, 1);
    EXPECT_EQ(o.transitionTime, 0.0f);
    EXPECT_EQ(o.objectValue, 0u);
    EXPECT_EQ(o.item.type, 0);
    EXPECT_EQ(o.objectTail, 1);
    // The four ranges are the gaps after kind, orientation, openState and objectTail.
    EXPECT_TRUE(allBytesZero(o, 4, 8));
    EXPECT_TRUE(allBytesZero(o, 33, 36));
    EXPECT_TRUE(allBytesZero(o, 41, 44));
    EXPECT_TRUE(allBytesZero(o, 217, 224));

    GroundItem g;
    EXPECT_EQ(g.groundValueA, -1);
    EXPECT_EQ(g.groundValueB, -1);
    EXPECT_EQ(g.groundValueD, -1);
    EXPECT_EQ(g.amount, 1);
    EXPECT_EQ(g.groundFlag, 0);
    EXPECT_EQ(g.groundTimerA, 0.0f);
    EXPECT_EQ(g.groundTimerB, 0);
    EXPECT_EQ(g.ownerKey, 0);
    // The item and the position fill the first 184 bytes and default to zero. The -1 of
    // groundValueA comes right after them.
    EXPECT_TRUE(allBytesZero(g, 0, 184));
    EXPECT_TRUE(allBytesZero(g, 197, 200));

    EXPECT_TRUE(allBytesZero(BlockEdit{}, 0, sizeof(BlockEdit)));

    ZoneState s;
    EXPECT_EQ(s.stateFlags, 0);
    EXPECT_TRUE(s.groundItems.empty() && s.objects.empty() && s.blockEdits.empty());
    EXPECT_TRUE(s.counters.empty());
    EXPECT_EQ(s.stateValue, 0);
}

TEST(ZoneRecords, ZoneObjectBytesRoundTripAndCompareEqual)
{
    ZoneObject o = sampleObject();
    std::array<uint8_t, ZoneObject::byteSize> bytes;
    writeZoneObjectBytes(o, bytes);
    EXPECT_EQ(bytes[0], 21);
    EXPECT_EQ(bytes[8], 5);
    EXPECT_EQ(bytes[32], 1);
    // objectValue is stored lowest byte first, so 0x08 opens it at byte 48 and 0x01 closes it at
    // byte 55.
    EXPECT_EQ(bytes[48], 0x08);
    EXPECT_EQ(bytes[55], 0x01);
    EXPECT_EQ(bytes[56], 11);
    EXPECT_EQ(bytes[216], 9);
    // The OR is zero only if all four padding bytes are zero.
    EXPECT_EQ(bytes[4] | bytes[33] | bytes[41] | bytes[223], 0);

    ZoneObject back = readZoneObjectBytes(bytes);
    EXPECT_TRUE(back == o);
    std::vector<ZoneObject> a{o, ZoneObject{}}, b{back, ZoneObject{}};
    EXPECT_TRUE(zoneObjectListsEqual(a, b));
    // The remaining object still matches, so only the difference in length can make the lists
    // unequal.
    b.pop_back();
    EXPECT_FALSE(zoneObjectListsEqual(a, b));
}

TEST(ZoneRecords, ZoneObjectEqualityCoversEveryField)
{
    struct Case {
        const char* name;
        void (*change)(ZoneObject&);
    };
    // The objectValue row flips bit 63 alone, which a comparison of the low 32 bits would miss,
    // and the item row reaches into the embedded item.
    const Case cases[] = {
        {"kind", [](ZoneObject& o) { o.kind = 22; }},
        {"x", [](ZoneObject& o) { o.position.x += 1; }},
        {"y", [](ZoneObject& o) { o.position.y += 1; }},
        {"z", [](ZoneObject& o) { o.position.z += 1; }},
        {"orientation", [](ZoneObject& o) { o.orientation = 0; }},
        {"scale", [](ZoneObject& o) { o.scale = 2.0f; }},
        {"openState", [](ZoneObject& o) { o.openState = 1; }},
        {"transitionTime", [](ZoneObject& o) { o.transitionTime = 0.0f; }},
        {"objectValue", [](ZoneObject& o) { o.objectValue ^= 1ULL << 63; }},
        {"item", [](ZoneObject& o) { o.item.modifier = 5; }},
        {"objectTail", [](ZoneObject& o) { o.objectTail = 0; }},
    };
    const ZoneObject base = sampleObject();
    for (const Case& c : cases) {
        ZoneObject changed = base;
        c.change(changed);
        EXPECT_FALSE(changed == base) << c.name;
    }
    ZoneObject padded = base;
    padded.padding3[2] = 7;
    padded.item.upgrades[10].x = 3; // past the item's count
    EXPECT_TRUE(padded == base);
}

TEST(ZoneRecords, GroundItemAndBlockEditBytesRoundTrip)
{
    GroundItem g;
    g.item.type = 17;
    g.position = WorldPosition{1, -2, 3};
    g.angle = 270.0f;
    g.groundFlag = 1;
    g.groundTimerA = 1500.0f;
    g.groundTimerB = 32;
    g.amount = 0;
    g.ownerKey = -5;
    std::array<uint8_t, GroundItem::byteSize> bytes;
    writeGroundItemBytes(g, bytes);
    EXPECT_EQ(bytes[0], 17);
    // The position starts at byte 160, so y begins at 168, and -2 has the low byte 0xFE.
    EXPECT_EQ(bytes[168], 0xFE);
    EXPECT_EQ(bytes[184], 0xFF); // groundValueA −1
    EXPECT_EQ(bytes[196], 1);
    // ownerKey is -5, whose low byte is 0xFB.
    EXPECT_EQ(bytes[216], 0xFB);
    GroundItem back = readGroundItemBytes(bytes);
    std::array<uint8_t, GroundItem::byteSize> again;
    writeGroundItemBytes(back, again);
    EXPECT_EQ(bytes, again);
    // This is stricter than comparing fields, since the padding in memory has to match too.
    EXPECT_EQ(std::memcmp(&g, &back, sizeof(GroundItem)), 0);

    BlockEdit e{-3, 4, -100, Block{1, 2, 3, 4, 5, 6}, waterBlock, 77};
    std::array<uint8_t, BlockEdit::byteSize> eb;
    writeBlockEditBytes(e, eb);
    // Three 32-bit coordinates come first, so the first block starts at byte 12. Its bytes are not
    // in member order: the sixth member is stored fourth and the fourth member fifth.
    EXPECT_EQ(eb[12], 1);
    EXPECT_EQ(eb[15], 6); // light
    EXPECT_EQ(eb[16], 4); // type
    // The second block starts at 12 + 6 = 18, which puts its type at byte 22; water has type 2.
    EXPECT_EQ(eb[22], 2);
    EXPECT_EQ(eb[24], 77);
    EXPECT_EQ(readBlockEditBytes(eb), e);
}

TEST(ZoneRecords, EmbeddedItemCountIsClampedWhenRead)
{
    std::array<uint8_t, ZoneObject::byteSize> ob{};
    // The item sits at byte 56 of an object and keeps its upgrade count at byte 157 of its own
    // layout. In a ground item it comes first, so 157 alone is enough below.
    ob[56 + 157] = 250;
    EXPECT_EQ(readZoneObjectBytes(ob).item.upgradeCount, 32);
    std::array<uint8_t, GroundItem::byteSize> gb{};
    gb[157] = 99;
    EXPECT_EQ(readGroundItemBytes(gb).item.upgradeCount, 32);
}

TEST(ObjectSizes, TableCases)
{
    struct Case {
        int32_t kind;
        float x, y, z;
    };
    // Each row is a kind and its size in x, y and z. Sizes are compared exactly, so an entry that
    // rounds differently from the literal here would fail. Kind -1 checks that a value below the
    // table gives 1 by 1 by 1.
    const Case cases[] = {
        {0, 2, 2, 4},       {1, 4, 4, 4},      {94, 4, 4, 4},       {2, 2, 2, 3},
        {3, 2, 1, 3},       {129, 2, 1, 3},    {5, 4, 1, 4},        {127, 2, 1, 2},
        {7, 2, 1, 4},       {8, 1, 0.1f, 1},   {16, 1, 0.1f, 1},    {17, 1, 1, 1},
        {22, 3, 2, 1},      {24, 3, 3, 1},     {28, 1, 1, 0.5f},    {31, 3, 0.4f, 0.4f},
        {32, 1.65f, 2.1f, 1}, {101, 2, 2, 2},  {104, 2, 2, 1},      {42, 3, 1, 4.5f},
        {56, 3, 1, 4.5f},   {43, 1, 1, 1},     {44, 4, 1, 1},       {73, 2, 1, 1},
        {66, 2, 2, 8},      {65, 1, 1, 4},     {83, 2, 2, 0.5f},    {87, 3, 3, 4},
        {126, 3, 3, 2},     {89, 1, 1.5f, 1},  {96, 2, 2, 0.25f},   {98, 3, 3, 3},
        {99, 1.5f, 1.5f, 1}, {124, 1.5f, 1.5f, 2}, {125, 3, 1, 5},   {130, 2, 3, 3},
        {133, 4, 4, 2.5f},  {134, 1, 1, 1},    {-1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        quoral::Vector3f s = objectTypeSize(c.kind);
        EXPECT_EQ(s.x, c.x) << c.kind;
        EXPECT_EQ(s.y, c.y) << c.kind;
        EXPECT_EQ(s.z, c.z) << c.kind;
    }

    ZoneObject statue;
    statue.kind = 0;
    statue.scale = 1.5f;
    // The size 2, 2, 4 for kind 0 times 1.5 gives 3, 3, 6.
    EXPECT_EQ(objectSize(statue), quoral::Vector3f(3, 3, 6));
    ZoneObject unknown;
    unknown.kind = 200;
    unknown.scale = 2.0f;
    // An unlisted kind counts as 1 by 1 by 1, and the scale still applies to it.
    EXPECT_EQ(objectSize(unknown), quoral::Vector3f(2, 2, 2));

    // This scale is separate from the size table: kind 65 is listed above as 1 by 1 by 4, without
    // the 1.8.
    EXPECT_EQ(objectTypeScale(65), 1.8f);
    EXPECT_EQ(objectTypeScale(86), 1.1f);
    EXPECT_EQ(objectTypeScale(93), 1.3f);
    EXPECT_EQ(objectTypeScale(92), 1.0f);
}
