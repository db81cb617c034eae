/*
 * Fills one cell of 16 × 16 blocks with objects, ground items and creatures. populateCell seeds
 * the shared random stream from the cell's position and runs the steps in a fixed order, so a draw
 * added, dropped or moved in one step changes what the later ones produce. The steps take their
 * spots from the zone and put their results straight back into it. Plants and small creatures may
 * also depend on the climate sampled at a block. A false answer from groundPlants ends the cell
 * early.
 */
#include <memory>

#include "core/math/floor_divide.h"
#include "core/random/crt_random.h"
#include "core/random/position_hash.h"
#include "core/rules/race_appearance.h"
#include "world/zone.h"
#include "worldgen/population/cell_population.h"
#include "worldgen/population/population_helpers.h"
#include "worldgen/population/zone_population.h"

namespace zarn {

namespace {

int32_t blockHeight(const WorldPosition& p) { return fixedCoordinateToBlock(p.z); }

// Places one or two objects. Only the first one in a cell of kind 98 is fixed, as kind 83; the
// others go through the chain of draws below, where each test that fails costs one more draw.
void campObjects(Zone& zone, int32_t cx, int32_t cy, CellKind c)
{
    const int n = (zarn::rand() & 1) + 1;
    for (int i = 0; i < n; ++i) {
        ZoneObject object = makeObject(0, zone.takeSpawnPosition(cx, cy, 1));
        object.orientation = static_cast<uint8_t>(zarn::rand() & 3);
        const bool low = blockHeight(object.position) < 25;
        if (i == 0 && c == 98) {
            object.kind = 83;
        } else if (zarn::rand() % 4 != 0) {
            object.kind = low ? 95 : 96;
        } else if (low && zarn::rand() % 3 == 0) {
            // On high ground the test stops at low and draws nothing, so height changes the number
            // of draws as well as the result.
            object.kind = 94;
        } else {
            constexpr uint32_t kinds[6] = {37, 38, 39, 40, 93, 28};
            const int pick = zarn::rand() % 7;
            // Picks 0 to 5 index the table; pick 6 falls outside it and spends one more draw on
            // 131 or 132.
            object.kind = pick < 6 ? kinds[pick] : 131 + static_cast<uint32_t>(zarn::rand() & 1);
        }
        zone.addObject(object);
    }
}

void shoreBoat(const World& world, Zone& zone, int32_t cx, int32_t cy)
{
    // Only cells with both coordinates on a multiple of 16 go on, such as (32, -16), which leaves
    // at most one boat per 16 × 16 cells. The step draws nothing in other cells.
    if (floorModulo(cx, 16) != 0 || floorModulo(cy, 16) != 0)
        return;
    GridPoint cell = world.biomeCellAt(16 * cx, 16 * cy);
    if (world.biomeKind(cell.x, cell.y) != BiomeKind::Ocean)
        return;
    if (!(world.terrainHeight(16 * cx + 8, 16 * cy + 8, 0) < 10.0f))
        return;
    if (zone.spawnPositionCount(cx, cy, 16) == 0)
        return;
    Item boat = landItem(world, 24, 2, 16 * cx, 16 * cy);
    // The spot is taken in its own statement because C++ leaves the order of evaluating call
    // arguments open, and drawTurn() must come after it.
    const WorldPosition spot = zone.takeSpawnPosition(cx, cy, 16);
    zone.groundItems.push_back(makeGroundItem(boat, spot, drawTurn(), true));
}

void wildGroup(const World& world, Zone& zone, const ZoneGenerationContext& context, int32_t cx,
               int32_t cy, float w)
{
    // A region without a place lets groups appear at any weight; otherwise the weight must be
    // below 0.5. Cells refused here do not spend the 1 in 128 draw.
    const PlaceKind k = context.regionPlace.kind;
    if (!(k == PlaceKind::None || w < 0.5f))
        return;
    if (zarn::rand() % 128 != 0)
        return;
    if (!(world.roadWeight(16 * cx + 8, 16 * cy + 8, k, w) < 0.25f))
        return;
    // Never near the region's hashed cell.
    GridPoint p = world.regionCellPoint(floorDivide(cx, 64), floorDivide(cy, 64));
    // Distances are in cells and compared squared: an offset of (4, 0) gives 16 and is refused,
    // (4, 1) gives 17 and passes. The 64-bit type keeps the squares from overflowing.
    const int64_t dx = int64_t{p.x} - cx, dy = int64_t{p.y} - cy;
    if (dx * dx + dy * dy > 16)
        zone.spawnWildCreatures(cx, cy, false);
}

struct Climate {
    float temperature, humidity, firelands;
};

// The place sampled at the same block shifts temperature and firelands through its kind and
// weight; humidity comes from the biome sample alone.
Climate climateAt(const World& world, int32_t x, int32_t y)
{
    BiomeSample S;
    PlaceSample P;
    world.sampleBiomes(x, y, S);
    world.samplePlace(x, y, P);
    return {S.temperature(P.kind, P.weight), S.humidity(), S.firelandsWeight(P.kind, P.weight)};
}

Item plantItem(uint8_t type, int32_t subtype)
{
    Item item;
    item.type = type;
    item.subtype = subtype;
    return item;
}

Block groundUnder(const Zone& zone, WorldPosition p)
{
    // The position is a copy, so lowering it by one block leaves the caller's spot as it was.
    p.z -= fixedOne;
    return zone.getBlockAt(p);
}

// Herbs on soft ground. False when the cell's remaining steps are to be
// skipped: grass herbs that found no grass under their spot.
bool groundPlants(const World& world, Zone& zone, int32_t cx, int32_t cy, CellKind c)
{
    if (zone.spawnPositionCount(cx, cy, 16) == 0)
        return true;
    uint8_t type = 11;
    int32_t subtype = 0; // 0: chosen by the ground of the first spot
    int32_t count;
    bool grassOnly = false;
    bool rareHerb = false;
    // Both draws are made before either is used. Half the cells get a single herb of subtype 36,
    // the rest zero to three of subtype 15, unless the position hash below overrides that.
    if (c >= 1 && c <= 4) {
        const int first = zarn::rand();
        const int second = zarn::rand();
        if (second & 1) {
            subtype = 36;
            count = 1;
        } else {
            subtype = 15;
            count = first & 3;
        }
        // This comes from the position hash and not from the stream, so the overrides change the
        // plant without shifting later draws.
        const uint32_t m = hashAt(cx, cy) % 10u;
        // One plant for every eight spots, plus one: 40 spots give 6, and a single spot still
        // gives 1.
        const int32_t n = zone.spawnPositionCount(cx, cy, 16) / 8 + 1;
        if (c == 1) {
            Climate at = climateAt(world, 16 * cx + 8, 16 * cy + 8);
            if (m == 1 && at.temperature > 0.6f) {
                subtype = 40;
                count = n;
            } else if (m == 0 && at.temperature > 0.3f && at.temperature < 0.75f &&
                       at.humidity > 0.2f) {
                type = 1;
                subtype = 14;
                count = n;
            }
        } else if (c == 4 && (m == 0 || m == 1)) {
            subtype = m == 0 ? 43 : 41;
            count = n;
        }
    } else {
        rareHerb = zarn::rand() % 5 == 0;
        // The result runs from -38 to 1, and only a remainder of 39 gives a herb, so about one
        // cell in 40 gets one. Zero and negative counts skip the loop and still return true.
        count = zarn::rand() % 40 - 38;
        grassOnly = true;
    }
    // The ground is read under the spot actually drawn for the first herb.
    for (int32_t i = 0; i < count; ++i) {
        const float angle = drawTurn();
        const WorldPosition spot = zone.takeSpawnPosition(cx, cy, 16);
        if (i == 0 && grassOnly) {
            const Block under = groundUnder(zone, spot);
            // A rare herb is 29 whatever the ground. Otherwise ground type 10 gives 24, which
            // needs no further test, while 22 and 29 must stand on surface blocks.
            subtype = rareHerb ? 29 : (under.type == 10 ? 24 : 22);
            if (subtype != 24 && under.type != BlockType::surface)
                return false;
        }
        zone.groundItems.push_back(makeGroundItem(plantItem(type, subtype), spot, angle, false));
    }
    return true;
}

// The climate is read at the spot itself and not at the cell's middle, so the spot has to be taken
// first. At 0.2 or warmer nothing is laid and no turn is drawn.
void riverBedFind(const World& world, Zone& zone, int32_t cx, int32_t cy)
{
    if (zarn::rand() % 10 != 0 || zone.spawnPositionCount(cx, cy, 18) == 0)
        return;
    const WorldPosition p = zone.takeSpawnPosition(cx, cy, 18);
    Climate at = climateAt(world, fixedCoordinateToBlock(p.x), fixedCoordinateToBlock(p.y));
    if (at.temperature < 0.2f)
        zone.groundItems.push_back(makeGroundItem(plantItem(11, 39), p, drawTurn(), false));
}

void slimeGroundFind(Zone& zone, int32_t cx, int32_t cy)
{
    // The chance is drawn before the spots are counted, so the stream moves on by one even in
    // cells without such ground.
    if (zarn::rand() % 30 != 0 || zone.spawnPositionCount(cx, cy, 5) == 0)
        return;
    const WorldPosition p = zone.takeSpawnPosition(cx, cy, 5);
    zone.groundItems.push_back(makeGroundItem(plantItem(11, 19), p, drawTurn(), false));
}

// Cell kinds without a crop return before any draw. The others lay 4 to 8 plants, limited by the
// spots available: a draw of 7 with 5 spots gives 5.
void crops(Zone& zone, int32_t cx, int32_t cy, CellKind c)
{
    int32_t subtype;
    switch (c) {
    case 27: subtype = 16; break;
    case 32: subtype = 17; break;
    case 33: subtype = 42; break;
    default: return;
    }
    const int32_t n = std::min(zone.spawnPositionCount(cx, cy, 21), zarn::rand() % 5 + 4);
    for (int32_t i = 0; i < n; ++i) {
        const WorldPosition spot = zone.takeSpawnPosition(cx, cy, 21);
        zone.groundItems.push_back(makeGroundItem(plantItem(11, subtype), spot, drawTurn(), false));
    }
}

void smallCreature(const World& world, Zone& zone, int32_t cx, int32_t cy)
{
    if (zarn::rand() % 64 != 0 || zone.spawnPositionCount(cx, cy, 16) == 0)
        return;
    auto c = std::make_unique<ZoneCreature>();
    c->kind = 7;
    c->position = zone.takeSpawnPosition(cx, cy, 16);
    Climate at = climateAt(world, fixedCoordinateToBlock(c->position.x),
                           fixedCoordinateToBlock(c->position.y));
    // The tests run from firelands to cold to dry, and the first match wins: a cold, dry spot gets
    // the cold races.
    if (at.firelands > 0.5f) {
        c->race = (zarn::rand() & 1) ? 130 : 126;
    } else if (at.temperature < 0.25f) {
        c->race = (zarn::rand() & 1) ? 122 : 121;
    } else if (at.humidity < 0.2f) {
        // The coin is drawn before the temperature is looked at, so this branch costs one draw
        // either way. Race 128 needs both the coin and a temperature above 0.8.
        c->race = (zarn::rand() & 1) && at.temperature > 0.8f ? 128 : 124;
    } else {
        constexpr int32_t kinds[3] = {120, 123, 125};
        c->race = kinds[zarn::rand() % 3];
        // Replaces the race just picked in one case out of ten; the first pick has already used
        // its draw.
        if (zarn::rand() % 10 == 0)
            c->race = 127;
    }
    setAppearanceForType(c->race, c->appearance, nullptr, false);
    // Ownership moves to the zone here, so race, appearance and position must be set before this
    // line.
    zone.addCreature(std::move(c));
}

// Ore deposits on slime ground, the rarer the longer the run of even draws;
// or a wild group there.
void slimeGroundDwellers(Zone& zone, int32_t cx, int32_t cy)
{
    if (zarn::rand() % 16 != 0 || zone.spawnPositionCount(cx, cy, 5) == 0)
        return;
    // A quarter of the cells that get this far receive a wild group in place of a deposit.
    if (zarn::rand() % 4 == 0) {
        zone.spawnWildCreatures(cx, cy, true);
        return;
    }
    auto c = std::make_unique<ZoneCreature>();
    c->kind = 7;
    c->race = 132;
    if (zarn::rand() % 4 == 0) {
        c->race = (zarn::rand() & 1) ? 133 : 131;
        // Each even draw moves on to the next race and the first odd one stops. Odd at once keeps
        // 133 or 131, even then odd gives 135, and four even draws reach 138, a chance of 1 in 16.
        for (int32_t rarer : {135, 136, 137, 138}) {
            if (zarn::rand() & 1)
                break;
            c->race = rarer;
        }
    }
    setAppearanceForType(c->race, c->appearance, nullptr, false);
    c->position = zone.takeSpawnPosition(cx, cy, 5);
    zone.addCreature(std::move(c));
}

} // namespace

void populateCell(World& world, Zone& zone, const ZoneGenerationContext& context, int32_t cx,
                  int32_t cy)
{
    const int32_t bx = 16 * cx + 8, by = 16 * cy + 8;
    // Seeds run from 0 to 32766, and the same cell gives the same seed on every run, which makes
    // its population repeatable.
    zarn::srand(hashAt(cx, cy) % 32767u);
    const CellKind c = world.cellKind(cx, cy);
    const float w = regionPlaceWeightAt(world, context, bx, by);
    const PlaceKind k = context.regionPlace.kind;

    // Named characters need cell kind 24 in region (0, 0), and a place that is neither village,
    // castle nor circle of power.
    if (w > 0.4f) {
        if (k == PlaceKind::Village)
            spawnVillageResidents(world, zone, context, cx, cy, c);
        else if (k != PlaceKind::Castle && k != PlaceKind::CircleOfPower && c != 88 &&
                 context.regionX == 0 && context.regionY == 0 && c == 24)
            spawnNamedCharacters(zone, cx, cy);
    }
    if (c == 98 || c == 99)
        campObjects(zone, cx, cy, c);
    shoreBoat(world, zone, cx, cy);
    wildGroup(world, zone, context, cx, cy, w);
    if (world.dungeonCellAt(cx, cy).kind != 0)
        zone.spawnDungeonCreatures(cx, cy);
    // Castle residents do not depend on the weight w. The context's land is dereferenced here, so
    // it must be set for a castle region.
    if (k == PlaceKind::Castle)
        zone.spawnCellResidents(cx, cy, *context.land, context.castleTargetContent,
                                context.castleTargetCell);
    // On false the remaining five steps are skipped and draw nothing.
    if (!groundPlants(world, zone, cx, cy, c))
        return;
    riverBedFind(world, zone, cx, cy);
    slimeGroundFind(zone, cx, cy);
    crops(zone, cx, cy, c);
    smallCreature(world, zone, cx, cy);
    slimeGroundDwellers(zone, cx, cy);
}

} // namespace zarn
