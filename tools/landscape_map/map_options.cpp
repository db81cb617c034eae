/*
 * Turns the command line into a MapOptions and prints the help text. parseOptions() walks the
 * arguments in pairs of option and value, checks numbers through parseNumber() and layer names
 * against the layer table, and stops at the first mistake. Options not given keep the defaults of
 * MapOptions. The ranges and defaults in the help text are written out by hand, so they must be
 * changed together with the checks and MapOptions.
 */
#include "map_options.h"

#include "map_layer.h"

#include <charconv>
#include <cstring>
#include <sstream>

namespace landscape_map {
namespace {

// Accepts a decimal number within lo … hi, both included, and leaves out untouched on failure. The
// ptr != end test refuses trailing characters: for "12x" reading stops at the x. Empty text, a
// leading space and a leading plus sign fail too, since from_chars takes none of them.
template <typename T>
bool parseNumber(const char* text, T lo, T hi, T& out)
{
    T value{};
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, value);
    if (ec != std::errc() || ptr != end || value < lo || value > hi)
        return false;
    out = value;
    return true;
}

} // namespace

void printUsage(std::ostream& out)
{
    out << "usage: landscape_map --out DIR [options]\n"
           "\n"
           "Writes PNG pictures of a rectangle of the world's landscape into DIR (created\n"
           "when missing), one file per layer, and prints each layer's colour key. The\n"
           "landscape (biomes, heights, places) is the same in every world; the seed\n"
           "shapes only the cell plan and the generated zones. North (larger y) is up,\n"
           "east (larger x) to the right.\n"
           "\n"
           "options:\n"
           "  --out DIR        folder for the pictures (required)\n"
           "  --layers A,B     layers to draw (default: all)\n"
           "  --x X, --y Y     block at the centre of the picture (default 0, 0)\n"
           "  --width W        picture width in pixels, 1 … 8192 (default 1024)\n"
           "  --height H       picture height in pixels, 1 … 8192 (default 1024)\n"
           "  --scale S        blocks per pixel, 1 … 65536 (default: per layer)\n"
           "  --threads N      worker threads, 1 … 64 (default: the machine's, at most 8)\n"
           "  --seed N         world seed of the cell plan and of generated zones (default 123)\n"
           "  --help           this text\n"
           "\n"
           "layers (default scale in blocks per pixel):\n";
    // Pads names to 10 columns: "biomes" gets 4 spaces. A name longer than 10 characters would
    // wrap the unsigned subtraction to a huge length.
    for (const MapLayer& layer : mapLayers())
        out << "  " << layer.name << std::string(10 - std::strlen(layer.name), ' ')
            << layer.description << " (" << layer.defaultScale << ")\n";
    out << "\n"
           "With only --out DIR every layer is drawn around the origin at its default\n"
           "scale, one file each:";
    for (const MapLayer& layer : mapLayers())
        out << " " << layer.name << ".png";
    out << "\n";
}

std::optional<MapOptions> parseOptions(int argc, char** argv, std::ostream& errors)
{
    MapOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Help ends the parsing at once, before the check for --out, so it works alone. A mistake
        // further left is still reported first.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return options;
        }
        // From here on each option takes the next argument as its value, even one that starts with
        // a dash, which lets "--x -500" work.
        if (i + 1 >= argc) {
            errors << "landscape_map: " << arg << " needs a value (see --help)\n";
            return std::nullopt;
        }
        const char* value = argv[++i];
        bool ok = true;
        if (arg == "--out") {
            options.outDir = value;
            ok = !options.outDir.empty();
        } else if (arg == "--layers") {
            // An empty list adds no name and so means every layer. "biomes,,height" fails on the
            // empty name in the middle, while one trailing comma is accepted. A repeated --layers
            // adds to the list.
            std::stringstream list(value);
            std::string name;
            while (std::getline(list, name, ',')) {
                if (!findLayer(name.c_str())) {
                    errors << "landscape_map: no layer named '" << name << "' (see --help)\n";
                    return std::nullopt;
                }
                options.layers.push_back(name);
            }
        } else if (arg == "--x") {
            ok = parseNumber<int64_t>(value, INT32_MIN, INT32_MAX, options.view.centreX);
        } else if (arg == "--y") {
            ok = parseNumber<int64_t>(value, INT32_MIN, INT32_MAX, options.view.centreY);
        } else if (arg == "--width") {
            ok = parseNumber(value, 1, 8192, options.view.width);
        } else if (arg == "--height") {
            ok = parseNumber(value, 1, 8192, options.view.height);
        } else if (arg == "--scale") {
            ok = parseNumber(value, 1, 65536, options.view.scale);
            options.scaleGiven = true;
        } else if (arg == "--seed") {
            ok = parseNumber<int32_t>(value, INT32_MIN, INT32_MAX, options.seed);
        } else if (arg == "--threads") {
            // Zero is refused here, so a count of 0 later can only mean that the option was not
            // given.
            ok = parseNumber(value, 1, 64, options.threads);
        } else {
            errors << "landscape_map: unknown option " << arg << " (see --help)\n";
            return std::nullopt;
        }
        if (!ok) {
            errors << "landscape_map: bad value '" << value << "' for " << arg << " (see --help)\n";
            return std::nullopt;
        }
    }
    if (options.outDir.empty()) {
        errors << "landscape_map: --out DIR is required (see --help)\n";
        return std::nullopt;
    }
    return options;
}

} // namespace landscape_map
