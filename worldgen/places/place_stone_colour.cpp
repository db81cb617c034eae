/*
 * Colours the stone of stepped places in two stages: the kind of place and the column fix a base
 * colour, then noise brightens single bricks at each height. The first stage does not depend on z,
 * so its result can be reused for a whole column; World::placeStoneColour runs both for one block.
 */
#include "worldgen/places/place_stone.h"

#include "core/math/floor_divide.h"
#include "core/random/simplex_noise.h"
#include "world/world.h"

namespace zarn {

PlaceStone placeStoneOfColumn(const World& world, int32_t x, int32_t y, const PlaceSample& place)
{
    switch (place.kind) {
    case PlaceKind::Arena: {
        int64_t dx = 16 * static_cast<int64_t>(floorDivide(place.centreX, 16)) + 8 - x;
        int64_t dy = 16 * static_cast<int64_t>(floorDivide(place.centreY, 16)) + 8 - y;
        // The same middle and 60-block radius as the arena floor in placeTerraceHeight; changing
        // one alone would put sand on the seats or stone on the floor.
        if (dx * dx + dy * dy < 3600)
            return {true, world.sandColour(x, y)}; // the arena floor
        return {true, {180.0f, 170.0f, 120.0f}};
    }
    case PlaceKind::Pyramid:
        return {true, {260.0f, 250.0f, 130.0f}};
    case PlaceKind::Temple:
        return {true, {180.0f, 170.0f, 90.0f}};
    default:
        return {};
    }
}

quoral::Vector3f placeStoneAt(const PlaceStone& stone, int32_t x, int32_t y, int32_t z)
{
    if (!stone.bricked)
        return stone.colour;
    // Bricks: courses 53 blocks apart in the noise, offset every other layer.
    // Integer arithmetic that wraps in 32 bits, as far out as a column can be.
    auto course = [z](int32_t w) {
        // Two neighbouring positions share a brick, and the pairs shift by one per layer: at z = 0
        // positions 2 and 3 pair up, at z = 1 positions 1 and 2.
        int32_t half = static_cast<int32_t>(static_cast<uint32_t>(w) + static_cast<uint32_t>(z)) / 2;
        return static_cast<int32_t>(53u * static_cast<uint32_t>(z) + 154u * static_cast<uint32_t>(half));
    };
    const quoral::Vector3f colour = stone.colour;
    float n = simplexNoise2D(course(x), course(y));
    if (n > 0.7f) {
        // Brightens by up to a tenth: n = 0.85 gives k = 1.05, and n = 1 gives 1.1.
        float k = 1.0f + 0.1f * (n - 0.7f) / 0.3f;
        return {colour.x * k, colour.y * k, colour.z * k};
    }
    return colour;
}

quoral::Vector3f World::placeStoneColour(int32_t x, int32_t y, int32_t z,
                                         const PlaceSample& place) const
{
    return placeStoneAt(placeStoneOfColumn(*this, x, y, place), x, y, z);
}

} // namespace zarn
