/*
 * Looks at creatures, objects and zones near the player, and at the items it holds, and writes the
 * regions of fulfilled missions into its progress record. A block position is turned into a region
 * first and the mission kind is looked up from that, so what counts is where the thing stands or
 * belongs, not where the player is. The last pass goes over the land's own mission list and also
 * tallies cleared places; the tallies then set three flag bits and two status effects.
 */
#include <array>
#include <cstdint>
#include <utility>

#include "core/math/floor_divide.h"
#include "core/records/creature.h"
#include "core/rules/action_ids.h"
#include "core/rules/status_effect_types.h"
#include "lands/land.h"
#include "world/surroundings/blocks_apart.h"
#include "world/world.h"
#include "world/zone.h"

// What the local player has just fulfilled of its land's missions, found by
// looking around it once a step; recorded in its progress record, with the
// land's summary flags and two counting effects on the player.
namespace zarn {
namespace {

constexpr float missionReach = 20.0f; // blocks
constexpr uint32_t populationFlag = 0x2000;
constexpr uint16_t markedTarget = 0x100;
constexpr uint16_t witchDefeatedFlag = 0x8000;
constexpr uint16_t portalDestroyedFlag = 0x800;
constexpr uint16_t allTowersClearedFlag = 0x4000;
constexpr float effectLength = 60000.0f; // ms
constexpr float effectRefresh = 1000.0f; // ms left below which it is given again
constexpr int32_t emptiedZoneReach = 3;  // zones on each side of the player's
// Tool subtypes that fulfil missions 6 … 13.
constexpr std::array<int32_t, 8> missionTools{1, 2, 18, 3, 5, 7, 8, 9};

bool within(const WorldPosition& a, const WorldPosition& b)
{
    // Both sides are squares, so no root is taken. A thing exactly 20 blocks away is out of reach.
    return squaredBlocksApart(a, b) < missionReach * missionReach;
}

void setFlag(uint16_t& flags, uint16_t flag, bool on)
{
    // The operators work on int, hence the cast back to 16 bits. The field's other bits keep their
    // values.
    flags = static_cast<uint16_t>(on ? flags | flag : flags & ~flag);
}

} // namespace

void Land::updateMissionProgress(World& w)
{
    Creature* me = w.localPlayer;
    // On this early return the flags and effects stay as the last full pass left them.
    if (!me || !me->player || me->entity.action == actionFlightToPoint)
        return;
    PlayerRecord& record = *me->player;
    EntityData& e = me->entity;
    // The regions of a group share one name, the even corner of their 2 by 2 block: (5, -3)
    // becomes (4, -4). Rounding toward zero would give -2 for the second and name a different
    // group.
    const auto regionOfBlock = [&](int32_t bx, int32_t by) {
        int32_t rx = blockToRegion(bx), ry = blockToRegion(by);
        if (w.isRegionGrouped(rx, ry)) {
            rx = floorDivide(rx, 2) * 2;
            ry = floorDivide(ry, 2) * 2;
        }
        return RegionPair{rx, ry};
    };
    const auto regionOf = [&](const WorldPosition& p) {
        return regionOfBlock(fixedCoordinateToBlock(p.x), fixedCoordinateToBlock(p.y));
    };
    const auto recordToday = [&](RegionPair r) { record.clearedToday().insert(r); };
    // A place recorded for good goes into today's set as well, so a reader of the daily set alone
    // also finds it.
    const auto recordForGood = [&](RegionPair r) {
        record.clearedToday().insert(r);
        record.clearedPlaces().insert(r);
    };
    const auto kindOf = [&](RegionPair r) { return missionKind(r.first, r.second); };

    // Rescued characters that have come along.
    for (const auto& creature : w.creatures) {
        const EntityData& c = creature->entity;
        if (!(c.appearance.flags & populationFlag) || !(c.actionVariant & markedTarget)
            || creature->progress() == 0 || !within(c.position, e.position))
            continue;
        // The region is that of the creature's home, since by now it may have followed the player
        // into another one.
        const RegionPair r = regionOf(creature->homePosition());
        if (kindOf(r) == 1)
            recordForGood(r);
        else if (kindOf(r) == 15)
            recordToday(r);
    }

    // Objects beside the player: a found chest, a broken circle stone.
    const int32_t px = fixedCoordinateToBlock(e.position.x), py = fixedCoordinateToBlock(e.position.y);
    // Visits just the zones that a 20-block square around the player touches, at most two on each
    // axis: px 70 spans 50 … 90, which is zones 0 and 1.
    for (int32_t zx = floorDivide(px - 20, 64); zx <= floorDivide(px + 20, 64); ++zx)
        for (int32_t zy = floorDivide(py - 20, 64); zy <= floorDivide(py + 20, 64); ++zy) {
            const Zone* zone = w.findZone(zx, zy);
            if (!zone)
                continue;
            for (const ZoneObject& object : zone->objects) {
                if (object.openState != 0)
                    continue;
                // Kinds 21 and 22 need an item inside and the player within reach; the region is
                // the one the object itself stands in.
                if ((object.kind == 21 || object.kind == 22) && object.item.type != 0
                    && within(object.position, e.position) && kindOf(regionOf(object.position)) == 15)
                    recordToday(regionOf(object.position));
                if (object.kind == 126 && kindOf(regionOf(object.position)) == 22)
                    recordForGood(regionOf(object.position));
            }
        }

    // Emptied zones: every mission target of a nearby zone is dead. The
    // place cleared is the zone's own, wherever the player stands.
    const int32_t pzx = fixedToZone(e.position.x), pzy = fixedToZone(e.position.y);
    for (int32_t dx = -emptiedZoneReach; dx <= emptiedZoneReach; ++dx)
        for (int32_t dy = -emptiedZoneReach; dy <= emptiedZoneReach; ++dy) {
            const Zone* zone = w.findZone(pzx + dx, pzy + dy);
            // A zone without targets has to be passed over here, because an empty list would leave
            // allDead true and clear its place at once.
            if (!zone || zone->targetCreatureIds.empty())
                continue;
            bool allDead = true;
            for (int64_t id : zone->targetCreatureIds)
                allDead = allDead && w.worldState.deadCreatures.contains(id);
            if (!allDead)
                continue;
            // The zone's lowest corner stands for the whole zone: zone 3 asks about block 192.
            const RegionPair r = regionOfBlock(zone->zoneX * 64, zone->zoneY * 64);
            const int32_t k = kindOf(r);
            // Kinds 15 to 18 are recorded for today only, so they can come up again; the other
            // kinds are kept for good.
            if (k >= 15 && k <= 18)
                recordToday(r);
            else
                recordForGood(r);
        }

    // Items held, and counts of the land's standing places.
    int32_t towers = 0, clearedTowers = 0, pumps = 0, clearedPumps = 0;
    int32_t clearedCircles = 0, clearedWitches = 0, clearedPortals = 0;
    for (const auto& [r, k] : missionKinds) {
        const bool cleared = me->isPlaceCleared(r.first, r.second);
        if (k == 14 && me->hasItems(missionItem(r.first, r.second), 1))
            recordForGood(r);
        else if (k >= 2 && k <= 5 && me->hasRegionItem(k + 12))
            recordForGood(r);
        else if (k >= 6 && k <= 13 && me->hasRegionItem(missionTools[static_cast<size_t>(k - 6)]))
            recordForGood(r);
        towers += k == 21;
        clearedTowers += k == 21 && cleared;
        pumps += k == 23;
        clearedPumps += k == 23 && cleared;
        clearedCircles += k == 22 && cleared;
        clearedWitches += k == 19 && cleared;
        clearedPortals += k == 20 && cleared;
    }

    setFlag(e.actionVariant, witchDefeatedFlag, clearedWitches > 0);
    setFlag(e.actionVariant, portalDestroyedFlag, clearedPortals > 0);
    // The test for at least one tower matters in a land that has none, where 0 == 0 would raise
    // the flag.
    setFlag(e.actionVariant, allTowersClearedFlag, towers > 0 && clearedTowers == towers);

    // Shows a count as the value of a status effect. A zero count cancels the effect; otherwise it
    // is given anew only if it is missing, its value differs or less than 1000 ms are left. With a
    // steady count that is about once in 59 seconds instead of at each step.
    const auto showCount = [&](uint8_t type, int32_t count) {
        const StatusEffect* current = me->findStatusEffect(type);
        if (count == 0) {
            if (current)
                w.cancelStatusEffect(*me, type);
            return;
        }
        if (current && current->value == static_cast<float>(count) && current->time >= effectRefresh)
            return;
        StatusEffect effect;
        effect.type = type;
        effect.value = static_cast<float>(count);
        effect.time = effectLength;
        effect.sourceId = me->id;
        w.applyStatusEffect(*me, effect, true);
    };
    showCount(effectCirclesOfPower, clearedCircles);
    // The circles count the places cleared, the pumps those still standing: 5 pumps with 2 cleared
    // show 3.
    showCount(effectManaPumps, pumps - clearedPumps);
}

} // namespace zarn
