/*
 * Checks what vendors offer for sale in a world built from a fixed seed. Trade sets up the world,
 * a local player and a vendor; its stock() fills an inventory and flattens it into tuples, so that
 * two stocks can be compared as a whole, order included. The tests ask for a stock, change an
 * input such as the day, the cleared places, the recorded purchases or the local player, and ask
 * again. Purchases are kept with the player, not in the stock, so a refill has to take them into
 * account.
 */
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "core/random/crt_random.h"
#include "lands/land.h"
#include "tests/world/world_test_support.h"
#include "world/world.h"

namespace zarn {
namespace {

using Entry = std::tuple<int32_t, int, int32_t, int, int, int32_t, int32_t, int32_t>;

// Flattens the bags slot by slot, count first and then the item's fields. The bag check runs per
// item, so an empty second bag passes.
std::vector<Entry> entries(const Inventory& stock)
{
    std::vector<Entry> out;
    for (size_t b = 0; b < stock.bags.size(); ++b) {
        for (const ItemStack& s : stock.bags[b]) {
            EXPECT_EQ(b, 0u) << "the stock belongs in bag 0";
            out.emplace_back(s.count, s.item.type, s.item.subtype, s.item.rarity, s.item.material,
                             s.item.modifier, s.item.cellX, s.item.cellY);
        }
    }
    return out;
}

// A warrior trading with a vendor of seed 123's world; each vendor kind is
// filled through the entry the trade screen uses.
struct Trade {
    Trade()
    {
        w.initialise(123, "");
        w.worldState.dayCount = 5;
        me = test::addLocalPlayer(w, 1, 1000.0, 2000.0);
        me->entity.classId = 1;
        // Progress is counted for the player's currentLand, which is set by hand here; a test can
        // point it at another land without moving the player.
        const GridPoint land = w.biomeCellAt(1000, 2000);
        me->entity.currentLand = {land.x, land.y};
        vendor = test::makeCreature(vendorId, creature_kind::kCharacter, 1010.0, 2000.0);
        vendor->homePosition() = vendor->entity.position;
        // The world takes ownership here; the raw pointer stays usable for as long as the creature
        // remains in w.
        w.addCreature(std::unique_ptr<Creature>(vendor));
    }

    enum Kind { armour, weapons, ingredients, general };
    std::vector<Entry> stock(Kind kind)
    {
        Inventory s;
        s.bags.resize(2);
        // A fill has to clear the bag before adding to it: if it merely appended, the four general
        // goods would come back as seven entries.
        s.bags[0].resize(3); // what an earlier fill left
        // The gear fills take the creature itself, while the other two get by with its id.
        switch (kind) {
        case armour: w.fillVendorStock(s, *vendor); break;
        case weapons: w.fillWeaponVendorStock(s, *vendor); break;
        case ingredients: w.fillIngredientVendorStock(s, vendorId); break;
        case general: w.fillGeneralVendorStock(s, vendorId); break;
        }
        return entries(s);
    }
    // Records one purchased item under the seller's id and leaves the stock alone; the effect
    // shows at the next stock(). The count is dropped, so buying two of a stack takes two calls.
    // An index past the end throws.
    void buy(const std::vector<Entry>& from, size_t index, int64_t seller = vendorId)
    {
        const auto& [count, type, subtype, rarity, material, modifier, cellX, cellY] = from.at(index);
        Item item;
        item.type = static_cast<uint8_t>(type);
        item.subtype = subtype;
        item.rarity = static_cast<uint8_t>(rarity);
        item.material = static_cast<uint8_t>(material);
        item.modifier = modifier;
        item.cellX = cellX;
        item.cellY = cellY;
        me->player->vendorPurchases()[seller].push_back(item);
    }

