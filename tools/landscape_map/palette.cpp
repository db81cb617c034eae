/*
 * Gives biomes, places and heights their map colours, and biomes and places their printed names.
 * The two tables are indexed directly by the numeric value of the kind, behind a range check that
 * yields "?" or magenta for values outside. Heights have no table of kinds: heightColour() blends
 * between fixed colours. Nothing here changes after start-up, so several drawing threads can call
 * these functions at once.
 */
#include "palette.h"

#include <cmath>

namespace landscape_map {
namespace {

struct BiomeEntry {
    const char* name;
    Rgb colour;
};

// The position is the key: an entry moved or left out shifts the names and colours of those after
// it. The numbers at the line ends are only comments and are not checked. Too many entries fail to
// compile, but too few leave null names at the end.
constexpr BiomeEntry biomes[zarn::biomeKindCount] = {
    {"Plains", {150, 200, 90}},     // 0
    {"Ocean", {40, 80, 170}},       // 1
    {"Hills", {100, 160, 70}},      // 2
    {"Woodlands", {40, 120, 40}},   // 3
    {"Jungle", {20, 150, 80}},      // 4
    {"DarkWoods", {30, 70, 40}},    // 5
    {"SnowForest", {150, 190, 170}},// 6
    {"Mountains", {130, 120, 110}}, // 7
    {"Wetlands", {80, 130, 110}},   // 8
    {"Desert", {230, 210, 130}},    // 9
    {"Savannah", {200, 180, 80}},   // 10
    {"Snowlands", {235, 240, 250}}, // 11
    {"Deadlands", {110, 90, 110}},  // 12
    {"Firelands", {200, 60, 30}},   // 13
};

struct PlaceEntry {
    const char* name;
    Rgb colour;
};

// Indexed like the biomes. Values that name no place keep a filler entry, so that the later ones
// stay at their own index.
constexpr PlaceEntry places[zarn::placeKindLimit] = {
    {"", {0, 0, 0}},                      // 0
    {"House", {230, 120, 60}},            // 1
    {"Farm", {220, 200, 60}},             // 2
    {"Inn", {240, 150, 90}},              // 3
    {"Crypt", {90, 70, 110}},             // 4
    {"Village", {250, 90, 40}},           // 5
    {"", {0, 0, 0}},                      // 6
    {"Tower", {180, 100, 200}},           // 7
    {"Castle", {200, 40, 60}},            // 8
    {"Graveyard", {120, 120, 140}},       // 9
    {"Mountain", {150, 110, 80}},         // 10
    {"", {0, 0, 0}},                      // 11
    {"Cave", {80, 70, 60}},               // 12
    {"Lake", {60, 140, 230}},             // 13
    {"LavaLake", {255, 90, 0}},           // 14
    {"AncientRuins", {190, 170, 120}},    // 15
    {"CircleOfPower", {120, 60, 220}},    // 16
    {"ManaPump", {60, 200, 230}},         // 17
    {"Crater", {140, 70, 50}},            // 18
    {"Volcano", {220, 30, 0}},            // 19
    {"Tree", {30, 160, 30}},              // 20
    {"Rock", {160, 160, 160}},            // 21
    {"OldHut", {160, 110, 60}},           // 22
    {"Island", {240, 230, 160}},          // 23
    {"Arena", {230, 60, 140}},            // 24
    {"Forest", {20, 110, 20}},            // 25
    {"DarkForest", {40, 50, 30}},         // 26
    {"EnchantedForest", {150, 60, 230}},  // 27
    {"Canyon", {190, 100, 50}},           // 28
    {"Rocks", {120, 120, 120}},           // 29
    {"Plain", {190, 230, 120}},           // 30
    {"Hill", {110, 170, 60}},             // 31
    {"Grove", {70, 190, 90}},             // 32
    {"Glade", {160, 240, 140}},           // 33
    {"Camp", {210, 150, 100}},            // 34
    {"BanditCamp", {150, 60, 40}},        // 35
    {"Beach", {250, 240, 180}},           // 36
    {"Altar", {250, 250, 250}},           // 37
    {"Sanctuary", {250, 220, 120}},       // 38
    {"Menhir", {100, 100, 130}},          // 39
    {"Catacombs", {70, 60, 80}},          // 40
    {"Sewers", {90, 100, 60}},            // 41
    {"Mines", {100, 80, 50}},             // 42
    {"Shrine", {240, 200, 240}},          // 43
    {"Grotto", {40, 110, 130}},           // 44
    {"Pyramid", {240, 200, 90}},          // 45
    {"Temple", {230, 230, 160}},          // 46
    {"Vault", {170, 140, 40}},            // 47
};

// Checks both ends, because a kind cast from a stored number could be negative as well as too
// large.
bool validBiome(zarn::BiomeKind kind)
{
    return static_cast<int>(kind) >= 0 && static_cast<int>(kind) < zarn::biomeKindCount;
}

bool validPlace(zarn::PlaceKind kind)
{
    return static_cast<int>(kind) >= 0 && static_cast<int>(kind) < zarn::placeKindLimit;
}

} // namespace

const char* biomeName(zarn::BiomeKind kind)
{
    return validBiome(kind) ? biomes[static_cast<int>(kind)].name : "?";
}

Rgb biomeColour(zarn::BiomeKind kind)
{
    return validBiome(kind) ? biomes[static_cast<int>(kind)].colour : Rgb{255, 0, 255};
}

const char* placeName(zarn::PlaceKind kind)
{
    return validPlace(kind) ? places[static_cast<int>(kind)].name : "?";
}

Rgb placeColour(zarn::PlaceKind kind)
{
    return validPlace(kind) ? places[static_cast<int>(kind)].colour : Rgb{255, 0, 255};
}

Rgb heightColour(float h)
{
    // Must come first: a NaN fails every comparison below and would end up with the colour of the
    // highest stop.
    if (!std::isfinite(h))
        return {255, 0, 255};
    // The sea darkens down to a depth of 120, beyond which mix() limits the blend. At -60 the
    // factor is 0.5, giving (40, 80, 145). The land colours start afresh at 0, which leaves a
    // sharp coastline.
    if (h < 0.0f)
        return mix({70, 130, 200}, {10, 30, 90}, -h / 120.0f);
    struct Stop {
        float height;
        Rgb colour;
    };
    // Heights must rise strictly: the search takes the first stop above h, and two equal heights
    // would make a span of zero.
    static constexpr Stop stops[] = {{0, {220, 210, 150}},  {8, {120, 180, 80}},
                                     {60, {80, 150, 60}},   {120, {150, 160, 80}},
                                     {180, {140, 110, 80}}, {260, {150, 140, 135}},
                                     {330, {245, 245, 250}}};
    // Blends between the stops on either side of h. For h = 34 these are 8 and 60, the factor is
    // 26 / 52 = 0.5 and the colour (100, 165, 70). A height equal to a stop gets exactly that
    // stop's colour.
    for (size_t i = 1; i < std::size(stops); ++i)
        if (h < stops[i].height)
            return mix(stops[i - 1].colour, stops[i].colour,
                       (h - stops[i - 1].height) / (stops[i].height - stops[i - 1].height));
    // At the last stop's height and above the colour no longer changes.
    return stops[std::size(stops) - 1].colour;
}

} // namespace landscape_map
