/*
 * Turns a region's hash choice m into the kind of place that stands there, with one table for
 * grouped regions and one for single regions. Many choices map straight to a kind; the others ask
 * the PlaceSite for the elevation or biome at the candidate's centre, and on water can end as a
 * beach, an island or nothing. The site takes each fact from the world on first request and keeps
 * it, so a case may ask twice at the cost of one sample.
 */
#include "worldgen/places/place_decision.h"

#include "world/world.h"

namespace zarn {
namespace {

// Below sea level a place becomes a beach when shallow and nothing when deep.
PlaceKind waterTest(float e) { return e > -10.0f ? PlaceKind::Beach : PlaceKind::None; }

// Open ground: the kind on land, a beach when shallow, an island when deep.
PlaceKind onLandOrWater(PlaceKind land, float e)
{
    // Sea level itself counts as land, and exactly -10 already counts as deep: 0 gives the land
    // kind, -9.9 a beach, -10 an island.
    if (e >= 0.0f)
        return land;
    return e > -10.0f ? PlaceKind::Beach : PlaceKind::Island;
}

bool isForestBiome(BiomeKind b)
{
    return b == BiomeKind::Woodlands || b == BiomeKind::Jungle || b == BiomeKind::DarkWoods ||
           b == BiomeKind::SnowForest;
}

} // namespace

float PlaceSite::elevation()
{
    // An empty optional marks the sample as not yet taken, so an elevation of 0 is cached like any
    // other value.
    if (!elevation_)
        elevation_ = world_.elevationAt(centre_.x, centre_.y);
    return *elevation_;
}

BiomeKind PlaceSite::biome()
{
    // The biome is that of the single cell nearest the centre, not a blend of its neighbours.
    if (!biome_)
        biome_ = world_.biomeKindOfCell(world_.nearestBiomeCell(centre_.x, centre_.y));
    return *biome_;
}

PlaceKind groupedPlaceKind(int32_t m, PlaceSite& site)
{
    switch (m) {
    case 0:
        return PlaceKind::Mountain;
    case 1:
        switch (site.biome()) {
        case BiomeKind::Desert:
            return PlaceKind::Pyramid;
        case BiomeKind::Jungle:
        case BiomeKind::Savannah:
            return PlaceKind::Temple;
        default:
            return PlaceKind::Castle;
        }
    case 2:
        return PlaceKind::Arena;
    case 3:
        return PlaceKind::AncientRuins;
    case 4:
        return PlaceKind::Mines;
    case 5:
        return PlaceKind::Grotto;
    case 6:
        return PlaceKind::Vault;
    case 7:
        return PlaceKind::Volcano;
    case 8:
        return PlaceKind::Rock;
    case 9:
        return site.elevation() >= 10.0f ? PlaceKind::LavaLake : PlaceKind::None;
    case 10:
        // The elevation is tested first, so a site below 10 is rejected without sampling its
        // biome.
        if (site.elevation() < 10.0f)
            return PlaceKind::None;
        return site.biome() == BiomeKind::Firelands ? PlaceKind::LavaLake : PlaceKind::Lake;
    case 11:
        return PlaceKind::Graveyard;
    case 12:
        // The elevation matters only inside a forest biome, where the place is a clearing;
        // elsewhere the choice is a Forest without asking for it.
        if (!isForestBiome(site.biome()))
            return PlaceKind::Forest;
        return onLandOrWater(PlaceKind::Glade, site.elevation());
    case 13:
        return site.elevation() >= 50.0f ? PlaceKind::Canyon : PlaceKind::None;
    case 14:
        return PlaceKind::Rocks;
    case 15:
        return onLandOrWater(PlaceKind::Plain, site.elevation());
    case 16:
        return onLandOrWater(PlaceKind::Hill, site.elevation());
    case 17:
        return PlaceKind::DarkForest;
    case 18:
        return PlaceKind::EnchantedForest;
    default:
        return PlaceKind::None;
    }
}

PlaceKind singlePlaceKind(int32_t m, PlaceSite& site)
{
    switch (m) {
    case 0:
        return PlaceKind::Tower;
    case 1:
        return PlaceKind::ManaPump;
    case 2:
        return site.biome() == BiomeKind::Firelands ? PlaceKind::Rock : PlaceKind::Tree;
    case 3:
        return PlaceKind::Rock;
    case 4:
        return PlaceKind::OldHut;
    case 5:
        return PlaceKind::House;
    case 6:
    case 20:
        return PlaceKind::Graveyard;
    case 7:
        // Only negative elevations reach waterTest here: 3 gives a crater, -4 a beach, -25
        // nothing.
        return site.elevation() < 0.0f ? waterTest(site.elevation()) : PlaceKind::Crater;
    case 8:
        if (site.elevation() < 0.0f)
            return waterTest(site.elevation());
        return site.biome() == BiomeKind::Firelands ? PlaceKind::LavaLake : PlaceKind::Lake;
    case 9:
        return site.elevation() < 0.0f ? waterTest(site.elevation()) : PlaceKind::LavaLake;
    case 10:
        return PlaceKind::Farm;
    case 11:
        return PlaceKind::CircleOfPower;
    case 12:
        return PlaceKind::Rocks;
    case 13:
        return PlaceKind::Crypt;
    case 14:
        return onLandOrWater(PlaceKind::Plain, site.elevation());
    case 15: {
        BiomeKind b = site.biome();
        // Jungle is absent from this list, unlike in isForestBiome, so a jungle site becomes a
        // Grove whatever its elevation.
        if (b == BiomeKind::Woodlands || b == BiomeKind::DarkWoods || b == BiomeKind::SnowForest)
            return onLandOrWater(PlaceKind::Glade, site.elevation());
        return PlaceKind::Grove;
    }
    case 16:
        return PlaceKind::Grove;
    case 17:
        return onLandOrWater(PlaceKind::Hill, site.elevation());
    case 18:
        return PlaceKind::Camp;
    case 19:
        return PlaceKind::AncientRuins;
    case 21:
        return PlaceKind::Sanctuary;
    case 22:
        return PlaceKind::Altar;
    case 23:
        return PlaceKind::Menhir;
    default:
        return PlaceKind::None;
    }
}

} // namespace zarn
