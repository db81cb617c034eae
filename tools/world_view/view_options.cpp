/*
 * Turns the command line into a ViewOptions and names the picture files. Parsing starts from the
 * struct's defaults and overwrites fields as options are met, so what the user leaves out keeps
 * its default. A number passes only if the entire text is one and, where a range is set, lies
 * inside it. The first mistake ends the parse with a message and no options.
 */
#include "view_options.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace world_view {

namespace {

// Succeeds only when from_chars used up the whole text: "12a" stops at the "a" and fails, and so
// do an empty text, a leading space or plus sign, and a value too large for T. On failure `out`
// may already hold the digits read, so callers must look at the result first.
template <class T>
bool parseNumber(std::string_view text, T& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

} // namespace

// The defaults and ranges in this text are typed by hand. A change to ViewOptions or to a check in
// parseOptions has to be repeated here.
void printUsage(std::ostream& out)
{
    out << "world_view: runs a generated world round a player standing at a point and draws it, as the\n"
           "game's camera would see it, into a PNG (sky, terrain, water, decorations, objects, the items\n"
           "lying about, the creatures living there with their gear, lights and clouds). It ends with what\n"
           "the zones drawn hold, how many creatures are alive, moved and drawn, how many models the\n"
           "frame placed, and the triangles and draws the last picture's frame sent.\n\n"
           "  --out FILE      the picture (default out/world_view.png)\n"
           "  --seed N        the world seed (default 123)\n"
           "  --x N --y N     the camera's block position (default 0 0)\n"
           "  --place RX,RY   over the special place of region (RX, RY) instead\n"
           "  --z N           its height in blocks (default 24 above the ground)\n"
           "  --above N       its height above the ground instead (1.7 is eye level; -50 to 1000)\n"
           "  --yaw DEG       0 looks east, 90 north (default 30)\n"
           "  --pitch DEG     positive looks up (default -15)\n"
           "  --hour H        0 to 24 (default 12)\n"
           "  --radius N      zones drawn around the camera's zone, 1 to 8 (default 3)\n"
           "  --size WxH      picture size (default 1280x720)\n"
           "  --near-creature D  looks from D blocks away, along the yaw and down the pitch, at the\n"
           "                  creature nearest the point that holds a weapon (else the nearest)\n"
           "  --seconds S     the world's tick runs S seconds of world time (0 to 3600, default 0)\n"
           "                  round the camera's player before the picture: creatures come alive, walk,\n"
           "                  think and act (at 0 one step still brings them to life)\n"
           "  --frames N      N pictures 40 ms of world time apart (1 to 1000), numbered FILE_000.png…\n"
           "  --map LEVEL     the world map of zoom level 0 to 8 round the point, over the world, as the\n"
           "                  game's map screen draws it (its tiles are built first)\n"
           "  --no-cull       the terrain and water drawn whole, also where the solid ground in front\n"
           "                  hides them (the same picture)\n"
           "  --help\n";
}

std::string framePath(const std::string& out, int32_t index, int32_t count)
{
    // A single picture keeps the name exactly as given, even one without an extension.
    if (count <= 1)
        return out;
    const std::filesystem::path path(out);
    char number[16];
    // Three digits cover the 1000 frames parseOptions allows, 000 to 999, so the files sort by
    // name in the order taken.
    std::snprintf(number, sizeof number, "_%03d", index);
    // Only the last extension counts: "run.v2.png" at index 12 becomes "run.v2_012.png", and a
    // bare "day" becomes "day_012.png".
    const std::string extension = path.has_extension() ? path.extension().string() : std::string(".png");
    return (path.parent_path() / (path.stem().string() + number + extension)).string();
}

std::optional<ViewOptions> parseOptions(int argc, char** argv, std::ostream& errors)
{
    ViewOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The two options without a value must be handled before the check below, or one standing
        // last would be refused for lacking a value. Parsing goes on after --help, so a later
        // mistake still fails.
        if (arg == "--help") {
            o.help = true;
            continue;
        }
        if (arg == "--no-cull") {
            o.cull = false;
            continue;
        }
        if (i + 1 >= argc) {
            errors << "world_view: " << arg << " needs a value (--help lists the options)\n";
            return std::nullopt;
        }
        // Takes the next word whatever it looks like, so "--x -5" reads as minus five and not as
        // another option.
        const std::string_view value = argv[++i];
        bool ok = true;
        if (arg == "--out") {
            o.out = std::string(value);
        } else if (arg == "--seed") {
            ok = parseNumber(value, o.seed);
        } else if (arg == "--x") {
            ok = parseNumber(value, o.x);
        } else if (arg == "--y") {
            ok = parseNumber(value, o.y);
        } else if (arg == "--place") {
            // "3,-4" splits at index 1 into 3 and -4. The npos test comes first because npos + 1
            // wraps to 0 and would parse the whole text as the second number. Both limits are
            // exclusive.
            const size_t comma = value.find(',');
            int32_t rx = 0, ry = 0;
            ok = comma != std::string_view::npos && parseNumber(value.substr(0, comma), rx)
                && parseNumber(value.substr(comma + 1), ry) && rx > -2000000 && rx < 2000000 && ry > -2000000
                && ry < 2000000;
            o.place = std::pair{rx, ry};
        } else if (arg == "--z") {
            // Read into a local and then stored, since a filled optional is what tells a given
            // height of 0 from no height at all.
            double z = 0;
            ok = parseNumber(value, z);
            o.z = z;
        } else if (arg == "--above") {
            ok = parseNumber(value, o.above) && o.above >= -50 && o.above <= 1000;
        } else if (arg == "--yaw") {
            ok = parseNumber(value, o.yaw);
        } else if (arg == "--pitch") {
            // The range is written as what must hold, so "nan", which from_chars accepts, fails it
            // too.
            ok = parseNumber(value, o.pitch) && o.pitch >= -89 && o.pitch <= 89;
        } else if (arg == "--hour") {
            ok = parseNumber(value, o.hour) && o.hour >= 0 && o.hour <= 24;
        } else if (arg == "--radius") {
            ok = parseNumber(value, o.radius) && o.radius >= 1 && o.radius <= 8;
        } else if (arg == "--near-creature") {
            double d = 0;
            ok = parseNumber(value, d) && d > 0 && d <= 500;
            o.nearCreature = d;
        } else if (arg == "--seconds") {
            ok = parseNumber(value, o.seconds) && o.seconds >= 0 && o.seconds <= 3600;
        } else if (arg == "--frames") {
            ok = parseNumber(value, o.frames) && o.frames >= 1 && o.frames <= 1000;
        } else if (arg == "--map") {
            int32_t level = 0;
            ok = parseNumber(value, level) && level >= 0 && level <= 8;
            o.mapLevel = level;
        } else if (arg == "--size") {
            // "640x480" gives 640 and 480. A second "x" stays in the height's text and fails
            // there.
            const size_t cross = value.find('x');
            ok = cross != std::string_view::npos && parseNumber(value.substr(0, cross), o.width)
                && parseNumber(value.substr(cross + 1), o.height) && o.width >= 16 && o.height >= 16
                && o.width <= 8192 && o.height <= 8192;
        } else {
            errors << "world_view: unknown option " << arg << " (--help lists the options)\n";
            return std::nullopt;
        }
        if (!ok) {
            errors << "world_view: bad value for " << arg << ": " << value << "\n";
            return std::nullopt;
        }
    }
    return o;
}

} // namespace world_view
