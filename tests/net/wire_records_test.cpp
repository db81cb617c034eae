// The event records' wire images: exact layouts, zero padding whatever the
// memory held, and the list and world-update codecs.
#include "net/record_codecs.h"
#include "tests/net/wire_bytes.h"
#include "world/projectiles/projectile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace zarn;
using nettest::Bytes;
using nettest::dirty;

// Checks encoders against bytes spelled out by hand, then checks decoders with round trips and
// with damaged input. The batch tests share one fixture holding a record for each sent list, and
// compare two batches by encoding both. Writing and reading use the same buffer, so a test sets
// the cursor back to 0 before decoding what it has just written. Items are encoded here by the
// code under test, so the records that contain one verify where the item sits, not its inner
// layout.
std::vector<uint8_t> itemImage(const Item& item)
{
    std::vector<uint8_t> bytes(Item::byteSize);
    writeItemBytes(item, std::span<uint8_t, Item::byteSize>(bytes.data(), Item::byteSize));
    return bytes;
}

// The upgrade count of 1 matters to ReadRecordsAreMadeSafe, which looks for that byte before
// overwriting it.
Item sampleItem()
{
    Item item;
    item.type = 3;
    item.subtype = 7;
    item.modifier = 12345;
    item.rarity = 2;
    item.material = 1;
    item.upgradeCount = 1;
    item.upgrades[0] = {1, 2, 3, 4};
    return item;
}

// Encodes a list of one record and strips the leading int32 count, leaving the record's image
// alone. T is given explicitly at the calls, which also ties the writer to its record type.
template <typename T>
std::vector<uint8_t> encodedList(void (*write)(ByteBuffer&, const std::vector<T>&), const T& record)
{
    ByteBuffer out;
    write(out, std::vector<T>{record});
    return {out.data.begin() + 4, out.data.end()}; // without the count
}

TEST(WireRecords, HitImageIsFieldByFieldWithZeroPadding)
{
    HitRecord h = dirty<HitRecord>();
    h.attackerId = 11;
    h.targetId = -2;
    h.damage = 12.5f;
    h.critical = 1;
    h.stunTime = 300;
    h.knockbackTime = 400;
    h.position = {1, 2, 3};
    h.impulse[0] = 1.0f;
    h.impulse[1] = -2.0f;
    h.impulse[2] = 0.5f;
    h.strong = 1;
    h.kind = hit_kind::absorbed;
    h.channel = 1;
    // The fields add up to 72 bytes: 32 up to the knockback time, 24 of position, 12 of impulse,
    // three single bytes and one of padding. The kind is written as the number 5, so renumbering
    // the constant would fail here.
    const auto expected = Bytes().i64(11).i64(-2).f32(12.5f).i32(1).i32(300).i32(400)
                              .position(1, 2, 3).f32(1.0f).f32(-2.0f).f32(0.5f)
                              .u8(1).u8(5).u8(1).pad(1).bytes;
    EXPECT_EQ(encodedList<HitRecord>(writeRecords72, h), expected);
}

TEST(WireRecords, SoundParticleAndBlockImages)
{
    SoundEvent s = dirty<SoundEvent>();
    // -1 and 65536 exercise sign extension and a byte above the low two.
    s.position = {-1, 0, 65536};
    s.soundId = 27;
    s.pitch = 1.25f;
    s.volume = 0.5f;
    s.emitterId = 9;
    // The padding after the volume brings the 64-bit emitter id to offset 40, for 48 bytes in
    // total.
    EXPECT_EQ(encodedList<SoundEvent>(writeRecords48, s),
              Bytes().position(-1, 0, 65536).i32(27).f32(1.25f).f32(0.5f).pad(4).i64(9).bytes);

    ParticleBurst b = dirty<ParticleBurst>();
    b.position = {4, 5, 6};
    // Different values per component, so swapped velocity or colour entries would change the
    // image.
    for (int i = 0; i < 3; ++i)
        b.velocity[i] = static_cast<float>(i);
    for (int i = 0; i < 4; ++i)
        b.colour[i] = 0.25f * static_cast<float>(i);
    b.size = 0.4f;
    b.count = 15;
    b.kind = 1;
    b.spread = 3.0f;
    EXPECT_EQ(encodedList<ParticleBurst>(writeRecords72, b),
              Bytes().position(4, 5, 6).f32(0).f32(1).f32(2).f32(0).f32(0.25f).f32(0.5f).f32(0.75f)
                  .f32(0.4f).i32(15).i32(1).f32(3.0f).pad(4).bytes);

    BlockEdit c;
    c.x = -3;
    c.y = 4;
    c.z = 70;
    // The wire order differs from the constructor's: the sixth argument comes fourth. Block(1, 2,
    // 3, 2, 5, 9) is sent as 1, 2, 3, 9, 2, 5.
    c.oldBlock = Block(10, 20, 30, 1, 0, 0);
    c.newBlock = Block(1, 2, 3, 2, 5, 9);
    c.editValue = 12;
    EXPECT_EQ(encodedList<BlockEdit>(writeRecords28, c),
              Bytes().i32(-3).i32(4).i32(70).u8(10).u8(20).u8(30).u8(0).u8(1).u8(0)
                  .u8(1).u8(2).u8(3).u8(9).u8(2).u8(5).i32(12).bytes);
}

