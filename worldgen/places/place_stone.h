#pragma once
#include <cstdint>

#include "core/math/vector.h"

// The stone a stepped place is built of, in two parts: a column's own
// colour, the same at every height of it, and the bricks laid on it at each
// height. World::placeStoneColour is the two together; a column pass that
// lays many blocks of one column takes the column's part once.
namespace zarn {

class World;
struct PlaceSample;

struct PlaceStone {
    bool bricked = false; // kinds without stone are plain white
    quoral::Vector3f colour{255.0f, 255.0f, 255.0f};
};

PlaceStone placeStoneOfColumn(const World& world, int32_t x, int32_t y, const PlaceSample& place);
quoral::Vector3f placeStoneAt(const PlaceStone& stone, int32_t x, int32_t y, int32_t z);

} // namespace zarn
