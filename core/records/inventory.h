#pragma once
#include "core/records/item.h"

#include <cstdint>
#include <vector>

// What a creature carries: bags of item stacks sorted by item type, a held
// stack, money and a second counter (mana items).
namespace zarn {

using ItemBag = std::vector<ItemStack>;

class Inventory {
public:
    std::vector<ItemBag> bags; // a bag beyond the array is created by the first add into it
    ItemStack heldStack{};
    int32_t money = 0;
    int32_t secondCounter = 0;

    Inventory() = default;
    Inventory(const Inventory&) = default;
    Inventory& operator=(const Inventory&) = default;
    Inventory(Inventory&& other) noexcept { *this = std::move(other); }
    // Takes over the other's bags and leaves it none.
    Inventory& operator=(Inventory&& other) noexcept;

    // Count 0 or an empty item: nothing. Bag -1 sorts by type. A count of -1
    // marks a matching stack with -1.
    void add(const Item& item, int32_t count, int32_t bag = -1);
    void remove(const Item& item, int32_t count);
    // Counts only within the item's own bag.
    int32_t count(const Item& item) const;

    static int32_t bagFor(const Item& item);
    // No bounds check: callers pass an index below bags.size().
    ItemBag& bag(int32_t index) { return bags[index]; }
    const ItemBag& bag(int32_t index) const { return bags[index]; }
};

} // namespace zarn
