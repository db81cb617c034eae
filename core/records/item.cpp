/*
 * Compares and classifies items, edits their upgrade entries and converts items to and from bytes.
 * The upgrade routines share one list: the first validUpgradeCount() entries are live, and
 * whatever lies beyond them is left over. New entries go at the end, removal closes the gap, and
 * equals walks the live part in order. The byte writer and reader use the same offsets, so they
 * must change together.
 */
#include "core/records/item.h"

#include <algorithm>

#include "core/records/record_bytes.h"

namespace zarn {

namespace {

// Weapon subtypes 5, 6, 7, 8, 10, 11, 15, 16, 17, 18 and 23.
constexpr uint32_t twoHandedSubtypes = 0x878DE0;

bool samePosition(const ItemUpgrade& u, int8_t x, int8_t y, int8_t z)
{
    return u.x == x && u.y == y && u.z == z;
}

} // namespace

// The count is a byte and can say up to 255, so it is capped at the array: 200 gives 32, 5 gives
// 5.
int Item::validUpgradeCount() const
{
    return std::min<int>(upgradeCount, upgradeCapacity);
}

Item Item::make(uint8_t type, int32_t subtype, uint8_t material, uint8_t rarity)
{
    Item item;
    item.type = type;
    item.subtype = subtype;
    item.material = material;
    item.rarity = rarity;
    return item;
}

bool Item::equals(const Item& other) const
{
    if (type != other.type || subtype != other.subtype || modifier != other.modifier ||
        cellX != other.cellX || cellY != other.cellY || extra != other.extra ||
        material != other.material || upgradeCount != other.upgradeCount ||
        rarity != other.rarity)
        return false;
    // The raw counts are known to be equal here, so one clamped count serves both items. Entries
    // are compared in order: the same voxels placed in another order make a different item.
    int count = validUpgradeCount();
    return std::equal(upgrades, upgrades + count, other.upgrades);
}

bool Item::isStackable(int itemType)
{
    switch (itemType) {
    case 1: case 10: case 11: case 12: case 13: case 22: case 28:
        return true;
    default:
        return false;
    }
}

bool Item::isGear(int itemType)
{
    return (itemType >= 3 && itemType <= 9) || itemType == 26;
}

bool Item::belongsToLand(const Item& item)
{
    const int t = item.type;
    return (t >= 2 && t <= 9) || t == 15 || t == 22 || t == 24 || t == 26 || t == 30;
}

bool Item::isTwoHandedWeapon() const
{
    if (type != 3)
        return false;
    // Subtype n is two-handed if bit n of the mask is set: 5 is, 9 is not. As unsigned, a negative
    // subtype becomes huge and fails the bound, which also keeps the shift below 32.
    uint32_t s = static_cast<uint32_t>(subtype);
    return s <= 23 && ((twoHandedSubtypes >> s) & 1u) != 0;
}

int Item::maxUpgrades() const { return isTwoHandedWeapon() ? 32 : 16; }

void Item::putUpgrade(int x, int y, int z, uint8_t upgradeMaterial)
{
    // Positions are compared as the bytes they are stored in.
    int8_t bx = static_cast<int8_t>(x), by = static_cast<int8_t>(y), bz = static_cast<int8_t>(z);
    int count = validUpgradeCount();
    for (int i = 0; i < count; ++i) {
        if (samePosition(upgrades[i], bx, by, bz)) {
            upgrades[i].material = upgradeMaterial;
            return;
        }
    }
    // The limit is tested after the search, so a full item can still have a voxel's material
    // replaced; a new position is dropped without notice.
    if (count >= maxUpgrades())
        return;
    upgrades[count] = ItemUpgrade{bx, by, bz, upgradeMaterial};
    upgradeCount = static_cast<uint8_t>(count + 1);
}

void Item::removeUpgrade(int x, int y, int z)
{
    int count = validUpgradeCount();
    for (int i = 0; i < count; ++i) {
        const ItemUpgrade& u = upgrades[i];
        if (u.x == x && u.y == y && u.z == z) {
            // Moves the later entries down one, keeping their order. With 4 entries and i = 1,
            // entries 2 and 3 land in 1 and 2, and slot 3 keeps a stale copy past the new count.
            std::copy(upgrades + i + 1, upgrades + count, upgrades + i);
            upgradeCount = static_cast<uint8_t>(count - 1);
            return;
        }
    }
}

void Item::setName(std::u16string_view name)
{
    if (name.size() > static_cast<size_t>(upgradeCapacity))
        return;
    upgradeCount = static_cast<uint8_t>(name.size());
    for (size_t i = 0; i < name.size(); ++i)
        upgrades[i].material = static_cast<uint8_t>(name[i] & 0xFF);
}

void writeItemBytes(const Item& item, std::span<uint8_t, Item::byteSize> out)
{
    using namespace record_bytes;
    uint8_t* p = out.data();
    std::fill(out.begin(), out.end(), uint8_t{0});
    p[0] = item.type;
    put(p + 4, item.subtype);
    put(p + 8, item.modifier);
    put(p + 12, item.cellX);
    put(p + 16, item.cellY);
    p[20] = item.rarity;
    put(p + 24, item.extra);
    p[28] = item.material;
    // All 32 entries go out, those past the count too. Entry 31 starts at 29 + 4 * 31 = 153, so
    // the array ends just before the count at 157.
    for (int i = 0; i < Item::upgradeCapacity; ++i) {
        uint8_t* u = p + 29 + 4 * i;
        const ItemUpgrade& up = item.upgrades[i];
        u[0] = static_cast<uint8_t>(up.x);
        u[1] = static_cast<uint8_t>(up.y);
        u[2] = static_cast<uint8_t>(up.z);
        u[3] = up.material;
    }
    p[157] = item.upgradeCount;
}

Item readItemBytes(std::span<const uint8_t, Item::byteSize> in)
{
    using namespace record_bytes;
    const uint8_t* p = in.data();
    Item item;
    item.type = p[0];
    item.subtype = get<int32_t>(p + 4);
    item.modifier = get<int32_t>(p + 8);
    item.cellX = get<int32_t>(p + 12);
    item.cellY = get<int32_t>(p + 16);
    item.rarity = p[20];
    item.extra = get<int32_t>(p + 24);
    item.material = p[28];
    for (int i = 0; i < Item::upgradeCapacity; ++i) {
        const uint8_t* u = p + 29 + 4 * i;
        item.upgrades[i] = ItemUpgrade{static_cast<int8_t>(u[0]), static_cast<int8_t>(u[1]),
                                       static_cast<int8_t>(u[2]), u[3]};
    }
    item.upgradeCount = std::min<uint8_t>(p[157], Item::upgradeCapacity);
    return item;
}

} // namespace zarn
