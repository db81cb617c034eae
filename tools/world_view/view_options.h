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
    std::optional<double> z; // blocks; default 24 above the ground
    float yaw = 30, pitch = -15; // degrees
    float hour = 12;
    int32_t radius = 3; // zones meshed around the camera's
    int32_t width = 1280, height = 720;
    // Blocks from the creature nearest the point, which the camera looks at.
    std::optional<double> nearCreature;
    bool help = false;
};

// On a mistake writes it to `errors` and returns nothing.
std::optional<ViewOptions> parseOptions(int argc, char** argv, std::ostream& errors);
void printUsage(std::ostream& out);

} // namespace world_view
