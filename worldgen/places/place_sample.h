#pragma once
#include "worldgen/places/place_kind.h"

#include <cstdint>

namespace zarn {

// The special place that reaches a block, filled by World::samplePlace.
struct PlaceSample {
    PlaceKind kind = PlaceKind::None; // None outside the place's reach
    uint8_t grouped = 0;              // the region belongs to a 2 × 2 group
    PlaceSubKind subKind = PlaceSubKind::Plain;
    int32_t radius = 0; // 500 grouped, else 250; written only with a place
    int32_t centreX = 0;
    int32_t centreY = 0;
    float distance = 0.0f; // squared blocks from the displaced block to the centre
    float weight = 0.0f;   // (1 − distance / radius²)², 0 at or beyond the radius
};

// A displacement in blocks.
struct PlaceOffset {
    float x = 0.0f;
    float y = 0.0f;
};

// The weight a sample's fields give: 0 without a place or at and beyond the
// radius (500 grouped, else 250), else (1 − distance / r²)².
float placeInfluence(PlaceKind kind, bool grouped, float distance);

} // namespace zarn
