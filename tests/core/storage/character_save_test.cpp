/*
 * Checks that a character written by saveCharacter is read back by loadCharacter, and that old,
 * cut or damaged blobs end in defaults or a refusal. fillCharacter builds one fixed sample, saved
 * turns a character into a rewound blob, and the tests load that blob as it is or after editing
 * its bytes. Most edits aim at offsets counted from nameOffset and rely on the sample's six-letter
 * name. A change to the sample or to the order of the rows therefore means redoing the byte
 * arithmetic in the tests.
 */
#include "core/storage/byte_buffer.h"
#include "core/records/creature.h"
#include "core/storage/save_serializer.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zarn;

namespace {

Item item(uint8_t type, int32_t subtype, int32_t modifier = 0)
{
    Item i;
    i.type = type;
    i.subtype = subtype;
    i.modifier = modifier;
    i.rarity = 2;
    i.material = 1;
    return i;
}

// Tests fill several creatures separately and then compare their blobs or blob sizes, so two calls
// have to give the same saved values.
void fillCharacter(Creature& c)
{
    EntityData& e = c.entity;
    e.kind = 0;
    // The third coordinate is 2621445, not a multiple of 65536, so losing the low 16 bits would
    // show in the comparison.
    e.position = {65536LL * 1000, -65536LL * 2000, 65536LL * 40 + 5};
    e.rotation = {1.0f, 2.0f, 135.0f};
    e.health = 321.5f;
    e.level = 7;
    e.experience = 1234;
    e.classId = 3;
    e.specialization = 1;
    e.startCell = {-40, 17};
    c.savedValueA = 0.25f;
    c.savedValueB = 3.5f;
    e.equipment[2] = item(4, 0, 11);
    e.equipment[7] = item(3, 10, 12);
    e.equipment[7].putUpgrade(1, 2, 3, 129);
    setEntityName(e.name, "Morwen");

    c.player = std::make_unique<PlayerRecord>();
    PlayerRecord& p = *c.player;
    p.look = {3, 1, 5, 9, {10, 20, 30}};
    // Bags 1, 2 and 4 stay empty and bag 0 ends with a stack of count 0. Both kinds of emptiness
    // must survive a save, because expectSameCharacter compares bag sizes and stacks by position.
    c.inventory.bags.assign(6, {});
    c.inventory.bags[0] = {{1, item(3, 0, 5)}, {0, Item{}}};
    c.inventory.bags[3] = {{25, item(11, 3)}};
    c.inventory.bags[5] = {{1, item(23, 2)}};
    c.inventory.money = 999;
    c.inventory.secondCounter = 4;
    p.items = {item(3, 0), item(11, 7)};
    p.visitedPlaces = {{1, 2}, {-3, 4}};
    p.placeSetB = {{5, 5}};
    p.placeSetC = {{6, 6}};
    p.placeValuesA = {{{1, 1}, 10}};
    p.placeValuesB = {{{2, 2}, 20}, {{-2, 2}, 21}};
    p.placeSetD = {{7, 7}};
    p.revealedPlaces = {{8, 8}};
    p.missionPlacesA = {{9, 9}};
    p.missionPlacesB = {{10, 10}};
    // The keys -5 and 1099511627776 come back intact only if the blob keeps them signed and wider
    // than 32 bits.
    p.keyedValues = {{-5, 1}, {1LL << 40, 2}};
    p.worldSeed = 123;
    p.worldName = "world";
    p.travelDestinations = {{11, 12}};
    StatusEffect poison;
    poison.type = 9;
    poison.value = 1.5f;
    poison.time = 30000.0f;
    poison.bytes[2] = 7;
    poison.sourceId = 42;
    c.statusEffects = {poison};
    p.regionCoins = {{{0, 1}, 3}};
    p.sixteenByteEntries = {{4, 5}, {6, -7}};
    p.idList = {3, 1, 2};
    // Key 9 has an empty list, so the key itself has to be saved even with no items under it.
    p.itemLists = {{8, {item(1, 1), item(1, 2)}}, {9, {}}};
    p.knownCells = {{-3, 7}, {40, 41}};
    p.mapPins = {{{0, -1}, {{0, 100, -5, 33}, {0, 4095, -4000, 0}}}, {{2, 2}, {{0, 9000, 8200, 71}}}};
}

// The cursor is put back to 0 so that callers can hand the result straight to loadCharacter or
// read it from the version on.
ByteBuffer saved(const Creature& c)
{
    ByteBuffer b;
    SaveSerializer(b).saveCharacter(c);
    b.cursor = 0;
    return b;
}

bool itemsEqual(const std::vector<Item>& a, const std::vector<Item>& b)
{
    // Sizes are compared first because the loop indexes b with positions taken from a.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!a[i].equals(b[i]))
            return false;
    return true;
}

// The two sides are not interchangeable: a is the character that was saved and must have a player
// record, b is the loaded one. A failed ASSERT here returns from this helper only, so the later
// fields go unchecked while the calling test carries on.
void expectSameCharacter(const Creature& a, const Creature& b)
{
    const EntityData& e = a.entity;
    const EntityData& f = b.entity;
    EXPECT_EQ(f.kind, 0);
    EXPECT_EQ(e.position, f.position);
    // The rotation takes up 12 bytes of the blob, yet a loaded character has zeros. The sample's
    // {1, 2, 135} makes this check meaningful.
    EXPECT_EQ(f.rotation, (Vec3f{0.0f, 0.0f, 0.0f})) << "rotation is not restored";
    EXPECT_EQ(e.health, f.health);
    EXPECT_EQ(e.level, f.level);
    EXPECT_EQ(e.experience, f.experience);
    EXPECT_EQ(e.classId, f.classId);
    EXPECT_EQ(e.specialization, f.specialization);
    EXPECT_EQ(e.startCell, f.startCell);
    EXPECT_EQ(a.savedValueA, b.savedValueA);
    EXPECT_EQ(a.savedValueB, b.savedValueB);
    for (int i = 0; i < kEquipmentSlotCount; ++i)
        EXPECT_TRUE(e.equipment[i].equals(f.equipment[i])) << i;
    EXPECT_STREQ(e.name, f.name);

    ASSERT_EQ(a.inventory.bags.size(), b.inventory.bags.size());
    for (size_t i = 0; i < a.inventory.bags.size(); ++i) {
        ASSERT_EQ(a.inventory.bags[i].size(), b.inventory.bags[i].size()) << i;
        for (size_t j = 0; j < a.inventory.bags[i].size(); ++j) {
            EXPECT_EQ(a.inventory.bags[i][j].count, b.inventory.bags[i][j].count);
            EXPECT_TRUE(a.inventory.bags[i][j].item.equals(b.inventory.bags[i][j].item));
        }
    }
    EXPECT_EQ(a.inventory.money, b.inventory.money);
    EXPECT_EQ(a.inventory.secondCounter, b.inventory.secondCounter);

    ASSERT_EQ(a.statusEffects.size(), b.statusEffects.size());
    // The second iterator moves in step with the loop, which holds only because the sizes were
    // asserted equal just before.
    auto se = b.statusEffects.begin();
    for (const StatusEffect& s : a.statusEffects) {
        EXPECT_EQ(s.type, se->type);
        EXPECT_EQ(s.value, se->value);
        EXPECT_EQ(s.time, se->time);
        EXPECT_EQ(std::memcmp(s.bytes, se->bytes, 4), 0);
        EXPECT_EQ(s.sourceId, se->sourceId);
        ++se;
    }

    const PlayerRecord& p = *a.player;
    ASSERT_NE(b.player, nullptr);
    const PlayerRecord& q = *b.player;
    EXPECT_EQ(p.look.raceChoice, q.look.raceChoice);
    EXPECT_EQ(p.look.gender, q.look.gender);
    EXPECT_EQ(p.look.face, q.look.face);
    EXPECT_EQ(p.look.haircut, q.look.haircut);
    EXPECT_EQ(p.look.hairColor, q.look.hairColor);
    EXPECT_TRUE(itemsEqual(p.items, q.items));
    EXPECT_EQ(p.visitedPlaces, q.visitedPlaces);
    EXPECT_EQ(p.placeSetB, q.placeSetB);
    EXPECT_EQ(p.placeSetC, q.placeSetC);
    EXPECT_EQ(p.placeValuesA, q.placeValuesA);
    EXPECT_EQ(p.placeValuesB, q.placeValuesB);
    EXPECT_EQ(p.placeSetD, q.placeSetD);
    EXPECT_EQ(p.revealedPlaces, q.revealedPlaces);
    EXPECT_EQ(p.missionPlacesA, q.missionPlacesA);
    EXPECT_EQ(p.missionPlacesB, q.missionPlacesB);
    EXPECT_EQ(p.keyedValues, q.keyedValues);
    EXPECT_EQ(p.worldSeed, q.worldSeed);
    EXPECT_EQ(p.worldName, q.worldName);
    EXPECT_EQ(p.travelDestinations, q.travelDestinations);
    EXPECT_EQ(p.regionCoins, q.regionCoins);
    EXPECT_EQ(p.sixteenByteEntries, q.sixteenByteEntries);
    EXPECT_EQ(p.idList, q.idList);
    ASSERT_EQ(p.itemLists.size(), q.itemLists.size());
    // Looking keys up with at() throws if one is missing on the loaded side, and googletest
    // reports that as a failure.
    for (const auto& [key, list] : p.itemLists)
        EXPECT_TRUE(itemsEqual(list, q.itemLists.at(key))) << key;
    EXPECT_EQ(p.knownCells, q.knownCells);
    EXPECT_EQ(p.mapPins, q.mapPins);
}

// Byte offsets of the rows of a blob written by saveCharacter.
constexpr int32_t equipmentOffset = 4 + 24 + 12 + 4 + 4 + 4 + 1 + 1 + 4 + 4;
// The rows up to the equipment add up to 62 bytes and the equipment to 11 * 160 = 1760, so the
// name's length is at 1822 and its first letter at 1826.
constexpr int32_t nameOffset = equipmentOffset + 11 * 160;

} // namespace

