/*
 * Draws the wanted pictures of one world and writes each to a PNG file. main() reads the options,
 * prepares the output folder and sets up the world from the seed, then hands it to drawLayer() for
 * one layer after another. The exit code is 2 for a bad command line, 1 when the folder cannot be
 * used or a picture is not written, otherwise 0.
 */
#include "map_layer.h"
#include "map_options.h"
#include "png_file.h"

#include "platform/threads/usable_cores.h"
#include "world/world.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <thread>

using namespace landscape_map;

namespace {

int defaultThreads()
{
    return platform::threads::workersFor(8);
}

bool drawLayer(const zarn::World& world, const MapLayer& layer, const MapOptions& options)
{
    // A copy, so that one layer's default scale does not carry over to the next.
    MapView view = options.view;
    if (!options.scaleGiven)
        view.scale = layer.defaultScale;
    Image image(view.width, view.height);
    std::ostringstream key;
    LayerContext context{world, view, image, options.threads, key};
    // The time covers the drawing alone, not the PNG writing.
    auto start = std::chrono::steady_clock::now();
    layer.draw(context);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::filesystem::path path = std::filesystem::path(options.outDir) / (std::string(layer.name) + ".png");
    if (!writePng(path.string(), image))
        return false;
    std::cout << path.string() << ": " << view.width << " x " << view.height << " pixels, "
              << view.scale << " blocks per pixel, centre (" << view.centreX << ", "
              << view.centreY << "), " << seconds << " s\n"
              << key.str() << std::endl;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::optional<MapOptions> options = parseOptions(argc, argv, std::cerr);
    if (!options)
        return 2;
    if (options->help) {
        printUsage(std::cout);
        return 0;
    }
    if (options->threads == 0)
        options->threads = defaultThreads();

    std::error_code error;
    std::filesystem::create_directories(options->outDir, error);
    if (error || !std::filesystem::is_directory(options->outDir)) {
        std::cerr << "landscape_map: cannot use " << options->outDir << " as output folder\n";
        return 1;
    }

    zarn::World world; // the landscape needs no seed; the cell plan and zones do
    world.initialise(options->seed, "map");
    bool ok = true;
    for (const MapLayer& layer : mapLayers()) {
        const auto& wanted = options->layers;
        // The table sets the order, and a layer named twice is still drawn once.
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), layer.name) == wanted.end())
            continue;
        // drawLayer() stands before && so that it still runs after an earlier layer has failed.
        ok = drawLayer(world, layer, *options) && ok;
    }
    return ok ? 0 : 1;
}
