#pragma once
#include "map_view.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace landscape_map {

struct MapOptions {
    std::string outDir;
    std::vector<std::string> layers; // empty: every layer
    MapView view;
    bool scaleGiven = false; // else each layer uses its own default scale
    int threads = 0;         // 0: as many as the machine has, at most 8
    int32_t seed = 123;      // the world seed of the cell plan and of zones
    bool help = false;
};

// Parses the command line; on a mistake writes it to `errors` and returns
// nothing.
std::optional<MapOptions> parseOptions(int argc, char** argv, std::ostream& errors);

void printUsage(std::ostream& out);

} // namespace landscape_map
