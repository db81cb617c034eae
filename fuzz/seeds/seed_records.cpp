/*
 * Fills records by hand and turns them into bytes through the program's own writers, for use as
 * fuzz seeds. seedZoneObjects, seedGroundItems and seedBlockEdits return lists that seedWorldState
 * puts into its first zone, and worldStateBlob serializes the result; seedCharacterBlobs does the
 * same for whole characters. The three functions ending in Bytes write a single record into an
 * array of its fixed byteSize. Items are picked from seedItems by index, up to 3, so that list
 * needs at least four entries.
 */
#include "fuzz/seeds/seed_records.h"

#include "core/records/creature.h"
#include "core/storage/byte_buffer.h"
#include "core/storage/save_serializer.h"
#include "fuzz/seeds/seed_items.h"

#include <array>

namespace fuzz {
namespace {

constexpr int64_t unit = zarn::fixedOne;

// Centres the object on its block in x and y but leaves z on the block's lower edge: the first
// door, at block (10, 12, 4), gets the position (10.5, 12.5, 4) in fixed-point units.
zarn::ZoneObject objectAt(uint32_t kind, int64_t bx, int64_t by, int64_t bz, float scale)
{
    zarn::ZoneObject o;
    o.kind = kind;
    o.position = zarn::WorldPosition{bx * unit + unit / 2, by * unit + unit / 2, bz * unit};
    o.scale = scale;
    return o;
}

} // namespace

std::vector<zarn::ZoneObject> seedZoneObjects()
{
    zarn::ZoneObject door = objectAt(3, 10, 12, 4, 1.0f);
    door.transitionTime = 1000.0f;
    zarn::ZoneObject wideDoor = objectAt(5, 40, 8, 20, 2.5f);
    wideDoor.orientation = 1;
    wideDoor.openState = 0;
    zarn::ZoneObject gate = objectAt(8, 24, 24, -12, 16.0f);
    zarn::ZoneObject fruit = objectAt(79, 50, 50, 30, 0.0f);
    fruit.transitionTime = 1.0f;
    // Each 32-bit half is 0x3F800000, the bit pattern of the float 1.0.
    fruit.objectValue = 0x3F8000003F800000ull;
    fruit.item.type = 2;
    zarn::ZoneObject camp = objectAt(84, 32, 32, 2, 1.25f);
    camp.item = seedItems()[1];
    zarn::ZoneObject chest = objectAt(22, 63, 0, 0, 1.0f);
    chest.item = seedItems()[3];
    return {door, wideDoor, gate, fruit, camp, chest};
}

std::vector<zarn::GroundItem> seedGroundItems()
{
    std::vector<zarn::GroundItem> items;
    // x runs 3, 12, 21 and so on, so no two items share a position.
    int64_t x = 3;
    for (const zarn::Item& item : seedItems()) {
        zarn::GroundItem g;
        g.item = item;
        g.position = zarn::WorldPosition{x * unit, 5 * unit, 7 * unit};
        g.angle = 90.0f;
        g.groundTimerA = 1500.0f;
        g.amount = 2;
        g.ownerKey = 0x1122334455667788;
        items.push_back(g);
        x += 9;
    }
    return items;
}

std::vector<zarn::BlockEdit> seedBlockEdits()
{
    zarn::BlockEdit dug;
    dug.x = 5;
    dug.y = 6;
    dug.z = 3;
    dug.oldBlock = zarn::Block(120, 90, 60, zarn::BlockType::rock, 0, 0);
    dug.newBlock = zarn::Block(0, 0, 0, zarn::BlockType::empty, 0, 0);
    // Copying dug first means that a field not set below keeps the same value in both edits. This
    // edit fills an empty cell, since its old block is the one dug left behind.
    zarn::BlockEdit built = dug;
    built.x = 60;
    built.y = 1;
    built.z = -40;
    built.oldBlock = dug.newBlock;
    built.newBlock = zarn::Block(200, 10, 10, 6, 0x40, 0);
    built.editValue = 7;
    zarn::BlockEdit high = built;
    high.z = 1023;
    return {dug, built, high};
}

zarn::WorldState seedWorldState()
{
    zarn::WorldState s;
    s.dayCount = 12;
    s.timeOfDay = 43210.5f;
    // One value is negative and one needs more than 32 bits.
    s.deadCreatures = {-5, 3, 1000000000000};
    s.droppedRewards = {42};
    zarn::ZoneState& a = s.zoneStates[{0, 0}];
    a.stateFlags = 3;
    a.groundItems = seedGroundItems();
    a.objects = seedZoneObjects();
    a.blockEdits = seedBlockEdits();
    a.counters = {{{4, 5}, 6}, {{-1, 0}, 2}};
    a.stateValue = 9;
    zarn::ZoneState& b = s.zoneStates[{-1, 2}];
    b.stateFlags = 2;
    b.objects = {seedZoneObjects()[0]};
    // Shifts the copied door 64 blocks down in x, from 10.5 to -53.5, so that this zone's object
    // has a negative position like its zone key.
    for (zarn::ZoneObject& o : b.objects)
        o.position.x -= 64 * unit;
    return s;
}

std::vector<uint8_t> worldStateBlob(const zarn::WorldState& state)
{
    zarn::ByteBuffer b;
    // The serializer writes into b, so the blob is read from b.data after the call.
    zarn::SaveSerializer(b).saveWorldState(state);
    return b.data;
}

std::vector<std::vector<uint8_t>> seedCharacterBlobs()
{
    // Four blobs come back in this order: the fresh player, the travelled one, and the travelled
    // one again under versions 3 and 9.
    std::vector<std::vector<uint8_t>> blobs;
    zarn::Creature fresh(1);
    fresh.player = std::make_unique<zarn::PlayerRecord>();
    zarn::setEntityName(fresh.entity.name, "Ayla");
    fresh.inventory.bags.resize(6);
    zarn::ByteBuffer first;
    zarn::SaveSerializer(first).saveCharacter(fresh);
    blobs.push_back(first.data);

    zarn::Creature travelled(2);
    travelled.player = std::make_unique<zarn::PlayerRecord>();
    zarn::PlayerRecord& p = *travelled.player;
    zarn::EntityData& e = travelled.entity;
    e.position = zarn::WorldPosition{-5 * unit, 700 * unit, 33 * unit};
    e.health = 250.5f;
    e.level = 17;
    e.experience = 1234;
    e.classId = 2;
    e.specialization = 1;
    e.equipment[0] = seedItems()[1];
    e.startCell = {3, 9};
    zarn::setEntityName(e.name, "Bartholomew the");
    p.look.raceChoice = 3;
    p.look.gender = 1;
    p.look.face = 4;
    p.look.haircut = 7;
    p.look.hairColor = zarn::RgbColor{10, 20, 30};
    // The bags must exist before the pushes below, which index bags 0 and 2.
    travelled.inventory.bags.resize(6);
    travelled.inventory.bags[0].push_back(zarn::ItemStack{3, seedItems()[3]});
    travelled.inventory.bags[2].push_back(zarn::ItemStack{1, seedItems()[2]});
    travelled.inventory.money = 999;
    p.items = seedItems();
    p.visitedPlaces = {{1, 2}, {-3, 4}};
    p.placeValuesA = {{{5, 6}, 7}};
    p.revealedPlaces = {{8, 8}};
    p.keyedValues = {{77, 1}, {-1, 2}};
    p.worldSeed = 424242;
    p.worldName = "Dravenmoor";
    p.travelDestinations = {{0, 0}};
    zarn::StatusEffect effect;
    effect.type = 5;
    effect.value = 1.5f;
    effect.time = 30000.0f;
    effect.sourceId = 99;
    travelled.statusEffects.push_back(effect);
    p.regionCoins = {{{2, 2}, 3}};
    p.sixteenByteEntries = {{1, 2}};
    p.idList = {5, 6, 7};
    p.itemLists[4] = {seedItems()[1], seedItems()[2]};
    p.knownCells = {{3, 9}, {-20, 44}};
    p.mapPins[{0, 0}] = {zarn::MapPin{0, 12, 34, 56}, zarn::MapPin{0, 4000, 9, 0}};
    zarn::ByteBuffer second;
    zarn::SaveSerializer(second).saveCharacter(travelled);
    blobs.push_back(second.data);

    // The same player as an old save would name its version.
    for (int32_t version : {3, 9}) {
        zarn::ByteBuffer old;
        zarn::SaveSerializer serializer(old);
        // Takes effect only if set before saveCharacter. The creature itself is unchanged, so
        // these blobs differ from the second one only by what the serializer does with the
        // version.
        serializer.characterVersion = version;
        serializer.saveCharacter(travelled);
        blobs.push_back(old.data);
    }
    return blobs;
}

std::vector<uint8_t> zoneObjectBytes(const zarn::ZoneObject& object)
{
    // Starts zeroed, so a byte the writer leaves alone comes out as 0 and the seed is the same on
    // every run.
    std::array<uint8_t, zarn::ZoneObject::byteSize> bytes{};
    zarn::writeZoneObjectBytes(object, bytes);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<uint8_t> groundItemBytes(const zarn::GroundItem& item)
{
    std::array<uint8_t, zarn::GroundItem::byteSize> bytes{};
    zarn::writeGroundItemBytes(item, bytes);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<uint8_t> blockEditBytes(const zarn::BlockEdit& edit)
{
    std::array<uint8_t, zarn::BlockEdit::byteSize> bytes{};
    zarn::writeBlockEditBytes(edit, bytes);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

} // namespace fuzz
