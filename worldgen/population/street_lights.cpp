/*
 * Stands lights beside the roads of villages and graveyards, trying the centres of three fixed
 * cells in the zone. A centre must pass the place, cell and road tests before the light's kind is
 * chosen from the climate and its height from the terrain. placeObjectOnGround has the last word
 * on whether the light is kept.
 */
#include "core/random/position_hash.h"
#include "world/zone.h"
#include "worldgen/population/population_helpers.h"
#include "worldgen/population/zone_population.h"

namespace zarn {

void placeStreetLights(const World& world, Zone& zone, const ZoneGenerationContext& context)
{
    const PlaceKind kind = context.regionPlace.kind;
    if (kind != PlaceKind::Village && kind != PlaceKind::Graveyard)
        return;
    // Three cells of the sixteen, (i + 3j) mod 5 = 0.
    constexpr int32_t cells[3][2] = {{0, 0}, {1, 3}, {2, 1}};
    for (const auto& [i, j] : cells) {
        const int32_t bx = Zone::size * zone.zoneX + 16 * i + 8;
        const int32_t by = Zone::size * zone.zoneY + 16 * j + 8;
        const float w = regionPlaceWeightAt(world, context, bx, by);
        if (w < 0.5f || world.cellKind(4 * zone.zoneX + i, 4 * zone.zoneY + j) != 0)
            continue;
        // Along the edge of a road, not on it.
        const float road = world.roadWeight(bx, by, kind, w);
        // Both ends are open: a road weight of 0.65 passes, 0.5 and 0.8 don't.
        if (!(road > 0.5f && road < 0.8f))
            continue;
        BiomeSample S;
        PlaceSample P;
        world.sampleBiomes(bx, by, S);
        world.samplePlace(bx, by, P);
        uint32_t lightKind;
        // Dark lands win over heat. The remaining lights get 63 or 64 from the region's hash, so
        // they agree throughout a region.
        if (S.darkLandsWeight(P.kind, P.weight) > 0.5f)
            lightKind = 66;
        else if (S.temperature(P.kind, P.weight) > 0.85f)
            lightKind = 65;
        else
            lightKind = 63 + (hashAt(context.regionX, context.regionY) & 1u);
        const float height = world.terrainHeight(bx, by, 0);
        WorldPosition p = blockSpot(bx, by, 0);
        // Only x and y of the spot are kept; z becomes one block above the terrain height.
        p.z = fixedFromFloat(height + 1.0f);
        ZoneObject light = makeObject(lightKind, p);
        if (zone.placeObjectOnGround(light, true))
            zone.objects.push_back(light);
    }
}

} // namespace zarn
