#pragma once
#include "image.h"

#include "worldgen/landscape/biome_kind.h"
#include "worldgen/places/place_kind.h"

namespace landscape_map {

const char* biomeName(zarn::BiomeKind kind);
Rgb biomeColour(zarn::BiomeKind kind);

const char* placeName(zarn::PlaceKind kind); // "" for the values that name no place
Rgb placeColour(zarn::PlaceKind kind);

// Height in blocks to a colour: sea below 0, beaches, grass, rock, snow.
Rgb heightColour(float height);

} // namespace landscape_map
