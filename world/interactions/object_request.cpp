/*
 * Carries out the use of an innkeeper or a zone object. The cases are tried in a fixed order: an
 * innkeeper during opening hours, a free seat, an object without a lock item, and last one that
 * needs a matching item. The first that applies ends the request, and changed objects have their
 * zone marked.
 */
#include "core/rules/action_ids.h"
#include "core/rules/sound_slots.h"
#include "world/interactions/interaction_handlers.h"

#include "world/interactions/request_helpers.h"
#include "world/world.h"
#include "world/zone.h"

namespace zarn::interactions {
namespace {

// Times of day are milliseconds since midnight: 18 * 3,600,000 = 64,800,000.
constexpr float sixPm = 64800000.0f;
constexpr float sixAm = 21600000.0f;
constexpr float sevenAm = 25200000.0f;

bool isSeat(uint32_t kind)
{
    switch (kind) {
    case 28: case 30: case 31: case 32: case 95: case 96: case 115: return true;
    default: return false;
    }
}

bool opensByHand(uint32_t kind)
{
    switch (kind) {
    case 3: case 4: case 5: case 6: case 20: case 21: case 105:
    case 84: case 85: case 86: case 87: return true;
    default: return false;
    }
}

// Free to sit down: idle, sitting or lying already, or done with its action.
bool mayTakeSeat(const Creature& user)
{
    const EntityData& e = user.entity;
    return e.action == actionIdle || e.action == actionSit || e.action == actionSleep || e.action == actionRiding
        || e.actionTime > static_cast<float>(user.actionDuration());
}

void restAtInn(World& world, Creature& user)
{
    queueSound(world.worldUpdate, user.entity.position, soundMissionComplete, 1.0f);
    // Relies on queueSound having just appended its sound, so that back() is that one.
    world.worldUpdate.sounds.back().volume = 0.75f;
    world.worldUpdate.newDays.push_back(0);
    world.worldState.dayCount += 1;
    // Seven lies outside the hours of isInnOpen, so a second request in the same queue finds the
    // inn closed.
    world.worldState.timeOfDay = sevenAm;
}

void openLocked(World& world, Zone& zone, int32_t index, const Interaction& request)
{
    ZoneObject& object = zone.objects[static_cast<size_t>(index)];
    // An openState of 0 is refused, so the loot does not drop again once the object has reached
    // that state.
    if (object.openState == 0 || !request.item.equals(object.item))
        return;
    world.setObjectOpen(object, false);
    world.markObjectsChanged(zone);
    // Loot is keyed by the object's index in its zone; an item of type 0 counts as none.
    auto loot = zone.objectItems.find(index);
    if (loot != zone.objectItems.end() && loot->second.type != 0) {
        const WorldPosition spot = scatteredAround(object.position);
        const float angle = randomAngle();
        world.dropItem(loot->second, spot, angle, 1.0f, 1, nullptr, 0);
    }
    if (object.kind == 21 || object.kind == 22)
        world.dropRewards(object.position, object.item.rarity);
}

} // namespace

bool isInnOpen(const World& world)
{
    const float t = world.worldState.timeOfDay;
    // The opening hours span midnight, hence the "or": 23:00 passes the first test, 3:00 the
    // second, noon neither.
    return t >= sixPm || t <= sixAm;
}

void useObject(World& world, Creature& user, const Interaction& request)
{
    // Sneaking ends even if nothing usable is found.
    if (user.entity.action == actionSneak) {
        user.entity.action = actionIdle;
        user.entity.stealth = 0.0f;
    }
    const Creature* host = world.getCreature(request.targetCreatureId);
    if (host && host->entity.classId == innkeeperClass && isInnOpen(world)) {
        restAtInn(world, user);
        return;
    }
    ZoneObject* found = world.getZoneObject({request.zoneX, request.zoneY, request.index});
    if (!found)
        return;
    // The object was found under these same zone coordinates, so the zone is expected to exist.
    Zone& zone = *world.findZone(request.zoneX, request.zoneY);
    ZoneObject& object = *found;
    // A seat's objectValue holds the id of whoever took it, 0 meaning free.
    if (isSeat(object.kind) && object.objectValue == 0 && mayTakeSeat(user)) {
        object.objectValue = static_cast<uint64_t>(user.id);
        world.markObjectsChanged(zone);
        user.entity.action = actionIdle;
        user.entity.acceleration = {};
        return;
    }
    if (object.item.type == 0) {
        if (opensByHand(object.kind)) {
            const uint8_t before = object.openState;
            world.setObjectOpen(object, object.openState == 0);
            // The call may leave the state as it was; the zone is then not marked.
            if (object.openState != before)
                world.markObjectsChanged(zone);
        }
        return;
    }
    openLocked(world, zone, request.index, request);
}

} // namespace zarn::interactions
