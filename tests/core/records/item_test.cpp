/*
 * Checks which fields make two items equal, how the upgrade list is filled, replaced and
 * shortened, and how an item is laid out as bytes. The upgrades array has 32 fixed entries and
 * upgradeCount says how many are in use. Equality looks at the used entries only, while copying
 * and clearing cover all of them. The same entries also hold a name, one character in each
 * material byte. The equality and byte tests start from sampleItem.
 */
#include "core/records/item.h"

#include <array>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

using zarn::Item;
using zarn::ItemUpgrade;

namespace {

// The fields from type to material all get non-zero values, so one that is dropped by a comparison
// or a byte conversion shows up. The item has two upgrades, in entries 0 and 1.
Item sampleItem()
{
    Item item;
    item.type = 3;
    item.subtype = 5; // longsword: two-handed
    item.modifier = -12345;
    item.cellX = -7;
    item.cellY = 9;
    item.rarity = 4;
    item.extra = 0x11223344;
    item.material = 4;
    item.putUpgrade(1, -2, 3, 128);
    item.putUpgrade(-4, 5, -6, 7);
    return item;
}

} // namespace

TEST(Item, NewItemIsAllZeroBytes)
{
    Item item;
    std::array<uint8_t, sizeof(Item)> bytes;
    // Raw bytes are compared so that reserved bytes and unused upgrade entries are covered along
    // with the named fields.
    std::memcpy(bytes.data(), &item, sizeof(Item));
    for (uint8_t b : bytes)
        EXPECT_EQ(b, 0);
}

TEST(Item, EqualityIgnoresReservedBytesAndEntriesPastTheCount)
{
    Item a = sampleItem();
    Item b = a;
    b.reserved0[1] = 9;
    b.reserved1[0] = 9;
    b.reserved2[1] = 9;
    // With two upgrades in use, entries 2 and 31 lie past the count and must not affect equality.
    b.upgrades[2] = ItemUpgrade{9, 9, 9, 9};
    b.upgrades[31] = ItemUpgrade{1, 1, 1, 1};
    EXPECT_TRUE(a.equals(b));

    // Same voxels, other order: a different item.
    Item c = a;
    std::swap(c.upgrades[0], c.upgrades[1]);
    EXPECT_FALSE(a.equals(c));
}

TEST(Item, EqualityComparesEveryIdentityField)
{
    struct Case {
        const char* name;
        void (*change)(Item&);
    };
    // Each row changes one thing. The upgradeCount row leaves the entries themselves alone, and
    // the last row edits entry 1, which is still inside the count of 2.
    const Case cases[] = {
        {"type", [](Item& i) { i.type = 4; }},
        {"subtype", [](Item& i) { i.subtype = 6; }},
        {"modifier", [](Item& i) { i.modifier += 1; }},
        {"cellX", [](Item& i) { i.cellX += 1; }},
        {"cellY", [](Item& i) { i.cellY += 1; }},
        {"rarity", [](Item& i) { i.rarity = 1; }},
        {"extra", [](Item& i) { i.extra = 0; }},
        {"material", [](Item& i) { i.material = 5; }},
        {"upgradeCount", [](Item& i) { i.upgradeCount = 1; }},
        {"upgrade byte", [](Item& i) { i.upgrades[1].material = 1; }},
    };
    const Item base = sampleItem();
    for (const Case& c : cases) {
        Item changed = base;
        c.change(changed);
        EXPECT_FALSE(base.equals(changed)) << c.name;
    }
}

TEST(Item, StackableAndGearTypes)
{
    // The range runs well past the listed types, so unlisted ones are checked to be neither
    // stackable nor gear.
    for (int type = 0; type <= 40; ++type) {
        bool stackable = type == 1 || type == 10 || type == 11 || type == 12 || type == 13 ||
                         type == 22 || type == 28;
        bool gear = (type >= 3 && type <= 9) || type == 26;
        EXPECT_EQ(Item::isStackable(type), stackable) << type;
        EXPECT_EQ(Item::isGear(type), gear) << type;
    }
}

TEST(Item, MaxUpgradesFollowsTwoHandedWeapons)
{
    // Subtypes below and above the listed ones are included, and they must fall back to 16.
    for (int subtype = -1; subtype <= 40; ++subtype) {
        bool twoHanded = subtype == 5 || subtype == 6 || subtype == 7 || subtype == 8 ||
                         subtype == 10 || subtype == 11 || subtype == 15 || subtype == 16 ||
                         subtype == 17 || subtype == 18 || subtype == 23;
        Item weapon;
        weapon.type = 3;
        weapon.subtype = subtype;
        EXPECT_EQ(weapon.maxUpgrades(), twoHanded ? 32 : 16) << subtype;
        // The same subtype on a type 4 item gives 16, so the limit of 32 needs both type 3 and a
        // two-handed subtype.
        Item armour = weapon;
        armour.type = 4;
        EXPECT_EQ(armour.maxUpgrades(), 16) << subtype;
    }
}