TEST(CharacterSave, RoundTripsFieldByField)
{
    Creature original(1);
    fillCharacter(original);
    ByteBuffer b = saved(original);

    Creature loaded(2);
    // The target starts with a wrong kind and a leftover cooldown, to show that a load resets them
    // instead of keeping what was there.
    loaded.entity.kind = 1;
    loaded.cooldowns[3] = 5.0f;
    SaveSerializer s(b);
    ASSERT_TRUE(s.loadCharacter(loaded));
    EXPECT_EQ(s.versionRead, 11);
    // Nothing may be left over: a row read shorter or longer than it was written would otherwise
    // pass if the later values happened to match.
    EXPECT_EQ(b.remaining(), 0);
    expectSameCharacter(original, loaded);
    EXPECT_TRUE(loaded.cooldowns.empty());

    // Saving what was loaded gives the same bytes (rotation aside).
    Creature again(3);
    fillCharacter(again);
    // The loaded character has lost its rotation, so the reference needs a zero one too. The
    // creature ids differ, 3 against 2, so equal bytes also show that the id does not affect the
    // blob.
    again.entity.rotation = {};
    EXPECT_EQ(saved(again).data, saved(loaded).data);
}

// A round trip still passes when writer and reader change together, but blobs already stored would
// then be misread. Fixed offsets and bytes catch that.
TEST(CharacterSave, LayoutOfTheFirstRows)
{
    Creature c(1);
    fillCharacter(c);
    ByteBuffer b = saved(c);
    int32_t version = 0;
    b.readInt32(version);
    EXPECT_EQ(version, 11);
    b.cursor = nameOffset;
    int32_t nameLength = 0;
    b.readInt32(nameLength);
    EXPECT_EQ(nameLength, 6);
    EXPECT_EQ(std::memcmp(b.data.data() + nameOffset + 4, "Morwen", 6), 0);
    // The look record: race choice, gender and three zero bytes, face,
    // haircut, hair colour and a zero byte.
    const uint8_t look[20] = {3, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 9, 0, 0, 0, 10, 20, 30, 0};
    EXPECT_EQ(std::memcmp(b.data.data() + nameOffset + 10, look, 20), 0);
}

