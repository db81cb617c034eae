#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Everything a creature can carry, wear, wield, eat, sell or drop. An item is
// a fixed 160-byte value with no pointer and no name string: its stats, price,
// colours and model are derived from these few numbers on demand.
namespace zarn {

// A voxel the player placed on the item's model.
struct ItemUpgrade {
    int8_t x = 0;
    int8_t y = 0;
    int8_t z = 0;
    // Bit 7 marks a magic material (128 … 131) that tints the item.
    uint8_t material = 0;

    friend constexpr bool operator==(const ItemUpgrade&, const ItemUpgrade&) = default;
};
static_assert(sizeof(ItemUpgrade) == 4);

struct Item {
    // The array's capacity; a one-handed item accepts only 16 (maxUpgrades).
    static constexpr int upgradeCapacity = 32;
    static constexpr size_t byteSize = 160;

    uint8_t type = 0; // 0: no item
    uint8_t reserved0[3] = {};
    int32_t subtype = 0;
    int32_t modifier = 0; // the item's seed; the rules read it unsigned
    int32_t cellX = 0;    // the land (biome cell) the item belongs to
    int32_t cellY = 0;
    uint8_t rarity = 0;
    uint8_t reserved1[3] = {};
    // The product's item type (low byte) for a formula; the weapon subtype
    // for quest items of subtype 63.
    int32_t extra = 0;
    uint8_t material = 0;
    ItemUpgrade upgrades[upgradeCapacity] = {};
    // Valid upgrade entries; a pet's name uses it as its length.
    uint8_t upgradeCount = 0;
    uint8_t reserved2[2] = {};

    // An item of that type, subtype, material and rarity, every other field
    // empty: the form loot, kits and recipe lists are written in.
    static Item make(uint8_t type, int32_t subtype, uint8_t material = 0, uint8_t rarity = 0);

    void clear() { *this = Item{}; }
    // Copies every field and all 32 entries, those past the count included.
    void copyFrom(const Item& other) { *this = other; }

    // The identity of stacking, counting, removing and the known-item list:
    // reserved bytes and entries past the count take no part.
    bool equals(const Item& other) const;

    static bool isStackable(int type);
    static bool isGear(int type);
    // Generated ground items of these types get the land of their position.
    static bool belongsToLand(const Item& item);
    bool isTwoHandedWeapon() const;
    int maxUpgrades() const;

    // The count as loops may use it: never past the array.
    int validUpgradeCount() const;

    void putUpgrade(int x, int y, int z, uint8_t upgradeMaterial);
    void removeUpgrade(int x, int y, int z);
    // Pets carry their name in the material bytes of the upgrade entries.
    // More than 32 units leaves the item unchanged.
    void setName(std::u16string_view name);
};

static_assert(sizeof(Item) == 160);
static_assert(alignof(Item) == 4);
static_assert(offsetof(Item, subtype) == 4);
static_assert(offsetof(Item, modifier) == 8);
static_assert(offsetof(Item, cellX) == 12);
static_assert(offsetof(Item, cellY) == 16);
static_assert(offsetof(Item, rarity) == 20);
static_assert(offsetof(Item, extra) == 24);
static_assert(offsetof(Item, material) == 28);
static_assert(offsetof(Item, upgrades) == 29);
static_assert(offsetof(Item, upgradeCount) == 157);

// An inventory entry. Count 0 marks a free stack.
struct ItemStack {
    int32_t count = 0;
    Item item;
};
static_assert(sizeof(ItemStack) == 164);
static_assert(offsetof(ItemStack, item) == 4);

// The 160-byte form of saves, messages and zone records, little-endian, the
// reserved bytes written as zero.
void writeItemBytes(const Item& item, std::span<uint8_t, Item::byteSize> out);
// The one way an item comes in from outside. The count byte of a save or a
// peer is clamped to the 32 entries there are, so no loop over upgrades can
// run past the array; reserved bytes are ignored.
Item readItemBytes(std::span<const uint8_t, Item::byteSize> in);

} // namespace zarn
