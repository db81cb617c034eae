/*
 * Writes the ground blocks of a zone from its landscape values. generateTerrainColumns works in
 * two passes: the first samples every column into the zone's fields and a shared ZoneLandscape,
 * the second writes blocks column by column. For each column writeColumn lays either a river bed
 * or land, then the pit fill, and carves last, because carving reads back and overwrites what the
 * earlier steps wrote. writeTerrainColumn runs the same block step for one column without a
 * ZoneLandscape, so its queries go to World instead.
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "core/math/float_to_int.h"
#include "core/math/floor_divide.h"
#include "core/random/crt_random.h"
#include "core/random/simplex_noise.h"
#include "platform/clock/processor_yield.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/landscape/column_heights.h"
#include "worldgen/landscape/noise_memo.h"
#include "worldgen/places/place_stone.h"
#include "worldgen/zone/zone_generation.h"
#include "worldgen/zone/zone_landscape.h"

// The first pass of zone generation: every column's ground. It keeps the
// landscape values of each column for the later passes and writes only the
// few blocks that make the visible terrain; everything below them is left
// implicit (solid below a column's base, water up to height 0).
namespace zarn {

namespace {

BlockSample sampleOf(const quoral::Vector3f& colour, uint8_t type, uint8_t flags)
{
    BlockSample s;
    s.red = colour.x;
    s.green = colour.y;
    s.blue = colour.z;
    s.light = 0;
    s.type = type;
    s.flags = flags;
    return s;
}

Block iceBlock(const World& world)
{
    return packBlock(sampleOf(world.iceColour(), 10, BlockFlag::notGround));
}

float smoothStep(float t)
{
    return 3.0f * (t * t) - 2.0f * (t * t * t);
}

float clampUnit(float t)
{
    return std::min(1.0f, std::max(0.0f, t));
}

// Everything the column pass knows of one column.
struct Column {
    int32_t x, y;
    float elevation;
    // Points into the zone itself; its landscape values must be stored before any of the write
    // functions run.
    Field* field;
    int32_t b; // ⌊height⌋
    ZoneLandscape* landscape; // the zone's columns as the plain queries see them, if known
    // Set by writeLand when it lays ice, and read by repaintRunFloor, which lays the ice again on
    // lowered ground.
    bool iced = false;
};

// The four neighbours' heights (west, east, south, north).
struct NeighbourHeights {
    float west, east, south, north;
};

NeighbourHeights neighbourHeights(const World& world, const Column& c)
{
    // Null when the call comes through writeTerrainColumn. For a column on the zone's edge, one or
    // two of the neighbours lie outside the zone in either branch.
    if (c.landscape == nullptr)
        return {world.terrainHeight(c.x - 1, c.y, 0), world.terrainHeight(c.x + 1, c.y, 0),
                world.terrainHeight(c.x, c.y - 1, 0), world.terrainHeight(c.x, c.y + 1, 0)};
    ZoneLandscape& l = *c.landscape;
    return {l.height(c.x - 1, c.y), l.height(c.x + 1, c.y), l.height(c.x, c.y - 1),
            l.height(c.x, c.y + 1)};
}

BlockSample surfaceBlockAt(const World& world, const Column& c, int32_t z)
{
    return c.landscape ? c.landscape->surfaceBlockAt(c.x, c.y, z) : world.surfaceBlockAt(c.x, c.y, z);
}

BlockSample subsurfaceBlockAt(const World& world, const Column& c, int32_t z)
{
    return c.landscape ? c.landscape->subsurfaceBlockAt(c.x, c.y, z)
                       : world.subsurfaceBlockAt(c.x, c.y, z);
}

void writeRiverBed(const World& world, Zone& zone, const Column& c, const PlaceSample& place)
{
    zone.setBlock(c.x, c.y, c.b - 1, packBlock(sampleOf(world.soilColourAt(c.x, c.y, c.b - 1), 3, 0)));
    int32_t level = floorToInt32(world.levelToPlace(c.elevation, place));
    Block water = packBlock(sampleOf({255.0f, 255.0f, 255.0f}, BlockType::water, 0));
    // Water starts in the block above the bed and ends two below the level: with b = -3 and level
    // = 1 it fills -3, -2 and -1. When level - 2 is below b, no water is written.
    for (int32_t z = c.b; z <= level - 2; ++z)
        zone.setBlock(c.x, c.y, z, water);
}

void writeLand(const World& world, Zone& zone, Column& c, const PlaceSample& place,
               const ZoneGenerationContext& context)
{
    const Field& f = *c.field;
    NeighbourHeights n = neighbourHeights(world, c);
    float hW = n.west, hE = n.east, hS = n.south, hN = n.north;
    BlockSample surface = world.terrainBlock(c.x, c.y, c.b, f.height, hW, hE, hS, hN, f.ridge,
                                             f.temperature, f.humidity, f.dryness, 0.0f, f.road,
                                             f.firelands, f.darkLands, f.enchanted, f.lava,
                                             f.darkRiver);
    zone.setBlock(c.x, c.y, c.b, packBlock(surface));
    if (f.dryness <= 0.5f && f.road <= 0.5f && f.height > 0.0f
        && world.isIce(c.x, c.y, f.temperature, hW, hE, hS, hN) != 0.0f) {
        // The height is positive here, so truncation equals floor and the ice lies directly on the
        // surface block: height 12.7 gives b = 12 and ice at 13.
        zone.setBlock(c.x, c.y, truncateToInt32(f.height) + 1, iceBlock(world));
        c.iced = true;
    }
    if (world.isTempleOrArenaPlace(place.kind)) {
        int32_t z0 = world.placeFloorHeight(c.x, c.y, place, context.dungeonAnchor, f.height,
                                            context.placeFloorLevel);
        int32_t z1 = world.placeTerraceHeight(c.x, c.y, place, context.dungeonAnchor, f.height,
                                              context.placeFloorLevel);
        // The range is half open, so z0 = 4 and z1 = 7 write 4, 5 and 6. The stone is worked out
        // only when there is a block to write, and it replaces any surface or ice block inside the
        // range.
        if (z0 < z1) {
            const PlaceStone stone = placeStoneOfColumn(world, c.x, c.y, place);
            for (int32_t z = z0; z < z1; ++z)
                zone.setBlock(c.x, c.y, z,
                              packBlock(sampleOf(placeStoneAt(stone, c.x, c.y, z), 6, 0)));
        }
    }
}

void writePitBridge(const World& world, Zone& zone, const Column& c, const PlaceSample& place)
{
    const Field& f = *c.field;
    float bottom = 0.0f, top = 0.0f;
    if (!world.pitFloorHeight(c.x, c.y, place, f.road, bottom, top))
        return;
    // Both ends are included, unlike the stone range in writeLand: bottom 2.3 and top 4.9 write 2,
    // 3 and 4.
    for (int32_t z = floorToInt32(bottom); z <= floorToInt32(top); ++z)
        zone.setBlock(c.x, c.y, z,
                      packBlock(world.subsurfaceBlock(c.x, c.y, z, f.ridge, f.temperature, f.humidity,
                                                      f.firelands, f.darkLands, f.enchanted)));
}

quoral::Vector3f lerpColour(const quoral::Vector3f& a, const quoral::Vector3f& b, float t)
{
    return {a.x * (1.0f - t) + b.x * t, a.y * (1.0f - t) + b.y * t, a.z * (1.0f - t) + b.z * t};
}

quoral::Vector3f colourOf(const BlockSample& s)
{
    return {s.red, s.green, s.blue};
}

// The floor under a run of removed ridge blocks, blended from the rock below
// toward the column's top block and, near the uncut height, its surface.
void repaintRunFloor(const World& world, Zone& zone, const Column& c, int32_t z, float C,
                     const Block& top)
{
    // z is the lowest removed block of the run, so the block being repainted is z - 1, the last
    // one kept.
    const Field& f = *c.field;
    BlockSample s = subsurfaceBlockAt(world, c, z - 1);
    // Weight of the top block: 1 when z is at or above the column's height, 0.4 at two blocks
    // below it, and 0 from about 3.3 blocks down. The type switches from 18 to the top block's
    // where the weight passes 0.5.
    float a = clampUnit(1.0f - (f.height - static_cast<float>(z)) * 0.3f);
    quoral::Vector3f topColour{2.0f * top.red, 2.0f * top.green, 2.0f * top.blue};
    quoral::Vector3f colour = lerpColour(colourOf(s), topColour, a);
    uint8_t type = a > 0.5f ? top.type : 18;
    // Dry and shore columns blend back toward the rock sample itself, so no surface colour or type
    // shows there.
    BlockSample m = (f.dryness > 0.5f || world.isShoreHeight(c.x, c.y, static_cast<float>(z)))
        ? s
        : surfaceBlockAt(world, c, z - 1);
    // Falls with the distance above C: 0.7 at one block, 0.4 at two. The lowest z the caller
    // passes is at most one block above C, so a run starting there takes its floor type from m.
    float w = clampUnit(1.0f - (static_cast<float>(z) - C) * 0.3f);
    colour = lerpColour(colour, colourOf(m), w);
    if (w > 0.5f)
        type = m.type;
    zone.setBlock(c.x, c.y, z - 1, packBlock(sampleOf(colour, type, 0)));
    // The caller has already emptied block z, so the ice has to be laid after that or it would be
    // wiped out. Floors of type 18 get none.
    if (c.iced && type != 18)
        zone.setBlock(c.x, c.y, z, iceBlock(world));
}

// A hanging shaft of light under a ceiling deep below the ground.
void maybeHangLight(Zone& zone, const Column& c, int32_t z, int32_t runFloor)
{
    // Passes one column in five along x, shifted with y. The floored modulo keeps the pattern
    // unbroken across negative coordinates: x = -3, y = 1 gives 0 just as x = 2, y = 1 does.
    if (floorModulo(c.x + 3 * c.y, 5) != 0)
        return;
    // Drawn before the depth test, so a ceiling in a passing column uses up one number whatever
    // its depth. Testing the depth first would shift every later draw from the generator.
    int draw = zarn::rand();
    // The ceiling must lie at least 16 blocks below b: with b = 40, z = 24 passes and z = 25 does
    // not.
    if (draw % 500 != 0 || c.b + 1 - z <= 16)
        return;
    ZoneDecoration light;
    light.kind = 89;
    light.position = WorldPosition{fixedFromInt(c.x) + 32768,
                                   fixedFromInt(c.y) + 32768,
                                   (static_cast<int64_t>(z) + 1) * fixedOne};
    // runFloor is the kept block under the run, so removed blocks 5 to 7 with a ceiling at 8 give
    // 8 - 4 = 4.
    light.size = static_cast<float>(z - runFloor);
    light.angle = 1.0f;
    light.colour = {1.0f, 1.0f, 1.0f};
    light.flags = 2;
    zone.decorations.push_back(light);
    // The ceiling block, which the carve had kept, is replaced by an empty one.
    zone.setBlock(c.x, c.y, z, Block(0, 0, 0, BlockType::empty, 0, 255));
}

// Walks a ridge column upward from just above C and removes blocks where the noise is weak, which
// leaves overhangs and hollows. The start of each removed run gets its floor repainted, and the
// first kept block above a run may get a light.
void carveOverhangs(const World& world, Zone& zone, const Column& c, const PlaceSample& place)
{
    const Field& f = *c.field;
    if (f.ridge <= 0.5f)
        return;
    float o = world.outcropWeight(c.x, c.y, place.kind, place.weight);
    if (o <= 0.0f)
        return;
    platform::clock::yieldProcessor();
    float C = world.composeHeight(c.x, c.y, c.elevation, f.ridge, f.river, f.lava, f.darkRiver,
                                  f.dryness, f.road, place, World::skipPlaceLifts);
    int32_t lowest = floorToInt32(C);
    float p = simplexNoise2D(c.x * 0.01 + 7474.0, c.y * 0.01 + 98984.0);
    float q = simplexNoise2D(c.x * 0.02 + 8744.0, c.y * 0.02 + 904.0);
    // Read before the loop, which may clear this very block; repaintRunFloor still needs its
    // colour and type.
    Block top = zone.getBlock(c.x, c.y, c.b);
    bool previousRemoved = false;
    int32_t runFloor = 0;
    // Going past b reaches the ice at b + 1 as well.
    for (int32_t z = lowest + 1; z <= c.b + 2; ++z) {
        // Distance from a noise-chosen centre, capped at 1. With p = q = 0 the centre is 20 blocks
        // above C and the cap is reached about 16.7 blocks away from it.
        float e = std::min(1.0f, std::fabs((static_cast<float>(z) - (20.0f * (p + 1.0f) + C))
                                           * (0.025f * q + 0.06f)));
        // The outcrop weight scales the removal: o = 1 leaves e squared, while o near 0 pushes e
        // to 1, which keeps everything below the column's height.
        e = 1.0f - (1.0f - e * e) * o;
        // The second factor grows with depth: 0.5 at the column's height, 1.5 ten blocks down,
        // where smoothStep(e) must drop to a third for removal. Above the height it is under 0.5,
        // so blocks there are always removed, ice included.
        bool stays = smoothStep(e) * ((f.height - static_cast<float>(z)) * 0.1f + 0.5f) > 0.5f;
        if (!stays) {
            zone.setBlock(c.x, c.y, z, Block());
            if (!previousRemoved) {
                repaintRunFloor(world, zone, c, z, C, top);
                runFloor = z - 1;
            }
        } else if (previousRemoved) {
            maybeHangLight(zone, c, z, runFloor);
        }
        previousRemoved = !stays;
    }
}

void writeColumn(const World& world, Zone& zone, int32_t x, int32_t y, float elevation,
                 const PlaceSample& place, const ZoneGenerationContext& context,
                 ZoneLandscape* landscape)
{
    Column c{x, y, elevation, zone.columnAt(x, y), 0, landscape};
    const Field& f = *c.field;
    // Floor, not truncation, so a height of -0.5 belongs to block -1.
    c.b = floorToInt32(f.height);
    // River columns at height -5 or lower are written as ordinary land.
    if (f.river > 0.5f && f.height > -5.0f)
        writeRiverBed(world, zone, c, place);
    else
        writeLand(world, zone, c, place, context);
    writePitBridge(world, zone, c, place);
    carveOverhangs(world, zone, c, place);
}

// Leaves groundHeight alone; generateTerrainColumns sets that one from the ZoneLandscape once the
// column is settled.
void storeColumn(Field& f, const ColumnLandscape& v)
{
    f.temperature = v.temperature;
    f.humidity = v.humidity;
    f.mountains = v.mountains;
    f.firelands = v.firelands;
    f.darkLands = v.darkLands;
    f.enchanted = v.enchanted;
    f.road = v.road;
    f.river = v.river;
    f.lava = v.lava;
    f.darkRiver = v.darkRiver;
    f.ridge = v.ridge;
    f.dryness = v.dryness;
    f.height = v.height;
}

} // namespace

// The column's field must already hold its landscape values, since nothing is sampled here.
void writeTerrainColumn(const World& world, Zone& zone, int32_t x, int32_t y, float elevation,
                        const PlaceSample& place, const ZoneGenerationContext& context)
{
    writeColumn(world, zone, x, y, elevation, place, context, nullptr);
}

void generateTerrainColumns(const World& world, Zone& zone, ZoneGenerationContext& context)
{
    // First every column's landscape values, then its blocks: the values
    // draw nothing from the generator, so the blocks' draws keep their order,
    // and the blocks can read the columns on either side.
    PlaceSample& place = context.regionPlace;
    int32_t x0 = zone.zoneX * Zone::size, y0 = zone.zoneY * Zone::size;
    ZoneLandscape landscape(world, zone.zoneX, zone.zoneY);
    struct ColumnPlace {
        float elevation, distance, weight;
    };
    std::vector<ColumnPlace> columns(Zone::columnCount);
    auto columnIndex = [&](int32_t x, int32_t y) {
        // Columns of equal x lie together: x0 + 2, y0 + 3 maps to 2 * size + 3. The table passed
        // to keepZoneTerrainHeights has the same layout.
        return static_cast<size_t>(x - x0) * Zone::size + static_cast<size_t>(y - y0);
    };
    {
        // Only a zone with a place has columns whose own place sample
        // differs from the zone's and that are read a second time.
        std::optional<landscape::NoiseMemo> memo;
        if (place.kind != PlaceKind::None)
            memo.emplace();
        for (int32_t x = x0; x < x0 + Zone::size; ++x) {
            platform::clock::yieldProcessor();
            for (int32_t y = y0; y < y0 + Zone::size; ++y) {
                if (memo)
                    memo->forget();
                BiomeSample biomes;
                world.sampleBiomes(x, y, biomes);
                ColumnLandscape values;
                float elevation = sampleColumnLandscape(world, x, y, biomes, place, values);
                Field& field = *zone.columnAt(x, y);
                storeColumn(field, values);
                // All columns share the one place object, so each column's distance and weight are
                // set aside here and put back before its blocks are written.
                columns[columnIndex(x, y)] = {elevation, place.distance, place.weight};
                // Must come before the height query below, which asks for this same column.
                landscape.settle(x, y, biomes, place, values);
                field.groundHeight = landscape.height(x, y);
            }
        }
    }
    {
        // The painter reads these again for every block of a wall.
        std::vector<float> unlowered(Zone::columnCount);
        for (int32_t x = x0; x < x0 + Zone::size; ++x)
            for (int32_t y = y0; y < y0 + Zone::size; ++y)
                unlowered[columnIndex(x, y)] = landscape.unloweredHeight(x, y);
        // The span has a fixed extent, so the vector must hold exactly columnCount values.
        keepZoneTerrainHeights(zone.zoneX, zone.zoneY,
                               std::span<const float, Zone::columnCount>(unlowered.data(),
                                                                         unlowered.size()));
    }
    for (int32_t x = x0; x < x0 + Zone::size; ++x) {
        for (int32_t y = y0; y < y0 + Zone::size; ++y) {
            const ColumnPlace& c = columns[columnIndex(x, y)];
            place.distance = c.distance;
            place.weight = c.weight;
            // Every column of the zone is settled by now, so neighbours later in the walk can be
            // read too.
            writeColumn(world, zone, x, y, c.elevation, place, context, &landscape);
        }
    }
}

} // namespace zarn
