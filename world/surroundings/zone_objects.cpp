/*
 * Advances the static objects of the zones near the players by one step. updateZoneObjects ages
 * each object's transition clock, settles the states that follow the local player's discoveries,
 * keeps a user in place and then, unless this world is a replica, lets doors, holders and traps
 * change. Doors, holders and traps change through setObjectOpen, which resets the clock and may
 * queue a sound, and their zone is then marked as changed. For doors and holders an openState of 0
 * is the opened or released state. Guard counts come from activatedActivators, which must be
 * filled before the objects run.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/random/crt_random.h"
#include "core/rules/action_ids.h"
#include "core/rules/sound_slots.h"
#include "world/population/zone_window_sum.h"
#include "world/surroundings/blocks_apart.h"
#include "world/surroundings/object_hold_flags.h"
#include "world/world.h"
#include "world/zone.h"

// The static objects near the players whose state the world changes:
// discovery marks, barriers, seats, beds and holders, guarded doors and
// traps.
namespace zarn {
namespace {

constexpr float transitionLength = 1000.0f; // ms
constexpr uint16_t passesWalls = 0x10;
constexpr uint16_t allTowersCleared = 0x4000;
constexpr uint8_t insideStructure = 0x20; // block flag
constexpr int64_t guardReach = 1024;      // blocks around a door whose zones count its guards
constexpr int32_t holderWindow = 2;        // zones on each side of a holder's zone
constexpr int64_t unloadedGuards = 10000000;
constexpr float trapRest = 2000.0f;   // ms a trap waits, and strikes, before it changes
constexpr float trapPeriod = 200.0f;  // ms between strikes of kinds 17 and 18

bool isRestingKind(uint32_t kind) { return kind >= 84 && kind <= 92; }

bool isTrap(uint32_t kind) { return kind == 17 || kind == 18 || kind == 19; }

// Decides whether the user may stay. Kinds 84 to 92 look at their own openState alone, so a
// stunned or acting creature stays held. Other objects lose a user that is stunned, carries the
// passesWalls flag, or is in the middle of an action other than idling or riding.
bool staysOnObject(const ZoneObject& object, const Creature* user)
{
    if (!user)
        return false;
    if (isRestingKind(object.kind))
        return object.openState != 0;
    const EntityData& e = user->entity;
    const bool actionFree = e.action == actionIdle || e.action == actionRiding
        || e.actionTime > static_cast<float>(user->actionDuration());
    return !(e.stunTimer > 0.0f) && actionFree && (e.actionVariant & passesWalls) == 0;
}

// The user's id is kept in the bits of objectValue; 0 means that nobody uses the object.
int64_t userOf(const ZoneObject& object) { return static_cast<int64_t>(object.objectValue); }

void setUser(ZoneObject& object, int64_t id) { object.objectValue = static_cast<uint64_t>(id); }

void getUp(Creature& user)
{
    user.entity.actionVariant &= static_cast<uint16_t>(~(heldInPlace | seated));
    user.entity.action = actionIdle;
}

} // namespace

// Asking for the present state does nothing, so callers may repeat a request without restarting
// the clock or the sound. Otherwise the clock is set so that an interrupted change runs back from
// where it was: reversed after 300 ms it starts at 700, after 1,000 ms or more at 0.
void World::setObjectOpen(ZoneObject& object, bool open)
{
    const uint8_t wanted = open ? 1 : 0;
    if (object.openState == wanted)
        return;
    object.openState = wanted;
    object.transitionTime = std::max(0.0f, transitionLength - object.transitionTime);
    int32_t sound = 57;
    switch (object.kind) {
    case 8:
    case 9:
    case 16: sound = 54; break;
    case 17: sound = open ? 56 : -1; break;
    case 18: sound = open ? 55 : -1; break;
    default: break;
    }
    if (sound < 0)
        return;
    SoundEvent event;
    event.position = object.position;
    event.soundId = sound;
    worldUpdate.sounds.push_back(event);
}

// Sums the dead guards of one cell over a window of zones. The first callback reads a Zone's
// recounted value, the second the counter kept in a ZoneState; a cell without an entry counts as
// 0.
int64_t World::deadGuardsAround(const WorldPosition& at, std::pair<int32_t, int32_t> cell)
{
    const int64_t reach = guardReach * fixedOne;
    return sumOverZoneWindow(
        zoneStore().zones, worldState.zoneStates, fixedToZone(fixedAdd(at.x, -reach)),
        fixedToZone(fixedAdd(at.x, reach)), fixedToZone(fixedAdd(at.y, -reach)),
        fixedToZone(fixedAdd(at.y, reach)),
        [&](const Zone& z) {
            auto it = z.activatedActivators.find(cell);
            return it == z.activatedActivators.end() ? int64_t{0} : int64_t{it->second};
        },
        [&](const ZoneState& s) {
            auto it = s.counters.find(cell);
            return it == s.counters.end() ? int64_t{0} : int64_t{it->second};
        });
}

void World::markObjectsChanged(Zone& zone)
{
    changedObjectZones.insert(&zone);
    zone.objectsChanged = 1;
}

void World::updateZoneObjects(Zone& zone, float dt, const std::vector<Creature*>& players)
{
    const PlayerRecord* known = localPlayer ? localPlayer->player.get() : nullptr;
    for (ZoneObject& object : zone.objects) {
        // The clock runs before the state checks, so a change made in this step leaves it at
        // exactly the value that was set. updateTrap relies on this when it tests for 0.
        object.transitionTime += dt;
        const uint32_t kind = object.kind;
        // This state depends on the local player's own records, so it is also set on a replica and
        // does not mark the zone as changed. It is 1 while the object's cell is unknown and 0 once
        // it is known.
        if ((kind == 0 || kind == 22) && localPlayer) {
            const bool found = known
                && known->knownCells.contains({fixedToCell(object.position.x), fixedToCell(object.position.y)});
            const uint8_t state = found ? 0 : 1;
            if (object.openState != state) {
                object.openState = state;
                object.transitionTime = 0.0f;
            }
        }
        if (kind == 14 && !replica && object.openState != 0) {
            const GridPoint land = biomeCellAtPosition(object.position);
            for (const Creature* p : players) {
                if ((p->entity.actionVariant & allTowersCleared) && p->entity.currentLand[0] == land.x
                    && p->entity.currentLand[1] == land.y) {
                    object.openState = 0;
                    markObjectsChanged(zone);
                    break;
                }
            }
        }
        if (userOf(object) != 0)
            keepObjectUser(zone, object);
        if (replica)
            continue;
        if ((kind == 8 || kind == 10) && object.openState != 0)
            updateGuardedDoor(zone, object, players);
        if ((kind == 88 || kind == 91) && object.openState != 0)
            updateHolder(zone, object);
        if (isTrap(kind))
            updateTrap(zone, object, dt, players);
    }
}

void World::keepObjectUser(Zone& zone, ZoneObject& object)
{
    Creature* user = getCreature(userOf(object));
    const uint32_t kind = object.kind;
    if (!staysOnObject(object, user)) {
        if (replica)
            return;
        // An open bed or holder keeps the id of a creature that is away.
        if (!isRestingKind(kind) || object.openState == 0) {
            if (user)
                getUp(*user);
            setUser(object, 0);
            markObjectsChanged(zone);
        }
        return;
    }

    // staysOnObject refuses a missing user, so the pointer is not null from here on.
    EntityData& e = user->entity;
    const float h = objectSize(object).z;
    const float b = user->bodySize()[2];
    const float turn = static_cast<float>(object.orientation) * 90.0f;
    // Placement is repeated each step, because updateNearPlayer has cleared the flags. The heights
    // include half the body: an object 0.5 high and a body 2 high put a sitter's position 1.5
    // blocks above the object's.
    const auto placeAt = [&](float above, float yaw, uint8_t action, uint16_t flag) {
        e.position.x = object.position.x;
        e.position.y = object.position.y;
        e.position.z = fixedAdd(object.position.z, fixedFromFloat(above));
        e.rotation[2] = yaw;
        e.action = action;
        e.actionVariant |= flag;
    };
    const auto lieAt = [&](float above) {
        placeAt(above, turn + 180.0f, 87, heldInPlace);
        user->displayPosition = e.position;
        e.velocity = {0.0f, 0.0f, 0.0f};
    };
    switch (kind) {
    case 28: case 30: case 31: case 115: placeAt(b * 0.5f + h, turn + 180.0f, 87, seated); break;
    case 32: case 95: case 96: placeAt(b * 0.5f + h, turn, 88, seated); break;
    case 84: case 85: case 86: case 87: lieAt(b * 0.5f); break;
    case 88: lieAt(h * 0.8f + b * 0.5f); break;
    case 89:
        placeAt(b * 0.5f + h * 0.9f, turn, 91, heldInPlace);
        // Reset on each step, so the action is held at its start.
        e.actionTime = 0.0f;
        break;
    case 90: placeAt(b * 0.5f, turn, 87, heldInPlace); break;
    case 91: placeAt(b * 0.5f + h * 0.25f, turn, 92, heldInPlace); break;
    default: break;
    }
    // Runs after the placement, so that getUp also takes back the seated flag just set. A user
    // more than 4 blocks off, one that tries to move, or one in another action gives up the
    // object.
    if (!isRestingKind(kind) && !replica) {
        const bool moving = e.acceleration[0] != 0.0f || e.acceleration[1] != 0.0f
            || e.acceleration[2] != 0.0f;
        const bool sitting = e.action == actionSit || e.action == actionSleep || e.action == 89;
        if (squaredBlocksApart(e.position, object.position) > 16.0f || moving || !sitting) {
            getUp(*user);
            setUser(object, 0);
            markObjectsChanged(zone);
        }
    }
    // A held creature's own push is dropped. A seated one keeps it, because that push is what ends
    // the sitting.
    if (e.actionVariant & heldInPlace)
        e.acceleration = {0.0f, 0.0f, 0.0f};
}

// A door opens when enough guards of its cell are dead anywhere within 1,024
// blocks, or when a player stands deeper in the dungeon close by.
void World::updateGuardedDoor(Zone& zone, ZoneObject& door, const std::vector<Creature*>& players)
{
    const std::pair<int32_t, int32_t> cell{fixedToCell(door.position.x), fixedToCell(door.position.y)};
    const auto required = zone.requiredActivators.find(cell);
    if (required == zone.requiredActivators.end())
        return;
    const int64_t deadGuards = deadGuardsAround(door.position, cell);
    const uint8_t before = door.openState;
    if (deadGuards >= required->second) {
        setObjectOpen(door, false);
    } else {
        // Too few dead guards can be made up for by a player within 16 blocks, in a block flagged
        // as inside a structure, whose cell lies deeper than the door's. At a door of depth 3 a
        // player at depth 4 opens it; one at depth 3 does not.
        const int32_t level = dungeonCellAt(cell.first, cell.second).depth;
        for (const Creature* p : players) {
            const WorldPosition& at = p->entity.position;
            if (squaredBlocksApart(at, door.position) >= 256.0f
                || !(getBlockAt(at.x, at.y, at.z).flags & insideStructure))
                continue;
            if (dungeonCellAt(fixedToCell(at.x), fixedToCell(at.y)).depth > level)
                setObjectOpen(door, false);
        }
    }
    if (door.openState != before)
        markObjectsChanged(zone);
}

// A holder lets its captive go once every guard of its cell around it is
// dead; a guarding zone that is not loaded keeps it shut.
void World::updateHolder(Zone& zone, ZoneObject& holder)
{
    const std::pair<int32_t, int32_t> cell{fixedToCell(holder.position.x), fixedToCell(holder.position.y)};
    int64_t guards = 0;
    int64_t deadGuards = 0;
    for (int64_t zx = int64_t{zone.zoneX} - holderWindow; zx <= int64_t{zone.zoneX} + holderWindow; ++zx)
        for (int64_t zy = int64_t{zone.zoneY} - holderWindow; zy <= int64_t{zone.zoneY} + holderWindow; ++zy) {
            const Zone* z = findZone(static_cast<int32_t>(zx), static_cast<int32_t>(zy));
            if (!z) {
                // Replaces the count with a number the dead cannot reach, so the equality below
                // fails: three dead guards in the loaded zones are compared with at least
                // 10,000,000.
                guards = unloadedGuards;
                continue;
            }
            for (const auto& [id, record] : z->creatures) {
                if (!record->guardedCells.contains(cell))
                    continue;
                ++guards;
                deadGuards += worldState.deadCreatures.contains(id) ? 1 : 0;
            }
        }
    // One dead guard is required, since 0 == 0 would otherwise free a holder that has no guards at
    // all.
    if (deadGuards >= 1 && deadGuards == guards) {
        setObjectOpen(holder, false);
        markObjectsChanged(zone);
    }
}

void World::updateTrap(Zone& zone, ZoneObject& trap, float dt, const std::vector<Creature*>& players)
{
    // A trap stays in each state for more than 2,000 ms. By then setObjectOpen puts the clock to
    // 0, so the wait starts over. Opening also needs a player within 20 blocks; closing does not.
    if (trap.transitionTime > trapRest) {
        if (trap.openState != 0) {
            setObjectOpen(trap, false);
            markObjectsChanged(zone);
        } else {
            for (const Creature* p : players) {
                if (squaredBlocksApart(p->entity.position, trap.position) < 400.0f) {
                    setObjectOpen(trap, true);
                    markObjectsChanged(zone);
                    break;
                }
            }
        }
    }
    if (trap.openState == 0)
        return;
    const bool spikes = trap.kind == 19;
    // Kind 19 strikes once, in the step that opened it, while the clock is exactly 0. The others
    // strike when the step crosses a multiple of 200 ms: from 190 to 206 the quotient goes from 0
    // to 1.
    const bool strikes = spikes
        ? trap.transitionTime == 0.0f
        : static_cast<int64_t>((elapsedMs + dt) / trapPeriod) != static_cast<int64_t>(elapsedMs / trapPeriod);
    if (!strikes)
        return;
    // The list may grow while hits are resolved (a death leaves loot, not
    // creatures), so the victims are gathered first.
    std::vector<Creature*> victims;
    for (auto& creature : creatures)
        if (creature->entity.kind != creature_kind::kHostile
            && squaredBlocksApart(creature->entity.position, trap.position) < 25.0f)
            victims.push_back(creature.get());
    for (Creature* victim : victims) {
        Vec3f away = blocksFromTo(trap.position, victim->entity.position);
        const float flat = std::sqrt(away[0] * away[0] + away[1] * away[1]);
        const float push = spikes ? 40.0f : 20.0f;
        // The push points away from the trap along the ground: an offset of (3, 4) with push 20
        // gives (12, 16). A victim straight above or below has no such direction, and the test
        // avoids a division by zero.
        const Vec3f impulse{flat > 0.0f ? away[0] / flat * push : 0.0f,
                            flat > 0.0f ? away[1] / flat * push : 0.0f, spikes ? 10.0f : 5.0f};
        const float damage = victim->maxHitPoints() * (spikes ? 0.5f : 0.1f);
        resolveHit(*victim, nullptr, damage, false, false, 0.0f, impulse, trap.kind == 17 ? 1 : 0, 0,
                   true);
        if (trap.kind != 17) {
            SoundEvent cry;
            cry.position = victim->entity.position;
            cry.soundId = soundBlade;
            cry.pitch = 1.0f + randomUpTo(0.3f);
            worldUpdate.sounds.push_back(cry);
        }
    }
}

} // namespace zarn
