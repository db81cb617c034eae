/*
 * Supplies the items that other seeds pick by index, so their order has to stay: 0 is a default
 * item, 1 a sword, 2 a named pet and 3 a formula. itemBytes gives the byte image of one.
 */
#include "fuzz/seeds/seed_items.h"

#include <array>

namespace fuzz {

std::vector<zarn::Item> seedItems()
{
    zarn::Item none;

    zarn::Item sword;
    sword.type = 3;
    sword.subtype = 1;
    sword.modifier = 123456;
    sword.cellX = -3;
    sword.cellY = 7;
    sword.rarity = 4;
    sword.material = 1;
    // Makes forty different upgrades; the last, i = 39, gets 4, 3, 2 and 131.
    for (int i = 0; i < 40; ++i)
        sword.putUpgrade(i % 5, i / 5 - 4, 2, static_cast<uint8_t>(128 + i % 4));

    zarn::Item pet;
    pet.type = 19;
    pet.subtype = 22;
    pet.setName(u"Whiskers");

    zarn::Item formula;
    formula.type = 25;
    formula.extra = 11;
    formula.rarity = 2;
    return {none, sword, pet, formula};
}

std::vector<uint8_t> itemBytes(const zarn::Item& item)
{
    std::array<uint8_t, zarn::Item::byteSize> bytes{};
    zarn::writeItemBytes(item, bytes);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

} // namespace fuzz