TEST(CharacterSave, OlderVersionsLackOrCarryRows)
{
    Creature original(1);
    fillCharacter(original);
    const ByteBuffer v11 = saved(original);

    // Row 18 (ten collections) sits between the player's items and the
    // world seed. Rebuild the blob without it, then with the obsolete list.
    Creature noProgress(9);
    fillCharacter(noProgress);
    PlayerRecord& p = *noProgress.player;
    // With the ten collections empty, row 18 shrinks to ten zero counts of 4 bytes each. That run
    // of 40 zero bytes can be searched for and cut out.
    p.visitedPlaces.clear();
    p.placeSetB.clear();
    p.placeSetC.clear();
    p.placeValuesA.clear();
    p.placeValuesB.clear();
    p.placeSetD.clear();
    p.revealedPlaces.clear();
    p.missionPlacesA.clear();
    p.missionPlacesB.clear();
    p.keyedValues.clear();
    const ByteBuffer full = saved(noProgress);
    const int32_t row18 = 4 * 10;
    // Where row 18 starts: find the world seed (123) preceded by ten zero counts.
    int32_t at = -1;
    for (int32_t i = 0; i + row18 + 4 <= full.size(); ++i) {
        bool zeros = std::all_of(full.data.begin() + i, full.data.begin() + i + row18,
                                 [](uint8_t v) { return v == 0; });
        // The integers are little-endian, so the seed starts with the bytes 123, 0. Requiring 123
        // right after the zeros fixes the end of the run: if the row before also ends in zeros,
        // the match still starts exactly 40 bytes before the seed.
        if (zeros && full.data[i + row18] == 123 && full.data[i + row18 + 1] == 0) {
            at = i;
            break;
        }
    }
    // Rejects both a search that found nothing (-1) and a match inside the equipment, which lies
    // before the name.
    ASSERT_GT(at, nameOffset);

    std::vector<uint8_t> v9(full.data.begin(), full.data.begin() + at);
    v9.insert(v9.end(), full.data.begin() + at + row18, full.data.end());
    // Changing the lowest byte is enough to turn version 11 into 9, as the other three bytes of
    // the number are zero.
    v9[0] = 9;
    {
        ByteBuffer b(v9);
        Creature loaded(2);
        SaveSerializer s(b);
        ASSERT_TRUE(s.loadCharacter(loaded));
        EXPECT_EQ(s.versionRead, 9);
        EXPECT_EQ(b.remaining(), 0);
        expectSameCharacter(noProgress, loaded);
    }

    // Version 3: no row 18, and the obsolete list of two entries (4 bytes,
    // a length, that many bytes, 24 bytes) which the reader skips.
    std::vector<uint8_t> v3(full.data.begin(), full.data.begin() + at);
    ByteBuffer obsolete;
    // The list comes to 4 + 2 * (4 + 4 + 3 + 24) = 74 bytes. The reader has to pass over exactly
    // that many to find the world seed.
    obsolete.writeInt32(2);
    for (int entry = 0; entry < 2; ++entry) {
        obsolete.writeInt32(77);
        obsolete.writeInt32(3);
        obsolete.write("abc", 3);
        // The filler is nonzero, so a skip that stops short reads 0xEE bytes as the next row
        // instead of harmless zeros.
        std::vector<uint8_t> tail(24, 0xEE);
        obsolete.write(tail.data(), 24);
    }
    v3.insert(v3.end(), obsolete.data.begin(), obsolete.data.end());
    v3.insert(v3.end(), full.data.begin() + at + row18, full.data.end());
    v3[0] = 3;
    {
        ByteBuffer b(v3);
        Creature loaded(2);
        SaveSerializer s(b);
        ASSERT_TRUE(s.loadCharacter(loaded));
        EXPECT_EQ(s.versionRead, 3);
        EXPECT_EQ(b.remaining(), 0);
        expectSameCharacter(noProgress, loaded);
    }
}

