/*
 * Divides the world into square regions and settles, for a region or a block, whether a place is
 * there, its kind, its centre and how strongly it acts. Regions stand singly or join in groups of
 * 2 × 2; that flag is found first, since the centre, radius and kind all depend on it. Block
 * queries go from block to region, then through a plain distance test to the kind and the
 * displaced distance. The choices are hashed from region coordinates rather than drawn in
 * sequence, so the four regions of a group can agree without sharing state.
 */
#include "core/math/float_to_int.h"
#include "core/math/position_units.h"
#include "core/random/position_hash.h"
#include "world/world.h"
#include "worldgen/landscape/landscape_math.h"
#include "worldgen/places/place_decision.h"
#include "worldgen/landscape/region_cache.h"

namespace zarn {
namespace {

using landscape::bits;
using landscape::noise;
using landscape::wrapping;

constexpr int32_t regionSize = 1024;

int32_t placeRadius(bool grouped) { return grouped ? 500 : 250; }

// The reach of a place, tested on the undisplaced block: a little beyond
// the radius, so that the displaced weight can reach zero inside it.
int64_t placeReach(bool grouped) { return grouped ? 532 : 282; }

// The region whose hashes decide a place: the group's origin when grouped.
GridPoint deciding(int32_t rx, int32_t ry, bool grouped)
{
    if (!grouped)
        return {rx, ry};
    // Floor division keeps pairs intact below zero: regions -2 and -1 both give -2, where
    // truncation would put -1 with 0.
    return {2 * floorDivide(rx, 2), 2 * floorDivide(ry, 2)};
}

// The distance passed in is already squared. With radius 500, a block 250 away gives 62500 /
// 250000 = 0.25, so t is 0.75 and the weight 0.5625.
float weightWithin(float distance, int32_t radius)
{
    float r2 = static_cast<float>(radius * radius);
    // Written as a negated test so that a NaN distance also ends with weight zero.
    if (!(distance < r2))
        return 0.0f;
    float t = 1.0f - distance / r2;
    return t * t;
}

} // namespace

bool World::isVillageGroup(int32_t rx, int32_t ry) const
{
    // Widened to 64 bits so that 5 * gy cannot overflow. The pattern is regular, not hashed: one
    // group in seven along a row, such as gx = 1, gy = 0, and gx = 3, gy = 1, where 3 + 5 = 8
    // leaves 1.
    int64_t gx = floorDivide(rx, 2);
    int64_t gy = floorDivide(ry, 2);
    return floorModulo64(gx + 5 * gy, 7) == 1;
}

bool World::isRegionGrouped(int32_t rx, int32_t ry) const
{
    int32_t gx = floorDivide(rx, 2);
    int32_t gy = floorDivide(ry, 2);
    // One hash bit joins about half of the groups. Village groups are joined whatever the bit
    // says, because placeKind looks for villages only in its grouped branch.
    if ((hashUnsigned(hashAt(gx, gy, 3776829)) & 1u) == 0)
        return true;
    return isVillageGroup(rx, ry);
}

GridPoint World::placeCentre(int32_t rx, int32_t ry, bool grouped) const
{
    // The origin region has a fixed centre in its middle, matching the fixed House in placeKind.
    if (rx == 0 && ry == 0)
        return {512, 512};
    if (grouped) {
        uint32_t gx = bits(floorDivide(rx, 2));
        uint32_t gy = bits(floorDivide(ry, 2));
        uint32_t s = 2u * gx + 114u * gy;
        // The offset runs from 532 to 1515 in a span of 2048, so a reach of 532 covers at most 0
        // to 2047 and stays inside the group. Unsigned arithmetic makes overflow wrap in a defined
        // way.
        return {wrapping(2048u * gx + 532u + hashUnsigned(hashValue(s + 502572u)) % 984u),
                wrapping(2048u * gy + 532u + hashUnsigned(hashValue(s + 2561335u)) % 984u)};
    }
    // The offset runs from 282 to 741, so a reach of 282 stays within 0 to 1023. This is why
    // samplePlace need not look at neighbouring regions; larger offsets would cut places off at
    // the border.
    return {wrapping(1024u * bits(rx) + 282u + hashUnsigned(hashAt(rx, ry, 502572)) % 460u),
            wrapping(1024u * bits(ry) + 282u + hashUnsigned(hashAt(rx, ry, 2561335)) % 460u)};
}

GridPoint World::placeCentreOfRegion(int32_t rx, int32_t ry) const
{
    return placeCentre(rx, ry, isRegionGrouped(rx, ry));
}

PlaceOffset World::placeDisplacement(int32_t x, int32_t y) const
{
    // The two components read the noise at distant offsets with swapped frequencies, so they vary
    // apart. The factor 32 is the margin placeReach adds to the radius.
    return {32.0f * noise(x * 0.005 + 18843, y * 0.01 + 9432),
            32.0f * noise(x * 0.01 + 299, y * 0.005 + 90650)};
}

float World::placeDistanceSquared(GridPoint centre, int32_t x, int32_t y) const
{
    PlaceOffset o = placeDisplacement(x, y);
    // The difference is taken in 64-bit fixed point and turned to float last, so precision does
    // not fall off far from the origin.
    int64_t fx = (static_cast<int64_t>(x) - centre.x) * fixedOne + fixedFromFloat(o.x);
    int64_t fy = (static_cast<int64_t>(y) - centre.y) * fixedOne + fixedFromFloat(o.y);
    float dx = fixedToFloat(fx);
    float dy = fixedToFloat(fy);
    return dx * dx + dy * dy;
}

float World::elevationAt(int32_t x, int32_t y) const
{
    BiomeSample sample;
    sampleBiomes(x, y, sample);
    // Passing no place and weight zero leaves any place's own effect out of the elevation.
    return sample.elevation(PlaceKind::None, 0.0f);
}

PlaceKind World::placeKind(int32_t rx, int32_t ry, bool grouped) const
{
    if (rx == 0 && ry == 0)
        return PlaceKind::House;
    PlaceSite site(*this, placeCentre(rx, ry, grouped));

    if (grouped) {
        if (isVillageGroup(rx, ry))
            return PlaceKind::Village;
        GridPoint origin = deciding(rx, ry, true);
        // This decision reads H signed: the rare negative values choose nothing.
        int32_t m = hashSigned(hashAt(origin.x, origin.y, 2805729)) % 19;
        return groupedPlaceKind(m, site);
    }

    // Separate bits serve separate choices: the low two for emptiness, the next for the low-ground
    // test, the rest for the kind. With h = 9 the place needs an elevation of at least 10 and then
    // draws kind 1; h = 13 skips the elevation test and also draws 1.
    int32_t h = hashSigned(hashAt(rx, ry, 2805729));
    if (h % 4 == 0)
        return PlaceKind::None; // a quarter of single regions are empty
    if ((h & 4) == 0 && site.elevation() < 10.0f)
        return PlaceKind::None;
    return singlePlaceKind((h >> 3) % 24, site);
}

PlaceKind World::placeKindOfRegion(int32_t rx, int32_t ry) const
{
    return regionPlaceKind(*this, rx, ry);
}

PlaceKind World::placeKindOfRegion(GridPoint region) const
{
    return placeKindOfRegion(region.x, region.y);
}

PlaceSubKind World::placeSubKind(int32_t rx, int32_t ry, PlaceKind kind, bool grouped) const
{
    GridPoint r = deciding(rx, ry, grouped);
    uint32_t key = bits(r.x) + 57u * bits(r.y);
    switch (kind) {
    case PlaceKind::Farm:
    case PlaceKind::Village:
    case PlaceKind::Graveyard:
    case PlaceKind::Cave:
    case PlaceKind::AncientRuins:
    case PlaceKind::Rock:
    case PlaceKind::Shrine:
    case PlaceKind::Pyramid:
    case PlaceKind::Temple:
        // These kinds have one chance in ten of a moat and no other variant.
        return hashUnsigned(hashValue(key + 5359179u)) % 10u == 0 ? PlaceSubKind::Moat
                                                                   : PlaceSubKind::Plain;
    case PlaceKind::Mountain:
    case PlaceKind::Lake:
    case PlaceKind::LavaLake:
    case PlaceKind::ManaPump:
    case PlaceKind::Crater:
    case PlaceKind::Volcano:
    case PlaceKind::Island:
    case PlaceKind::Forest:
    case PlaceKind::Canyon:
    case PlaceKind::Plain:
    case PlaceKind::Hill:
    case PlaceKind::Glade:
    case PlaceKind::Beach:
    case PlaceKind::Mines:
    case PlaceKind::Grotto:
    case PlaceKind::Vault:
        return PlaceSubKind::Plain;
    default:
        break;
    }
    // Kinds in neither list above get one tenth for each of the four variants and six tenths for
    // Plain.
    switch (hashUnsigned(hashValue(key + 19718899u)) % 10u) {
    case 0:
        return PlaceSubKind::Moat;
    case 1:
        return PlaceSubKind::RaisedBase;
    case 2:
        return PlaceSubKind::Pit;
    case 3:
        return PlaceSubKind::SpiralMound;
    default:
        return PlaceSubKind::Plain;
    }
}

PlaceSubKind World::samplePlace(int32_t x, int32_t y, PlaceSample& out) const
{
    int32_t rx = floorDivide(x, regionSize);
    int32_t ry = floorDivide(y, regionSize);
    RegionFacts region = regionFacts(*this, rx, ry);
    bool grouped = region.grouped;
    GridPoint centre = region.centre;
    out.grouped = grouped ? 1 : 0;
    out.centreX = centre.x;
    out.centreY = centre.y;

    int64_t dx = static_cast<int64_t>(x) - centre.x;
    int64_t dy = static_cast<int64_t>(y) - centre.y;
    int64_t reach = placeReach(grouped);
    PlaceKind kind =
        dx * dx + dy * dy > reach * reach ? PlaceKind::None : regionPlaceKind(*this, rx, ry);
    // The radius is not written on this path, so callers must look at the kind before using it.
    if (kind == PlaceKind::None) {
        out.kind = PlaceKind::None;
        out.subKind = PlaceSubKind::Plain;
        out.distance = 0.0f;
        out.weight = 0.0f;
        return PlaceSubKind::Plain;
    }
    out.kind = kind;
    out.radius = placeRadius(grouped);
    out.distance = placeDistanceSquared(centre, x, y);
    out.weight = weightWithin(out.distance, out.radius);
    out.subKind = placeSubKind(rx, ry, kind, grouped);
    return out.subKind;
}

void World::regionPlace(int32_t rx, int32_t ry, PlaceSample& out) const
{
    RegionFacts region = regionFacts(*this, rx, ry);
    bool grouped = region.grouped;
    out.grouped = grouped ? 1 : 0;
    out.kind = regionPlaceKind(*this, rx, ry);
    // Without a place the centre and radius stay unwritten. Distance and weight are not set on
    // either path; placeWeightAt fills them for a given block.
    if (out.kind == PlaceKind::None) {
        out.subKind = PlaceSubKind::Plain;
        return;
    }
    out.radius = placeRadius(grouped);
    GridPoint centre = region.centre;
    out.centreX = centre.x;
    out.centreY = centre.y;
    out.subKind = placeSubKind(rx, ry, out.kind, grouped);
}

void World::placeWeightAt(int32_t x, int32_t y, PlaceSample& sample) const
{
    if (sample.kind == PlaceKind::None) {
        sample.distance = 0.0f;
        sample.weight = 0.0f;
        return;
    }
    sample.distance = placeDistanceSquared({sample.centreX, sample.centreY}, x, y);
    // The radius follows the grouped flag, whatever the radius field says.
    sample.weight = weightWithin(sample.distance, placeRadius(sample.grouped != 0));
}

float placeInfluence(PlaceKind kind, bool grouped, float distance)
{
    if (kind == PlaceKind::None)
        return 0.0f;
    return weightWithin(distance, placeRadius(grouped));
}

GridPoint World::biomeCellAt(int32_t x, int32_t y) const
{
    int32_t rx = floorDivide(x, regionSize);
    int32_t ry = floorDivide(y, regionSize);
    RegionFacts region = regionFacts(*this, rx, ry);
    bool grouped = region.grouped;
    if (regionPlaceKind(*this, rx, ry) != PlaceKind::None) {
        GridPoint centre = region.centre;
        float d2 = placeDistanceSquared(centre, x, y);
        int32_t r = placeRadius(grouped);
        float r2 = static_cast<float>(r * r);
        if (d2 < r2) {
            float t = 1.0f - d2 / r2;
            // The core of a place belongs to the biome of its centre.
            if (t * t >= 0.25f)
                return nearestBiomeCell(centre.x, centre.y);
        }
    }
    return nearestBiomeCell(x, y);
}

float World::placeCentreElevation(const PlaceSample& place) const
{
    // The qualification is needed, since the member's own name hides the free function.
    return zarn::placeCentreElevation(*this, {place.centreX, place.centreY}, place.kind);
}

} // namespace zarn