TEST(WireRecords, PickupKillFeatThreatAndEffectImages)
{
    ItemPickup p = dirty<ItemPickup>();
    p.creatureId = 5;
    p.item = sampleItem();
    p.amount = 3;
    p.position = {7, 8, 9};
    p.flags = 2;
    // 8 bytes of id and 160 of item put the amount at 168; six bytes of padding then align the
    // position at 176.
    EXPECT_EQ(encodedList<ItemPickup>(writeRecords208, p),
              Bytes().i64(5).raw(itemImage(sampleItem())).i16(3).pad(6).position(7, 8, 9).i32(2).pad(4).bytes);

    KillRecord k{3, 4};
    EXPECT_EQ(encodedList<KillRecord>(writeRecords16, k), Bytes().i64(3).i64(4).bytes);

    FeatEvent f;
    f.creatureId = 6;
    // Marks the first and last of the 32 bytes, which shows that the whole array is sent. The 30
    // zeros expected between them are data, not padding.
    f.bytes[0] = 0xEE;
    f.bytes[31] = 0x11;
    EXPECT_EQ(encodedList<FeatEvent>(writeRecords40, f),
              Bytes().i64(6).u8(0xEE).pad(30).u8(0x11).bytes);

    ThreatRecord t = dirty<ThreatRecord>();
    t.attackerId = 1;
    t.holderId = 2;
    t.threat = 7.5f;
    EXPECT_EQ(encodedList<ThreatRecord>(writeRecords24, t), Bytes().i64(1).i64(2).f32(7.5f).pad(4).bytes);

    StatusEffectEvent e = dirty<StatusEffectEvent>();
    e.creatureId = 1;
    e.subjectId = 2;
    e.type = 6;
    e.value = 40.0f;
    e.time = 5000.0f;
    e.bytes[0] = 1;
    e.bytes[1] = 2;
    e.bytes[2] = 3;
    e.bytes[3] = 4;
    e.sourceId = 3;
    e.replace = 1;
    // Three gaps are checked: 3 bytes after the type, none before the source id at offset 32, and
    // 7 after the replace flag to fill 48 bytes.
    EXPECT_EQ(encodedList<StatusEffectEvent>(writeRecords48, e),
              Bytes().i64(1).i64(2).u8(6).pad(3).f32(40.0f).f32(5000.0f).u8(1).u8(2).u8(3).u8(4)
                  .i64(3).u8(1).pad(7).bytes);
}

