/*
 * Puts creatures, machines and objects on the cells of four mission sites, found by their cell
 * kind, and adds only what lies in the given zone. Whoever protects a machine or crystal is added
 * first, because the protected one stores its id. The ids of the tower's crystal and of the
 * kind-239 machines then go into the zone's target list, which Land::updateMissionProgress reads
 * to see whether the place is cleared. Draws share one random stream, so their order is part of
 * the result.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "core/random/crt_random.h"
#include "core/random/position_hash.h"
#include "lands/creature_kind_pools.h"
#include "lands/land.h"
#include "lands/population/place_cells.h"
#include "lands/population/population_region.h"
#include "world/world.h"
#include "world/zone.h"

namespace zarn {

namespace {

// Starts a record that belongs to the caller until it is moved into the zone.
std::unique_ptr<ZoneCreature> siteRecord(int32_t kind, int32_t level)
{
    auto c = std::make_unique<ZoneCreature>();
    c->kind = kind;
    c->level = level;
    return c;
}

// One of 0, 90, 180 or 270 degrees; each call uses up one draw.
float drawnYaw() { return static_cast<float>(zarn::rand() % 4) * 90.0f; }

// The zone's sixteen cells, x outer.
std::vector<GridPoint> zoneCells(const Zone& zone)
{
    std::vector<GridPoint> cells;
    // The multiplication holds for negative zones too: zone -1 covers cells -4 … -1.
    for (int32_t cx = zone.zoneX * 4; cx < zone.zoneX * 4 + 4; ++cx)
        for (int32_t cy = zone.zoneY * 4; cy < zone.zoneY * 4 + 4; ++cy)
            cells.push_back({cx, cy});
    return cells;
}

// What the creatures of one storey have in common; the flags are added to the usual 0x2000.
struct TowerFloor {
    int32_t kind = 0;
    uint32_t flags = 0;
};

TowerFloor towerFloor()
{
    // Only a remainder of 0 reaches the default. Case 7 draws from the same encounter kinds but
    // adds flag 0x100000, and case 4 gives kinds 37 … 40.
    switch (zarn::rand() % 8) {
    case 1: return {randomDemonKind(), 0};
    case 2: return {randomUndeadKind(), 0};
    case 3: return {randomPlantCreatureKind(), 0};
    case 4: return {37 + zarn::rand() % 4, 0};
    case 5: return {randomSpellcasterKind(), 0};
    case 6: return {randomBeetleKind(), 0};
    case 7: return {randomEncounterKind(-1), 0x100000};
    default: return {randomEncounterKind(-1), 0};
    }
}

// A fighter of the mana pump's empire at its cell; a pump's keepers wait
// for the inductors to fall.
ZoneCreature& addEmpireFighter(Zone& zone, const PopulationRegion& r, GridPoint cell,
                               int32_t level, int32_t race, uint32_t flags, int32_t required)
{
    // The fighter is outfitted before it is moved into the zone, and the reference returned is to
    // the zone's own creature, whose id and links the callers use. A required count of 0 leaves it
    // with no kills to wait for.
    auto s = siteRecord(1, level);
    s->race = race;
    s->faction = 6;
    s->appearance.flags = flags;
    s->homeRegion = {r.rx, r.ry};
    s->position = zone.takeAnySpawnPosition(cell.x, cell.y);
    s->behaviourFlags = 16;
    s->requiredKills = required;
    s->outfit();
    return zone.addCreature(std::move(s));
}

// An empire soldier of the mana pump; returns its id.
int64_t addPumpSoldier(Zone& zone, const PopulationRegion& r, GridPoint cell, uint32_t flags)
{
    // The region's level or one below it, but not below 0. Level and race are drawn in separate
    // statements because the order of draws inside one argument list would not be fixed.
    const int32_t level = std::max(r.level - zarn::rand() % 2, 0);
    const int32_t race = pickCreatureVariant(236);
    return addEmpireFighter(zone, r, cell, level, race, flags, 0).id;
}

// A machine of the mana pump bound to its keeper; returns its id.
int64_t addPumpMachine(Zone& zone, const PopulationRegion& r, GridPoint cell, int32_t kind,
                       int64_t keeper)
{
    auto m = siteRecord(8, r.level);
    m->race = kind;
    m->appearance.flags = 0x42000;
    m->homeRegion = {r.rx, r.ry};
    m->position = zone.nearestSpawnPosition(cell.x, cell.y, 0);
    m->yaw = drawnYaw();
    // The keeper has to be in the zone already, since its id comes from addCreature.
    m->linkedCreatureId = keeper;
    m->outfit();
    return zone.addCreature(std::move(m)).id;
}

} // namespace

int32_t towerFloorLevel(int32_t floor, int32_t level, int32_t storeys)
{
    // Levels climb evenly from 1 at the bottom to the region's level at the top: level 4 over 5
    // storeys gives 1, 1, 2, 3, 4. A level of 0 or less is used on each floor unchanged. There
    // must be at least two storeys, or the division is by zero.
    const int32_t lo = level > 0 ? 1 : level;
    return floor * (level - lo) / (storeys - 1) + lo;
}

// Lists the floors of the 3 by 3 cells around the tower, less the top floor of the middle cell,
// where the owner and crystal stand: 5 storeys give 44 slots. The order matters, since
// populateTower draws for each slot in turn.
std::vector<TowerSlot> towerSlots(GridPoint tower, int32_t storeys)
{
    std::vector<TowerSlot> slots;
    for (int32_t cx = tower.x - 1; cx <= tower.x + 1; ++cx)
        for (int32_t cy = tower.y - 1; cy <= tower.y + 1; ++cy)
            for (int32_t f = 0; f < storeys; ++f)
                if (!(cx == tower.x && cy == tower.y && f == storeys - 1))
                    slots.push_back({{cx, cy}, f});
    return slots;
}

void Land::populateWitchHut(Zone& zone)
{
    if (!world)
        return;
    const PopulationRegion r = populationRegionOf(*world, *this, zone);
    if (r.place == PlaceKind::OldHut) {
        const GridPoint centre = world->placeCentreOfRegion(r.rx, r.ry);
        // The shift turns blocks into cells and rounds down, also for negative blocks. The search
        // covers 8 by 8 cells, from 4 below the centre to 3 above.
        const int32_t ccx = centre.x >> 4, ccy = centre.y >> 4;
        std::vector<GridPoint> huts;
        for (int32_t cx = ccx - 4; cx <= ccx + 3; ++cx)
            for (int32_t cy = ccy - 4; cy <= ccy + 3; ++cy)
                if (static_cast<int32_t>(world->cellKind(cx, cy)) == 88)
                    huts.push_back({cx, cy});
        if (!huts.empty()) {
            // Chosen among all the hut cells before the zone test, so a zone that doesn't hold the
            // chosen one places no hut, even if it has another.
            const GridPoint cell = drawnChoice(huts);
            if (isCellInZone(zone, cell)) {
                ZoneObject hut;
                hut.kind = 88;
                hut.position = zone.nearestSpawnPosition(cell.x, cell.y, 2);
                hut.orientation = static_cast<uint8_t>(hashQuotient(r.key() + 206496u) & 3u);
                zone.placeObjectOnGround(hut, false);
                zone.addObject(hut);
            }
        }
    }
    // Outside the hut's conditions: the boss is asked for even if the place is no OldHut or has no
    // cell of kind 88.
    spawnSiteBoss(zone, 45, 0, 0, 0);
}

void Land::populateTower(Zone& zone)
{
    if (!world)
        return;
    const PopulationRegion r = populationRegionOf(*world, *this, zone);
    bool found = false;
    GridPoint tower;
    int32_t storeys = 0;
    for (GridPoint cell : zoneCells(zone)) {
        if (static_cast<int32_t>(world->cellKind(cell.x, cell.y)) != 52)
            continue;
        storeys = World::towerStoreyCount(0);
        // Spawn layers of the storeys start at 7, so the top one is storeys - 1 + 7; the slots
        // below use f + 7 in the same way.
        const int32_t top = storeys + 6;
        auto owner = siteRecord(1, 0);
        makePlaceOwner(*owner, r.rx, r.ry, r.place);
        owner->yaw = drawnYaw();
        owner->level = r.level;
        // Added to the flags with |=, so that whatever makePlaceOwner has set there is kept.
        owner->appearance.flags |= 0x2200;
        owner->homeRegion = {r.rx, r.ry};
        owner->outfit();
        owner->position = zone.takeSpawnPosition(cell.x, cell.y, top);
        const int64_t ownerId = zone.addCreature(std::move(owner)).id;

        auto crystal = siteRecord(8, 0);
        crystal->race = 289;
        crystal->yaw = drawnYaw();
        crystal->level = r.level;
        crystal->appearance.flags |= 0x2000;
        crystal->linkedCreatureId = ownerId;
        crystal->homeRegion = {r.rx, r.ry};
        crystal->outfit();
        crystal->position = zone.takeSpawnPosition(cell.x, cell.y, top);
        // The crystal is the target, not its owner: killing the owner alone does not clear the
        // tower.
        zone.targetCreatureIds.push_back(zone.addCreature(std::move(crystal)).id);
        tower = cell;
        found = true;
    }
    // Also keeps a storey count of 0 from reaching the code below.
    if (!found)
        return;

    // Seeds from the region alone, so the floors' kinds don't depend on the draws made for the
    // owner and crystal.
    zarn::srand(hashAt(r.rx + 8983, r.ry + 10934));
    std::vector<TowerFloor> floors;
    // Settled for all floors before any slot is filled, so the creatures of a storey are of one
    // kind across its nine cells.
    for (int32_t f = 0; f < storeys; ++f)
        floors.push_back(towerFloor());
    for (const TowerSlot& slot : towerSlots(tower, storeys)) {
        const GridPoint c = slot.cell;
        const int32_t f = slot.floor;
        // About half the slots stay empty by the coin, which is drawn for each slot; the count is
        // asked only after it and keeps a position from being taken where none is free.
        if ((zarn::rand() & 1) == 0 || zone.spawnPositionCount(c.x, c.y, f + 7) == 0)
            continue;
        const TowerFloor& floor = floors[static_cast<size_t>(f)];
        auto m = siteRecord(1, 0);
        m->race = floor.kind;
        m->yaw = drawnYaw();
        m->level = towerFloorLevel(f, r.level, storeys);
        m->appearance.flags |= floor.flags | 0x2000;
        m->behaviourFlags = 48;
        m->outfit();
        m->position = zone.takeSpawnPosition(c.x, c.y, f + 7);
        zone.addCreature(std::move(m));
    }
}

void Land::populateCircleOfPower(Zone& zone)
{
    if (!world)
        return;
    const PopulationRegion r = populationRegionOf(*world, *this, zone);
    for (GridPoint cell : zoneCells(zone)) {
        if (static_cast<int32_t>(world->cellKind(cell.x, cell.y)) != 56)
            continue;
        // The guardian carries the same token that the pedestal holds. It is tagged with the
        // land's own cell, not with the cell of the circle.
        Item token;
        token.type = 22;
        token.subtype = 73;
        token.rarity = static_cast<uint8_t>(r.level);
        token.cellX = cellX;
        token.cellY = cellY;

        auto guardian = siteRecord(1, 0);
        guardian->race = randomEncounterKind(-1);
        guardian->creatureClass = 1;
        guardian->faction = 11;
        guardian->yaw = drawnYaw();
        guardian->level = r.level;
        // Ties the guardian to the pedestal's cell, which is also where both take their positions.
        guardian->guardedCells.insert({cell.x, cell.y});
        guardian->appearance.flags |= 0x102200;
        guardian->behaviourFlags = 48;
        guardian->inventory.add(token, 1, -1);
        guardian->outfit();
        guardian->position = zone.takeAnySpawnPosition(cell.x, cell.y);
        zone.addCreature(std::move(guardian));

        ZoneObject pedestal;
        pedestal.kind = 126;
        pedestal.orientation = static_cast<uint8_t>(zarn::rand() % 4);
        pedestal.position = zone.takeAnySpawnPosition(cell.x, cell.y);
        pedestal.item = token;
        zone.placeObjectOnGround(pedestal, true);
        zone.addObject(pedestal);
    }
}

void Land::populateManaPump(Zone& zone)
{
    if (!world)
        return;
    const PopulationRegion r = populationRegionOf(*world, *this, zone);
    std::vector<GridPoint> inductors, pumps, others;
    PlaceCells& square = placeCellsOf(*world, r);
    // Goes through the cells of the whole place, not just this zone's, because the number of
    // inductors is needed in full further down.
    for (size_t i = 0; i < square.count(); ++i) {
        const int32_t kind = static_cast<int32_t>(square.kind(i));
        if (kind == 68)
            inductors.push_back(square.cell(i));
        else if (kind == 66)
            pumps.push_back(square.cell(i));
        else if (square.weight(i) > 0.5f)
            others.push_back(square.cell(i));
    }
    populationShuffle(others);
    // An eighth of the shuffled cells get a soldier, with a floor of eight: 100 cells leave 12, 40
    // leave 8.
    others.resize(std::max(others.size() / 8, size_t{8}), GridPoint{0, 0});

    for (GridPoint cell : inductors) {
        if (!isCellInZone(zone, cell))
            continue;
        // Each inductor is bound to a soldier of its own with flag 0x200. Its id goes to the
        // attached creatures and not to the targets, so the mission doesn't count it directly.
        const int64_t soldier = addPumpSoldier(zone, r, cell, 0x2200);
        zone.attachedCreatureIds.push_back(addPumpMachine(zone, r, cell, 240, soldier));
    }
    for (GridPoint cell : others)
        if (isCellInZone(zone, cell))
            addPumpSoldier(zone, r, cell, 0x2000);
    // Counts the inductors of all zones: with one here and two next door, the keepers still wait
    // for 3 kills.
    const int32_t required = static_cast<int32_t>(inductors.size());
    for (GridPoint cell : pumps) {
        if (!isCellInZone(zone, cell))
            continue;
        const int32_t race = pickCreatureVariant(236);
        // The reference is used again after more creatures have been added, so this relies on the
        // zone not moving its creatures when it grows.
        ZoneCreature& keeper = addEmpireFighter(zone, r, cell, r.level, race, 0x2200, required);
        zone.targetCreatureIds.push_back(addPumpMachine(zone, r, cell, 239, keeper.id));
        // An even draw leaves the keeper unlinked. An odd one adds a second fighter, race 262,
        // that waits for the same kills and whose id the keeper stores.
        if ((zarn::rand() & 1) == 0)
            continue;
        keeper.linkedCreatureId =
            addEmpireFighter(zone, r, cell, r.level, 262, 0x42000, required).id;
    }
}

} // namespace zarn
