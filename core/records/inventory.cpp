/*
 * Stores items as counted stacks in bags, with gold coins and mana kept as plain counters instead.
 * add picks a bag through bagFor unless told otherwise, then merges, reuses an empty stack or
 * appends. remove leaves emptied stacks in place for add to reuse, so the other stacks keep their
 * positions.
 */
#include "core/records/inventory.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace zarn {
namespace {

constexpr uint8_t kCoinType = 12;
constexpr uint8_t kManaType = 14;
constexpr uint8_t kGold = 11;

bool isGoldCoin(const Item& item) { return item.type == kCoinType && item.material == kGold; }

// Counts from peers and saves are not bounded: sums wrap in 32 bits instead of
// overflowing.
int32_t wrappingAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

} // namespace

Inventory& Inventory::operator=(Inventory&& other) noexcept
{
    // Without this check a self-move would end with the clear below emptying the bags.
    if (this == &other)
        return *this;
    bags = std::move(other.bags);
    other.bags.clear();
    heldStack = other.heldStack;
    money = other.money;
    secondCounter = other.secondCounter;
    return *this;
}

// The result is 0 to 5, never negative, which count relies on when it casts the index.
int32_t Inventory::bagFor(const Item& item)
{
    switch (item.type) {
    case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 15: case 25: case 26:
        return 0;
    case 22: case 24: case 29:
        return 1;
    case 2: case 11:
        return 3;
    case 20: case 21:
        return 4;
    case 23:
        return 5;
    default:
        return 2;
    }
}

void Inventory::add(const Item& item, int32_t count, int32_t bagIndex)
{
    if (count == 0 || item.type == 0)
        return;
    if (bagIndex == -1)
        bagIndex = bagFor(item);
    if (bagIndex < 0)
        return; // no bag has a negative index
    // The negative test has to come before this cast, which would turn -2 into a huge size.
    if (static_cast<size_t>(bagIndex) >= bags.size())
        bags.resize(bagIndex + 1);
    if (isGoldCoin(item)) {
        money = wrappingAdd(money, count);
        return;
    }
    if (item.type == kManaType) {
        secondCounter = wrappingAdd(secondCounter, count);
        return;
    }
    ItemBag& target = bags[bagIndex];
    ItemStack* freeStack = nullptr;
    const bool stackable = Item::isStackable(item.type);
    for (ItemStack& stack : target) {
        if (stackable && stack.item.equals(item)) {
            // A count of -1 replaces the stored count instead of being added: 5 plus 3 gives 8,
            // but 5 with -1 gives -1.
            stack.count = count == -1 ? -1 : wrappingAdd(stack.count, count);
            return;
        }
        // Only the first empty stack is noted and the search goes on, since a matching stack
        // further along takes precedence.
        if (freeStack == nullptr && stack.count == 0)
            freeStack = &stack;
    }
    if (freeStack != nullptr) {
        freeStack->count = count;
        freeStack->item = item;
        return;
    }
    ItemStack stack{};
    stack.count = count;
    stack.item = item;
    target.push_back(stack);
}

void Inventory::remove(const Item& item, int32_t count)
{
    if (count == 0 || item.type == 0)
        return;
    if (isGoldCoin(item)) {
        // The 64-bit difference cannot overflow, and money stays at 0 or above: 30 less 50 leaves
        // 0.
        const int64_t left = int64_t{money} - count;
        money = left < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX));
        return;
    }
    if (count < 0)
        return; // nothing can be taken out of a stack by a negative amount
    // Taking 4 from stacks of 3 and 5 empties the first and leaves 4 in the second. If the bags
    // hold too little, all matching positive stacks are emptied and the shortfall is not reported.
    int32_t left = count;
    for (ItemBag& b : bags) {
        for (ItemStack& stack : b) {
            // Stacks with a count of -1 are passed over and never drawn on.
            if (stack.count <= 0 || !stack.item.equals(item))
                continue;
            if (stack.count > left) {
                stack.count -= left;
                return;
            }
            left -= stack.count;
            stack.count = 0;
            stack.item.clear();
            if (left <= 0)
                return;
        }
    }
}

// Looks only in the bag bagFor names, so items added under another bagIndex are not counted,
// though remove finds them. Amounts add put into money or secondCounter are not included either.
int32_t Inventory::count(const Item& item) const
{
    const int32_t index = bagFor(item);
    if (static_cast<size_t>(index) >= bags.size())
        return 0;
    int32_t total = 0;
    for (const ItemStack& stack : bags[index])
        if (stack.item.equals(item))
            total = wrappingAdd(total, stack.count);
    return total;
}

} // namespace zarn
