#pragma once
#include "worldgen/landscape/biome_kind.h"
#include "worldgen/landscape/grid_point.h"
#include "worldgen/places/place_kind.h"

#include <cstdint>
#include <optional>

namespace zarn {

class World;

// The centre of a candidate place with the two facts the decision may need:
// its elevation and its biome. Each costs samples, so it is taken only when
// asked, once.
class PlaceSite {
public:
    PlaceSite(const World& world, GridPoint centre) : world_(world), centre_(centre) {}

    float elevation();
    BiomeKind biome();

private:
    const World& world_;
    GridPoint centre_;
    std::optional<float> elevation_;
    std::optional<BiomeKind> biome_;
};

// The place of a region group or a single region by its hash choice m.
// A choice outside the table (the rare negative hash) is no place.
PlaceKind groupedPlaceKind(int32_t m, PlaceSite& site);
PlaceKind singlePlaceKind(int32_t m, PlaceSite& site);

} // namespace zarn
