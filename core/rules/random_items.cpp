#include "core/rules/random_items.h"

#include <vector>

#include "core/random/crt_random.h"

namespace zarn {

namespace {

bool forAnyClass(int32_t classId) { return classId < 1 || classId > 4; }

// Appends a copy of the item as type or subtype, with a fresh modifier.
struct Candidates {
    Item item;
    std::vector<Item> list;

    void addType(uint8_t type)
    {
        item.type = type;
        item.modifier = zarn::rand();
        list.push_back(item);
    }
    void addSubtype(int32_t subtype)
    {
        item.subtype = subtype;
        item.modifier = zarn::rand();
        list.push_back(item);
    }
    Item pick() const { return list[static_cast<size_t>(zarn::rand()) % list.size()]; }
};

// Shoulders twice, so they are twice as likely, then chest, gloves, boots.
void addClothArmour(Candidates& c, uint8_t material, bool plain)
{
    if (!plain)
        zarn::rand(); // drawn and not used
    c.item.material = material;
    for (uint8_t type : {7, 7, 4, 5, 6})
        c.addType(type);
}

} // namespace

Item generateRandomArmor(const World& /*world*/, uint8_t rarity, int32_t classId, bool plain)
{
    Candidates c;
    c.item.rarity = rarity;
    if (classId != 2 && classId != 3 && classId != 4) {
        c.item.material = 1;
        if (!plain) {
            const int r = zarn::rand() % 3;
            c.item.material = r == 1 ? 29 : (r == 2 ? 4 : 1);
        }
        for (uint8_t type : {7, 4, 5, 6})
            c.addType(type);
    }
    if (classId == 3 || forAnyClass(classId))
        addClothArmour(c, 26, plain);
    if (classId == 2 || forAnyClass(classId))
        addClothArmour(c, 27, plain);
    if (classId == 4 || forAnyClass(classId))
        addClothArmour(c, 28, plain);
    for (uint8_t type : {8, 9}) { // amulet, ring
        c.item.material = (zarn::rand() & 1) != 0 ? 12 : 11;
        c.addType(type);
    }
    return c.pick();
}

Item generateRandomWeapon(const World& /*world*/, uint8_t rarity, int32_t classId)
{
    Candidates c;
    c.item.type = 3;
    c.item.rarity = rarity;
    c.item.material = 1;
    if (classId != 2 && classId != 3 && classId != 4) {
        c.addSubtype(zarn::rand() % 3);      // sword, axe or mace
        c.addSubtype(15 + zarn::rand() % 3); // their great forms
        c.addSubtype(13);                    // shield
    }
    if (classId != 1 && classId != 2 && classId != 3) {
        for (int32_t subtype : {3, 5, 4}) // dagger, longsword, fist
            c.addSubtype(subtype);
    }
    c.item.material = 2; // wood from here on
    if (classId == 2 || forAnyClass(classId)) {
        for (int32_t subtype : {6, 7, 8}) // bow, crossbow, boomerang
            c.addSubtype(subtype);
    }
    if (classId == 3 || forAnyClass(classId)) {
        c.addSubtype(10); // staff
        c.addSubtype(11); // wand
        c.item.material = (zarn::rand() & 1) == 0 ? 12 : 11;
        c.addSubtype(12); // bracelet
    }
    return c.pick();
}

} // namespace zarn
