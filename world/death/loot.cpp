/*
 * Decides what a creature leaves behind and what a reward scatters, and hands each piece to
 * dropItem for ownership and placement. dropLoot makes separate rolls for worn equipment, the pet
 * slot, new gear, small finds, coins and race ingredients, and then empties the creature's bags.
 * It names the creature as dropper and no owner, so dropItem binds the region and chooses the
 * receiver. dropRewards does the reverse: it names no dropper, sets the region itself, and gives
 * each nearby player gear under that player's own key.
 */
#include "world/world.h"

#include "core/random/crt_random.h"
#include "core/rules/creature_stats.h"
#include "core/rules/random_items.h"

#include <algorithm>
#include <vector>

namespace zarn {
namespace {

constexpr uint32_t flagOneNaturalWeapon = 0x10;
constexpr uint32_t flagTwoNaturalWeapons = 0x8;
constexpr uint32_t flagBoss = 0x200;
constexpr uint32_t flagNoLoot = 0x800;
constexpr uint32_t flagGreaterBoss = 0x40000;

Item coin() { return Item::make(12, 0, 11); }

// The ingredient a creature of the race leaves; an empty item for races
// that leave none.
Item raceIngredient(int32_t race)
{
    constexpr uint8_t ingredient = 11;
    switch (race) {
    case 58: return Item::make(ingredient, 2, 20);
    case 70: return Item::make(ingredient, 18);
    case 71: return Item::make(ingredient, 21);
    case 120:
    case 121:
    case 124:
    // Rolled anew on each call, so one creature can leave both kinds over several rounds.
    case 126: return rand() % 2 == 0 ? Item::make(ingredient, 5, 22) : Item::make(ingredient, 1, 2);
    case 122: return Item::make(ingredient, 27);
    case 123: return Item::make(ingredient, 11, 28);
    case 125: return Item::make(ingredient, 6);
    case 127: return Item::make(ingredient, 20);
    case 128: return Item::make(ingredient, 23);
    case 131: return Item::make(ingredient, 0, 11);
    case 132: return Item::make(ingredient, 0, 1);
    case 133: return Item::make(ingredient, 0, 12);
    case 134: return Item::make(ingredient, 0, 18);
    case 135:
    case 136:
    case 137:
    case 138:
        // Race 136 gives subtype 33 with a last argument of 2, the same pairing that dropRewards
        // uses for its rank items.
        return Item::make(ingredient, 32 + (race - 135), 0, static_cast<uint8_t>(race - 134));
    case 139: return Item::make(ingredient, 8, 23);
    default: return Item{};
    }
}

} // namespace

WorldPosition World::dropSpot(const WorldPosition& around) const
{
    WorldPosition p = around;
    // Shifts each horizontal axis by up to one block either way: a roll of 0.25 gives +0.5. The
    // height is left to dropItem, which looks for the ground.
    p.x = fixedAddFloat(p.x, 1.0f - 2.0f * randomUpTo(1.0f));
    p.y = fixedAddFloat(p.y, 1.0f - 2.0f * randomUpTo(1.0f));
    return p;
}

void World::dropLoot(Creature& creature)
{
    const EntityData& e = creature.entity;
    const uint32_t flags = e.appearance.flags;
    if (e.kind == creature_kind::kPlayer || e.kind == creature_kind::kCharacter
        || (flags & flagNoLoot))
        return;
    auto drop = [&](const Item& item) { dropItem(item, dropSpot(e.position), 0.0f, 0.0f, 1, &creature, 0); };
    const bool boss = flags & flagBoss;
    // The greater boss flag alone assures new gear and more coins, but not the worn item below,
    // which asks for the plain boss flag.
    const bool anyBoss = flags & (flagBoss | flagGreaterBoss);

    std::vector<const Item*> candidates;
    for (int slot : {kSlotLeftHand, kSlotRightHand}) {
        const Item& it = e.equipment[slot];
        // Hand items of subtype 22 or 23 are never left behind.
        if (it.type != 0 && it.subtype != 22 && it.subtype != 23)
            candidates.push_back(&it);
    }
    if (e.equipment[kSlotChest].type != 0 && e.equipment[kSlotChest].subtype != 1)
        candidates.push_back(&e.equipment[kSlotChest]);
    for (int slot : {kSlotShoulder, kSlotGloves, kSlotBoots, kSlotAmulet})
        if (e.equipment[slot].type != 0)
            candidates.push_back(&e.equipment[slot]);
    // At most one worn item falls: surely from a boss, otherwise once in 16. The empty check also
    // protects the modulo.
    if (!candidates.empty() && (rand() % 16 == 0 || boss))
        drop(*candidates[static_cast<size_t>(rand()) % candidates.size()]);

    if (e.equipment[kSlotPet].type != 0 && rand() % 50 == 0)
        drop(e.equipment[kSlotPet]);

    const bool hostile = e.kind == creature_kind::kHostile;
    const bool attackable = e.kind == creature_kind::kSmallCreature;
    if (hostile || attackable) {
        // For small creatures the boss flags do not count here; they always have the 1 in 20
        // chance.
        const bool newGear = hostile ? (rand() % 20 == 0 || anyBoss) : rand() % 20 == 0;
        if (newGear) {
            const uint8_t rarity = static_cast<uint8_t>(e.level);
            Item item = rand() % 2 == 0 ? generateRandomWeapon(*this, rarity, -1)
                                        : generateRandomArmor(*this, rarity, -1, false);
            // This step is certain for bosses, and dropItem may raise the rarity further, up to 4.
            if (anyBoss && item.rarity < 4)
                ++item.rarity;
            drop(item);
        }
        // One in 8 leads to five equal choices, so each single find has a chance of 1 in 40.
        if (rand() % 8 == 0) {
            switch (rand() % 5) {
            case 0: drop(randomItemOfGroup(0)); break;
            case 1: drop(Item::make(11, 12, 25)); break;
            case 2: drop(Item::make(1, 4)); break;
            case 3: drop(Item::make(1, 7)); break;
            default: drop(Item::make(1, 9)); break;
            }
        }
        // The flag for two natural weapons counts only on hostile creatures, the one for a single
        // weapon on small creatures as well.
        if (((hostile && (flags & flagTwoNaturalWeapons)) || (flags & flagOneNaturalWeapon))
            && rand() % 20 == 0) {
            Item leftovers = Item::make(15, 0, 0, static_cast<uint8_t>(std::max(e.level, 1)));
            leftovers.modifier = rand();
            drop(leftovers);
        }
        if (hostile) {
            // Part coins round up because the loop runs while i is below n: 2.3 gives three coins.
            // Both boss flags together multiply by 200.
            float n = dampenFactor(static_cast<float>(e.level)) * (1.0f + randomUpTo(1.0f));
            if (boss)
                n *= 10.0f;
            if (flags & flagGreaterBoss)
                n *= 20.0f;
            for (int i = 0; static_cast<float>(i) < n; ++i)
                drop(coin());
        }
    }

    // One to three rounds, also for kinds that get none of the rolls above. A race without an
    // ingredient ends them in the first round.
    const int rounds = rand() % 3 + 1;
    for (int round = 0; round < rounds; ++round) {
        Item item = raceIngredient(e.race);
        if (item.type == 0)
            break;
        if (e.race >= 120 && e.race <= 127 && e.race != 126 && rand() % 8 == 0)
            item = Item::make(11, 37);
        drop(item);
    }

    if (hostile || attackable)
        for (const ItemBag& bag : creature.inventory.bags)
            for (const ItemStack& stack : bag) {
                if (stack.item.type == 1 && stack.item.subtype == 1)
                    continue;
                // A stack of five becomes five ground items, each with its own spot and its own
                // receiver.
                for (int32_t i = 0; i < stack.count; ++i)
                    drop(stack.item);
            }
}

void World::dropRewards(const WorldPosition& position, int32_t rarity)
{
    // dropItem sets the region only when it has a dropper, so the cell is looked up here and
    // written into the gear.
    const GridPoint cell = biomeCellAt(fixedCoordinateToBlock(position.x),
                                       fixedCoordinateToBlock(position.y));
    std::vector<Creature*> players;
    for (const auto& c : creatures)
        if (c->entity.kind == creature_kind::kPlayer)
            players.push_back(c.get());
    for (Creature* player : players) {
        const float dx = static_cast<float>(player->entity.position.x - position.x) / fixedOne;
        const float dy = static_cast<float>(player->entity.position.y - position.y) / fixedOne;
        const float dz = static_cast<float>(player->entity.position.z - position.z) / fixedOne;
        // Only players less than 100 blocks away get gear.
        if (dx * dx + dy * dy + dz * dz >= 10000.0f)
            continue;
        const uint8_t r = static_cast<uint8_t>(rarity);
        const int32_t classId = player->entity.classId;
        Item item = rand() % 2 != 0 ? generateRandomWeapon(*this, r, classId)
                                    : generateRandomArmor(*this, r, classId, false);
        item.cellX = cell.x;
        item.cellY = cell.y;
        dropItem(item, dropSpot(position), 0.0f, 0.0f, 1, nullptr, player->entity.ownerKey);
    }
    // A dampened value of 1 gives 10 to 20 coins. They carry no owner, so dropItem picks a
    // receiver for each one.
    const int coins = static_cast<int>(dampenFactor(static_cast<float>(rarity)) * 10.0f
                                       * (1.0f + randomUpTo(1.0f)));
    for (int i = 0; i < coins; ++i)
        dropItem(coin(), dropSpot(position), 0.0f, 0.0f, 1, nullptr, 0);
    // Each rank up to the rarity has its own 1 in 8 chance: rarity 3 tries subtypes 32, 33 and 34,
    // rarity 0 tries none.
    for (int i = 1; i <= rarity; ++i)
        if (rand() % 8 == 0)
            dropItem(Item::make(11, 31 + i, 0, static_cast<uint8_t>(i)), dropSpot(position), 0.0f,
                     0.0f, 1, nullptr, 0);
}

} // namespace zarn
