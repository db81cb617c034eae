/*
 * Turns records into fixed-size little images of bytes and back, and builds the body of a world
 * update from counted lists of them. An encodeImage/decodeImage pair fixes a record's layout and
 * imageSize its length; writeImage and readImage join these to a ByteBuffer, and the list
 * functions repeat them behind an int32 count. List readers append to what the vector already
 * holds. A list that is cut short moves the cursor to the end, so the lists after it come out
 * empty.
 */
#include "net/record_codecs.h"

#include "core/records/record_bytes.h"
#include "core/records/zone_records.h"
#include "world/projectiles/projectile.h"

#include <algorithm>
#include <cstring>

namespace zarn {
namespace {

using record_bytes::get;
using record_bytes::getPosition;
using record_bytes::getFloat;
using record_bytes::put;
using record_bytes::putPosition;
using record_bytes::putFloat;


// ---- Images, field by field; padding stays zero ----------------------

void encodeImage(const HitRecord& h, uint8_t* out)
{
    // The offsets are the wire layout and must match decodeImage below. The position takes 24
    // bytes, from 32 to 56, the impulse the 12 after it, and three single bytes follow at 68 to
    // 70.
    put(out, h.attackerId);
    put(out + 8, h.targetId);
    putFloat(out + 16, h.damage);
    // Widened to int32 so that the flag fills the four bytes up to 24.
    put(out + 20, int32_t{h.critical});
    put(out + 24, h.stunTime);
    put(out + 28, h.knockbackTime);
    putPosition(out + 32, h.position);
    for (int i = 0; i < 3; ++i)
        putFloat(out + 56 + 4 * i, h.impulse[i]);
    out[68] = h.strong;
    out[69] = h.kind;
    out[70] = h.channel;
}

void decodeImage(const uint8_t* in, HitRecord& h)
{
    h.attackerId = get<int64_t>(in);
    h.targetId = get<int64_t>(in + 8);
    h.damage = getFloat(in + 16);
    // An int32 flag on the wire; any value but 0 sets it.
    h.critical = get<int32_t>(in + 20) != 0 ? 1 : 0;
    h.stunTime = get<int32_t>(in + 24);
    h.knockbackTime = get<int32_t>(in + 28);
    h.position = getPosition(in + 32);
    for (int i = 0; i < 3; ++i)
        h.impulse[i] = getFloat(in + 56 + 4 * i);
    // These three bytes are taken as sent, unlike the critical flag, which is folded to 0 or 1.
    h.strong = in[68];
    h.kind = in[69];
    h.channel = in[70];
}

// The volume ends at byte 36 and the emitter's id starts at 40; the four bytes between are never
// written and go out as zero.
void encodeImage(const SoundEvent& s, uint8_t* out)
{
    putPosition(out, s.position);
    put(out + 24, s.soundId);
    putFloat(out + 28, s.pitch);
    putFloat(out + 32, s.volume);
    put(out + 40, s.emitterId);
}

// Skips bytes 36 to 39, so whatever a sender puts there has no effect.
void decodeImage(const uint8_t* in, SoundEvent& s)
{
    s.position = getPosition(in);
    s.soundId = get<int32_t>(in + 24);
    s.pitch = getFloat(in + 28);
    s.volume = getFloat(in + 32);
    s.emitterId = get<int64_t>(in + 40);
}

// Packed without gaps up to byte 68: position to 24, velocity to 36, colour to 52, then four
// values of four bytes each.
void encodeImage(const ParticleBurst& b, uint8_t* out)
{
    putPosition(out, b.position);
    for (int i = 0; i < 3; ++i)
        putFloat(out + 24 + 4 * i, b.velocity[i]);
    for (int i = 0; i < 4; ++i)
        putFloat(out + 36 + 4 * i, b.colour[i]);
    putFloat(out + 52, b.size);
    put(out + 56, b.count);
    put(out + 60, b.kind);
    putFloat(out + 64, b.spread);
}

// Count and kind are passed on as received, without a range check; a user of the burst gets
// whatever int32 was sent.
void decodeImage(const uint8_t* in, ParticleBurst& b)
{
    b.position = getPosition(in);
    for (int i = 0; i < 3; ++i)
        b.velocity[i] = getFloat(in + 24 + 4 * i);
    for (int i = 0; i < 4; ++i)
        b.colour[i] = getFloat(in + 36 + 4 * i);
    b.size = getFloat(in + 52);
    b.count = get<int32_t>(in + 56);
    b.kind = get<int32_t>(in + 60);
    b.spread = getFloat(in + 64);
}

void encodeImage(const BlockEdit& c, uint8_t* out)
{
    // A span of fixed extent requires exactly that many bytes, so the image behind `out` must be
    // at least BlockEdit::byteSize long. The same holds for the other records converted through
    // spans.
    writeBlockEditBytes(c, std::span<uint8_t, BlockEdit::byteSize>(out, BlockEdit::byteSize));
}

void decodeImage(const uint8_t* in, BlockEdit& c)
{
    c = readBlockEditBytes(std::span<const uint8_t, BlockEdit::byteSize>(in, BlockEdit::byteSize));
}

// writeProjectile only writes to a ByteBuffer, so the image goes through a temporary one. The copy
// relies on it producing at least projectileImageSize bytes.
void encodeImage(const Projectile& p, uint8_t* out)
{
    ByteBuffer image;
    writeProjectile(image, p);
    std::memcpy(out, image.data.data(), projectileImageSize);
}

void decodeImage(const uint8_t* in, Projectile& p)
{
    // A copy of exactly one image, so readProjectile cannot run on into the next record of a list.
    ByteBuffer image(std::vector<uint8_t>(in, in + projectileImageSize));
    readProjectile(image, p);
}

// The item's bytes start at 8 and must end by 168, where the amount begins. Bytes 170 to 175 are a
// gap before the position at 176.
void encodeImage(const ItemPickup& p, uint8_t* out)
{
    put(out, p.creatureId);
    writeItemBytes(p.item, std::span<uint8_t, Item::byteSize>(out + 8, Item::byteSize));
    put(out + 168, p.amount);
    putPosition(out + 176, p.position);
    put(out + 200, p.flags);
}

void decodeImage(const uint8_t* in, ItemPickup& p)
{
    p.creatureId = get<int64_t>(in);
    p.item = readItemBytes(std::span<const uint8_t, Item::byteSize>(in + 8, Item::byteSize));
    // Read as 16 bits without a sign, so amounts run from 0 to 65535.
    p.amount = get<uint16_t>(in + 168);
    p.position = getPosition(in + 176);
    p.flags = get<int32_t>(in + 200);
}

// Two ids back to back, the holder first. Swapping them would still decode without an error, so
// both functions must change together.
void encodeImage(const KillRecord& k, uint8_t* out)
{
    put(out, k.holderId);
    put(out + 8, k.victimId);
}

void decodeImage(const uint8_t* in, KillRecord& k)
{
    k.holderId = get<int64_t>(in);
    k.victimId = get<int64_t>(in + 8);
}

void encodeImage(const FeatEvent& f, uint8_t* out)
{
    put(out, f.creatureId);
    // Copied unchanged and without interpretation. The length comes from the array itself, so
    // resizing the array changes the layout and needs a matching featImageSize.
    std::memcpy(out + 8, f.bytes, sizeof f.bytes);
}

void decodeImage(const uint8_t* in, FeatEvent& f)
{
    f.creatureId = get<int64_t>(in);
    std::memcpy(f.bytes, in + 8, sizeof f.bytes);
}

// The last value ends at byte 20; what remains of the image stays zero.
void encodeImage(const ThreatRecord& t, uint8_t* out)
{
    put(out, t.attackerId);
    put(out + 8, t.holderId);
    putFloat(out + 16, t.threat);
}

void decodeImage(const uint8_t* in, ThreatRecord& t)
{
    t.attackerId = get<int64_t>(in);
    t.holderId = get<int64_t>(in + 8);
    t.threat = getFloat(in + 16);
}

// The single type byte at 16 is followed by a three-byte gap, so that the value starts at 20. The
// four raw bytes at 28 fill the space up to the source id at 32.
void encodeImage(const StatusEffectEvent& e, uint8_t* out)
{
    put(out, e.creatureId);
    put(out + 8, e.subjectId);
    out[16] = e.type;
    putFloat(out + 20, e.value);
    putFloat(out + 24, e.time);
    std::memcpy(out + 28, e.bytes, 4);
    put(out + 32, e.sourceId);
    out[40] = e.replace;
}

// Reads the same offsets as the encoder. Type and replace are taken as raw bytes, with no check
// that the type is a known one.
void decodeImage(const uint8_t* in, StatusEffectEvent& e)
{
    e.creatureId = get<int64_t>(in);
    e.subjectId = get<int64_t>(in + 8);
    e.type = in[16];
    e.value = getFloat(in + 20);
    e.time = getFloat(in + 24);
    std::memcpy(e.bytes, in + 28, 4);
    e.sourceId = get<int64_t>(in + 32);
    e.replace = in[40];
}

void encodeImage(const ZoneObject& o, uint8_t* out)
{
    writeZoneObjectBytes(o, std::span<uint8_t, ZoneObject::byteSize>(out, ZoneObject::byteSize));
}

void decodeImage(const uint8_t* in, ZoneObject& o)
{
    const ZoneObject read =
        readZoneObjectBytes(std::span<const uint8_t, ZoneObject::byteSize>(in, ZoneObject::byteSize));
    // With an unacceptable scale the record keeps what the caller put in it. In a list that is a
    // default ZoneObject, which is still appended, so the entries after it keep their index.
    if (isAcceptableObjectScale(read.scale))
        o = read;
}

void encodeImage(const GroundItem& g, uint8_t* out)
{
    writeGroundItemBytes(g, std::span<uint8_t, GroundItem::byteSize>(out, GroundItem::byteSize));
}

void decodeImage(const uint8_t* in, GroundItem& g)
{
    g = readGroundItemBytes(std::span<const uint8_t, GroundItem::byteSize>(in, GroundItem::byteSize));
}

void encodeImage(const Interaction& r, uint8_t* out)
{
    writeInteractionBytes(r, std::span<uint8_t, Interaction::byteSize>(out, Interaction::byteSize));
}

void decodeImage(const uint8_t* in, Interaction& r)
{
    r = readInteractionBytes(std::span<const uint8_t, Interaction::byteSize>(in, Interaction::byteSize));
}

// Declared without a general definition, so using a record type that has no size below fails to
// compile instead of sending a wrong length. A new record needs a line here and its
// encodeImage/decodeImage pair.
template <typename T> constexpr int32_t imageSize();
template <> constexpr int32_t imageSize<HitRecord>() { return hitImageSize; }
template <> constexpr int32_t imageSize<SoundEvent>() { return soundImageSize; }
template <> constexpr int32_t imageSize<ParticleBurst>() { return particleBurstImageSize; }
template <> constexpr int32_t imageSize<BlockEdit>() { return blockChangeImageSize; }
template <> constexpr int32_t imageSize<Projectile>() { return projectileImageSize; }
template <> constexpr int32_t imageSize<ItemPickup>() { return itemPickupImageSize; }
template <> constexpr int32_t imageSize<KillRecord>() { return killImageSize; }
template <> constexpr int32_t imageSize<FeatEvent>() { return featImageSize; }
template <> constexpr int32_t imageSize<ThreatRecord>() { return threatImageSize; }
template <> constexpr int32_t imageSize<StatusEffectEvent>() { return statusEffectImageSize; }
template <> constexpr int32_t imageSize<ZoneObject>() { return zoneRecordImageSize; }
template <> constexpr int32_t imageSize<GroundItem>() { return zoneRecordImageSize; }
template <> constexpr int32_t imageSize<Interaction>() { return interactionImageSize; }

template <typename T>
void writeImage(ByteBuffer& out, const T& record)
{
    // Zeroed because the encoders skip the gaps; otherwise leftover stack bytes would be sent in
    // them.
    uint8_t image[imageSize<T>()] = {};
    encodeImage(record, image);
    out.write(image, imageSize<T>());
}

template <typename T>
bool readImage(ByteBuffer& in, T& record)
{
    // Needs no zeroing, since it is decoded only after read() has filled it. When the read fails
    // the record is left untouched.
    uint8_t image[imageSize<T>()];
    if (!in.read(image, imageSize<T>()))
        return false;
    decodeImage(image, record);
    return true;
}

// The count goes first because readCounted needs it to know where the list ends; an empty list is
// just a 0.
template <typename T>
void writeList(ByteBuffer& out, const std::vector<T>& records)
{
    out.writeInt32(static_cast<int32_t>(records.size()));
    for (const T& r : records)
        writeImage(out, r);
}

// Reads a list's count, then calls readEntry for each whole entry (of at
// least entrySize bytes) that the buffer still holds, up to that count. A
// count larger than the bytes can hold means the buffer ends inside the
// list: the entries present are kept, then the cursor goes to the end so
// that nothing after the list is read from a damaged message. readEntry
// answers false when its entry was cut short. False when the list was cut.
template <typename ReadEntry>
bool readCounted(ByteBuffer& in, int32_t entrySize, ReadEntry&& readEntry)
{
    // A count that is missing stays 0, and a negative one is treated alike: an empty list, not a
    // cut one.
    int32_t count = 0;
    in.readInt32(count);
    if (count <= 0)
        return true;
    // Bounds the loop by the bytes present, not by the claimed count. A count of 1000 with 150
    // bytes left and 72-byte entries gives 2: both are read, then the list is reported as cut. For
    // entries of varying length this is only an upper limit, so readEntry must check for itself.
    const int32_t present = std::min(count, in.remaining() / entrySize);
    for (int32_t i = 0; i < present; ++i)
        if (!readEntry()) {
            in.cursor = in.size();
            return false;
        }
    if (present == count)
        return true;
    in.cursor = in.size();
    return false;
}

// False when the count named more images than the bytes held.
template <typename T>
bool readList(ByteBuffer& in, std::vector<T>& into, const T& defaults)
{
    // The result of readImage can be ignored, as readCounted calls this only while a whole image
    // remains. Each record starts as a copy of the defaults, which is what stays if the decoder
    // refuses the image.
    return readCounted(in, imageSize<T>(), [&] {
        T record = defaults;
        readImage(in, record);
        into.push_back(record);
        return true;
    });
}

// A zone's list replaces the receiver's whole list of that zone, so a zone
// whose coordinates or list the message cut short is not taken at all.
template <typename Update, typename Record>
void readZoneUpdates(ByteBuffer& in, std::vector<Update>& into, std::vector<Record> Update::*list)
{
    // Each zone takes at least its coordinates and its count.
    readCounted(in, 12, [&] {
        // Checked again for each zone, because the lists of earlier zones may have used up the
        // bytes. Asking for 12 and not 8 matters: without its count a list would read as empty,
        // and an empty list would wipe the receiver's zone.
        if (in.remaining() < 12)
            return false;
        Update update;
        in.readInt32(update.zoneX);
        in.readInt32(update.zoneY);
        // A cut inner list has already moved the cursor to the end. Returning here drops the
        // half-read zone, while the zones before it stay.
        if (!readList(in, update.*list, Record{}))
            return false;
        into.push_back(std::move(update));
        return true;
    });
}

// The two vectors must be different objects, since insert may not take its range from the vector
// it grows.
template <typename T>
void appendList(std::vector<T>& to, const std::vector<T>& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

} // namespace

// An int32 count, then four bytes a value; readIntList is the counterpart.
void writeIntList(ByteBuffer& out, const std::vector<int32_t>& values)
{
    out.writeInt32(static_cast<int32_t>(values.size()));
    for (int32_t v : values)
        out.writeInt32(v);
}

// Like writeIntList, but with eight bytes a value, so the two formats cannot be read for each
// other.
void writeIds(ByteBuffer& out, const std::vector<int64_t>& values)
{
    out.writeInt32(static_cast<int32_t>(values.size()));
    for (int64_t v : values)
        out.writeInt64(v);
}

// The number in these names does not set the size: that comes from imageSize of the record type.
// Where two functions share a name, the type of the vector picks the overload.
void writeRecords16(ByteBuffer& out, const std::vector<KillRecord>& r) { writeList(out, r); }
void writeRecords24(ByteBuffer& out, const std::vector<ThreatRecord>& r) { writeList(out, r); }
void writeRecords28(ByteBuffer& out, const std::vector<BlockEdit>& r) { writeList(out, r); }
void writeRecords40(ByteBuffer& out, const std::vector<FeatEvent>& r) { writeList(out, r); }
void writeRecords48(ByteBuffer& out, const std::vector<SoundEvent>& r) { writeList(out, r); }
void writeRecords48(ByteBuffer& out, const std::vector<StatusEffectEvent>& r) { writeList(out, r); }
void writeRecords72(ByteBuffer& out, const std::vector<HitRecord>& r) { writeList(out, r); }
void writeRecords72(ByteBuffer& out, const std::vector<ParticleBurst>& r) { writeList(out, r); }
void writeRecords128(ByteBuffer& out, const std::vector<Projectile>& r) { writeList(out, r); }
void writeRecords208(ByteBuffer& out, const std::vector<ItemPickup>& r) { writeList(out, r); }
void writeRecords224(ByteBuffer& out, const std::vector<ZoneObject>& r) { writeList(out, r); }
void writeRecords224(ByteBuffer& out, const std::vector<GroundItem>& r) { writeList(out, r); }
// Single records are written without a count, unlike the lists above, so they must be read with
// the readInteraction group and not with a list reader.
void writeInteraction(ByteBuffer& out, const Interaction& request) { writeImage(out, request); }
void writeHit(ByteBuffer& out, const HitRecord& hit) { writeImage(out, hit); }
void writeSoundEvent(ByteBuffer& out, const SoundEvent& sound) { writeImage(out, sound); }
void writeStatusEffectEvent(ByteBuffer& out, const StatusEffectEvent& e) { writeImage(out, e); }

void readIntList(ByteBuffer& in, std::vector<int32_t>& into)
{
    // The callback can answer true without checking its read, as readCounted offers only entries
    // whose four bytes are present.
    readCounted(in, 4, [&] {
        int32_t v = 0;
        in.readInt32(v);
        into.push_back(v);
        return true;
    });
}

// Used for zone keys and, through readIdList2, for greetings; both are written by writeIds.
void readIdList(ByteBuffer& in, std::vector<int64_t>& into)
{
    readCounted(in, 8, [&] {
        int64_t v = 0;
        in.readInt64(v);
        into.push_back(v);
        return true;
    });
}

void readIdList2(ByteBuffer& in, std::vector<int64_t>& into) { readIdList(in, into); }
// These readers append and return nothing. A caller learns of a cut list only from the cursor
// standing at the end of the buffer.
void readPairRecords(ByteBuffer& in, std::vector<KillRecord>& into) { readList(in, into, KillRecord{}); }
void readThreats(ByteBuffer& in, std::vector<ThreatRecord>& into) { readList(in, into, ThreatRecord{}); }
void readTinyRecords(ByteBuffer& in, std::vector<BlockEdit>& into) { readList(in, into, BlockEdit{}); }
void readMediumRecords(ByteBuffer& in, std::vector<FeatEvent>& into) { readList(in, into, FeatEvent{}); }
void readSounds(ByteBuffer& in, std::vector<SoundEvent>& into) { readList(in, into, SoundEvent{}); }

void readStatusEffects(ByteBuffer& in, std::vector<StatusEffectEvent>& into)
{
    readList(in, into, StatusEffectEvent{});
}

void readHits(ByteBuffer& in, std::vector<HitRecord>& into) { readList(in, into, HitRecord{}); }
void readAreaRecords(ByteBuffer& in, std::vector<ParticleBurst>& into) { readList(in, into, ParticleBurst{}); }
void readProjectiles(ByteBuffer& in, std::vector<Projectile>& into) { readList(in, into, Projectile{}); }
void readLargeRecords(ByteBuffer& in, std::vector<ItemPickup>& into) { readList(in, into, ItemPickup{}); }
void readZoneObjects(ByteBuffer& in, std::vector<ZoneObject>& into) { readList(in, into, ZoneObject{}); }
void readGroundItems(ByteBuffer& in, std::vector<GroundItem>& into) { readList(in, into, GroundItem{}); }

// False means the buffer held less than one image, and the record passed in is then unchanged.
bool readInteraction(ByteBuffer& in, Interaction& request) { return readImage(in, request); }
bool readHit(ByteBuffer& in, HitRecord& hit) { return readImage(in, hit); }
bool readSoundEvent(ByteBuffer& in, SoundEvent& sound) { return readImage(in, sound); }
bool readStatusEffectEvent(ByteBuffer& in, StatusEffectEvent& e) { return readImage(in, e); }

// Nothing on the wire names a list, so the reader knows them by position alone. An added, removed
// or moved list must change here and in readWorldUpdateBody at once.
void writeWorldUpdateBody(ByteBuffer& out, const WorldUpdate& u)
{
    writeRecords28(out, u.blockChanges);
    writeRecords72(out, u.hits);
    writeRecords72(out, u.particleBursts);
    writeRecords48(out, u.sounds);
    writeRecords128(out, u.projectiles);
    // Zones nest a list in a list: the zone count, then for each zone x, y and its own counted
    // records. An empty zone thus takes 12 bytes, the minimum readZoneUpdates asks for.
    out.writeInt32(static_cast<int32_t>(u.objectUpdates.size()));
    for (const ZoneObjectsUpdate& zone : u.objectUpdates) {
        out.writeInt32(zone.zoneX);
        out.writeInt32(zone.zoneY);
        writeRecords224(out, zone.objects);
    }
    out.writeInt32(static_cast<int32_t>(u.groundItemUpdates.size()));
    for (const ZoneGroundItemsUpdate& zone : u.groundItemUpdates) {
        out.writeInt32(zone.zoneX);
        out.writeInt32(zone.zoneY);
        writeRecords224(out, zone.groundItems);
    }
    // Follows the zone lists on purpose of the reader's handling of cuts: if a zone list is cut
    // short, no key after it is read, so that message reports no zone as synced.
    writeIds(out, u.syncedZones);
    writeRecords208(out, u.itemPickups);
    writeRecords16(out, u.kills);
    writeRecords40(out, u.feats);
    writeRecords24(out, u.threats);
    writeRecords48(out, u.statusEffects);
    writeIntList(out, u.newDays);
    writeIds(out, u.greetings);
}

// Must keep the order of writeWorldUpdateBody. After a cut, the remaining calls find no count and
// add nothing, so `into` gains what came before the cut. What it held earlier stays in front.
void readWorldUpdateBody(ByteBuffer& in, WorldUpdate& into)
{
    readTinyRecords(in, into.blockChanges);
    readHits(in, into.hits);
    readAreaRecords(in, into.particleBursts);
    readSounds(in, into.sounds);
    readProjectiles(in, into.projectiles);
    readZoneUpdates(in, into.objectUpdates, &ZoneObjectsUpdate::objects);
    readZoneUpdates(in, into.groundItemUpdates, &ZoneGroundItemsUpdate::groundItems);
    readIdList(in, into.syncedZones);
    readLargeRecords(in, into.itemPickups);
    readPairRecords(in, into.kills);
    readMediumRecords(in, into.feats);
    readThreats(in, into.threats);
    readStatusEffects(in, into.statusEffects);
    readIntList(in, into.newDays);
    readIdList2(in, into.greetings);
}

// Joins two batches list by list, with the entries of `from` behind those already there and `from`
// left unchanged. The order of the lines is free here, unlike in the body functions, but a list
// missing from them would be lost without notice. Zone lists are not merged: two updates of one
// zone stay separate entries, the later one behind.
void appendWorldUpdate(WorldUpdate& into, const WorldUpdate& from)
{
    appendList(into.hits, from.hits);
    appendList(into.sounds, from.sounds);
    appendList(into.particleBursts, from.particleBursts);
    appendList(into.blockChanges, from.blockChanges);
    appendList(into.projectiles, from.projectiles);
    appendList(into.groundItemUpdates, from.groundItemUpdates);
    appendList(into.objectUpdates, from.objectUpdates);
    appendList(into.syncedZones, from.syncedZones);
    appendList(into.itemPickups, from.itemPickups);
    appendList(into.kills, from.kills);
    appendList(into.feats, from.feats);
    appendList(into.threats, from.threats);
    appendList(into.statusEffects, from.statusEffects);
    appendList(into.newDays, from.newDays);
    appendList(into.greetings, from.greetings);
}

} // namespace zarn
