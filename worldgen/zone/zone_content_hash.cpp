/*
 * Reduces a zone to one number by feeding its coordinates, columns and records, in a fixed order,
 * through a running 64-bit hash. The helpers all write into the same Digest, so the result depends
 * on the order of the calls as well as on the values. Lists of varying length are preceded by
 * their count, which keeps neighbouring lists from running into each other. Adding, dropping or
 * moving a value changes the digests, and any stored for comparison then stop matching.
 */
#include "worldgen/zone/zone_content_hash.h"

#include <array>
#include <bit>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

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
            // FNV-1a mixes the byte in before multiplying; swapping the two lines would give a
            // different hash. The product wraps modulo 2^64, which is well defined for unsigned
            // values.
            h_ ^= p[i];
            h_ *= 0x100000001B3ull;
        }
    }
    void u64(uint64_t v)
    {
        uint8_t b[8];
        // Shifting takes the lowest byte first whatever the machine's own byte order: 0x0102
        // becomes 02 01 followed by six zero bytes.
        for (int i = 0; i < 8; ++i)
            b[i] = static_cast<uint8_t>(v >> (8 * i));
        bytes(b, 8);
    }
    // Narrower signed values are sign-extended on the way in, so -1 feeds eight 0xFF bytes
    // whatever its original width.
    void i64(int64_t v) { u64(static_cast<uint64_t>(v)); }
    // Hashes the bit pattern, not the numeric value: 0.0 and -0.0 compare equal but give different
    // digests. The 32 bits are widened, so a float also takes eight bytes.
    void f32(float v) { u64(std::bit_cast<uint32_t>(v)); }
    void block(const Block& b)
    {
        // The members are copied one by one, so neither padding nor the layout of Block can affect
        // the digest.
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
    // The standard FNV-1a 64-bit starting value, which is also the result when nothing has been
    // fed.
    uint64_t h_ = 0xCBF29CE484222325ull;
};

void hashColumns(Digest& d, const Zone& zone)
{
    for (const Field& f : zone.fields) {
        for (float v : {f.height, f.temperature, f.humidity, f.ridge, f.firelands, f.darkLands,
                        f.enchanted, f.mountains, f.dryness, f.river, f.lava, f.darkRiver, f.road})
            d.f32(v);
        d.i64(f.baseHeight);
        // The block count marks where a column ends; without it, blocks could not be told apart
        // from the values of the next column.
        d.u64(f.blocks.size());
        for (const Block& b : f.blocks)
            d.block(b);
    }
}

void hashItem(Digest& d, const Item& item)
{
    // The array starts uninitialised, so writeItemBytes has to fill all byteSize bytes for the
    // digest to be repeatable.
    std::array<uint8_t, Item::byteSize> bytes;
    writeItemBytes(item, bytes);
    d.bytes(bytes.data(), bytes.size());
}

void hashCells(Digest& d, const std::set<std::pair<int32_t, int32_t>>& cells)
{
    d.u64(cells.size());
    // A std::set iterates in sorted order, so the order in which the cells were inserted makes no
    // difference.
    for (const auto& [x, y] : cells) {
        d.i64(x);
        d.i64(y);
    }
}

void hashAppearance(Digest& d, const Appearance& a)
{
    const uint8_t head[5] = {a.appearanceByte0, a.appearanceByte1, a.color.red, a.color.green, a.color.blue};
    d.bytes(head, 5);
    d.u64(a.flags);
    for (float v : a.scale)
        d.f32(v);
    for (int16_t m : a.partModels)
        d.i64(m);
    for (float v : a.partScales)
        d.f32(v);
    for (float v : a.partAngles)
        d.f32(v);
    for (const Vec3f& o : a.partOffsets)
        for (float v : o)
            d.f32(v);
}

