/*
 * Converts a creature to the flat character blob and back. The writer puts fields and counted
 * lists into the serializer's buffer in a fixed order with no tags, and the loader must take them
 * in exactly that order, with version checks for rows that not every blob carries. The loader
 * reads plain fields from the buffer directly and lists through CharacterReader, both moving the
 * same cursor. A blob that ends early is accepted and leaves defaults, while an impossible count
 * marks it damaged, which the loader reports at the end.
 */
#include "core/storage/byte_buffer.h"
#include "core/records/creature.h"
#include "core/storage/save_serializer.h"

#include <cstring>
#include <string>

namespace zarn {
namespace {

// As writeLook lays it out: race 4, gender 1, padding 3, face 4, haircut 4, colour 3, padding 1,
// which makes 20.
constexpr int32_t lookRecordBytes = 20;
// The stack's int32 count and the 160-byte item, so 164 bytes.
constexpr int32_t stackBytes = 4 + static_cast<int32_t>(Item::byteSize);
constexpr int32_t mapPinBytes = 1 + 3 * 4;

// Lists hold an int32 count, so a size must stay within that range to be read back.
void writeCount(ByteBuffer& b, size_t n) { b.writeInt32(static_cast<int32_t>(n)); }

// Each cell takes 8 bytes, the entry size that cellSet hands to count(). Change the two together,
// or good counts may be refused.
void writeCellSet(ByteBuffer& b, const std::set<CellPair>& set)
{
    writeCount(b, set.size());
    for (const CellPair& cell : set) {
        b.writeInt32(cell.first);
        b.writeInt32(cell.second);
    }
}

// Twelve bytes an entry: the two halves of the cell, then the value. cellMap checks its count
// against the same 12.
void writeCellMap(ByteBuffer& b, const std::map<CellPair, int32_t>& map)
{
    writeCount(b, map.size());
    for (const auto& [cell, value] : map) {
        b.writeInt32(cell.first);
        b.writeInt32(cell.second);
        b.writeInt32(value);
    }
}

// The length goes first and no terminator is written, so "abc" takes 4 + 3 = 7 bytes.
void writeString(ByteBuffer& b, const char* text, size_t length)
{
    writeCount(b, length);
    b.write(text, static_cast<int32_t>(length));
}

void writeLook(ByteBuffer& b, const LookRecord& look)
{
    b.writeInt32(look.raceChoice);
    b.writeUint8(look.gender);
    const uint8_t padding[3] = {0, 0, 0};
    b.write(padding, 3);
    b.writeInt32(look.face);
    b.writeInt32(look.haircut);
    b.writeUint8(look.hairColor.red);
    b.writeUint8(look.hairColor.green);
    b.writeUint8(look.hairColor.blue);
    b.writeUint8(0);
}

// Reads a character blob with the buffer's short-read rule, and notes
// damage: a count or length that is negative or larger than the bytes that
// remain could hold. Once damaged, nothing more is read.
class CharacterReader {
public:
    // Holds a reference, so the buffer must outlive the reader, and reads made directly on the
    // buffer in between move the same cursor.
    explicit CharacterReader(ByteBuffer& buffer) : b(buffer) {}

    // A count that cannot be read at all (the blob ended) counts as 0.
    int32_t count(int32_t entrySize)
    {
        // The end of the blob is told apart from a bad count here, because readCount answers false
        // to both. Fewer than four bytes left is an older or shorter blob, not damage.
        if (b.remaining() < 4) {
            b.cursor = b.size();
            return 0;
        }
        int32_t n = 0;
        if (!b.readCount(n, entrySize)) {
            // readCount has already moved the cursor to the end, so later reads fall short and
            // later counts give 0, but the flag stays set. With entries of 12 bytes and 30 bytes
            // left after the count, 2 passes and 3 is damage.
            damaged = true;
            return 0;
        }
        return n;
    }

    std::string string()
    {
        // With an entry size of 1 the length cannot exceed the bytes that remain, so the string's
        // allocation is bounded by the blob and the read below is satisfied.
        int32_t n = count(1);
        std::string text(static_cast<size_t>(n), '\0');
        b.read(text.data(), n);
        return text;
    }

    CellPair cell()
    {
        // A short read leaves a half of the cell at 0.
        CellPair c{0, 0};
        b.readInt32(c.first);
        b.readInt32(c.second);
        return c;
    }

