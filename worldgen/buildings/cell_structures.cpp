/*
 * Builds the large structures that are not ordinary buildings, such as pillared rings, a pump
 * platform, pipes and stepped gates, by dispatching on the cell kind in buildCellStructure. The
 * painting builders here each start a new painter at the cell's corner and work in local blocks,
 * which may lie far outside 0 to 15. Colours come from the same lookups as the building walls, and
 * heights mostly from the cell's base height. Some steps also add a creature or object to the zone
 * or store a count there.
 */
#include "worldgen/buildings/cell_structures.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "core/math/float_to_int.h"
#include "core/random/crt_random.h"
#include "core/random/position_hash.h"
#include "core/rules/equipment_generation.h"
#include "core/rules/race_appearance.h"
#include "lands/creature_kind_pools.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/cells/cell_kind_properties.h"
#include "worldgen/landforms/landform_fills.h"
#include "worldgen/painter/block_painter.h"
#include "worldgen/painter/painter_colours.h"
#include "worldgen/zone/zone_generation.h"

namespace zarn {

namespace {

using Colour = BlockPainter::Colour;
constexpr int64_t unit = fixedOne;
const Colour pipeSteel(140.0f, 150.0f, 180.0f);


BlockPainter cellPainter(Zone& zone, int32_t cx, int32_t cy)
{
    return BlockPainter(&zone, 16 * cx, 16 * cy, 0, 16, 16, 0, false);
}

struct CellColours {
    Colour W, T;
};

CellColours coloursOf(CellKind k, int32_t cx, int32_t cy, const ZoneGenerationContext& c)
{
    return {cellWallColour(k, cx, cy, c.realmSeed, c.realmFactionKind, c.placeBiome),
            cellTrimColour(k, cx, cy, c.realmSeed, c.realmFactionKind, c.placeBiome)};
}

// The pillared rings beside a place; the larger one stands on a ramp.
void buildSideStructure(const World& world, Zone& zone, int32_t cx, int32_t cy, CellKind k,
                        const ZoneGenerationContext& context)
{
    const int32_t b = world.cellBaseHeight(cx, cy, k);
    BlockPainter p = cellPainter(zone, cx, cy);
    const CellColours c = coloursOf(k, cx, cy, context);
    p.setTwoColours(c.T, 1, 0.0f, c.W, 1, 20.0f, true);
    int32_t r = seededRadius(context.realmSeed);
    int32_t t = 3;
    if (k == 70) {
        // The ramp must use r before it shrinks. From r = 20 it is given 14 and 21, then r drops
        // to 15 and the pillars stand 12 out.
        p.fillRingRamp(8, 8, b - 9, r - 6, r + 1, 22);
        r -= 5;
        t = 10;
    }
    if (hasVariantFloor(k, context.realmSeed))
        p.fillCylinderToGround(8, 8, b + t + 2, r, 1, 6, 2);
    else
        p.fillCylinderToGround(8, 8, b + t + 2, r, 1, 0, 0);
    // Set after the floor so that only the pillars are painted under the cap.
    if (hasVariantWalls(k, context.realmSeed))
        p.heightCap = t + 10;
    // The same hash picks the corner posts of many buildings in postStyle, so ring pillars and
    // those posts match; change both together.
    const uint32_t style = xorshift32(static_cast<uint32_t>(context.realmSeed) + 55981u) % 3u;
    const float reach = static_cast<float>(r - 3);
    for (int32_t i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / 8.0f;
        // Eight pillars, 45 degrees apart. The cast drops the fraction towards zero: with a reach
        // of 12, i = 3 gives 8 − 8.49, which becomes 0, not −1.
        const int32_t x = truncateToInt32(std::cos(a) * reach + 8.0f);
        const int32_t y = truncateToInt32(std::sin(a) * reach + 8.0f);
        if (style == 0)
            p.plainPillar(x, y, b + t + 1, 2, 15, true);
        else if (style == 1)
            p.squarePillar(x, y, b + t + 1, 2, 15, true);
        else
            p.roundPillar(x, y, b + t + 1, 2, 15, true);
    }
}

// A platform of radius 32 on a striped shaft and four legs, cut by channels.
void buildManaPump(const World& world, Zone& zone, int32_t cx, int32_t cy,
                   const ZoneGenerationContext& context)
{
    const int32_t b = world.cellBaseHeight(cx, cy, 66), g = b + 1;
    BlockPainter p = cellPainter(zone, cx, cy);
    const Colour W = coloursOf(66, cx, cy, context).W;
    p.setColour(scaledColour(W, 0.9f), 0);
    p.fillCylinder(8, 8, g + 8, 32, 1, 0, 0);
    p.setColour(W, 0);
    p.fillCylinder(8, 8, g + 9, 32, 1, 0, 0);
    p.setColour(pipeSteel, 0);
    p.fillCylinder(8, 8, g + 10, 32, 1, 0, 0);
    p.fillCylinder(8, 8, g + 11, 33, 1, 0, 0);
    // Clearing radius 31 out of the two steel layers leaves a rim, and the 12-wide cross then
    // opens it on four sides. Both cuts come before the shaft is painted, as they would go
    // straight through it.
    p.clearLitCylinder(8, 8, g + 10, 31, 2, 0);
    p.clearBox(2, -25, g + 10, 12, 66, 2, 0);
    p.clearBox(-25, 2, g + 10, 66, 12, 2, 0);
    // The counter is compared as a float with 11.2: twelve channels a side.
    for (int32_t j = 0; static_cast<float>(j) < 11.2f; ++j) {
        // The cuts start at 5 and 10 and move outwards by 2, so the last pair lies at −17 and 32.
        p.clearBox(5 - 2 * j, -24, g + 10, 1, 66, 1, 0);
        p.clearBox(10 + 2 * j, -24, g + 10, 1, 66, 1, 0);
        p.clearBox(-24, 5 - 2 * j, g + 10, 66, 1, 1, 0);
        p.clearBox(-24, 10 + 2 * j, g + 10, 66, 1, 1, 0);
    }
    // Thirty one-block discs from b − 9 to b + 20, every second one 20 brighter, make the stripes.
    for (int32_t j = 0; j <= 29; ++j) {
        const float shade = static_cast<float>(20 * (j & 1));
        p.setColour(Colour(pipeSteel.x + shade, pipeSteel.y + shade, pipeSteel.z + shade), 0);
        p.fillCylinder(8, 8, b + j - 9, 8, 1, 0, 0);
    }
    for (int32_t q = 0; q < 4; ++q) {
        BlockPainter leg = BlockPainter::fromBuilder(p, 0, 0, 0, 16, 16, q, false);
        const auto foot = leg.toWorldXY(8, -25);
        const int32_t t = truncateToInt32(world.terrainHeight(foot.x, foot.y, 0) - 2.0f);
        // The foot starts two blocks under the terrain, and e makes up the difference so that t +
        // e is g + 10 on any ground. With g 31 and terrain 22.5, t is 20 and e is 21.
        const int32_t e = g - t + 10;
        leg.fillStripedRow(12, -25, t, 2, e);
        leg.fillStripedRow(4, -25, t, 2, e);
    }
}

void buildManaPipe(const World& world, Zone& zone, int32_t cx, int32_t cy,
                   const ZoneGenerationContext& context)
{
    BlockPainter p = cellPainter(zone, cx, cy);
    const int32_t b0 = world.cellBaseHeight(cx, cy, 0);
    const Colour W = coloursOf(67, cx, cy, context).W;
    const bool alongX = manaPipeRunsAlongX(world.cellKind(cx - 1, cy), world.cellKind(cx + 1, cy));
    p.setColour(pipeSteel, 0);
    if (!alongX) {
        // Taking the higher of the two bases gives two pipe cells that meet the same level at
        // their edge. With b0 10 and 13 to the south, the collar fills 13 to 18 and its cap sits
        // on 19.
        const int32_t z1 = std::max(b0, world.cellBaseHeight(cx, cy - 1, 0));
        p.fillBoxToGround(5, 0, z1, 6, 1, 6, 0, 0);
        p.fillBox(6, 0, z1 + 6, 4, 1, 1);
        const int32_t z2 = std::max(b0, world.cellBaseHeight(cx, cy + 1, 0));
        p.fillBoxToGround(5, 15, z2, 6, 1, 6, 0, 0);
        p.fillBox(6, 15, z2 + 6, 4, 1, 1);
        p.setColour(W, 0);
        p.fillTubeY(7, 0, b0 + 3, b0 + 3, 16, 2);
    } else {
        const int32_t z1 = std::max(b0, world.cellBaseHeight(cx - 1, cy, 0));
        p.fillBoxToGround(0, 5, z1, 1, 6, 6, 0, 0);
        p.fillBox(0, 6, z1 + 6, 1, 4, 1);
        const int32_t z2 = std::max(b0, world.cellBaseHeight(cx + 1, cy, 0));
        p.fillBoxToGround(15, 5, z2, 1, 6, 6, 0, 0);
        p.fillBox(15, 6, z2 + 6, 1, 4, 1);
        p.setColour(W, 0);
        p.fillTubeX(0, 7, b0 + 3, b0 + 3, 16, 2);
    }
}

void addGateKeeper(Zone& zone, int32_t cx, int32_t cy, int32_t b)
{
    auto keeper = std::make_unique<ZoneCreature>();
    keeper->kind = 3;
    keeper->race = pickCreatureVariant(260);
    keeper->creatureClass = 161;
    keeper->faction = 3;
    keeper->yaw = 270.0f;
    // Race comes first, since appearance is set from it, and generateEquipment is then given both.
    setAppearanceForType(keeper->race, keeper->appearance, nullptr, false);
    // These only complete the argument list; nothing here reads them afterwards.
    std::vector<int32_t> actions, summons;
    int32_t summonMode = 0;
    generateEquipment(static_cast<uint8_t>(keeper->kind), keeper->race, keeper->level, keeper->appearance.flags,
                      static_cast<uint8_t>(keeper->faction),
                      {keeper->creatureClass, keeper->specialisation, keeper->equipment, actions, summonMode,
                       summons, keeper->inventory});
    // The gate's four steps fill b to b + 3, so b + 4 stands on the top one.
    keeper->position = WorldPosition{int64_t{16 * cx + 8} * unit, int64_t{16 * cy + 8} * unit,
                                     int64_t{b + 4} * unit};
    keeper->behaviourFlags = 4;
    zone.addCreature(std::move(keeper));
}

void buildArenaGate(const World& world, Zone& zone, int32_t cx, int32_t cy,
                    const ZoneGenerationContext& context)
{
    BlockPainter p = cellPainter(zone, cx, cy);
    p.setColour(coloursOf(97, cx, cy, context).W, 0);
    const int32_t b = world.cellBaseHeight(cx, cy, 97);
    for (int32_t j = 0; j <= 3; ++j) {
        // Widths are 16, 14, 12 and 10, each layer one block further in and one higher.
        const int32_t n = 16 - 2 * j;
        p.fillBoxToGround(j, j, b + j, n, n, 1, 0, 0);
    }
    addGateKeeper(zone, cx, cy, b);
}

void countGateActivators(Zone& zone, int32_t cx, int32_t cy, const ZoneGenerationContext& context)
{
    const uint32_t key = static_cast<uint32_t>(context.regionX) + 57u * static_cast<uint32_t>(context.regionY);
    // An odd first hash gives 1; otherwise the count is 3 to 6, never 2. The key is the region's,
    // so cells of one region get the same count.
    zone.requiredActivators[{cx, cy}] = (hashValue(key + 1163573u) & 1u) != 0
        ? 1
        : static_cast<int32_t>(hashValue(key + 247674u) & 3u) + 3;
}

} // namespace

// A pipe with no pipe to the west or east runs along y, even if it has none there either.
bool manaPipeRunsAlongX(CellKind west, CellKind east) { return west == 67 || east == 67; }

void placeEagleSeat(const World& world, Zone& zone, int32_t cx, int32_t cy)
{
    ZoneObject seat;
    seat.kind = 117;
    const int64_t y = int64_t{16 * cy + 4 + (zarn::rand() & 7)} * unit + unit / 2;
    const int64_t x = int64_t{16 * cx + 4 + (zarn::rand() & 7)} * unit + unit / 2;
    const float ground = world.terrainHeight(static_cast<int32_t>(x / unit), static_cast<int32_t>(y / unit), 0);
    seat.position = WorldPosition{x, y, fixedFromFloat(ground + 1.0f)};
    seat.orientation = static_cast<uint8_t>(zarn::rand() & 3);
    zone.placeObjectOnGround(seat, false);
    zone.addObject(seat);
}

void buildCellStructure(const World& world, Zone& zone, int32_t cx, int32_t cy, CellKind k,
                        const ZoneGenerationContext& context)
{
    switch (k) {
    case 60:
        fillPlateau(zone, 16 * cx + 8, 16 * cy + 8, world.cellBaseHeight(cx, cy, 60) - 4, 32, 32);
        break;
    case 69:
    case 70:
        buildSideStructure(world, zone, cx, cy, k, context);
        break;
    case 52:
        buildTower(world, zone, cx, cy, context);
        break;
    case 66:
        buildManaPump(world, zone, cx, cy, context);
        break;
    case 67:
        buildManaPipe(world, zone, cx, cy, context);
        break;
    case 68: {
        BlockPainter p = cellPainter(zone, cx, cy);
        p.setColour(coloursOf(68, cx, cy, context).W, 0);
        p.fillBoxToGround(0, 0, world.cellBaseHeight(cx, cy, 68), 16, 16, 10, 0, 0);
        break;
    }
    case 97:
        buildArenaGate(world, zone, cx, cy, context);
        break;
    case 46:
        // Outside a castle region this kind leaves the zone unchanged here.
        if (context.regionPlace.kind == PlaceKind::Castle)
            countGateActivators(zone, cx, cy, context);
        break;
    default:
        break;
    }
}

} // namespace zarn