TEST(WireRecords, ProjectileAndInteractionImages)
{
    Projectile p;
    p.ownerId = 4;
    p.position = {1, 2, 3};
    p.velocity[0] = 10.0f;
    p.damage = 2.0f;
    p.kind = projectile_kind::bolt;
    const auto image = encodedList<Projectile>(writeRecords128, p);
    // Only owner, position, velocity, damage and kind are set above, so values such as 0.5 and
    // 5000 also pin the record's defaults. The velocity starts at 8 + 24 + 24 + 12 = 68.
    EXPECT_EQ(image, Bytes().i64(4).position(1, 2, 3).position(0, 0, 0).pad(12).f32(10).f32(0).f32(0)
                         .f32(2).f32(0.5f).f32(1).f32(1).f32(0).u8(0).pad(3).i32(3).u8(0).pad(3)
                         .f32(0).i32(5000).i32(0).pad(4).bytes);

    Interaction r;
    r.item = sampleItem();
    r.zoneX = 1;
    r.zoneY = 2;
    r.index = 3;
    r.targetCreatureId = 77;
    r.kind = Interaction::pickUp;
    ByteBuffer out;
    writeInteraction(out, r);
    // Must stop the test on a mismatch, since the lines below index into the buffer directly.
    ASSERT_EQ(out.size(), interactionImageSize);
    // The item fills bytes 0 to 159. Three int32 values and 4 bytes of padding follow, which puts
    // the 64-bit target id at 176.
    const std::vector<uint8_t> head(out.data.begin() + 160, out.data.begin() + 184);
    EXPECT_EQ(head, Bytes().i32(1).i32(2).i32(3).pad(4).i64(77).bytes);
    EXPECT_EQ(out.data[196], Interaction::pickUp);
    EXPECT_EQ(out.data[198], 1); // the flag's default
}

// One record of every kind, as a fixture for the body's section order.
WorldUpdate oneOfEach()
{
    // Ids and values mostly differ between the lists, so a record that ends up in the wrong
    // section is easy to tell.
    WorldUpdate u;
    HitRecord hit;
    hit.attackerId = 1;
    hit.targetId = 2;
    hit.damage = 3.0f;
    u.hits.push_back(hit);
    SoundEvent sound;
    sound.soundId = 31;
    u.sounds.push_back(sound);
    ParticleBurst burst;
    burst.count = 4;
    u.particleBursts.push_back(burst);
    BlockEdit change;
    change.x = 5;
    u.blockChanges.push_back(change);
    Projectile projectile;
    projectile.ownerId = 6;
    u.projectiles.push_back(projectile);
    GroundItem ground;
    ground.item = sampleItem();
    ground.amount = 2;
    u.groundItemUpdates.emplace_back(7, -8, std::vector<GroundItem>{ground});
    ZoneObject object;
    object.kind = 21;
    // Two objects in one zone, so the object count cannot be mistaken for the zone count of 1.
    u.objectUpdates.emplace_back(-9, 10, std::vector<ZoneObject>{object, object});
    // One 64-bit entry made of two halves: 10 in the upper 32 bits, 9 in the lower.
    u.syncedZones.push_back((int64_t{10} << 32) | 9);
    ItemPickup pickup;
    pickup.creatureId = 11;
    pickup.item = sampleItem();
    u.itemPickups.push_back(pickup);
    u.kills.push_back({12, 13});
    FeatEvent feat;
    feat.creatureId = 14;
    u.feats.push_back(feat);
    u.threats.push_back({15, 16, 2.5f, {}});
    StatusEffectEvent effect;
    effect.subjectId = 17;
    effect.type = 4;
    u.statusEffects.push_back(effect);
    u.newDays.push_back(0);
    u.greetings.push_back(18);
    // Notices are not encoded. This one is here so that the round trip can show it missing.
    u.notices.push_back(u"stays home");
    return u;
}

// Compares by encoding both sides, so it covers just the lists that are sent. Notices need their
// own check wherever they matter.
void expectSameSentLists(const WorldUpdate& a, const WorldUpdate& b)
{
    ByteBuffer x, y;
    writeWorldUpdateBody(x, a);
    writeWorldUpdateBody(y, b);
    EXPECT_EQ(x.data, y.data);
}

TEST(WorldUpdateBody, EmptyBatchIsFifteenZeroCounts)
{
    ByteBuffer out;
    writeWorldUpdateBody(out, WorldUpdate{});
    // Fifteen int32 counts of 4 bytes each.
    EXPECT_EQ(out.data, std::vector<uint8_t>(60, 0));
}