// A blob that simply ends is accepted, unlike one with an impossible count: rows past the end take
// their defaults, and the rows before it, such as the level, are kept.
TEST(CharacterSave, BlobEndingAfterTheEquipmentKeepsDefaults)
{
    Creature original(1);
    fillCharacter(original);
    ByteBuffer full = saved(original);
    ByteBuffer b(std::vector<uint8_t>(full.data.begin(), full.data.begin() + nameOffset));
    Creature loaded(2);
    ASSERT_TRUE(SaveSerializer(b).loadCharacter(loaded));
    EXPECT_TRUE(loaded.entity.equipment[7].equals(original.entity.equipment[7]));
    EXPECT_EQ(loaded.entity.name[0], '\0');
    EXPECT_EQ(loaded.player->look.raceChoice, 0);
    EXPECT_EQ(loaded.player->look.hairColor, (RgbColor{255, 255, 255}));
    EXPECT_TRUE(loaded.inventory.bags.empty());
    EXPECT_EQ(loaded.inventory.money, 0);
    EXPECT_EQ(loaded.entity.level, 7);
    EXPECT_EQ(loaded.entity.race, 2) << "the default look record makes a HumanMale";
}

TEST(CharacterSave, LooksAreRebuiltFromTheLookRecord)
{
    Creature original(1);
    fillCharacter(original); // race choice 3, female: OrcFemale (12)
    ByteBuffer b = saved(original);
    Creature loaded(2);
    ASSERT_TRUE(SaveSerializer(b).loadCharacter(loaded));
    // fillCharacter does not compute an appearance, so the original is no reference here. The
    // expected one is built from the same look record, with the kind and the player set before the
    // call.
    Creature expected(3);
    expected.entity.kind = 0;
    expected.player = std::make_unique<PlayerRecord>();
    expected.player->look = original.player->look;
    expected.setAppearanceForType(expected.player.get(), false);
    EXPECT_EQ(loaded.entity.race, 12);
    EXPECT_EQ(loaded.entity.race, expected.entity.race);
    EXPECT_TRUE(appearanceEquals(loaded.entity.appearance, expected.entity.appearance));
}

