#include "core/random/crt_random.h"
#include "core/records/creature.h"
#include "game/frontend/front_end_rules.h"
#include "game/game.h"
#include "world/world.h"

namespace zarn {

namespace {

// The empty stacks of the six bags a new character carries.
constexpr int32_t newBagSizes[] = {10, 10, 10, 30, 30, 0};

Item kitItem(const KitItem& kit)
{
    Item item;
    item.type = kit.type;
    item.subtype = kit.subtype;
    item.material = kit.material;
    return item;
}

bool takesRegionAndModifier(const Item& item)
{
    return (item.type >= 3 && item.type <= 9) || item.type == 26;
}

// The kit's items that belong to a land, in the order the outfit gives them
// their land and modifier: both hands, the chest, then the bags' gear.
template <class Give>
void forEachRegionalKitItem(Creature& player, Give give)
{
    for (int slot : {kSlotLeftHand, kSlotRightHand, kSlotChest})
        if (player.entity.equipment[size_t(slot)].type != 0)
            give(player.entity.equipment[size_t(slot)]);
    for (ItemBag& bag : player.inventory.bags)
        for (ItemStack& stack : bag)
            if (stack.count > 0 && takesRegionAndModifier(stack.item))
                give(stack.item);
}

} // namespace

void Game::outfitNewCharacter()
{
    Creature* player = world->localPlayer;
    if (!player)
        return;
    EntityData& me = player->entity;
    // Seeded from the account, the kit's modifiers come out the same each
    // time the class is chosen again.
    zarn::srand(uint32_t(uint64_t(player->accountId())));
    clearEquipment(me.equipment);
    player->inventory = Inventory();
    for (int32_t size : newBagSizes)
        player->inventory.bags.emplace_back(size_t(size));
    for (const KitItem& kit : classKit(me.classId)) {
        if (kit.slot >= 0)
            me.equipment[size_t(kit.slot)] = kitItem(kit);
        else
            player->inventory.add(kitItem(kit), 1);
    }
    Item potion;
    potion.type = 1;
    potion.subtype = 1;
    for (int i = 0; i < 5; ++i)
        player->inventory.add(potion, 1);

    forEachRegionalKitItem(*player, [&](Item& item) {
        item.cellX = me.currentLand[0];
        item.cellY = me.currentLand[1];
        item.modifier = zarn::rand();
    });

    me.health = player->maxHitPoints();
    if (!player->player)
        player->player = std::make_unique<PlayerRecord>();
    player->player->items.clear();
    grantStartingRecipes(0);
}

void Game::moveKitToCurrentLand(Creature& player)
{
    const auto land = player.entity.currentLand;
    forEachRegionalKitItem(player, [&](Item& item) {
        item.cellX = land[0];
        item.cellY = land[1];
    });
}

void Game::grantStartingRecipes(int32_t rarity)
{
    Creature* player = world->localPlayer;
    if (!player || !player->player)
        return;
    for (const Item& recipe : startingRecipes(player->entity.classId, rarity))
        if (!player->knowsItem(recipe))
            player->player->items.push_back(recipe);
}

} // namespace zarn