// Everything generation writes into a stored creature.
void hashCreature(Digest& d, const ZoneCreature& c)
{
    d.position(c.position);
    d.f32(c.yaw);
    // The braces reject narrowing at compile time, so a member whose type does not fit into
    // int64_t fails to build instead of being cut short.
    for (int64_t v : {int64_t{c.kind}, int64_t{c.race}, int64_t{c.level}, int64_t{c.faction},
                      int64_t{c.factionNameRace}, int64_t{c.realmSeed}, int64_t{c.creatureClass},
                      int64_t{c.specialisation}, int64_t{c.behaviourFlags}, c.linkedCreatureId,
                      int64_t{c.progress}, int64_t{c.initialAction}, int64_t{c.homeRegion.first},
                      int64_t{c.homeRegion.second}, int64_t{c.requiredKills}, int64_t{c.arenaWave},
                      int64_t{c.summonMode}})
        d.i64(v);
    // The whole name array is fed, not just the text up to a terminator, so bytes left behind it
    // count as well.
    d.bytes(reinterpret_cast<const uint8_t*>(c.name), sizeof(c.name));
    hashAppearance(d, c.appearance);
    for (const Item& item : c.equipment)
        hashItem(d, item);
    d.u64(c.inventory.bags.size());
    for (const ItemBag& bag : c.inventory.bags) {
        // Each bag has its own count: bags of 2 and 1 stacks would otherwise feed the same stream
        // as bags of 1 and 2 holding the same stacks.
        d.u64(bag.size());
        for (const ItemStack& stack : bag) {
            d.i64(stack.count);
            hashItem(d, stack.item);
        }
    }
    d.i64(c.inventory.heldStack.count);
    hashItem(d, c.inventory.heldStack.item);
    d.i64(c.inventory.money);
    d.i64(c.inventory.secondCounter);
    // Both lists hold plain integers, so the count before each one is what shows a value moving
    // from one list to the other.
    for (const std::vector<int32_t>* list : {&c.specialActions, &c.summonKinds}) {
        d.u64(list->size());
        for (int32_t v : *list)
            d.i64(v);
    }
    hashCells(d, c.guardedCells);
    hashCells(d, c.closedObjectCells);
    d.u64(c.groupIds.size());
    for (int64_t id : c.groupIds)
        d.i64(id);
    d.u64(c.prerequisiteIds.size());
    for (int64_t id : c.prerequisiteIds)
        d.i64(id);
}

void hashRecords(Digest& d, const Zone& zone)
{
    // One buffer serves every object, so a byte the writer left out would carry over from the
    // object before.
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
    for (const auto& [key, positions] : zone.spawnPositions) {
        d.i64(key.x);
        d.i64(key.y);
        d.i64(key.kind);
        d.u64(positions.size());
        for (const WorldPosition& p : positions)
            d.position(p);
    }
    d.u64(zone.creatures.size());
    for (const auto& [id, creature] : zone.creatures) {
        d.i64(id);
        // The creature is hashed through its pointer, which must not be null; the address itself
        // never enters the digest.
        hashCreature(d, *creature);
    }
    d.u64(zone.objectItems.size());
    for (const auto& [index, item] : zone.objectItems) {
        d.i64(index);
        hashItem(d, item);
    }
    d.u64(zone.residentPositions.size());
    for (const WorldPosition& p : zone.residentPositions)
        d.position(p);
    for (const std::vector<int64_t>* ids : {&zone.targetCreatureIds, &zone.attachedCreatureIds}) {
        d.u64(ids->size());
        for (int64_t id : *ids)
            d.i64(id);
    }
    d.u64(zone.linkedZones.size());
    for (const auto& [x, y] : zone.linkedZones) {
        d.i64(x);
        d.i64(y);
    }
}

} // namespace

uint64_t zoneContentHash(const Zone& zone)
{
    Digest d;
    // With the coordinates fed first, identical contents at two different positions still give
    // different digests.
    d.i64(zone.zoneX);
    d.i64(zone.zoneY);
    hashColumns(d, zone);
    hashRecords(d, zone);
    return d.value();
}

} // namespace zarn