// Three bags are saved instead of the usual six, and three must come back: the load neither pads
// the list nor drops empty bags.
TEST(CharacterSave, BagCountsAreTakenAsSaved)
{
    Creature c(1);
    fillCharacter(c);
    c.inventory.bags.assign(3, {});
    c.inventory.bags[1] = {{2, item(22, 0)}};
    ByteBuffer b = saved(c);
    Creature loaded(2);
    ASSERT_TRUE(SaveSerializer(b).loadCharacter(loaded));
    ASSERT_EQ(loaded.inventory.bags.size(), 3u);
    EXPECT_TRUE(loaded.inventory.bags[0].empty());
    EXPECT_EQ(loaded.inventory.bags[1].size(), 1u);
}

TEST(CharacterSave, LongNamesAreCutToTheField)
{
    Creature c(1);
    fillCharacter(c);
    ByteBuffer b = saved(c);
    // Replace the 6-byte name by a 40-byte one.
    std::vector<uint8_t> blob(b.data.begin(), b.data.begin() + nameOffset);
    ByteBuffer name;
    name.writeInt32(40);
    std::string long40(40, 'x');
    name.write(long40.data(), 40);
    blob.insert(blob.end(), name.data.begin(), name.data.end());
    // Continues after the old length and its six letters, so the blob grows by 34 bytes. The
    // reader must consume all 40 letters although the field keeps 15 and a terminator; otherwise
    // the money would be read from the wrong place.
    blob.insert(blob.end(), b.data.begin() + nameOffset + 4 + 6, b.data.end());
    ByteBuffer longer(blob);
    Creature loaded(2);
    ASSERT_TRUE(SaveSerializer(longer).loadCharacter(loaded));
    EXPECT_EQ(std::string(loaded.entity.name), std::string(15, 'x'));
    EXPECT_EQ(loaded.inventory.money, 999) << "the rest still lines up";
}

// A count must be checked against what the blob can hold before it is used as a size. Negative
// counts and huge ones are both tried, for the name, the bags and the stacks.
TEST(CharacterSave, ImpossibleCountsAreRefusedNotAllocated)
{
    Creature c(1);
    fillCharacter(c);
    const ByteBuffer full = saved(c);
    const int32_t bagsOffset = nameOffset + 4 + 6 + 20;
    struct Case {
        int32_t offset;
        int32_t value;
    };
    const Case cases[] = {
        {nameOffset, -1},          {nameOffset, 0x7FFFFFF0},
        {bagsOffset, -6},          {bagsOffset, 0x40000000},
        {bagsOffset + 4, 1 << 20}, // stacks of the first bag
    };
    for (const Case& k : cases) {
        ByteBuffer b = full;
        // Overwrites one count in little-endian order; -6 becomes FA FF FF FF. The cast to
        // unsigned keeps the shift from working on a negative number.
        for (int i = 0; i < 4; ++i)
            b.data[k.offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(k.value) >> (8 * i));
        Creature loaded(2);
        EXPECT_FALSE(SaveSerializer(b).loadCharacter(loaded)) << k.offset << " " << k.value;
        EXPECT_LE(loaded.inventory.bags.size(), 6u);
    }
}

