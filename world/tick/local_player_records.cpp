/*
 * Keeps the local player's records up to date from where the player stands. keepLocalPlayerRecords
 * notes discovered places, lands and dungeon cells, ends travel actions whose tool is gone, picks
 * the tool to hint at, and looks after the nearby quest item and the death marker.
 * followLocalPlayerLand writes the current land into the entity, where the update of zone objects
 * reads it, and keeps the recent lands in order. Both do nothing without a local player, and some
 * actions suspend the bookkeeping.
 */
#include "core/rules/action_ids.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>

#include "core/math/float_to_int.h"
#include "core/math/floor_divide.h"
#include "core/math/position_units.h"
#include "world/zone.h"
#include "worldgen/places/place_sample.h"

namespace zarn {
namespace {

constexpr uint8_t toolItemType = 24;
constexpr uint8_t questItemType = 22;
constexpr uint8_t placeStructureFlag = 0x20; // inside a place structure or dungeon
constexpr uint32_t onGround = 0x1;
constexpr uint32_t inWater = 0x2;
constexpr uint32_t atWall = 0x4;

// Tool subtypes.
constexpr int32_t hangGlider = 1;
constexpr int32_t boat = 2;
constexpr int32_t reins = 3;
constexpr int32_t flute = 4;
constexpr int32_t harp = 5;
constexpr int32_t whistle = 7;
constexpr int32_t bell = 8;
constexpr int32_t gateKey = 13;

// Travel actions that end once their tool is gone.

// Actions during which the player's surroundings are not followed (being
// carried to a destination, and the two of a flight).
bool skipsBookkeeping(uint8_t action) { return action == actionWhistleFlight || action == actionFlightToPoint || action == actionMenuPose; }
bool isFlight(uint8_t action) { return action == actionFlightToPoint || action == actionMenuPose; }

// The block of a fixed coordinate, truncated toward zero as the place and
// land look-ups take it.
int32_t truncatedBlock(int64_t v) { return static_cast<int32_t>(v / fixedOne); }

// Rounds down to an even number below zero as well: 5 gives 4 and -3 gives -4, where plain
// division would give -2.
int32_t evenBelow(int32_t v) { return static_cast<int32_t>(floorDivide(v, 2) * 2); }

Item toolItem(int32_t subtype)
{
    Item tool;
    tool.type = toolItemType;
    tool.subtype = subtype;
    return tool;
}

// What lies round the player inside a place is seen, fading over five cells.
void revealDungeonAround(const World& world, PlayerRecord& record, int32_t bx, int32_t by)
{
    const int32_t pcx = blockToCell(bx);
    const int32_t pcy = blockToCell(by);
    for (int32_t dx = -5; dx <= 5; ++dx) {
        for (int32_t dy = -5; dy <= 5; ++dy) {
            // The player's own cell gets 255 and a direct neighbour 204; at a distance of five
            // cells, such as (3, 4), the value is 0 and the cell is skipped. The kind is tested
            // before the map is indexed, so cells of kind 0 leave no entries.
            const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            const float v = 1.0f - d / 5.0f;
            if (!(v > 0.0f) || world.dungeonCellAt(pcx + dx, pcy + dy).kind == 0)
                continue;
            const auto seen = static_cast<uint8_t>(truncateToInt32(v * 255.0f));
            uint8_t& cell = record.revealedDungeonCells[{pcx + dx, pcy + dy}];
            // The strongest view so far is kept, so walking away does not darken a cell.
            cell = std::max(cell, seen);
        }
    }
}

// A quest item in the zones round the player, lying around or held by an
// open object; the last found is kept.
void findNearbyQuestItem(const World& world, PlayerRecord& record, int32_t bx, int32_t by)
{
    const int32_t pzx = blockToZone(bx);
    const int32_t pzy = blockToZone(by);
    for (int32_t zx = pzx - 1; zx <= pzx + 1; ++zx) {
        for (int32_t zy = pzy - 1; zy <= pzy + 1; ++zy) {
            const Zone* zone = world.findZone(zx, zy);
            if (!zone)
                continue;
            for (const GroundItem& lying : zone->groundItems) {
                if (lying.item.type == questItemType)
                    record.nearbyQuestItem = lying.item;
            }
            // Objects come after the ground items of the same zone, so an open object's item
            // replaces one lying there.
            for (const ZoneObject& object : zone->objects) {
                if (object.item.type != 0 && object.openState != 0)
                    record.nearbyQuestItem = object.item;
            }
        }
    }
}

} // namespace

void World::keepLocalPlayerRecords(float dt)
{
    Creature* me = localPlayer;
    // During the skipped actions nothing below runs, so places passed on the way are not recorded
    // as visited and the death marker's time stands still.
    if (!me || !me->player || skipsBookkeeping(me->entity.action) || name().empty())
        return;
    PlayerRecord& record = *me->player;
    EntityData& e = me->entity;
    const WorldPosition at = e.position;
    const int32_t bx = fixedCoordinateToBlock(at.x);
    const int32_t by = fixedCoordinateToBlock(at.y);
    const Block here = getBlockAt(at.x, at.y, at.z);
    const bool inStructure = here.hasFlag(placeStructureFlag);

    // Discovered place.
    {
        const int32_t tx = truncatedBlock(at.x);
        const int32_t ty = truncatedBlock(at.y);
        int32_t rx = blockToRegion(tx);
        int32_t ry = blockToRegion(ty);
        const bool grouped = isRegionGrouped(rx, ry);
        // Grouped regions share one place per two by two block. They map to its even corner, so
        // (5, 7) and (4, 6) are stored under the same key.
        if (grouped) {
            rx = evenBelow(rx);
            ry = evenBelow(ry);
        }
        const PlaceKind kind = placeKind(rx, ry, grouped);
        if (kind != PlaceKind{0}) {
            // Standing in the region is not enough: the place's influence at this distance must
            // exceed a half.
            const float d2 = placeDistanceSquared(placeCentre(rx, ry, grouped), tx, ty);
            if (placeInfluence(kind, grouped, d2) > 0.5f)
                record.visitedPlaces.insert({rx, ry});
        }
    }

    // Visited land.
    if (GridPoint land = biomeCellAt(bx, by); land.x != 2147483647)
        record.visitedLands.insert({land.x, land.y});

    // Dungeon map: what lies around the player inside a place is seen.
    if (inStructure)
        revealDungeonAround(*this, record, bx, by);

    // Travel actions end with their tool.
    if ((e.action == actionRiding && !me->hasRegionItem(reins))
        || (e.action == actionGliding && (e.physicsFlags & onGround) && !me->hasRegionItem(hangGlider))
        || (e.action == actionSailing && !me->hasRegionItem(boat)))
        e.action = actionIdle;

    // Tool hint.
    record.toolHint = Item{};
    // There is no hint while timerA is set, an action is still playing or the player climbs. The
    // glider or boat in use is just the default; a match in the table below replaces it.
    if (e.timerA == 0.0f && e.actionTime > static_cast<float>(me->actionDuration()) && e.action != actionClimbing) {
        if (e.action == actionGliding)
            record.toolHint = toolItem(hangGlider);
        else if (e.action == actionSailing)
            record.toolHint = toolItem(boat);
        const bool standing = (e.physicsFlags & (onGround | inWater)) != 0;
        auto near = [&](uint32_t kind, bool openOnly) { return isObjectNearLocalPlayer(kind, openOnly); };
        auto owns = [&](int32_t subtype) { return me->hasRegionItem(subtype); };
        const bool actionDone = e.action == actionIdle
            || !(e.actionTime < static_cast<float>(me->actionDuration()));
        // The order is the priority, since the loop stops at the first match: in water beside an
        // object of kind 1, the whistle wins over the boat. Ownership is tested first, which
        // spares the object search for tools the player lacks.
        const std::pair<int32_t, bool> hints[] = {
            {whistle, owns(whistle) && near(1, false) && standing},
            {gateKey, owns(gateKey) && near(9, false) && standing},
            {flute, owns(flute) && near(0, true) && standing},
            {bell, owns(bell) && (near(2, false) || near(15, false)) && standing},
            {harp, owns(harp) && near(16, true) && standing},
            {boat, owns(boat) && (e.physicsFlags & inWater) && !(e.physicsFlags & atWall) && !inStructure},
            {hangGlider, owns(hangGlider) && !standing && e.action != actionFloat && actionDone && !inStructure},
        };
        for (const auto& [subtype, holds] : hints) {
            if (holds) {
                record.toolHint = toolItem(subtype);
                break;
            }
        }
    }

    // Quest item nearby, lying around or held by an open object.
    record.nearbyQuestItemCount = 0;
    findNearbyQuestItem(*this, record, bx, by);
    // The item stays on record if the player carries at least one of it; otherwise it is cleared.
    record.nearbyQuestItemCount = me->inventory.count(record.nearbyQuestItem);
    if (record.nearbyQuestItemCount < 1)
        record.nearbyQuestItem = Item{};

    // Death marker.
    record.deathMarkerTime = std::max(0.0f, record.deathMarkerTime - dt);
    // The difference is taken in double precision and narrowed afterwards, because a float cannot
    // hold a large world coordinate to a fraction of a block.
    auto blocksApart = [](int64_t a, int64_t b) {
        return static_cast<float>(fixedToDouble(a) - fixedToDouble(b));
    };
    // Coming within 20 blocks of the place of death ends the marker early.
    const float mx = blocksApart(at.x, record.deathPlace.x);
    const float my = blocksApart(at.y, record.deathPlace.y);
    const float mz = blocksApart(at.z, record.deathPlace.z);
    if (mx * mx + my * my + mz * mz < 400.0f)
        record.deathMarkerTime = 0.0f;
}

void World::followLocalPlayerLand()
{
    Creature* me = localPlayer;
    if (!me)
        return;
    EntityData& e = me->entity;
    const int32_t tx = truncatedBlock(e.position.x);
    const int32_t ty = truncatedBlock(e.position.y);
    GridPoint land;
    // Inside a structure the land at the place's centre counts, so a place lying across a border
    // need not switch lands from room to room.
    if (getBlockAt(e.position.x, e.position.y, e.position.z).hasFlag(placeStructureFlag)) {
        const GridPoint centre = placeCentreOfRegion(blockToRegion(tx), blockToRegion(ty));
        land = biomeCellAt(centre.x, centre.y);
    } else {
        land = biomeCellAt(tx, ty);
    }
    // Written before the return below, so the current land also follows a flight while the list of
    // recent lands does not.
    e.currentLand = {land.x, land.y};
    if (!me->player || isFlight(e.action))
        return;
    std::list<CellPair>& recent = me->player->recentLands;
    const CellPair current{land.x, land.y};
    if (!recent.empty() && recent.front() == current)
        return;
    // Moves the land to the front without leaving a duplicate: on entering B, the list A, B, C
    // becomes B, A, C.
    recent.remove(current);
    recent.push_front(current);
}

} // namespace zarn