TEST(WorldUpdateBody, SectionsFollowTheirOrderAndNoticesStayHome)
{
    const WorldUpdate u = oneOfEach();
    ByteBuffer out;
    writeWorldUpdateBody(out, u);
    // Counts and record sizes in their order; each zone adds x, y, count.
    const int32_t expectedSize = 4 + 28 + 4 + 72 + 4 + 72 + 4 + 48 + 4 + 128
                                 + 4 + (12 + 2 * 224) + 4 + (12 + 224)
                                 + 4 + 8 + 4 + 208 + 4 + 16 + 4 + 40 + 4 + 24 + 4 + 48 + 4 + 4 + 4 + 8;
    // The sum is 1460 bytes. A wrong size stops the test before the cursor walk below, which
    // relies on these offsets.
    ASSERT_EQ(out.size(), expectedSize);
    out.cursor = 0;
    int32_t count = 0;
    // Record sizes of the first five sections: block edits, hits, particle bursts, sounds,
    // projectiles. The loop reads each count and skips the single record behind it.
    int32_t sectionSizes[] = {28, 72, 72, 48, 128};
    for (int32_t size : sectionSizes) {
        out.readInt32(count);
        EXPECT_EQ(count, 1);
        out.cursor += size;
    }
    int32_t zones = 0, x = 0, y = 0, objects = 0;
    // A zone section nests its lists: number of zones, then x, y and an object count for each
    // zone, then its objects.
    out.readInt32(zones);
    out.readInt32(x);
    out.readInt32(y);
    out.readInt32(objects);
    EXPECT_EQ((std::vector<int32_t>{zones, x, y, objects}), (std::vector<int32_t>{1, -9, 10, 2}));
    // Skips the two 224-byte objects to land on the ground-item section.
    out.cursor += 2 * 224;
    out.readInt32(zones);
    out.readInt32(x);
    out.readInt32(y);
    EXPECT_EQ((std::vector<int32_t>{zones, x, y}), (std::vector<int32_t>{1, 7, -8}));
    // The last section: the greeting's id.
    int64_t last = 0;
    // Copied out because the id starts at offset 1452, which is not a multiple of 8.
    std::memcpy(&last, out.data.data() + out.size() - 8, 8);
    EXPECT_EQ(last, 18);

    WorldUpdate back;
    out.cursor = 0;
    readWorldUpdateBody(out, back);
    expectSameSentLists(back, u);
    EXPECT_TRUE(back.notices.empty());
    EXPECT_EQ(back.objectUpdates.at(0).objects.size(), 2u);
    EXPECT_TRUE(back.itemPickups.at(0).item.equals(sampleItem()));
}

TEST(WorldUpdateBody, EverySectionRoundTripsAndAppends)
{
    const WorldUpdate full = oneOfEach();
    // One batch per section, holding only that section's record.
    std::vector<WorldUpdate> cases(15);
    // The index is the section's place on the wire, so the number in the trace tells which section
    // failed.
    cases[0].blockChanges = full.blockChanges;
    cases[1].hits = full.hits;
    cases[2].particleBursts = full.particleBursts;
    cases[3].sounds = full.sounds;
    cases[4].projectiles = full.projectiles;
    cases[5].objectUpdates = full.objectUpdates;
    cases[6].groundItemUpdates = full.groundItemUpdates;
    cases[7].syncedZones = full.syncedZones;
    cases[8].itemPickups = full.itemPickups;
    cases[9].kills = full.kills;
    cases[10].feats = full.feats;
    cases[11].threats = full.threats;
    cases[12].statusEffects = full.statusEffects;
    cases[13].newDays = full.newDays;
    cases[14].greetings = full.greetings;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        ByteBuffer out;
        writeWorldUpdateBody(out, cases[i]);
        WorldUpdate back = cases[i]; // decoding appends
        out.cursor = 0;
        readWorldUpdateBody(out, back);
        // The expected result comes from appendWorldUpdate, which holds decoding and appending to
        // the same outcome. In case 1 both sides end with two hits.
        WorldUpdate twice = cases[i];
        appendWorldUpdate(twice, cases[i]);
        expectSameSentLists(back, twice);
        // The decoder must consume exactly what the encoder wrote.
        EXPECT_EQ(out.remaining(), 0);
    }
}