TEST(CharacterSave, EveryCutAndFlipLoadsWithoutRunningAway)
{
    Creature c(1);
    fillCharacter(c);
    const ByteBuffer full = saved(c);
    // The result of the load is ignored, since a cut may fall where the blob is accepted or
    // refused. What counts is that the cursor stays inside the data and the name stays terminated.
    for (int32_t cut = 0; cut <= full.size(); cut += 3) {
        ByteBuffer b(std::vector<uint8_t>(full.data.begin(), full.data.begin() + cut));
        Creature loaded(2);
        SaveSerializer(b).loadCharacter(loaded);
        EXPECT_LE(b.cursor, b.size());
        EXPECT_LT(std::strlen(loaded.entity.name), 16u);
    }
    // A fixed seed makes each run flip the same bits, so a failing round can be repeated.
    uint32_t x = 12345;
    for (int round = 0; round < 300; ++round) {
        ByteBuffer b = full;
        for (int flips = 0; flips < 4; ++flips) {
            x = x * 1103515245u + 12345u;
            // The upper bits choose the byte and the lowest three the bit. The first step from
            // 12345 gives 3554416254, which is 6 modulo 8, so the mask is 0x40.
            b.data[(x >> 8) % b.data.size()] ^= static_cast<uint8_t>(1u << (x % 8));
        }
        Creature loaded(2);
        SaveSerializer(b).loadCharacter(loaded);
        EXPECT_LE(b.cursor, b.size());
        for (const ItemBag& bag : loaded.inventory.bags)
            for (const ItemStack& stack : bag)
                EXPECT_LE(stack.item.upgradeCount, 32);
    }
}

TEST(CharacterSave, ABlobFromBeforeTheKnownCellsAndPinsLoadsWithoutThem)
{
    Creature original(1);
    fillCharacter(original);
    const ByteBuffer full = saved(original);

    Creature older(2);
    fillCharacter(older);
    older.player->knownCells.clear();
    older.player->mapPins.clear();
    const ByteBuffer withEmptyTail = saved(older);
    // The two empty counts are the last eight bytes; without them the blob
    // is one written before they were kept.
    // Two cells of 8 bytes; two pin groups (key, count) with 2 and 1 pins of
    // 13 bytes.
    ASSERT_EQ(full.size() - withEmptyTail.size(), 2 * 8 + 2 * 12 + 3 * 13);
    // The shortened blob still says version 11, so the loader cannot tell from the version that
    // the last two rows are absent; it has to notice the end of the data.
    ByteBuffer b(std::vector<uint8_t>(withEmptyTail.data.begin(), withEmptyTail.data.end() - 8));

    Creature loaded(3);
    loaded.player = std::make_unique<PlayerRecord>();
    // A cell and a pin are put in beforehand because absent rows must leave these collections
    // empty, not untouched.
    loaded.player->knownCells = {{1, 1}};
    loaded.player->mapPins[{0, 0}].push_back({0, 1, 1, 1});
    SaveSerializer s(b);
    ASSERT_TRUE(s.loadCharacter(loaded));
    EXPECT_EQ(b.remaining(), 0);
    expectSameCharacter(older, loaded);
    EXPECT_TRUE(loaded.player->knownCells.empty());
    EXPECT_TRUE(loaded.player->mapPins.empty());
}

TEST(CharacterSave, AnImpossiblePinCountIsRefused)
{
    Creature c(1);
    fillCharacter(c);
    c.player->mapPins = {{{0, 0}, {{0, 1, 2, 3}}}};
    ByteBuffer b = saved(c);
    // The last pin's 13 bytes follow its count.
    const int32_t countAt = b.size() - 13 - 4;
    // The count becomes 0x10000000, or 268435456 pins. At 13 bytes each that is 3489660928 bytes,
    // more than a signed 32-bit size can hold, while just 13 bytes follow.
    for (int i = 0; i < 4; ++i)
        b.data[size_t(countAt + i)] = i == 3 ? 0x10 : 0;
    Creature loaded(2);
    EXPECT_FALSE(SaveSerializer(b).loadCharacter(loaded));
    EXPECT_LE(b.cursor, b.size());
}
