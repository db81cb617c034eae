#include "lands/land.h"
#include "lands/population/population_region.h"
#include "world/world.h"
#include "worldgen/landscape/landscape_weights.h"

namespace zarn {

namespace {

// Off a raised, moated or sunken part of a place unless well inside it.
bool passesPlaceShape(const LandscapeWeights& at)
{
    return !(at.place.subKind != PlaceSubKind::Plain && at.place.weight < 0.8f);
}

LandscapeWeights centreOf(const World& world, int32_t cx, int32_t cy)
{
    return landscapeWeightsAt(world, 16 * cx + 8, 16 * cy + 8);
}

} // namespace

bool Land::isOpenDryCell(int32_t cx, int32_t cy) const
{
    if (!world)
        return false;
    const LandscapeWeights at = centreOf(*world, cx, cy);
    return passesPlaceShape(at) && at.river <= 0.5f && at.lava <= 0.5f && at.darkRiver <= 0.5f &&
           at.height >= 1.0f;
}

bool Land::isRiverCell(int32_t cx, int32_t cy) const
{
    if (!world)
        return false;
    const LandscapeWeights at = centreOf(*world, cx, cy);
    return passesPlaceShape(at) && at.river > 0.5f;
}

bool Land::isLavaCell(int32_t cx, int32_t cy) const
{
    if (!world)
        return false;
    const LandscapeWeights at = centreOf(*world, cx, cy);
    return passesPlaceShape(at) && at.lava > 0.5f;
}

bool Land::isSiteCell(PlaceKind place, int32_t cx, int32_t cy) const
{
    if (!world)
        return false;
    const CellKind k = world->cellKind(cx, cy);
    switch (place) {
    case PlaceKind::House: case PlaceKind::Farm: case PlaceKind::Inn: return k >= 22 && k <= 24;
    case PlaceKind::Crypt: return k == 35 || k == 36 || k == 38;
    case PlaceKind::Tower: return k == 52;
    case PlaceKind::Rock: return k == 12;
    case PlaceKind::OldHut: return k >= 87 && k <= 89;
    case PlaceKind::Rocks: return k >= 10 && k <= 12;
    case PlaceKind::Camp: case PlaceKind::BanditCamp: return k == 99;
    case PlaceKind::Altar: return k == 57;
    case PlaceKind::Sanctuary: return k == 69 || k == 70;
    default: return isOpenCellKind(k) && isOpenDryCell(cx, cy);
    }
}

bool Land::isCampCell(PlaceKind place, int32_t cx, int32_t cy) const
{
    if (!world)
        return false;
    const CellKind k = world->cellKind(cx, cy);
    switch (place) {
    case PlaceKind::Rock: case PlaceKind::Rocks: return k >= 10 && k <= 12;
    case PlaceKind::Camp: case PlaceKind::BanditCamp: return k == 98;
    default: return isOpenCellKind(k) && isOpenDryCell(cx, cy);
    }
}

bool Land::isQuestToolCell(PlaceKind place, int32_t cx, int32_t cy, int32_t side) const
{
    if (!world)
        return false;
    if (side != 0)
        return world->cellKind(cx, cy) == side;
    switch (place) {
    case PlaceKind::Lake:
        return isOpenCellKind(world->cellKind(cx, cy)) && isRiverCell(cx, cy);
    case PlaceKind::LavaLake: case PlaceKind::Volcano:
        return isOpenCellKind(world->cellKind(cx, cy)) && isLavaCell(cx, cy);
    default:
        return isSiteCell(place, cx, cy);
    }
}

} // namespace zarn