TEST(WorldUpdateBody, ReadRecordsAreMadeSafe)
{
    WorldUpdate u;
    ItemPickup pickup;
    pickup.item = sampleItem();
    u.itemPickups.push_back(pickup);
    ByteBuffer out;
    writeWorldUpdateBody(out, u);
    // The pick-up's upgrade count lies 8 + 157 bytes into its image, after
    // eight empty sections and the pick-ups' count.
    const size_t at = 4 * 5 + 4 + 4 + 4 + 4 + 8 + 157;
    // Confirms that offset 36 + 8 + 157 = 201 really holds the sample's count of 1. A changed
    // layout then stops here instead of letting the next line damage some other field.
    ASSERT_EQ(out.data[at], 1);
    out.data[at] = 200;
    out.cursor = 0;
    WorldUpdate back;
    readWorldUpdateBody(out, back);
    ASSERT_EQ(back.itemPickups.size(), 1u);
    // The count is capped at the capacity and the pick-up itself is kept.
    EXPECT_EQ(back.itemPickups[0].item.upgradeCount, Item::upgradeCapacity);

    // Placed ahead of the door on purpose: if the refused object were dropped from the list, the
    // door would move to index 0.
    ZoneObject huge;
    huge.kind = 4;
    huge.scale = 1.0e9f;
    ZoneObject door;
    door.kind = 5;
    WorldUpdate objects;
    objects.objectUpdates.emplace_back(0, 0, std::vector<ZoneObject>{huge, door});
    ByteBuffer body;
    writeWorldUpdateBody(body, objects);
    WorldUpdate read;
    body.cursor = 0;
    readWorldUpdateBody(body, read);
    ASSERT_EQ(read.objectUpdates.at(0).objects.size(), 2u);
    EXPECT_EQ(read.objectUpdates[0].objects[0].kind, 0u); // refused: left a default
    EXPECT_EQ(read.objectUpdates[0].objects[1].kind, 5u); // the index still names the door
}

TEST(WorldUpdateBody, CutInputsKeepWhatCameWholeAndNeverRunAway)
{
    ByteBuffer whole;
    writeWorldUpdateBody(whole, oneOfEach());
    // Tries each possible cut, from an empty buffer up to the complete 1460 bytes, so cuts fall
    // inside counts, zone headers and records alike.
    for (int32_t length = 0; length <= whole.size(); ++length) {
        ByteBuffer cut(std::vector<uint8_t>(whole.data.begin(), whole.data.begin() + length));
        WorldUpdate back;
        readWorldUpdateBody(cut, back);
        // The fixture sends one of each, so a second entry could only have been made up by the
        // decoder.
        EXPECT_LE(back.hits.size(), 1u);
        EXPECT_LE(back.objectUpdates.size(), 1u);
        EXPECT_LE(back.greetings.size(), 1u);
        // A zone's list arrives whole or not at all.
        for (const ZoneObjectsUpdate& zone : back.objectUpdates) {
            // A cut after the first of the two objects must drop the zone. A list of one would
            // pass for a complete, shorter zone.
            EXPECT_EQ(zone.objects.size(), 2u) << length;
        }
        for (const ZoneGroundItemsUpdate& zone : back.groundItemUpdates) {
            EXPECT_EQ(zone.groundItems.size(), 1u) << length;
        }
        // The greeting's id is the last 8 bytes, so even a cut of one byte must lose it.
        if (length < whole.size()) {
            EXPECT_TRUE(back.greetings.empty());
        }
    }

    // A count far beyond the bytes that follow appends only what they hold.
    ByteBuffer lying;
    // An empty block-edit section, so that the next count is read as the hits'.
    lying.writeInt32(0);
    // Promises 1,073,741,824 hits where 148 bytes follow. 148 / 72 leaves room for two, with 4
    // bytes over.
    lying.writeInt32(1 << 30); // hits
    HitRecord hit;
    hit.targetId = 5;
    writeHit(lying, hit);
    writeHit(lying, hit);
    lying.writeInt32(3); // this section lies beyond the cut
    WorldUpdate back;
    lying.cursor = 0;
    readWorldUpdateBody(lying, back);
    EXPECT_EQ(back.hits.size(), 2u); // the 4 bytes after two images are not a third
    // The spare 4 bytes hold the value 3, but they must not be taken up as the next section's
    // count. Decoding ends at the cut.
    EXPECT_TRUE(back.particleBursts.empty());
    EXPECT_EQ(lying.remaining(), 0);

    ByteBuffer negative;
    // A negative count in the first section must read as no entries.
    negative.writeInt32(-5);
    WorldUpdate none;
    negative.cursor = 0;
    readWorldUpdateBody(negative, none);
    EXPECT_TRUE(none.blockChanges.empty());
}

