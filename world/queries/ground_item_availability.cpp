#include "world/world.h"

namespace zarn {

namespace {

constexpr uint8_t artifactType = 23;
constexpr uint8_t toolType = 24;
constexpr uint8_t treasureType = 30;

} // namespace

// What a player already holds is not offered again: an artifact, a
// treasure of a cell it has found, or a tool of a kind it carries for its
// land. An item with an owner is that player's
// alone. Without a local player everything shows.
bool World::isGroundItemAvailable(const GroundItem& ground) const
{
    const Item& item = ground.item;
    if (item.type == 0 || ground.amount == 0)
        return false;
    const Creature* me = localPlayer;
    if (!me)
        return true;
    if (item.type == artifactType && me->hasItems(item, 1))
        return false;
    if (item.type == treasureType && me->player
        && me->player->knownCells.contains({fixedToCell(ground.position.x), fixedToCell(ground.position.y)}))
        return false;
    if (item.type == toolType && me->hasRegionItem(item.subtype))
        return false;
    return ground.ownerKey == 0 || ground.ownerKey == me->entity.ownerKey;
}

} // namespace zarn