    // Needs more than 32 bits, so an id cut short on the way to the purchases would no longer
    // match the key that buy() uses.
    static constexpr int64_t vendorId = 0x1234567890;
    World w;
    Creature* me = nullptr;
    Creature* vendor = nullptr;
};

TEST(VendorStock, TheSameAllDayAndAnotherTheNext)
{
    for (Trade::Kind kind : {Trade::armour, Trade::weapons, Trade::ingredients, Trade::general}) {
        Trade t;
        const std::vector<Entry> first = t.stock(kind);
        ASSERT_FALSE(first.empty()) << kind;
        srand(99); // the stock does not depend on earlier draws
        rand();
        EXPECT_EQ(t.stock(kind), first) << kind;
        bool changed = false;
        // A single later day could repeat the stock by chance, above all for general goods, where
        // the food is what varies; days 6 to 9 are tried until one differs.
        for (int32_t day = 6; day < 10 && !changed; ++day) {
            t.w.worldState.dayCount = day;
            changed = t.stock(kind) != first;
        }
        EXPECT_TRUE(changed) << kind;
    }
}

TEST(VendorStock, GearIsOfTheVendorsLandAndUpToThePlayersProgress)
{
    Trade t;
    // A land with at least four kind-1 places, the player's land.
    std::vector<RegionPair> kindOne;
    for (int32_t cx = -3; cx <= 3 && kindOne.size() < 4; ++cx) {
        // Emptied for each land, so that the places counted all belong to one land. The loop ends
        // with kindOne and currentLand both describing the land that reached four.
        kindOne.clear();
        Land land(&t.w, cx, 0);
        for (const auto& [region, kind] : land.missionKinds)
            if (kind == 1)
                kindOne.push_back(region);
        t.me->entity.currentLand = {cx, 0};
    }
    ASSERT_GE(kindOne.size(), 4u);
    // The goods carry the land at the vendor's position, while progress follows the player's
    // currentLand; the two may differ here.
    const GridPoint vendorLand = t.w.biomeCellAt(1010, 2000);

    struct Case {
        Trade::Kind kind;
        size_t cleared;
        // Upper bound of pieces for each rarity on offer: four for armour, two for weapons.
        int maxPerRarity;
    };
    for (const Case& c : {Case{Trade::armour, 0, 4}, Case{Trade::weapons, 0, 2},
                          Case{Trade::armour, 4, 4}, Case{Trade::weapons, 4, 2},
                          Case{Trade::armour, 2, 4}}) {
        // The cases share one Trade, so places cleared for the case before must go first.
        t.me->player->clearedPlaces().clear();
        for (size_t i = 0; i < c.cleared; ++i)
            t.me->player->clearedPlaces().insert(kindOne[i]);
        t.me->player->clearedToday().insert(kindOne[0]); // today only: no progress
        EXPECT_EQ(t.w.localMissionProgress(), static_cast<int32_t>(c.cleared));
        const std::vector<Entry> goods = t.stock(c.kind);
        std::vector<int> perRarity(6, 0);
        int lastRarity = 0;
        for (const auto& [count, type, subtype, rarity, material, modifier, cx, cy] : goods) {
            EXPECT_EQ(count, 1);
            // Compares two truths, so it demands type 3 of every weapon and forbids it for every
            // piece of armour.
            EXPECT_EQ(type == 3, c.kind == Trade::weapons);
            EXPECT_GE(rarity, lastRarity) << "sorted by rarity";
            lastRarity = rarity;
            ++perRarity.at(rarity);
            EXPECT_EQ(cx, vendorLand.x);
            EXPECT_EQ(cy, vendorLand.y);
        }
        for (size_t r = 0; r < 6; ++r) {
            // Progress opens rarities from 0 up to itself: with two places cleared, rarities 0, 1
            // and 2 must each appear and 3, 4 and 5 must not.
            if (r <= c.cleared) {
                EXPECT_GE(perRarity[r], 1) << "rarity " << r << " cleared " << c.cleared;
                EXPECT_LE(perRarity[r], c.maxPerRarity) << "rarity " << r;
            } else {
                EXPECT_EQ(perRarity[r], 0) << "rarity " << r << " cleared " << c.cleared;
            }
        }
    }
}

TEST(VendorStock, WhatThePlayerBoughtFromTheVendorIsGone)
{
    Trade t;
    std::vector<Entry> armour = t.stock(Trade::armour);
    while (armour.size() < 2 && t.w.worldState.dayCount < 50) { // a day with two pieces
        t.w.worldState.dayCount += 1;
        armour = t.stock(Trade::armour);
    }
    ASSERT_GE(armour.size(), 2u);
    t.buy(armour, 0, 77); // from another vendor: no matter
    EXPECT_EQ(t.stock(Trade::armour), armour);
    t.buy(armour, 0);
    const std::vector<Entry> after = t.stock(Trade::armour);
    // The bought piece leaves no gap: the rest move up in their old order.
    EXPECT_EQ(after, std::vector<Entry>(armour.begin() + 1, armour.end()));

    const std::vector<Entry> essences = t.stock(Trade::ingredients);
    ASSERT_EQ(std::get<2>(essences[0]), 32);
    t.buy(essences, 0);
    t.buy(essences, 0);
    const std::vector<Entry> fewer = t.stock(Trade::ingredients);
    // Each purchase takes one off the stack, so 3 offered leave 1 after two. A stack used up
    // disappears, and the first entry is then of another subtype.
    const int32_t left = std::get<0>(essences[0]) - 2;
    if (left > 0)
        EXPECT_EQ(std::get<0>(fewer[0]), left);
    else
        EXPECT_NE(std::get<2>(fewer[0]), 32);
}

TEST(VendorStock, EssencesCountDownWithTheirRarity)
{
    Trade t;
    // Both start outside the expected ranges, so the first day replaces them wherever it matters.
    std::vector<int> low(4, 100), high(4, 0);
    for (int32_t day = 1; day <= 60; ++day) {
        t.w.worldState.dayCount = day;
        // An essence missing from the day's stock stays at 0 here, which is how subtype 35 reaches
        // its low of 0.
        std::vector<int> seen(4, 0);
        for (const auto& [count, type, subtype, rarity, material, modifier, cx, cy] : t.stock(Trade::ingredients)) {
            ASSERT_EQ(type, 11);
            // Subtype 32 has rarity 1 and 35 has rarity 4. A subtype outside that range makes the
            // at() below throw.
            ASSERT_EQ(rarity, subtype - 31);
            seen.at(subtype - 32) = count;
        }
        for (int i = 0; i < 4; ++i) {
            low[i] = std::min(low[i], seen[i]);
            high[i] = std::max(high[i], seen[i]);
        }
    }
    // 32 is offered 3 … 7 times, 33 2 … 6, 34 1 … 5, 35 0 … 4 (0: absent).
    EXPECT_EQ(low, (std::vector<int>{3, 2, 1, 0}));
    // Exact equality means that the sixty days must reach both ends of each range, not merely stay
    // within it.
    EXPECT_EQ(high, (std::vector<int>{7, 6, 5, 4}));
}

TEST(VendorStock, GeneralGoods)
{
    Trade t;
    const std::vector<Entry> goods = t.stock(Trade::general);
    ASSERT_EQ(goods.size(), 4u);
    // A count of -1 stands for an unlimited supply.
    EXPECT_EQ(goods[0], Entry(-1, 11, 12, 0, 25, 0, 0, 0));
    EXPECT_EQ(goods[1], Entry(-1, 11, 38, 0, 0, 0, 0, 0));
    EXPECT_EQ(std::get<0>(goods[2]), 1);
    EXPECT_EQ(std::get<1>(goods[2]), 21);
    const int32_t food = std::get<2>(goods[2]);
    EXPECT_TRUE(food == 34 || food == 35 || food == 19 || food == 26 || food == 30 || food == 87) << food;
    EXPECT_EQ(goods[3], Entry(-1, 1, 9, 0, 0, 0, 0, 0));

    t.buy(goods, 0); // unlimited goods stay unlimited
    t.buy(goods, 2);
    const std::vector<Entry> after = t.stock(Trade::general);
    // The single food item is sold out and drops off the list, so the last entry moves from index
    // 3 to 2.
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], goods[0]);
    EXPECT_EQ(after[2], goods[3]);
}

TEST(VendorStock, GearNeedsATradingPlayer)
{
    Trade t;
    t.w.localPlayer = nullptr;
    // Empty also means that the three leftover slots were cleared, even though no gear could be
    // chosen.
    EXPECT_TRUE(t.stock(Trade::armour).empty());
    EXPECT_TRUE(t.stock(Trade::weapons).empty());
    EXPECT_FALSE(t.stock(Trade::ingredients).empty());
    EXPECT_EQ(t.w.localMissionProgress(), 0);
    EXPECT_FALSE(t.w.playerClearedMissionKind(0));
}

} // namespace
} // namespace zarn