// A count beyond the bytes that follow keeps every whole entry present and
// then stops: the entries read are the ones sent, never defaults in their
// place, and a zone list keeps its whole zones.
TEST(WorldUpdateBody, ACountBeyondTheBytesKeepsEveryWholeEntryPresent)
{
    ZoneObject door;
    door.kind = 5;
    GroundItem ground;
    ground.item = sampleItem();
    struct Kind {
        const char* name;
        int32_t section; // its place among the fifteen lists
        // A plain function pointer takes only lambdas without captures, so the object and the item
        // are handed in as arguments.
        void (*fill)(WorldUpdate&, const ZoneObject&, const GroundItem&);
    };
    // Two entries per list, with values that differ from each other, so a default standing in for
    // a sent entry would show. The first object list also has zones of unequal length, one object
    // and then two.
    const Kind kinds[] = {
        {"object zones", 5,
         [](WorldUpdate& u, const ZoneObject& o, const GroundItem&) {
             u.objectUpdates = {{3, -4, {o}}, {-5, 6, {o, o}}};
         }},
        {"ground-item zones", 6,
         [](WorldUpdate& u, const ZoneObject&, const GroundItem& g) {
             u.groundItemUpdates = {{7, 8, {g}}, {9, -10, {g}}};
         }},
        {"synced zones", 7,
         [](WorldUpdate& u, const ZoneObject&, const GroundItem&) { u.syncedZones = {(int64_t{4} << 32) | 3, -7}; }},
        {"kills", 9,
         [](WorldUpdate& u, const ZoneObject&, const GroundItem&) { u.kills = {{1, 2}, {3, 4}}; }},
        {"new days", 13, [](WorldUpdate& u, const ZoneObject&, const GroundItem&) { u.newDays = {11, 22}; }},
        {"greetings", 14, [](WorldUpdate& u, const ZoneObject&, const GroundItem&) { u.greetings = {33, 44}; }},
    };
    // One more than is present, far more, and the largest int32. With the last, count times entry
    // size no longer fits in 32 bits, so a bounds check done in that width would go wrong.
    for (const Kind& kind : kinds)
        for (const int32_t count : {3, 1000, std::numeric_limits<int32_t>::max()}) {
            SCOPED_TRACE(std::string(kind.name) + ", count " + std::to_string(count));
            WorldUpdate sent;
            kind.fill(sent, door, ground);
            ByteBuffer wire;
            writeWorldUpdateBody(wire, sent);
            // The message ends right after the two entries, and its count
            // names more than it holds.
            wire.data.resize(wire.data.size() - size_t(4 * (14 - kind.section)));
            // The lists before this one are empty, so its count lies at 4 * section. It is
            // overwritten in little-endian order: 1000 becomes the bytes 232, 3, 0, 0.
            for (int byte = 0; byte < 4; ++byte)
                wire.data[size_t(4 * kind.section + byte)] = uint8_t(uint32_t(count) >> (8 * byte));
            wire.cursor = 0;
            WorldUpdate back;
            readWorldUpdateBody(wire, back);
            expectSameSentLists(back, sent);
            // The leftover promise must not leave the cursor short of the end.
            EXPECT_EQ(wire.remaining(), 0);
        }
}

