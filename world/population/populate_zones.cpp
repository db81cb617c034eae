/*
 * Turns stored creature records into live creatures around the players. populateZones first
 * gathers players, nearby zones, cleared lands and arena waves in one pass over the creatures,
 * then tests each nearby record against them. spawnStoredCreature builds the creature, and
 * populateZones adjusts it before adding it to the world. Descending creatures can also bring an
 * airship, which sendAirshipToward launches at the zone. Ghost flags are cleared last, so
 * creatures added in the same call are covered too.
 */
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "core/math/floor_divide.h"
#include "core/math/position_units.h"
#include "core/random/crt_random.h"
#include "core/rules/action_ids.h"
#include "world/population/zone_window_sum.h"
#include "world/projectiles/projectile.h"
#include "world/world.h"
#include "world/zone.h"

// Stored creature records come alive near the players: every step, each
// record of a loaded zone within reach of a player whose conditions hold
// becomes a live creature of the world (once while it lives; not again while
// it is dead).
namespace zarn {
namespace {

constexpr float populationReach = 256.0f; // blocks
constexpr int32_t killWindow = 8;         // zones on each side summed for required kills
constexpr uint8_t arenaMasterClass = 161;
constexpr uint16_t witchDefeatedFlag = 0x8000; // the player's land has its kind-19 place cleared
constexpr uint16_t portalDestroyedFlag = 0x800; // … its kind-20 place
constexpr uint32_t ghostFlag = 0x400000;
constexpr uint32_t portalTouchedFlag = 0x4000000;
constexpr uint32_t teamFlag = 0x8000;
constexpr float airshipDistance = 200.0f; // blocks from the zone's centre it starts at
constexpr float airshipHeight = 400.0f;   // blocks above the ground there
constexpr float airshipSpeed = 20.0f;     // blocks per second

using LandSet = std::set<std::pair<int32_t, int32_t>>;

int64_t blocksToFixed(double blocks) { return fixedFromDouble(blocks); }

bool anyPlayerWithin(const std::vector<const Creature*>& players, const WorldPosition& p)
{
    for (const Creature* player : players)
        if (!fixedIsFartherThan(p, player->entity.position, populationReach))
            return true;
    return false;
}

// The record's first closed-object cell (ascending (x, y)) must lie in a
// loaded zone and hold none of the zone's indexed objects in a non-zero
// open state. Every stored record asks this each step, so only the index
// is walked, never the zone's whole object list.
bool closedObjectCellHolds(const World& world, std::pair<int32_t, int32_t> cell)
{
    // Widened to 64 bits so that the product cannot overflow, and floored so that negative cells
    // land in the right zone: cell 5 gives 80 / 64 = 1, cell -1 gives -16 / 64 = -1 rather than 0.
    const Zone* zone = world.findZone(static_cast<int32_t>(floorDivide64(int64_t{cell.first} * 16, 64)),
                                      static_cast<int32_t>(floorDivide64(int64_t{cell.second} * 16, 64)));
    // An unloaded zone cannot prove the object closed, so the record has to wait.
    if (!zone)
        return false;
    for (const int32_t i : zone->interactiveObjectIndex) {
        // Index entries that point outside the object list are skipped rather than read.
        if (i < 0 || static_cast<size_t>(i) >= zone->objects.size())
            continue;
        const ZoneObject& object = zone->objects[static_cast<size_t>(i)];
        if (object.openState != 0 && fixedToCell(object.position.x) == cell.first
            && fixedToCell(object.position.y) == cell.second)
            return false;
    }
    return true;
}

} // namespace

void World::populateZones()
{
    if (replica)
        return;

    std::vector<const Creature*> players;
    std::map<ZoneKey, Zone*> nearZones;
    LandSet witchLands;
    LandSet portalLands;
    std::set<uint8_t> arenaWaves; // the progress of every arena master
    for (const auto& creature : creatures) {
        const EntityData& e = creature->entity;
        // Stands before the player check, because arena masters of any kind count.
        if (e.classId == arenaMasterClass)
            arenaWaves.insert(creature->progress());
        if (e.kind != creature_kind::kPlayer)
            continue;
        players.push_back(creature.get());
        // The reach is turned into a square of zones: a player at x = 300 covers blocks 44 to 556,
        // which is zones 0 to 8. The exact distance is tested later for each record.
        const int64_t reach = blocksToFixed(populationReach);
        const int32_t zx0 = fixedToZone(fixedAdd(e.position.x, -reach));
        const int32_t zx1 = fixedToZone(fixedAdd(e.position.x, reach));
        const int32_t zy0 = fixedToZone(fixedAdd(e.position.y, -reach));
        const int32_t zy1 = fixedToZone(fixedAdd(e.position.y, reach));
        for (int64_t zx = zx0; zx <= zx1; ++zx)
            for (int64_t zy = zy0; zy <= zy1; ++zy) {
                const auto x = static_cast<int32_t>(zx), y = static_cast<int32_t>(zy);
                // The map holds a zone once even when several players are near it, so its records
                // are walked only once per call. Zones that are not loaded are left out.
                if (Zone* zone = findZone(x, y))
                    nearZones.emplace(zoneKey(x, y), zone);
            }
        const std::pair<int32_t, int32_t> land{e.currentLand[0], e.currentLand[1]};
        // One player with the flag is enough to mark the land for everyone in it.
        if (e.actionVariant & witchDefeatedFlag)
            witchLands.insert(land);
        if (e.actionVariant & portalDestroyedFlag)
            portalLands.insert(land);
    }

    const auto& dead = worldState.deadCreatures;
    const auto isDead = [&](int64_t id) { return dead.contains(id); };
    for (auto& [key, zone] : nearZones) {
        zone->respawnCreatures();
        // At most one airship per zone and call. The first descending spawn asks for it, unless a
        // live descending creature of this zone came earlier in the walk.
        bool maySendAirship = true;
        bool sendAirship = false;
        for (const auto& [id, stored] : zone->creatures) {
            const ZoneCreature& record = *stored;
            // The live creature has the same id as its record, which is what prevents a second
            // copy.
            if (getCreature(id)) {
                if (record.initialAction == actionDescending)
                    maySendAirship = false;
                continue;
            }
            if (isDead(id) || !anyPlayerWithin(players, record.position))
                continue;
            // Summing the window is costly, so it comes after the tests for life, death and
            // distance. Loaded zones contribute defeatedTargets, and zone states their stateValue.
            if (record.requiredKills != 0) {
                const int64_t kills = sumOverZoneWindow(
                    zoneStore().zones, worldState.zoneStates, int64_t{zone->zoneX} - killWindow,
                    int64_t{zone->zoneX} + killWindow, int64_t{zone->zoneY} - killWindow,
                    int64_t{zone->zoneY} + killWindow,
                    [](const Zone& z) { return int64_t{z.defeatedTargets}; },
                    [](const ZoneState& s) { return int64_t{s.stateValue}; });
                if (kills < record.requiredKills)
                    continue;
            }
            if (!record.closedObjectCells.empty()
                && !closedObjectCellHolds(*this, *record.closedObjectCells.begin()))
                continue;
            // Zero means no arena condition. The range is checked before the cast, as 257 would
            // otherwise wrap to 1 and match a wrong wave.
            if (record.arenaWave != 0
                && (record.arenaWave < 0 || record.arenaWave > 255
                    || !arenaWaves.contains(static_cast<uint8_t>(record.arenaWave))))
                continue;
            // Every prerequisite must be listed as dead; one that has simply not spawned yet still
            // blocks. An empty list passes.
            bool prerequisitesDead = true;
            for (int64_t prerequisite : record.prerequisiteIds)
                prerequisitesDead = prerequisitesDead && isDead(prerequisite);
            if (!prerequisitesDead)
                continue;

            std::unique_ptr<Creature> c = spawnStoredCreature(record);
            if (c->entity.action == actionDescending) {
                // Raises the start by 80 to 129 blocks. The home position was set earlier and
                // keeps the stored height.
                c->entity.position.z = fixedAdd(c->entity.position.z,
                                                int64_t{zarn::rand() % 50 + 80} * fixedOne);
                if (maySendAirship) {
                    sendAirship = true;
                    maySendAirship = false;
                }
            }
            c->groupIds() = record.groupIds;
            Appearance& looks = c->entity.appearance;
            // Where the portal is gone, the creature only loses the mark. Elsewhere it turns
            // hostile, grows by a tenth and leaves its team. The scaling works on the fresh copy,
            // so it does not add up over repeated spawns.
            if (looks.flags & portalTouchedFlag) {
                if (portalLands.contains({c->entity.currentLand[0], c->entity.currentLand[1]})) {
                    looks.flags &= ~portalTouchedFlag;
                } else {
                    c->entity.kind = creature_kind::kHostile;
                    for (float& side : looks.scale)
                        side *= 1.1f;
                    looks.flags &= ~teamFlag;
                }
            }
            addCreature(std::move(c));
        }
        if (sendAirship)
            sendAirshipToward(*zone);
    }

    for (auto& creature : creatures) {
        EntityData& e = creature->entity;
        // The flag is only removed here, so a ghost that has lost it does not regain it when the
        // player leaves the land.
        if ((e.appearance.flags & ghostFlag) && witchLands.contains({e.currentLand[0], e.currentLand[1]}))
            e.appearance.flags &= ~ghostFlag;
    }
}

std::unique_ptr<Creature> World::spawnStoredCreature(const ZoneCreature& record)
{
    auto c = std::make_unique<Creature>(record.id);
    EntityData& e = c->entity;
    c->homePosition() = record.position;
    c->homeCell() = {fixedToCell(record.position.x), fixedToCell(record.position.y)};
    e.position = record.position;
    e.rotation[2] = record.yaw;
    e.kind = static_cast<uint8_t>(record.kind);
    e.race = record.race;
    e.faction = static_cast<uint8_t>(record.faction);
    c->factionNameRace() = record.factionNameRace;
    // Going through uint32_t stops sign extension: a seed of -1 becomes 4294967295, not a negative
    // 64-bit number.
    c->realmSeed() = static_cast<int64_t>(static_cast<uint32_t>(record.realmSeed));
    e.level = record.level;
    e.classId = record.creatureClass;
    e.specialization = record.specialisation;
    c->progress() = record.progress;
    e.appearance = record.appearance;
    std::memcpy(e.name, record.name, sizeof e.name);
    // Ends the name even if the record fills the whole field without a terminator.
    e.name[sizeof e.name - 1] = '\0';
    copyEquipmentItems(e.equipment, record.equipment);
    c->inventory.bags = record.inventory.bags;
    c->inventory.heldStack.item = record.inventory.heldStack.item;
    c->inventory.money = record.inventory.money;
    c->inventory.secondCounter = record.inventory.secondCounter;
    c->aiFlags = record.behaviourFlags;
    c->specialActions = record.specialActions;
    c->summonMode = record.summonMode;
    c->summonKinds = record.summonKinds;
    c->carrierId() = record.linkedCreatureId;
    c->homeRegion() = {record.homeRegion.first, record.homeRegion.second};

    // The land of the block, truncated toward zero as the land look-up of
    // every spawn has it.
    const GridPoint land = biomeCellAt(static_cast<int32_t>(e.position.x / fixedOne),
                                       static_cast<int32_t>(e.position.y / fixedOne));
    e.currentLand = {land.x, land.y};
    // Taken after level, class, looks and equipment are set, since the maximum can depend on them;
    // any earlier and the creature could start with the wrong health.
    e.health = c->maxHitPoints();
    e.action = record.initialAction;
    return c;
}

void World::sendAirshipToward(const Zone& zone)
{
    // The angle depends on the day alone, so all airships of one day come from the same direction.
    // Day 0 stays 0 through the shifts and gives angle 0; day 1 gives 270369, whose remainder 369
    // is about 13 degrees.
    uint32_t s = static_cast<uint32_t>(static_cast<int32_t>(worldState.dayCount));
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    const auto angle = static_cast<float>(static_cast<double>(s % 10000u) / 10000.0 * 2.0 * std::numbers::pi);
    const int32_t cx = zone.zoneX * 64 + 32;
    const int32_t cy = zone.zoneY * 64 + 32;
    // The height is measured at the zone's centre, not below the starting point.
    const float ground = terrainHeight(cx, cy, 0);

    const WorldPosition centre{fixedFromInt(cx), fixedFromInt(cy), 0};
    WorldPosition start = centre;
    start.x = fixedAdd(start.x, fixedFromFloat(std::cos(angle) * airshipDistance));
    start.y = fixedAdd(start.y, fixedFromFloat(std::sin(angle) * airshipDistance));
    start.z = fixedFromFloat(ground + airshipHeight);
    // With one angle per day, the starts of adjacent zones lie only 64 blocks apart, so a ship
    // just launched for one zone also stops its neighbour from sending another. Height is ignored.
    for (const Projectile& p : projectiles)
        if (p.kind == projectile_kind::terrainFlyer
            && !fixedIsFartherThan2D(p.position, start, airshipDistance))
            return;

    Projectile ship;
    ship.ownerId = -1;
    ship.position = start;
    // Subtracted in fixed point before the conversion, so precision holds far from the origin.
    const float dx = fixedToFloat(centre.x - start.x);
    const float dy = fixedToFloat(centre.y - start.y);
    const float length = std::sqrt(dx * dx + dy * dy);
    // Guards the division. At 20 blocks per second the ship is over the centre after about ten
    // seconds.
    if (length > 0.0f) {
        ship.velocity[0] = dx / length * airshipSpeed;
        ship.velocity[1] = dy / length * airshipSpeed;
    }
    ship.size = 80.0f;
    ship.drawSize = 20.0f;
    ship.push = 0.0f;
    ship.kind = projectile_kind::terrainFlyer;
    ship.lifetime = 20000;
    ship.damage = 0.0f;
    projectiles.push_back(ship);
    // A second copy goes into the update beside the one the world keeps; later changes to either
    // do not reach the other.
    worldUpdate.projectiles.push_back(ship);
}

} // namespace zarn
