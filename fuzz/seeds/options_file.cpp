/*
 * Writes two sets of options through Options::writeTo and takes the text as seeds: the defaults,
 * and a set with screen, scale and volume changed, the volume to a negative number.
 */
#include "fuzz/seeds/seed_registry.h"
#include "game/options.h"

#include <sstream>

namespace {

std::vector<uint8_t> written(const zarn::Options& options)
{
    std::ostringstream out;
    options.writeTo(out);
    const std::string text = out.str();
    return {text.begin(), text.end()};
}

} // namespace

FUZZ_SEEDS(options_file)
{
    zarn::Options changed;
    changed.fullscreen = 0;
    changed.resolutionX = 1920;
    changed.resolutionY = 1080;
    changed.guiScale = 1.25f;
    changed.mapScale = 0.5f;
    changed.musicVolume = -40;
    return {written(zarn::Options()), written(changed)};
}
