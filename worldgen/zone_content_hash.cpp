/*
 * Reduces a zone to one 64-bit number for comparing contents. zoneContentHash feeds the
 * coordinates, then the columns, then the records through a single Digest, whose state depends on
 * the order of the bytes. Each variable-length list is preceded by its size, so elements cannot
 * pass from one list to the next unnoticed. Reordering or resizing any item changes the digests.
 */
#include "worldgen/zone_content_hash.h"

#include <array>
#include <bit>
#include <cstring>

#include "core/records/zone_records.h"
#include "world/zone.h"

namespace zarn {

namespace {

// FNV-1a over an explicit little-endian byte stream, so a digest means the
// same on every machine.
class Digest {
public:
    void bytes(const uint8_t* p, size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            h_ ^= p[i];
            h_ *= 0x100000001B3ull;
        }
    }
    // Shifting makes the byte order independent of the machine: 0x0102 is fed as 02, 01 and six
    // zeros.
    void u64(uint64_t v)
    {
        uint8_t b[8];
        for (int i = 0; i < 8; ++i)
            b[i] = static_cast<uint8_t>(v >> (8 * i));
        bytes(b, 8);
    }
    void i64(int64_t v) { u64(static_cast<uint64_t>(v)); }
    // Hashes the bit pattern, so 0.0 and -0.0 count as different.
    void f32(float v) { u64(std::bit_cast<uint32_t>(v)); }
    void block(const Block& b)
    {
        // Listed member by member, so padding or a changed member order in Block cannot affect the
        // digest.
        const uint8_t raw[6] = {b.red, b.green, b.blue, b.light, b.type, b.flags};
        bytes(raw, 6);
    }
    void position(const WorldPosition& p)
    {
        i64(p.x);
        i64(p.y);
        i64(p.z);
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 0xCBF29CE484222325ull;
};

void hashColumns(Digest& d, const Zone& zone)
{
    for (const Field& f : zone.fields) {
        for (float v : {f.height, f.temperature, f.humidity, f.ridge, f.firelands, f.darkLands,
                        f.enchanted, f.mountains, f.dryness, f.river, f.lava, f.darkRiver, f.road})
            d.f32(v);
        d.i64(f.baseHeight);
        d.u64(f.blocks.size());
        for (const Block& b : f.blocks)
            d.block(b);
    }
}

void hashRecords(Digest& d, const Zone& zone)
{
    // One buffer serves all objects, so writeZoneObjectBytes has to fill every byte, or leftovers
    // would enter the digest.
    std::array<uint8_t, ZoneObject::byteSize> objectBytes;
    d.u64(zone.objects.size());
    for (const ZoneObject& o : zone.objects) {
        writeZoneObjectBytes(o, objectBytes);
        d.bytes(objectBytes.data(), objectBytes.size());
    }
    std::array<uint8_t, GroundItem::byteSize> itemBytes;
    d.u64(zone.groundItems.size());
    for (const GroundItem& g : zone.groundItems) {
        writeGroundItemBytes(g, itemBytes);
        d.bytes(itemBytes.data(), itemBytes.size());
    }
    d.u64(zone.decorations.size());
    for (const ZoneDecoration& dec : zone.decorations) {
        d.i64(dec.kind);
        d.position(dec.position);
        d.f32(dec.size);
        d.f32(dec.angle);
        d.f32(dec.colour.x);
        d.f32(dec.colour.y);
        d.f32(dec.colour.z);
        d.u64(dec.flags);
    }
    d.u64(zone.spawnPositions.size());
    // Follows the container's own iteration order, so that order has to be repeatable for digests
    // to match.
    for (const auto& [key, positions] : zone.spawnPositions) {
        d.i64(key.x);
        d.i64(key.y);
        d.i64(key.kind);
        d.u64(positions.size());
        for (const WorldPosition& p : positions)
            d.position(p);
    }
    d.u64(zone.creatures.size());
    // Only the id and position of a creature count.
    for (const auto& [id, creature] : zone.creatures) {
        d.i64(id);
        d.position(creature->position);
    }
}

} // namespace

uint64_t zoneContentHash(const Zone& zone)
{
    Digest d;
    d.i64(zone.zoneX);
    d.i64(zone.zoneY);
    hashColumns(d, zone);
    hashRecords(d, zone);
    return d.value();
}

} // namespace zarn
