#include <algorithm>
#include <vector>

#include "core/random/crt_random.h"
#include "core/rules/random_items.h"
#include "world/world.h"

// A vendor's goods are drawn anew each time the trade screen asks, from a
// generator seeded with the vendor and the day: the same all day, another
// the next. What the player bought from the vendor today is taken out.
namespace zarn {
namespace {

constexpr uint8_t goodsConsumableType = 1;
constexpr uint8_t goodsIngredientType = 11;
constexpr uint8_t goodsPetFoodType = 21;
constexpr int32_t unlimited = -1;
constexpr int32_t stockBag = 0;

void emptyBags(Inventory& stock)
{
    for (ItemBag& bag : stock.bags)
        bag.clear();
}

uint32_t vendorSeed(int64_t vendorId, int32_t day, uint32_t salt)
{
    return static_cast<uint32_t>(vendorId) + static_cast<uint32_t>(day) * 13u + salt;
}

Item ingredientGoods(int32_t subtype, uint8_t rarity = 0, uint8_t material = 0)
{
    Item item;
    item.type = goodsIngredientType;
    item.subtype = subtype;
    item.rarity = rarity;
    item.material = material;
    return item;
}

} // namespace

int32_t World::boughtCount(const Item& item, int64_t vendorId) const
{
    if (!localPlayer || !localPlayer->player)
        return 0;
    const auto& purchases = localPlayer->player->vendorPurchases();
    const auto entry = purchases.find(vendorId);
    if (entry == purchases.end())
        return 0;
    return static_cast<int32_t>(std::count_if(entry->second.begin(), entry->second.end(),
                                              [&](const Item& bought) { return bought.equals(item); }));
}

// Armour and weapons: a few pieces of each rarity up to the player's
// progress in its land, for the player's class, bound to the vendor's land.
void World::fillGearVendorStock(Inventory& stock, const Creature& vendor, GearKind kind)
{
    emptyBags(stock);
    if (!localPlayer)
        return; // the candidates follow the trading player's class
    const int32_t progress = localMissionProgress();
    const int32_t classId = localPlayer->entity.classId;
    const bool weapons = kind == GearKind::weapons;
    srand(vendorSeed(vendor.id, worldState.dayCount, weapons ? 87734u : 4332u));
    const WorldPosition& home = vendor.homePosition();
    std::vector<Item> goods;
    for (int32_t r = 0; r <= progress; ++r) {
        const int32_t n = rand() % (weapons ? 2 : 4) + 1;
        for (int32_t i = 0; i < n; ++i) {
            const auto rarity = static_cast<uint8_t>(r);
            Item item = weapons ? generateRandomWeapon(*this, rarity, classId)
                                : generateRandomArmor(*this, rarity, classId, false);
            const GridPoint land = biomeCellAt(static_cast<int32_t>(home.x / fixedOne),
                                               static_cast<int32_t>(home.y / fixedOne));
            item.cellX = land.x;
            item.cellY = land.y;
            item.modifier = rand();
            goods.push_back(item);
        }
    }
    std::stable_sort(goods.begin(), goods.end(),
                     [](const Item& a, const Item& b) { return a.rarity < b.rarity; });
    for (const Item& item : goods) {
        const int32_t count = 1 - boughtCount(item, vendor.id);
        if (count > 0)
            stock.add(item, count, stockBag);
    }
}

void World::fillVendorStock(Inventory& stock, const Creature& vendor)
{
    fillGearVendorStock(stock, vendor, GearKind::armour);
}

void World::fillWeaponVendorStock(Inventory& stock, const Creature& vendor)
{
    fillGearVendorStock(stock, vendor, GearKind::weapons);
}

// The four rarity essences, fewer of each rarer one.
void World::fillIngredientVendorStock(Inventory& stock, int64_t vendorId)
{
    srand(vendorSeed(vendorId, worldState.dayCount, 0));
    emptyBags(stock);
    for (int32_t i = 0; i < 4; ++i) {
        const Item item = ingredientGoods(32 + i, static_cast<uint8_t>(i + 1));
        const int32_t count = rand() % 5 + 3 - i - boughtCount(item, vendorId);
        if (count > 0)
            stock.add(item, count, stockBag);
    }
}

void World::fillGeneralVendorStock(Inventory& stock, int64_t vendorId)
{
    static constexpr int32_t petFoods[] = {34, 35, 19, 26, 30, 87};
    srand(vendorSeed(vendorId, worldState.dayCount, 0));
    emptyBags(stock);
    stock.add(ingredientGoods(12, 0, 25), unlimited, stockBag);
    stock.add(ingredientGoods(38), unlimited, stockBag);
    Item petFood;
    petFood.type = goodsPetFoodType;
    petFood.subtype = petFoods[rand() % 6];
    const int32_t count = 1 - boughtCount(petFood, vendorId);
    if (count > 0)
        stock.add(petFood, count, stockBag);
    Item bomb;
    bomb.type = goodsConsumableType;
    bomb.subtype = 9;
    stock.add(bomb, unlimited, stockBag);
}

} // namespace zarn