    void cellSet(std::set<CellPair>& set)
    {
        set.clear();
        for (int32_t i = count(8); i > 0; --i)
            set.insert(cell());
    }

    void cellMap(std::map<CellPair, int32_t>& map)
    {
        map.clear();
        for (int32_t i = count(12); i > 0; --i) {
            CellPair key = cell();
            int32_t value = 0;
            b.readInt32(value);
            // When a key occurs twice, the later value replaces the earlier one.
            map[key] = value;
        }
    }

    void look(LookRecord& look)
    {
        // The record is taken whole or not at all: fewer than 20 bytes leave the look as it was,
        // rather than half replaced. The fields are then parsed from a copy of exactly 20 bytes,
        // so skipping the padding stays inside it.
        uint8_t bytes[lookRecordBytes];
        if (!b.read(bytes, lookRecordBytes))
            return;
        ByteBuffer record(std::vector<uint8_t>(bytes, bytes + lookRecordBytes));
        record.readInt32(look.raceChoice);
        record.readUint8(look.gender);
        record.cursor += 3;
        record.readInt32(look.face);
        record.readInt32(look.haircut);
        record.readUint8(look.hairColor.red);
        record.readUint8(look.hairColor.green);
        record.readUint8(look.hairColor.blue);
    }

    void items(std::vector<Item>& out)
    {
        // Appends to out without emptying it, so the caller clears the list first where it may
        // already hold something.
        for (int32_t i = count(Item::byteSize); i > 0; --i) {
            Item item;
            b.readItem(item);
            out.push_back(item);
        }
    }

    void bags(Inventory& inventory)
    {
        // An empty bag still takes 4 bytes for its own count, so 4 is the least a bag can need.
        // The assignment replaces whatever bags the inventory had, and the blob decides how many
        // there are.
        inventory.bags.assign(static_cast<size_t>(count(4)), ItemBag{});
        for (ItemBag& bag : inventory.bags) {
            // Once a count has been refused, the bags still to come get a count of 0 and end up
            // empty.
            bag.resize(static_cast<size_t>(count(stackBytes)));
            for (ItemStack& stack : bag) {
                b.readInt32(stack.count);
                b.readItem(stack.item);
            }
        }
    }

    // Entries of the list that versions before 4 carried; nothing of them
    // is kept.
    void skipObsoleteList()
    {
        // The smallest entry is 32 bytes: 4 to skip, a 4-byte text length, no text and a tail of
        // 24.
        for (int32_t i = count(4 + 4 + 24); i > 0; --i) {
            b.cursor += b.remaining() >= 4 ? 4 : b.remaining();
            int32_t m = 0;
            if (b.remaining() < 4) {
                b.cursor = b.size();
                return;
            }
            // The entry's own text, then its fixed tail.
            if (!b.readCount(m, 1) || m > b.remaining() - 24) {
                damaged = true;
                b.cursor = b.size();
                return;
            }
            // The check above guarantees these bytes. With 40 left after the length, an m of 16
            // passes and lands exactly on the end, while 17 is refused.
            b.cursor += m + 24;
        }
    }

    void statusEffects(std::list<StatusEffect>& effects)
    {
        effects.clear();
        // An entry is 1 + 3 + 4 + 4 + 4 + 8 = 24 bytes. The accepted count means each one is
        // wholly there, so the unchecked skip over the padding cannot pass the end.
        for (int32_t i = count(24); i > 0; --i) {
            StatusEffect e;
            b.readUint8(e.type);
            b.cursor += 3;
            b.readFloat(e.value);
            b.readFloat(e.time);
            b.read(e.bytes, 4);
            b.readInt64(e.sourceId);
            effects.push_back(e);
        }
    }