TEST(Item, PutUpgradeFillsToTheLimitAndReplacesAtAnExistingPosition)
{
    Item twoHanded;
    twoHanded.type = 3;
    twoHanded.subtype = 15;
    Item oneHanded;
    oneHanded.type = 3;
    oneHanded.subtype = 0;
    // Forty distinct positions exceed both limits. The surplus ones are dropped, so the last used
    // entry of the two-handed item holds x 31 and not 39.
    for (int i = 0; i < 40; ++i) {
        twoHanded.putUpgrade(i, 0, 0, 1);
        oneHanded.putUpgrade(i, 0, 0, 1);
    }
    EXPECT_EQ(twoHanded.upgradeCount, 32);
    EXPECT_EQ(twoHanded.upgrades[31].x, 31);
    EXPECT_EQ(oneHanded.upgradeCount, 16);
    EXPECT_EQ(oneHanded.upgrades[16], ItemUpgrade{});

    // A full item still takes a new material at an existing position.
    oneHanded.putUpgrade(3, 0, 0, 130);
    EXPECT_EQ(oneHanded.upgradeCount, 16);
    EXPECT_EQ(oneHanded.upgrades[3], (ItemUpgrade{3, 0, 0, 130}));

    // Positions compare as bytes: 259 is stored as 3.
    oneHanded.putUpgrade(259, 0, 0, 131);
    EXPECT_EQ(oneHanded.upgrades[3].material, 131);
}

TEST(Item, RemoveUpgradeShiftsLaterEntriesDown)
{
    Item item;
    item.putUpgrade(1, 1, 1, 10);
    item.putUpgrade(-2, -2, -2, 20);
    item.putUpgrade(3, 3, 3, 30);

    // The stored -2 and the argument 254 share the byte 0xFE but differ as ints. putUpgrade
    // narrows its arguments before comparing, while removeUpgrade does not.
    item.removeUpgrade(254, -2, -2); // not sign-extended: no match
    EXPECT_EQ(item.upgradeCount, 3);

    item.removeUpgrade(-2, -2, -2);
    ASSERT_EQ(item.upgradeCount, 2);
    EXPECT_EQ(item.upgrades[0].material, 10);
    EXPECT_EQ(item.upgrades[1].material, 30);

    Item empty;
    // The unused entries are all zero and would match this position, so the search has to stop at
    // the count.
    empty.removeUpgrade(0, 0, 0);
    EXPECT_EQ(empty.upgradeCount, 0);
}

TEST(Item, SetNameStoresLowBytesAndRefusesMoreThan32Units)
{
    Item pet;
    pet.type = 20;
    // Entry 0 starts with a position, to show that setName replaces the material byte and keeps x,
    // y and z.
    pet.upgrades[0] = ItemUpgrade{5, 6, 7, 0};
    pet.setName(u"Rex\u0141");
    EXPECT_EQ(pet.upgradeCount, 4);
    EXPECT_EQ(pet.upgrades[0], (ItemUpgrade{5, 6, 7, 'R'}));
    // U+0141 keeps its low byte, 0x41.
    EXPECT_EQ(pet.upgrades[3].material, 0x41);

    Item before = pet;
    // A name of 33 units is refused as a whole and not cut to 32, so not one byte of the item may
    // change.
    pet.setName(std::u16string(33, u'a'));
    EXPECT_EQ(std::memcmp(&before, &pet, sizeof(Item)), 0);

    pet.setName(std::u16string(32, u'b'));
    EXPECT_EQ(pet.upgradeCount, 32);
    EXPECT_EQ(pet.upgrades[31].material, 'b');

    pet.setName(u"");
    EXPECT_EQ(pet.upgradeCount, 0);
}

TEST(Item, ClearAndCopyCoverEveryEntry)
{
    Item item = sampleItem();
    // Entry 20 is past the count, so equals would not notice its loss; copyFrom still has to carry
    // it.
    item.upgrades[20] = ItemUpgrade{1, 2, 3, 4};
    Item copy;
    copy.copyFrom(item);
    EXPECT_EQ(copy.upgrades[20], (ItemUpgrade{1, 2, 3, 4}));
    item.clear();
    const Item empty{};
    EXPECT_EQ(std::memcmp(&item, &empty, sizeof(Item)), 0);
}

TEST(ItemBytes, RoundTripIsLittleEndianAndClearsReservedBytes)
{
    Item item = sampleItem();
    item.reserved1[1] = 0xAA;
    std::array<uint8_t, Item::byteSize> bytes;
    zarn::writeItemBytes(item, bytes);
    EXPECT_EQ(bytes[0], 3);
    // This is reserved1[1], set to 0xAA above and written as zero.
    EXPECT_EQ(bytes[21 + 1], 0);
    EXPECT_EQ(bytes[24], 0x44);
    EXPECT_EQ(bytes[27], 0x11);
    // -12345 is 0xFFFFCFC7, so the lowest byte is 0xC7.
    EXPECT_EQ(bytes[8], static_cast<uint8_t>(-12345 & 0xFF));
    // The upgrades start at byte 29 with four bytes each, so 32 of them end at byte 156 and the
    // count follows at 157.
    EXPECT_EQ(bytes[29 + 1], static_cast<uint8_t>(-2));
    EXPECT_EQ(bytes[157], 2);

    Item back = zarn::readItemBytes(bytes);
    EXPECT_TRUE(back.equals(item));
    EXPECT_EQ(back.reserved1[1], 0);
}

TEST(ItemBytes, ReadingClampsTheUpgradeCountToTheArray)
{
    std::array<uint8_t, Item::byteSize> bytes{};
    // 33 is the smallest count that is too large, and 255 is the largest a byte can hold.
    for (uint8_t count : {uint8_t{33}, uint8_t{200}, uint8_t{255}}) {
        bytes[157] = count;
        Item item = zarn::readItemBytes(bytes);
        EXPECT_EQ(item.upgradeCount, 32);
        // Loops over the entries stay inside the array.
        item.putUpgrade(1, 1, 1, 1);
        // No entry has this position, so the search runs through the whole used range before it
        // gives up.
        item.removeUpgrade(9, 9, 9);
        EXPECT_TRUE(item.equals(item));
    }
}
