/*
 * Turns an item into a GroundItem lying in a zone. dropItem binds gear to a region, picks the
 * player who is to receive it, lowers it onto solid ground and files it with the zone, which is
 * then marked as changed. The item passed in stays as it was and serves the type and class checks,
 * while region, rarity and owner are written to the ground copy. Nothing is dropped when an item
 * that needs a receiver finds no player, or when the position has no zone.
 */
#include "world/world.h"

#include "core/random/crt_random.h"
#include "core/rules/item_rules.h"
#include "world/zone.h"

#include <vector>

namespace zarn {
namespace {

bool isRegionBound(uint8_t type)
{
    return (type >= 2 && type <= 9) || type == 15 || type == 22 || type == 24 || type == 26
           || type == 30;
}

bool goesToAReceiver(const Item& item)
{
    const uint8_t t = item.type;
    if ((t >= 2 && t <= 9) || t == 12 || t == 14 || t == 15 || t == 22 || t == 26)
        return true;
    return t == 1 && item.subtype == 13; // portal stone
}

bool mayRiseInRarity(uint8_t type) { return (type >= 3 && type <= 9) || type == 26; }

float squaredBlocksBetween(const WorldPosition& a, const WorldPosition& b)
{
    const float dx = static_cast<float>(a.x - b.x) / static_cast<float>(fixedOne);
    const float dy = static_cast<float>(a.y - b.y) / static_cast<float>(fixedOne);
    const float dz = static_cast<float>(a.z - b.z) / static_cast<float>(fixedOne);
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

Item World::randomItemOfGroup(int32_t group)
{
    const int rc = rand();
    const std::vector<int32_t>* list = &petKinds;
    const auto found = petFoodByKind.find(group);
    // An even roll takes the group's own list if it has a filled one; otherwise the general list
    // is used. If that is empty too, the subtype keeps its default.
    if (rc % 2 == 0 && found != petFoodByKind.end() && !found->second.empty())
        list = &found->second;
    Item item;
    item.type = 21;
    if (!list->empty())
        item.subtype = (*list)[static_cast<size_t>(rand()) % list->size()];
    return item;
}

void World::dropItem(const Item& item, const WorldPosition& position, float /*angle*/,
                     float /*speed*/, int32_t amount, const Creature* dropper, int64_t owner)
{
    GroundItem ground;
    ground.item = item;
    ground.position = position;
    if (dropper) {
        ground.groundValueA = dropper->homeRegion()[0];
        ground.groundValueB = dropper->homeRegion()[1];
    }
    ground.groundFlag = (item.type == 23 || item.type == 24) ? 2 : 0;
    // Gives 500 to 799.
    ground.groundTimerA = static_cast<float>(500 + rand() % 300);
    ground.groundValueD = worldState.dayCount;
    ground.amount = amount;
    ground.ownerKey = owner;

    const bool dropperIsPlayer = dropper && dropper->entity.kind == creature_kind::kPlayer;
    // Gear belongs to the land its dropper lives in, not to the land a chase
    // has taken it to.
    if (isRegionBound(item.type) && dropper && !dropperIsPlayer) {
        const WorldPosition& home = dropper->homePosition();
        const WorldPosition& at = dropper->entity.position;
        const int32_t bx = fixedCoordinateToBlock(home.x);
        const int32_t by = fixedCoordinateToBlock(home.y);
        GridPoint cell = biomeCellAt(bx, by);
        // The flag is read from the block where the dropper stands. If it is set, the cell comes
        // from the centre of the home region's place instead of the home position itself.
        if (getBlockAt(at.x, at.y, at.z).flags & 0x20) {
            const int32_t rx = blockToRegion(bx);
            const int32_t ry = blockToRegion(by);
            const GridPoint centre = placeCentre(rx, ry, isRegionGrouped(rx, ry));
            cell = biomeCellAt(centre.x, centre.y);
        }
        ground.item.cellX = cell.x;
        ground.item.cellY = cell.y;
    }

    if (goesToAReceiver(item) && !dropperIsPlayer) {
        std::vector<Creature*> candidates;
        auto consider = [&](Creature* c) {
            if (c && c->entity.kind == creature_kind::kPlayer && usableByClass(item, c->entity.classId))
                candidates.push_back(c);
        };
        // A hostile creature leaves its loot to players on its threat list, wherever they are. For
        // other droppers, or none, players within 256 blocks count (256 squared is 65536).
        if (dropper && dropper->entity.kind == creature_kind::kHostile) {
            for (const auto& [id, value] : dropper->threat)
                consider(getCreature(id));
        } else {
            for (const auto& c : creatures)
                if (squaredBlocksBetween(c->entity.position, position) < 65536.0f)
                    consider(c.get());
        }
        // This fallback ignores both distance and class, so the receiver's class has to be checked
        // again below.
        if (candidates.empty())
            for (const auto& c : creatures)
                if (c->entity.kind == creature_kind::kPlayer)
                    candidates.push_back(c.get());
        // Also keeps the modulo below from dividing by zero.
        if (candidates.empty())
            return;
        const Creature& receiver = *candidates[static_cast<size_t>(rand()) % candidates.size()];
        if (usableByClass(item, receiver.entity.classId)) {
            // The loop stops at the first failed roll: one step has a chance of 1 in 20, a second
            // 1 in 400. An item of rarity 3 can still only reach 4.
            if (mayRiseInRarity(item.type))
                for (int i = 0; i < 4 && rand() % 20 == 0; ++i)
                    if (ground.item.rarity < 4)
                        ++ground.item.rarity;
            // An owner named by the caller wins over the chosen receiver, as with the gear from
            // dropRewards.
            if (owner == 0)
                ground.ownerKey = receiver.entity.ownerKey;
        }
    }

    Zone* zone = findZone(fixedToZone(position.x), fixedToZone(position.y));
    if (!zone)
        return;
    ground.angle = randomUpTo(360.0f);
    const int32_t bx = fixedCoordinateToBlock(position.x);
    const int32_t by = fixedCoordinateToBlock(position.y);
    // Searches downward through air and water. With the first solid block at height 41 the item
    // lies at 42; if there is none down to 0, it keeps the height it was given.
    for (int32_t z = fixedCoordinateToBlock(position.z); z >= 0; --z) {
        const Block b = getBlock(bx, by, z);
        if (b.type != BlockType::empty && b.type != BlockType::water) {
            ground.position.z = fixedFromInt(z + 1);
            break;
        }
    }
    zone->groundItems.push_back(ground);
    changedItemZones.insert(zone);
}

} // namespace zarn
