#include "core/random/simplex_noise.h"
#include "world/world.h"
#include "core/math/floor_divide.h"

namespace zarn {

quoral::Vector3f World::placeStoneColour(int32_t x, int32_t y, int32_t z,
                                         const PlaceSample& place) const
{
    quoral::Vector3f colour;
    switch (place.kind) {
    case PlaceKind::Arena: {
        int64_t dx = 16 * static_cast<int64_t>(floorDivide(place.centreX, 16)) + 8 - x;
        int64_t dy = 16 * static_cast<int64_t>(floorDivide(place.centreY, 16)) + 8 - y;
        if (dx * dx + dy * dy < 3600)
            colour = sandColour(x, y); // the arena floor
        else
            colour = {180.0f, 170.0f, 120.0f};
        break;
    }
    case PlaceKind::Pyramid:
        colour = {260.0f, 250.0f, 130.0f};
        break;
    case PlaceKind::Temple:
        colour = {180.0f, 170.0f, 90.0f};
        break;
    default:
        return {255.0f, 255.0f, 255.0f};
    }
    // Bricks: courses 53 blocks apart in the noise, offset every other layer.
    // Integer arithmetic that wraps in 32 bits, as far out as a column can be.
    auto course = [z](int32_t w) {
        int32_t half = static_cast<int32_t>(static_cast<uint32_t>(w) + static_cast<uint32_t>(z)) / 2;
        return static_cast<int32_t>(53u * static_cast<uint32_t>(z) + 154u * static_cast<uint32_t>(half));
    };
    float n = simplexNoise2D(course(x), course(y));
    if (n > 0.7f) {
        float k = 1.0f + 0.1f * (n - 0.7f) / 0.3f;
        colour = {colour.x * k, colour.y * k, colour.z * k};
    }
    return colour;
}

} // namespace zarn