    ByteBuffer& b;
    bool damaged = false;
};

} // namespace

// Writes at the buffer's cursor and reports nothing back. A row added, dropped or moved here needs
// the same change in loadCharacter, under a version check where older blobs differ.
void SaveSerializer::saveCharacter(const Creature& creature)
{
    // A creature without a player record is written with default values, so the layout stays the
    // same.
    static const PlayerRecord noRecord;
    const PlayerRecord& p = creature.player ? *creature.player : noRecord;
    const EntityData& e = creature.entity;
    ByteBuffer& b = *buffer;

    b.writeInt32(characterVersion);
    b.writeInt64(e.position.x);
    b.writeInt64(e.position.y);
    b.writeInt64(e.position.z);
    for (float r : e.rotation)
        b.writeFloat(r);
    b.writeFloat(e.health);
    b.writeInt32(e.level);
    b.writeInt32(e.experience);
    b.writeUint8(e.classId);
    b.writeUint8(e.specialization);
    b.writeFloat(creature.savedValueA);
    b.writeFloat(creature.savedValueB);
    // No count is written for the equipment. The number of slots is part of the format, and
    // changing it would shift everything that follows.
    for (const Item& item : e.equipment)
        b.writeItem(item);
    // strnlen stops at the array's size, so a name that fills it without a terminator is not read
    // beyond its end.
    writeString(b, e.name, strnlen(e.name, kEntityNameSize));
    writeLook(b, p.look);

    writeCount(b, creature.inventory.bags.size());
    for (const ItemBag& bag : creature.inventory.bags) {
        writeCount(b, bag.size());
        for (const ItemStack& stack : bag) {
            b.writeInt32(stack.count);
            b.writeItem(stack.item);
        }
    }
    b.writeInt32(creature.inventory.money);
    b.writeInt32(creature.inventory.secondCounter);
    writeCount(b, p.items.size());
    for (const Item& item : p.items)
        b.writeItem(item);

    // The rows from here through keyedValues are written whatever the version, but loaded only
    // above version 9, so characterVersion must stay above 9.
    writeCellSet(b, p.visitedPlaces);
    writeCellSet(b, p.placeSetB);
    writeCellSet(b, p.placeSetC);
    writeCellMap(b, p.placeValuesA);
    writeCellMap(b, p.placeValuesB);
    writeCellSet(b, p.placeSetD);
    writeCellSet(b, p.revealedPlaces);
    writeCellSet(b, p.missionPlacesA);
    writeCellSet(b, p.missionPlacesB);
    writeCount(b, p.keyedValues.size());
    for (const auto& [key, value] : p.keyedValues) {
        b.writeInt64(key);
        b.writeInt32(value);
    }

    b.writeInt32(p.worldSeed);
    writeString(b, p.worldName.data(), p.worldName.size());
    writeCellSet(b, p.travelDestinations);
    b.writeInt32(e.startCell[0]);
    b.writeInt32(e.startCell[1]);

    writeCount(b, creature.statusEffects.size());
    for (const StatusEffect& effect : creature.statusEffects) {
        b.writeUint8(effect.type);
        const uint8_t padding[3] = {0, 0, 0};
        b.write(padding, 3);
        b.writeFloat(effect.value);
        b.writeFloat(effect.time);
        b.write(effect.bytes, 4);
        b.writeInt64(effect.sourceId);
    }
    writeCellMap(b, p.regionCoins);
    writeCount(b, p.sixteenByteEntries.size());
    for (const auto& [key, value] : p.sixteenByteEntries) {
        b.writeInt64(key);
        b.writeInt64(value);
    }
    writeCount(b, p.idList.size());
    for (int64_t id : p.idList)
        b.writeInt64(id);
    writeCount(b, p.itemLists.size());
    for (const auto& [key, items] : p.itemLists) {
        b.writeInt64(key);
        writeCount(b, items.size());
        for (const Item& item : items)
            b.writeItem(item);
    }

    // Appended after the last row so that a blob written before they were
    // kept still reads whole: its end leaves both empty.
    writeCellSet(b, p.knownCells);
    // Lists within a list: each group is a cell and its own pin count, then 13 bytes a pin.
    writeCount(b, p.mapPins.size());
    for (const auto& [group, pins] : p.mapPins) {
        b.writeInt32(group.first);
        b.writeInt32(group.second);
        writeCount(b, pins.size());
        for (const MapPin& pin : pins) {
            b.writeUint8(pin.kind);
            b.writeInt32(pin.x);
            b.writeInt32(pin.y);
            b.writeInt32(pin.height);
        }
    }
}

// Fills the creature as it reads, so a false result leaves it partly loaded. A caller that must
// keep its creature intact loads into another one first.
bool SaveSerializer::loadCharacter(Creature& creature)
{
    // Short reads leave their targets untouched, so the old state has to go first, or a shorter
    // blob would keep values of whatever the creature held before.
    creature.resetState();
    creature.player = std::make_unique<PlayerRecord>();
    clearEquipment(creature.entity.equipment);
    creature.inventory = Inventory();
    creature.inventory.bags.resize(6);
    creature.entity = EntityData();
    creature.entity.kind = 0;

    ByteBuffer& b = *buffer;
    CharacterReader r(b);
    EntityData& e = creature.entity;
    PlayerRecord& p = *creature.player;

    b.readInt32(versionRead);
    b.readInt64(e.position.x);
    b.readInt64(e.position.y);
    b.readInt64(e.position.z);
    // The saved rotation is read only to move the cursor past its 12 bytes. The creature keeps the
    // default rotation.
    float discardedRotation[3];
    for (float& f : discardedRotation)
        b.readFloat(f);
    b.readFloat(e.health);
    b.readInt32(e.level);
    b.readInt32(e.experience);
    b.readUint8(e.classId);
    b.readUint8(e.specialization);
    b.readFloat(creature.savedValueA);
    b.readFloat(creature.savedValueB);
    for (Item& item : e.equipment)
        b.readItem(item);
    setEntityName(e.name, r.string().c_str());
    r.look(p.look);
    // Of the player record only the look has been filled by now; its other fields still hold
    // defaults.
    creature.setAppearanceForType(&p, false);

    r.bags(creature.inventory);
    b.readInt32(creature.inventory.money);
    b.readInt32(creature.inventory.secondCounter);
    r.items(p.items);

    // Blobs of versions 4 to 9 go straight from the item list to the world seed. Those below 4
    // have the obsolete list in between.
    if (versionRead > 9) {
        r.cellSet(p.visitedPlaces);
        r.cellSet(p.placeSetB);
        r.cellSet(p.placeSetC);
        r.cellMap(p.placeValuesA);
        r.cellMap(p.placeValuesB);
        r.cellSet(p.placeSetD);
        r.cellSet(p.revealedPlaces);
        r.cellSet(p.missionPlacesA);
        r.cellSet(p.missionPlacesB);
        p.keyedValues.clear();
        for (int32_t i = r.count(12); i > 0; --i) {
            int64_t key = 0;
            int32_t value = 0;
            b.readInt64(key);
            b.readInt32(value);
            p.keyedValues[key] = value;
        }
    }
    if (versionRead < 4)
        r.skipObsoleteList();

    b.readInt32(p.worldSeed);
    p.worldName = r.string();
    r.cellSet(p.travelDestinations);
    b.readInt32(e.startCell[0]);
    b.readInt32(e.startCell[1]);
    r.statusEffects(creature.statusEffects);
    r.cellMap(p.regionCoins);
    p.sixteenByteEntries.clear();
    for (int32_t i = r.count(16); i > 0; --i) {
        int64_t key = 0, value = 0;
        b.readInt64(key);
        b.readInt64(value);
        p.sixteenByteEntries[key] = value;
    }
    p.idList.clear();
    for (int32_t i = r.count(8); i > 0; --i) {
        int64_t id = 0;
        b.readInt64(id);
        p.idList.push_back(id);
    }
    p.itemLists.clear();
    // A key and an item count make 12 bytes, the least an entry takes when its list is empty.
    for (int32_t i = r.count(8 + 4); i > 0; --i) {
        int64_t key = 0;
        b.readInt64(key);
        std::vector<Item>& list = p.itemLists[key];
        // A repeated key finds the list already filled. Clearing it lets the later entry replace
        // the earlier one instead of adding to it.
        list.clear();
        r.items(list);
    }
    r.cellSet(p.knownCells);
    p.mapPins.clear();
    for (int32_t i = r.count(8 + 4); i > 0; --i) {
        const CellPair group = r.cell();
        std::vector<MapPin>& pins = p.mapPins[group];
        pins.clear();
        for (int32_t j = r.count(mapPinBytes); j > 0; --j) {
            MapPin pin;
            b.readUint8(pin.kind);
            b.readInt32(pin.x);
            b.readInt32(pin.y);
            b.readInt32(pin.height);
            pins.push_back(pin);
        }
    }
    // A blob that merely ended early also gives true; only an impossible count or length gives
    // false.
    return !r.damaged;
}

} // namespace zarn
