#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

namespace world_view {

struct ViewOptions {
    std::string out = "out/world_view.png";
    int32_t seed = 123;
    int64_t x = 0, y = 0; // blocks
    // A region whose special place the camera is put over, in place of x, y.
    std::optional<std::pair<int32_t, int32_t>> place;
    std::optional<double> z; // blocks; default `above` over the ground
    double above = 24;       // blocks over the ground when no z is given
    float yaw = 30, pitch = -15; // degrees
    float hour = 12;
    int32_t radius = 3; // zones meshed around the camera's
    int32_t width = 1280, height = 720;
    // Blocks from the creature nearest the point, which the camera looks at.
    std::optional<double> nearCreature;
    // World time the tick runs around the camera's player before the first
    // picture, and how many pictures are taken one frame apart.
    double seconds = 0;
    int32_t frames = 1;
    // A zoom level of the world map, which is then built round the camera's
    // point and drawn full size over the world, as the game's map screen
    // shows it.
    std::optional<int32_t> mapLevel;
    // Off: the terrain and water are drawn whole behind the solid ground
    // that hides them (the same picture, more triangles).
    bool cull = true;
    bool help = false;
};

// Milliseconds of world time between two pictures of a sequence: the AI's
// pass interval, so that each picture follows one pass and the tick.
inline constexpr float kFrameMs = 40.0f;

// The file of picture `index` when `count` are taken: the output itself for
// one, else the output's name numbered from 000 ("out/day.png" → "out/day_003.png").
std::string framePath(const std::string& out, int32_t index, int32_t count);

// On a mistake writes it to `errors` and returns nothing.
std::optional<ViewOptions> parseOptions(int argc, char** argv, std::ostream& errors);
void printUsage(std::ostream& out);

} // namespace world_view