TEST(SingleRecords, ShortPayloadLeavesTheTargetAndEndsTheBuffer)
{
    HitRecord hit;
    hit.targetId = 3;
    ByteBuffer whole;
    writeHit(whole, hit);
    // 40 of the image's 72 bytes: the leading fields are present in full, yet none of them may
    // reach the target.
    ByteBuffer cut(std::vector<uint8_t>(whole.data.begin(), whole.data.begin() + 40));
    HitRecord target;
    // 99 marks the target. It must survive the failed read, and the successful read below must
    // replace it with the sent 0.
    target.attackerId = 99;
    EXPECT_FALSE(readHit(cut, target));
    EXPECT_EQ(target.attackerId, 99);
    // A failed read uses up the rest, so later reads cannot start in the middle of a record.
    EXPECT_EQ(cut.remaining(), 0);

    whole.cursor = 0;
    EXPECT_TRUE(readHit(whole, target));
    EXPECT_EQ(target.targetId, 3);
    EXPECT_EQ(target.attackerId, 0);

    // A hurt-sound flag sent as any nonzero int32 still counts.
    ByteBuffer flagged;
    writeHit(flagged, HitRecord{});
    // The flag's int32 starts at offset 8 + 8 + 4 = 20. Setting its second byte sends 256, which
    // would be lost if only the low byte were looked at. The decoded value is brought back to 1.
    flagged.data[21] = 1;
    HitRecord read;
    flagged.cursor = 0;
    readHit(flagged, read);
    EXPECT_EQ(read.critical, 1);

    SoundEvent sound;
    sound.soundId = 48;
    ByteBuffer soundBytes;
    writeSoundEvent(soundBytes, sound);
    SoundEvent soundBack;
    // Set away from the default, so the 1.0 expected below must come from the read.
    soundBack.pitch = 0.0f;
    soundBytes.cursor = 0;
    ASSERT_TRUE(readSoundEvent(soundBytes, soundBack));
    EXPECT_EQ(soundBack.soundId, 48);
    EXPECT_EQ(soundBack.pitch, 1.0f);

    Interaction request;
    request.kind = Interaction::callPet;
    ByteBuffer requestBytes;
    writeInteraction(requestBytes, request);
    // The item comes first in this record, so its count is at 157 with no id before it, unlike in
    // a pick-up.
    requestBytes.data[157] = 250; // the item's upgrade count
    Interaction requestBack;
    requestBytes.cursor = 0;
    ASSERT_TRUE(readInteraction(requestBytes, requestBack));
    EXPECT_EQ(requestBack.kind, Interaction::callPet);
    EXPECT_EQ(requestBack.item.upgradeCount, Item::upgradeCapacity);
}

TEST(WorldUpdateBatch, SwapTakesOverAndEmptiesTheSource)
{
    WorldUpdate target = oneOfEach();
    // Gives the target more hits than the source has, so anything left over after the swap would
    // show.
    target.hits.resize(5);
    WorldUpdate source;
    source.kills.push_back({1, 2});
    source.notices.push_back(u"hello");
    source.blockChangesRecorded = 0;
    target.blockChangesRecorded = 1;
    // Not a plain exchange: the target takes the source's contents, its own old records are
    // discarded, and the source ends up empty. A caller must not expect to find the old batch in
    // the source.
    target.swap(source);
    EXPECT_EQ(target.kills.size(), 1u);
    EXPECT_TRUE(target.hits.empty());
    EXPECT_TRUE(target.feats.empty());
    EXPECT_EQ(target.notices, std::vector<std::u16string>{u"hello"});
    // The recorded value moves along with the lists: 0 replaces 1.
    EXPECT_EQ(target.blockChangesRecorded, 0u);
    EXPECT_TRUE(source.kills.empty());
    EXPECT_TRUE(source.notices.empty());

    // Emptying: swap in a fresh batch.
    WorldUpdate fresh;
    target.swap(fresh);
    expectSameSentLists(target, WorldUpdate{});
    // Checked apart, because the comparison above encodes both batches and notices are not
    // encoded.
    EXPECT_TRUE(target.notices.empty());
}

TEST(WorldUpdateBatch, CopiesOwnTheirZoneLists)
{
    WorldUpdate original = oneOfEach();
    WorldUpdate copy(original);
    // Changes the nested lists, not only the outer ones: a copy that shared its zones' storage
    // would alter the original too.
    copy.objectUpdates[0].objects[0].kind = 99;
    copy.groundItemUpdates[0].groundItems.clear();
    EXPECT_EQ(original.objectUpdates[0].objects[0].kind, 21u);
    EXPECT_EQ(original.groundItemUpdates[0].groundItems.size(), 1u);
}

} // namespace
