#pragma once
#include <cstdint>

namespace zarn {

// The kind of a biome cell. The values are stored and compared as int32 by
// the lands, the map and the music choice, so they never change.
enum class BiomeKind : int32_t {
    Plains = 0,
    Ocean = 1,
    Hills = 2,
    Woodlands = 3,
    Jungle = 4,
    DarkWoods = 5,
    SnowForest = 6,
    Mountains = 7,
    Wetlands = 8,
    Desert = 9,
    Savannah = 10,
    Snowlands = 11,
    Deadlands = 12,
    Firelands = 13,
};

constexpr int32_t biomeKindCount = 14;

} // namespace zarn
