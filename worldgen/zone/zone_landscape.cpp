/*
 * Computes the landscape values of single columns and keeps them for a zone, so that later reads
 * need not sample again. sampleColumnLandscape does the computing; settle stores a column's
 * result, reusing the values it is handed when the place samples agree. height, surfaceBlockAt and
 * subsurfaceBlockAt then read that store, so a zone column must be settled before they are asked
 * about it. Heights just outside the zone are fetched from the world on first use and cached.
 */
#include "worldgen/zone/zone_landscape.h"

#include <bit>

#include "world/world.h"
#include "world/zone.h"
#include "worldgen/landscape/noise_memo.h"

namespace zarn {
namespace {

// Distance and weight are compared by bits, so the match is exact: 0.0 and -0.0 count as
// different. A needless mismatch only costs a second sampling.
bool samePlace(const PlaceSample& a, const PlaceSample& b)
{
    return a.kind == b.kind && a.grouped == b.grouped && a.subKind == b.subKind
        && a.radius == b.radius && a.centreX == b.centreX && a.centreY == b.centreY
        && std::bit_cast<uint32_t>(a.distance) == std::bit_cast<uint32_t>(b.distance)
        && std::bit_cast<uint32_t>(a.weight) == std::bit_cast<uint32_t>(b.weight);
}

} // namespace

float sampleColumnLandscape(const World& world, int32_t x, int32_t y, const BiomeSample& s,
                            PlaceSample& place, ColumnLandscape& out)
{
    // Must come first: it refreshes the distance and weight in place, and most of the calls below
    // read them.
    world.placeWeightAt(x, y, place);
    float elevation = s.elevation(place.kind, place.weight);
    float hot = s.hotWeight();
    out.temperature = s.temperature(place.kind, place.weight);
    out.humidity = s.humidity();
    out.mountains = s.mountainsWeight();
    out.firelands = s.firelandsWeight(place.kind, place.weight);
    out.darkLands = s.darkLandsWeight(place.kind, place.weight);
    out.enchanted = world.enchantedWeight(s, place.kind, place.weight);
    out.road = world.roadWeight(x, y, place.kind, place.weight);
    float wetlands = s.wetlandsWeight();
    // Each result feeds later ones: road goes into the three water and lava weights, those go into
    // ridge, and all of them into height. Moving a call up would make it read a value not yet
    // written.
    out.river = world.riverWeight(x, y, out.road, out.firelands, out.darkLands, wetlands, place);
    out.lava = world.lavaWeight(x, y, out.road, out.firelands, out.mountains, place);
    out.darkRiver = world.darkRiverWeight(x, y, out.road, out.darkLands, out.mountains, place);
    out.ridge = world.ridgeWeight(x, y, elevation, out.mountains, out.river, out.lava,
                                  out.darkRiver, out.road, place);
    out.dryness = world.dryness(x, y, out.humidity, hot);
    // One call yields both heights: the return value, and the one before water lowering through
    // the last pointer.
    out.height = world.composeHeight(x, y, elevation, out.ridge, out.river, out.lava,
                                     out.darkRiver, out.dryness, out.road, place, 0,
                                     &out.unloweredHeight);
    return elevation;
}

ZoneLandscape::ZoneLandscape(const World& world, int32_t zoneX, int32_t zoneY)
    : world_(world), x0_(zoneX * Zone::size), y0_(zoneY * Zone::size), own_(Zone::columnCount),
      ringHeights_(ringSide * ringSide), ringKnown_(ringSide * ringSide, 0)
{
}

void ZoneLandscape::settle(int32_t x, int32_t y, const BiomeSample& biomes,
                           const PlaceSample& zonePlace, const ColumnLandscape& values)
{
    ColumnLandscape& own = own_[static_cast<size_t>(x - x0_) * Zone::size + static_cast<size_t>(y - y0_)];
    // The sample the plain queries take. Under the same sample every value
    // is the same computation; where they differ (beyond the place's reach,
    // or in the group around the origin), the column is read again.
    // The noises the zone's reading logged come first, in order.
    landscape::NoiseMemo* memo = landscape::activeNoiseMemo;
    // The memo pointer may be null, in which case the noises are simply computed again.
    if (memo)
        memo->rewind();
    PlaceSample place;
    world_.samplePlace(x, y, place);
    if (samePlace(place, zonePlace)) {
        own = values;
        return;
    }
    // samplePlace may have moved the memo on, so it is wound back before the column is sampled a
    // second time.
    if (memo)
        memo->rewind();
    sampleColumnLandscape(world_, x, y, biomes, place, own);
}

const ColumnLandscape& ZoneLandscape::own(int32_t x, int32_t y) const
{
    // Columns are stored x-major: offset (2, 3) in a zone 64 wide is entry 2 * 64 + 3 = 131. There
    // is no range check, and an unsettled column reads as all zeros.
    return own_[static_cast<size_t>(x - x0_) * Zone::size + static_cast<size_t>(y - y0_)];
}

size_t ZoneLandscape::ringIndex(int32_t x, int32_t y) const
{
    // The + 1 makes room for the ring at offset -1: corner (-1, -1) is entry 0 and corner (64, 64)
    // is 65 * 66 + 65 = 4355, the last.
    return static_cast<size_t>(x - x0_ + 1) * ringSide + static_cast<size_t>(y - y0_ + 1);
}

float ZoneLandscape::height(int32_t x, int32_t y)
{
    int32_t i = x - x0_, j = y - y0_;
    if (i >= 0 && j >= 0 && i < Zone::size && j < Zone::size)
        return own(x, y).height;
    // Offsets -1 and Zone::size are the ring; anything further out goes straight to the world and
    // is not cached.
    if (i < -1 || j < -1 || i > Zone::size || j > Zone::size)
        return world_.terrainHeight(x, y, 0);
    size_t k = ringIndex(x, y);
    // A separate flag is needed because no height value, 0 included, can stand for "not fetched
    // yet".
    if (ringKnown_[k] == 0) {
        ringHeights_[k] = world_.terrainHeight(x, y, 0);
        ringKnown_[k] = 1;
    }
    return ringHeights_[k];
}

BlockSample ZoneLandscape::surfaceBlockAt(int32_t x, int32_t y, int32_t z) const
{
    const ColumnLandscape& v = own(x, y);
    // The stored climate values are handed over, so the block is chosen from the column's own
    // sample, not the zone's.
    return world_.surfaceBlock(x, y, z, v.temperature, v.humidity, v.firelands, v.darkLands,
                               v.enchanted);
}

BlockSample ZoneLandscape::subsurfaceBlockAt(int32_t x, int32_t y, int32_t z) const
{
    const ColumnLandscape& v = own(x, y);
    return world_.subsurfaceBlock(x, y, z, v.ridge, v.temperature, v.humidity, v.firelands,
                                  v.darkLands, v.enchanted);
}

} // namespace zarn
