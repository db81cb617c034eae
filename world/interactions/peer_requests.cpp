/*
 * Decides whether a peer's request is carried out and collects its price in the same step. Each
 * kind has its own test of reach, possession or ownership, and kinds without one pass. Since a
 * true answer may already have cost an item or money, the check must run just once per request,
 * directly before the handler.
 */
#include "world/interactions/interaction_handlers.h"

#include <algorithm>

#include "core/records/zone_records.h"
#include "world/interactions/request_helpers.h"
#include "world/surroundings/blocks_apart.h"
#include "world/world.h"
#include "world/zone.h"

namespace zarn::interactions {
namespace {

constexpr int32_t innPrice = 10;

bool inHand(const Creature& c, const Item& item)
{
    const ItemStack& held = c.inventory.heldStack;
    return held.count > 0 && held.item.equals(item);
}

// In the bags or on the cursor.
bool holds(const Creature& c, const Item& item)
{
    return item.type != 0 && (c.hasItems(item, 1) || inHand(c, item));
}

// Takes one of the item, from the bags first; false when the sender has none.
bool takeOne(Creature& sender, const Item& item)
{
    if (item.type == 0)
        return false;
    if (sender.hasItems(item, 1)) {
        sender.removeItems(item, 1);
        return true;
    }
    if (!inHand(sender, item))
        return false;
    ItemStack& held = sender.inventory.heldStack;
    // Clearing the item with the last unit keeps an empty stack from still naming one.
    if (--held.count == 0)
        held.item.clear();
    return true;
}

// The reach the player's own side grants: to a creature, its interaction
// range; to an object, half its largest extent and five blocks more.
bool reaches(const Creature& sender, const Creature& target)
{
    const float r = target.interactionRange();
    return squaredBlocksApart(sender.entity.position, target.entity.position) < r * r;
}

bool reaches(const Creature& sender, const ZoneObject& object)
{
    const quoral::Vector3f size = objectSize(object);
    // An object whose largest extent is 4 blocks is reached within 4 * 0.5 + 5 = 7 blocks.
    const float r = std::max({size.x, size.y, size.z}) * 0.5f + 5.0f;
    return squaredBlocksApart(sender.entity.position, object.position) < r * r;
}

bool admitObjectUse(World& world, Creature& sender, const Interaction& request)
{
    const Creature* target = world.getCreature(request.targetCreatureId);
    if (target && target->entity.classId == innkeeperClass && isInnOpen(world)) {
        // Both tests come before the payment, so a refused guest loses nothing; exactly 10 is
        // enough.
        if (!reaches(sender, *target) || sender.inventory.money < innPrice)
            return false;
        sender.inventory.money -= innPrice;
        return true;
    }
    const ZoneObject* object = world.getZoneObject({request.zoneX, request.zoneY, request.index});
    if (!object)
        return true; // nothing to use: the request does nothing
    if (!reaches(sender, *object))
        return false;
    // Matches the condition in openLocked, so the item is spent only when the lock accepts it. A
    // wrong item passes without being taken, and the lock then refuses it.
    const bool takesTheItem = object->item.type != 0 && object->openState != 0 && request.item.equals(object->item);
    return !takesTheItem || takeOne(sender, request.item);
}

bool admitPickUp(World& world, const Creature& sender, const Interaction& request)
{
    const GroundItem* ground = world.getGroundItem({request.zoneX, request.zoneY, request.index});
    // A missing ground item passes, since pickUp itself drops such a request. An ownerKey of 0
    // leaves the item free to everyone.
    return !ground || ground->ownerKey == 0 || ground->ownerKey == sender.accountId();
}

} // namespace

bool admitPeerRequest(World& world, Creature& sender, const Interaction& request)
{
    switch (request.kind) {
    case Interaction::useItem: return !isBomb(request.item) || takeOne(sender, request.item);
    // The harp only has to be held, while a bomb or a thrown item is taken.
    case Interaction::useTool: return !isHarp(request.item) || holds(sender, request.item);
    case Interaction::talk: {
        const Creature* target = world.getCreature(request.targetCreatureId);
        return !target || reaches(sender, *target);
    }
    case Interaction::useObject: return admitObjectUse(world, sender, request);
    case Interaction::pickUp: return admitPickUp(world, sender, request);
    case Interaction::throwItem: return takeOne(sender, request.item);
    default: return true;
    }
}

} // namespace zarn::interactions
