/*
 * Grows what one cell holds into the zone being generated. growCellPlant picks an anchor point and
 * sizes, gives up if the footprint misses the zone, reseeds the shared generator from the cell and
 * then branches on the cell kind. Trees, stumps and logs go through a PlantBuilder, mounds and
 * spires through the landform fills, planters and pit fittings through a BlockPainter. A plant may
 * cross zone borders and is then grown again for the neighbouring zone, so the pieces meet only if
 * the order and number of draws that shape it stay the same in both.
 */
#include "worldgen/plants/cell_plants.h"

#include <algorithm>
#include <cmath>

#include "core/math/float_to_int.h"
#include "core/random/crt_random.h"
#include "core/random/position_hash.h"
#include "core/random/simplex_noise.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/cells/cell_kind_properties.h"
#include "worldgen/decoration/generation_predicates.h"
#include "worldgen/landforms/landform_fills.h"
#include "worldgen/painter/block_painter.h"
#include "worldgen/plants/plant_builder.h"
#include "worldgen/zone/zone_generation.h"

// What the cell plan put into a cell besides buildings: trees, logs and
// stumps, boulders, mounds, cave mounds and spires, island foundations under
// monuments in water, treasure on marked logs and the hidden pit.
namespace zarn {

namespace {

constexpr int64_t unit = fixedOne;

// Kinds anchored at the middle of their 16-block cell instead of at World::cellPoint. Apart from
// 55 they are the kinds with fixed or enlarged sizes in plantRadii.
bool usesCellCentre(CellKind k)
{
    return k == 8 || k == 11 || k == 12 || k == 13 || k == 14 || k == 55;
}

// The ridge weight at a point from its own samples, as the height chain
// forms it.
float ridgeAtPoint(const World& world, int32_t x, int32_t y, const BiomeSample& S,
                   const PlaceSample& P)
{
    // The order follows the dependencies: road and land weights feed the rivers and lava, and
    // these feed the ridge weight at the end.
    const float road = world.roadWeight(x, y, P.kind, P.weight);
    const float mountains = S.mountainsWeight();
    const float firelands = S.firelandsWeight(P.kind, P.weight);
    const float darkLands = S.darkLandsWeight(P.kind, P.weight);
    const float darkRiver = world.darkRiverWeight(x, y, road, darkLands, mountains, P);
    const float lava = world.lavaWeight(x, y, road, firelands, mountains, P);
    const float wetlands = S.wetlandsWeight();
    const float river = world.riverWeight(x, y, road, firelands, darkLands, wetlands, P);
    const float elevation = S.elevation(P.kind, P.weight);
    return world.ridgeWeight(x, y, elevation, mountains, river, lava, darkRiver, road, P);
}

// A ring of stone round the tree of a square, with four benches facing it.
void buildPlanter(const World& world, Zone& zone, int32_t px, int32_t py, int32_t z, float h)
{
    BlockPainter painter(&zone);
    painter.setColour(quoral::Vector3f(240.0f, 240.0f, 240.0f), 1);
    painter.fillCylinderToGround(px, py, z, 6, 3, 0, 0);
    painter.fillCylinder(px, py, z, 5, 3, 2, 0);
    BiomeSample S;
    world.sampleBiomes(px, py, S);
    // The land is judged without any place's influence; a dark lands weight above 0.5 selects the
    // other bench kind.
    const uint32_t kind = S.darkLandsWeight(PlaceKind::None, 0.0f) > 0.5f ? 31 : 30;
    const int64_t height = fixedFromFloat(std::max(h, 0.0f) + 3.0f);
    const struct {
        int32_t dx, dy;
        uint8_t orientation;
    } seats[4] = {{0, -6, 0}, {8, 0, 1}, {0, 8, 2}, {-6, 0, 3}};
    for (const auto& s : seats) {
        ZoneObject bench;
        bench.kind = kind;
        bench.position = WorldPosition{int64_t{px + s.dx} * unit, int64_t{py + s.dy} * unit, height};
        bench.orientation = s.orientation;
        // Each seat is tried by itself, so one that cannot be placed is left out without affecting
        // the rest.
        if (zone.placeObjectOnGround(bench, true))
            zone.addObject(bench);
    }
}

Item treasureItem(const World& world, int32_t x, int32_t y, bool rareOnly)
{
    Item item;
    item.type = 30;
    item.subtype = zarn::rand() % 3;
    item.modifier = zarn::rand();
    // Both cases take exactly one draw, so later draws do not shift. The rare case gives 3 or 4,
    // the other 2 to 4.
    item.rarity = static_cast<uint8_t>(rareOnly ? (zarn::rand() & 1) + 3 : zarn::rand() % 3 + 2);
    // Inside the core of a place this is the biome cell of the place's centre, not that of the
    // block.
    const GridPoint land = world.biomeCellAt(x, y);
    item.cellX = land.x;
    item.cellY = land.y;
    return item;
}

// Adds the item without asking which zone owns the cell. The caller must make sure of that, or
// neighbouring zones would each bury a copy.
void buryTreasure(const World& world, Zone& zone, int32_t px, int32_t py, float h)
{
    GroundItem treasure;
    treasure.item = treasureItem(world, px, py, false);
    treasure.position = WorldPosition{int64_t{px} * unit + unit / 2, int64_t{py} * unit + unit / 2,
                                      fixedFromFloat(std::max(h, 0.0f) + 1.0f)};
    treasure.groundFlag |= 2;
    zone.groundItems.push_back(treasure);
}

// A pit sixteen blocks deep under a two-block crust, with a chest at the
// bottom between four pillars.
void digMarkedPit(const World& world, Zone& zone, int32_t cx, int32_t cy,
                  const ZoneGenerationContext& context)
{
    const int32_t centreX = 16 * cx + 8, centreY = 16 * cy + 8;
    // The floor comes from the world's height function rather than from the zone's columns, so
    // zones sharing the pit agree on its depth.
    const int32_t F = truncateToInt32(world.terrainHeight(centreX, centreY, World::rockStrata) - 16.0f);
    for (int32_t x = 16 * cx - 8; x <= 16 * cx + 24; ++x)
        for (int32_t y = 16 * cy - 8; y <= 16 * cy + 24; ++y) {
            const Field* column = zone.columnAt(x, y);
            if (!column)
                continue;
            const float dx = static_cast<float>(x - cx * 16 - 8), dy = static_cast<float>(y - cy * 16 - 8);
            const float q = (dx * dx + dy * dy) / 256.0f;
            if (q > 1.0f)
                continue;
            // The floor is flat while q is at most 0.5, about 11 blocks out, and then climbs to
            // the surface at 16. With F = 4 and g = 20, q = 0.75 gives t = 0.5 and s = 0.75, so b
            // = 3 + 5 = 8.
            const float t = std::max(0.0f, 2.0f * (q - 0.5f));
            const float s = 1.0f - t * t;
            const float g = world.terrainHeight(x, y, World::rockStrata);
            const int32_t b = floorToInt32(static_cast<float>(F) * s + (1.0f - s) * g);
            const int32_t T = floorToInt32(g);
            zone.setBlock(x, y, b - 1, packBlock(world.subsurfaceBlockAt(x, y, b)));
            // Clears from the floor to one block above the surface. T - 1 is spared because it
            // belongs to the crust in both cases below.
            for (int32_t z = b; z <= T + 1; ++z)
                if (z != T - 1)
                    zone.setBlock(x, y, z, Block());
            // The crust fills T - 1 and T - 2 up to a dryness of 0.5, otherwise T and T - 1. It
            // must be written after the clearing, which would otherwise open it again.
            const int32_t c0 = column->dryness <= 0.5f ? T - 1 : T;
            BlockSample crust = world.subsurfaceBlockAt(x, y, c0);
            // The noise darkens the crust to between 0.7 and 1 times its colour, so the cover is
            // not a flat patch.
            const float shade = 0.3f * std::fabs(simplexNoise2D(0.25 * x, 0.25 * y)) + 0.7f;
            crust.red *= shade;
            crust.green *= shade;
            crust.blue *= shade;
            crust.flags |= BlockFlag::wallMark;
            const Block packed = packBlock(crust);
            zone.setBlock(x, y, c0, packed);
            zone.setBlock(x, y, c0 - 1, packed);
        }
    // The painter starts at the cell's corner, so x and y below are local to the cell: pillars at
    // 0 and 15 stand in its corners, while heights stay in world terms.
    BlockPainter painter(&zone, 16 * cx, 16 * cy, 0, 16, 16, 0, false);
    const quoral::Vector3f W = cellWallColour(62, cx, cy, context.realmSeed, context.realmFactionKind,
                                              context.placeBiome);
    painter.setTwoColours(W, 1, 0.0f, W, 1, 20.0f, true);
    // A base two blocks high from F; the chest is therefore set at F + 2, on top of it.
    painter.fillBox(4, 4, F, 8, 8, 2);
    const int32_t corners[4][2] = {{0, 0}, {15, 0}, {15, 15}, {0, 15}};
    for (const auto& c : corners)
        painter.squarePillar(c[0], c[1], F, 1, 10, true);

    ZoneObject chest;
    chest.kind = 22;
    chest.position = WorldPosition{int64_t{centreX} * unit, int64_t{centreY} * unit, int64_t{F + 2} * unit};
    chest.orientation = static_cast<uint8_t>(zarn::rand() & 3);
    zone.placeObjectOnGround(chest, true);
    // The item is drawn before addObject is tried, so the draws do not depend on whether the chest
    // goes in.
    const Item treasure = treasureItem(world, centreX, centreY, true);
    if (zone.addObject(chest))
        zone.objectItems[static_cast<int32_t>(zone.objects.size()) - 1] = treasure;
}

// The plant's size and reach: the cell's building and place radii, or
// fixed ones for the large kinds.
std::pair<int32_t, int32_t> plantRadii(int32_t cx, int32_t cy, CellKind k)
{
    // The first value, d, also sets the margin of the zone test in growCellPlant; the second, e,
    // is the height that mounds rise above the ground.
    if (k == 8)
        return {50, 3 * World::placeAreaRadius(cx, cy)};
    if (k == 12 || k == 14)
        return {64, 80};
    if (k == 11 || k == 13)
        return {64, 40};
    return {World::buildingRadius(cx, cy), World::placeAreaRadius(cx, cy)};
}

// The ridge of the land at the plant's point: above 0.5 a mound is of rock.
float ridgeAt(const World& world, int32_t px, int32_t py)
{
    // Samples everything afresh, so it is called just for the kinds that must choose between rock
    // and soil.
    BiomeSample S;
    PlaceSample P;
    world.sampleBiomes(px, py, S);
    world.samplePlace(px, py, P);
    return ridgeAtPoint(world, px, py, S, P);
}

// A fallen log along x or y; thick ones are hollow, thin ones a third of the time.
void layLog(PlantBuilder& plant, int32_t px, int32_t py, int32_t z, int32_t d, bool thick)
{
    const bool alongX = (zarn::rand() & 1) != 0;
    bool hollow = true;
    float radius = 0;
    if (thick) {
        const int n = zarn::rand();
        radius = static_cast<float>((n & 3) + 3);
    } else {
        // Separate statements fix which draw decides hollowness and which the radius. Thin logs
        // get a radius of 2 to 5, thick ones 3 to 6.
        const int a = zarn::rand();
        const int b = zarn::rand();
        radius = static_cast<float>((b & 3) + 2);
        hollow = a % 3 == 0;
    }
    if (alongX)
        plant.logAlongX(px, py, z, radius, d, hollow);
    else
        plant.logAlongY(px, py, z, radius, d, hollow);
}

} // namespace

void growCellPlant(const World& world, Zone& zone, int32_t cx, int32_t cy, CellKind k,
                   const ZoneGenerationContext& context)
{
    if (k == 0)
        return;
    const GridPoint point = usesCellCentre(k) ? GridPoint{16 * cx + 8, 16 * cy + 8} : World::cellPoint(cx, cy);
    const int32_t px = point.x, py = point.y;
    const auto [d, e] = plantRadii(cx, cy, k);
    // A quarter is added to the size as margin: d = 64 tests 80 blocks around the point. The test
    // stands before the terrain height, so distant cells cost little.
    const int32_t r = truncateToInt32(1.25f * static_cast<float>(d));
    if (squareMissesZone(px, py, r, zone.zoneX, zone.zoneY))
        return;
    const float h = world.terrainHeight(px, py, World::rockStrata);
    // Plants start no lower than height 0, while h keeps its sign for the kinds below that ask
    // whether the land lies under water.
    const float ground = std::max(h, 0.0f);
    const int32_t z = truncateToInt32(ground + 1.0f);
    // The seed depends on the cell alone, not on the zone, so a plant crossing a border takes the
    // same draws on both sides.
    zarn::srand(hashAt(cx, cy) % 10000000u);

    // A zone is 4 × 4 cells, so this holds in exactly one zone for a given cell.
    const bool ownCell = cx >= 4 * zone.zoneX && cx < 4 * zone.zoneX + 4 && cy >= 4 * zone.zoneY
        && cy < 4 * zone.zoneY + 4;
    // Captured by value: clang 14 cannot capture a structured binding.
    auto moundTop = [&, e = e] { return truncateToInt32(static_cast<float>(e) + ground + 1.0f); };
    PlantBuilder plant(&zone);
    switch (k) {
    case 1:
    case 8:
        plant.leafTree(px, py, z, d, e);
        break;
    case 2:
        plant.conifer(px, py, z, d, e);
        break;
    case 3:
        plant.branchingTree(px, py, z, d, e);
        break;
    case 4:
        plant.jungleTree(px, py, z, d, e);
        break;
    case 5:
        plant.palmTree(px, py, z, d, e);
        break;
    case 6:
    case 7: {
        // Three blocks above z, so that the smaller tree stands up in the planter, whose base
        // stays at z.
        const int32_t raised = truncateToInt32(ground + 4.0f);
        const int32_t size = truncateToInt32(0.8f * static_cast<float>(d));
        if (k == 6)
            plant.leafTree(px, py, raised, size, e);
        else
            plant.palmTree(px, py, raised, size, e);
        buildPlanter(world, zone, px, py, z, h);
        break;
    }
    case 9:
        raiseBoulder(zone, px, py, z, d, d, e, 0);
        break;
    case 10:
        if (ridgeAt(world, px, py) > 0.5f)
            raiseRockMound(zone, px, py, moundTop(), 2 * d, 2 * d);
        else
            raiseSoilMound(zone, px, py, moundTop(), 2 * d, 2 * d);
        break;
    case 11:
    case 12:
    case 13:
    case 14:
        // Here d is already the fixed 64 from plantRadii, so it is not doubled as for kind 10.
        raiseRockMound(zone, px, py, moundTop(), d, d);
        break;
    case 15: {
        // Drawn ahead of the choice so that rock and soil use the same draw.
        const int w = zarn::rand();
        if (ridgeAt(world, px, py) > 0.5f)
            raiseRockCaveMound(zone, px, py, moundTop(), 2 * d, 2 * d, (w & 1) != 0);
        else
            raiseSoilCaveMound(zone, px, py, moundTop(), 2 * d, 2 * d, (w & 1) != 0);
        break;
    }
    case 19:
        plant.treeStump(px, py, z, d, e);
        break;
    case 20:
        layLog(plant, px, py, z, d, false);
        break;
    case 21:
        layLog(plant, px, py, z, d, true);
        // The log is laid in whichever zones it reaches, but its treasure goes into the cell's own
        // zone alone.
        if (ownCell)
            buryTreasure(world, zone, px, py, h);
        break;
    case 37:
    case 51:
    case 53:
    case 69:
    case 70:
        // The top is fixed at -8 instead of following moundTop, so the foundation stays submerged;
        // on dry land these kinds add nothing.
        if (h < 0.0f)
            raiseRockMound(zone, px, py, -8, 2 * d, 2 * d);
        break;
    case 54:
    case 55:
        if (h < 0.0f)
            raiseRockMound(zone, px, py, -8, 2 * d, 2 * d);
        // Raised on land and in water alike. Over water z is 1, since the ground was clamped to 0.
        raiseRockSpire(zone, px, py, z, 8, 8, 25, 8);
        break;
    case 62:
        digMarkedPit(world, zone, cx, cy, context);
        break;
    default:
        break;
    }
}

} // namespace zarn
