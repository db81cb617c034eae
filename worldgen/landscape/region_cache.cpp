#include "worldgen/landscape/region_cache.h"

#include "core/math/floor_divide.h"
#include "core/random/position_hash.h"
#include "world/world.h"

namespace zarn {
namespace {

// 8 × 8 slots by the low bits of the region, so that any 5 × 5 window of
// regions lands in distinct slots. A few kilobytes per thread.
constexpr uint32_t slotBits = 3;
constexpr uint32_t slotMask = (1u << slotBits) - 1u;

struct Slot {
    int32_t rx;
    int32_t ry;
    bool filled;
    bool kindKnown;
    PlaceKind kind;
    RegionFacts facts;
};

thread_local Slot slots[1u << (2 * slotBits)];

Slot& slotOf(int32_t rx, int32_t ry)
{
    uint32_t i = (static_cast<uint32_t>(rx) & slotMask)
        | ((static_cast<uint32_t>(ry) & slotMask) << slotBits);
    return slots[i];
}

RegionFacts decide(const World& world, int32_t rx, int32_t ry)
{
    RegionFacts f;
    f.grouped = world.isRegionGrouped(rx, ry);
    f.centre = world.placeCentre(rx, ry, f.grouped);
    // A grouped region's roads are decided by its group's origin.
    int32_t hx = f.grouped ? 2 * floorDivide(rx, 2) : rx;
    int32_t hy = f.grouped ? 2 * floorDivide(ry, 2) : ry;
    f.roadWest = (hashUnsigned(hashAt(hx, hy, 531813)) & 1u) != 0;
    f.roadSouth = (hashUnsigned(hashAt(hx, hy, 2648358)) & 1u) != 0;
    return f;
}

Slot& filledSlot(const World& world, int32_t rx, int32_t ry)
{
    Slot& s = slotOf(rx, ry);
    if (!s.filled || s.rx != rx || s.ry != ry) {
        s.rx = rx;
        s.ry = ry;
        s.filled = true;
        s.kindKnown = false;
        s.facts = decide(world, rx, ry);
    }
    return s;
}

} // namespace

RegionFacts regionFacts(const World& world, int32_t rx, int32_t ry)
{
    return filledSlot(world, rx, ry).facts;
}

PlaceKind regionPlaceKind(const World& world, int32_t rx, int32_t ry)
{
    Slot& s = filledSlot(world, rx, ry);
    if (s.kindKnown)
        return s.kind;
    PlaceKind kind = world.placeKind(rx, ry, s.facts.grouped);
    // Deciding the kind samples the land; should that ever pass through
    // this table, the slot may hold another region by now.
    Slot& again = filledSlot(world, rx, ry);
    again.kind = kind;
    again.kindKnown = true;
    return kind;
}

namespace {

struct CentreSlot {
    GridPoint centre;
    bool biomesKnown = false;
    bool cellKnown = false;
    bool elevationKnown = false;
    BiomeSample biomes;
    GridPoint biomeCell;
    PlaceKind elevationKind = PlaceKind::None;
    float elevation = 0.0f;
};

// A zone reads the centres of its own place and of a few around it.
thread_local CentreSlot centreSlots[8];

CentreSlot& centreSlotOf(GridPoint centre)
{
    const uint32_t i = (static_cast<uint32_t>(centre.x) ^ (static_cast<uint32_t>(centre.y) * 3u)) & 7u;
    CentreSlot& s = centreSlots[i];
    if (!(s.centre == centre)) {
        s.centre = centre;
        s.biomesKnown = false;
        s.cellKnown = false;
        s.elevationKnown = false;
    }
    return s;
}

} // namespace

BiomeSample placeCentreBiomes(const World& world, GridPoint centre)
{
    if (CentreSlot& s = centreSlotOf(centre); s.biomesKnown)
        return s.biomes;
    BiomeSample sample;
    world.sampleBiomes(centre.x, centre.y, sample);
    // Sampling may have passed through the table: find the slot again.
    CentreSlot& s = centreSlotOf(centre);
    s.biomes = sample;
    s.biomesKnown = true;
    return sample;
}

float placeCentreElevation(const World& world, GridPoint centre, PlaceKind kind)
{
    if (CentreSlot& s = centreSlotOf(centre); s.elevationKnown && s.elevationKind == kind)
        return s.elevation;
    const float elevation = placeCentreBiomes(world, centre).elevation(kind, 1.0f);
    CentreSlot& s = centreSlotOf(centre);
    s.elevation = elevation;
    s.elevationKind = kind;
    s.elevationKnown = true;
    return elevation;
}

GridPoint placeCentreBiomeCell(const World& world, GridPoint centre)
{
    if (CentreSlot& s = centreSlotOf(centre); s.cellKnown)
        return s.biomeCell;
    const GridPoint cell = world.biomeCellAt(centre.x, centre.y);
    CentreSlot& s = centreSlotOf(centre);
    s.biomeCell = cell;
    s.cellKnown = true;
    return cell;
}

} // namespace zarn
