/*
 * Gives the spawners their shared small steps: the place weight at a block, a random turn, and
 * objects and items with their basic fields filled. Nothing is remembered between calls, but the
 * two turn functions advance the random generator.
 */
#include "worldgen/population/population_helpers.h"

#include "core/random/crt_random.h"

namespace zarn {

float regionPlaceWeightAt(const World& world, const ZoneGenerationContext& context, int32_t x,
                          int32_t y)
{
    const PlaceSample& place = context.regionPlace;
    if (place.kind == PlaceKind::None)
        return 0.0f;
    float d2 = world.placeDistanceSquared(context.placeCentre, x, y);
    return placeInfluence(place.kind, place.grouped != 0, d2);
}

float drawTurn() { return static_cast<float>(zarn::rand()) / 32767.0f * 360.0f; }

// Multiplying before dividing can round differently from drawTurn, so swapping the two may change
// an angle's last bits.
float drawTurnScaled() { return static_cast<float>(zarn::rand()) * 360.0f / 32767.0f; }

ZoneObject makeObject(uint32_t kind, const WorldPosition& position)
{
    ZoneObject object;
    object.kind = kind;
    object.position = position;
    return object;
}

GroundItem makeGroundItem(const Item& item, const WorldPosition& position, float angle,
                          bool placed)
{
    GroundItem g;
    g.item = item;
    g.position = position;
    g.angle = angle;
    g.groundFlag = placed ? 0x2 : 0;
    return g;
}

Item landItem(const World& world, uint8_t type, int32_t subtype, int32_t x, int32_t y)
{
    Item item;
    item.type = type;
    item.subtype = subtype;
    // Stores the biome cell, not the block, so blocks of one biome cell give equal items.
    GridPoint cell = world.biomeCellAt(x, y);
    item.cellX = cell.x;
    item.cellY = cell.y;
    return item;
}

} // namespace zarn
