#include "fuzz/fuzz_check.h"
#include "game/options.h"
#include "game/settings_file.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

bool sameIntegers(const zarn::Options& a, zarn::Options b)
{
    b.guiScale = a.guiScale;
    b.mapScale = a.mapScale;
    return a == b;
}

// A scale's line holds what the file keeps of it, six digits.
std::vector<std::string> linesOf(const zarn::Options& options)
{
    std::ostringstream out;
    options.writeTo(out);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    zarn::Options read;
    read.readFrom(in);

    // Whatever was read is written as all 21 keys and reads back the same.
    std::ostringstream out;
    read.writeTo(out);
    const std::string written = out.str();
    size_t lines = 0;
    for (char c : written)
        lines += c == '\n';
    FUZZ_CHECK(lines == 21);
    std::istringstream again(written);
    zarn::Options reread;
    FUZZ_CHECK(reread.readFrom(again).empty());
    FUZZ_CHECK(sameIntegers(read, reread));

    // The file the game writes after any start is never taken for a damaged
    // one at the next.
    const std::string text(reinterpret_cast<const char*>(data), size);
    zarn::Options ranged;
    zarn::readSettingsText(text,
                           [&](std::istream& s, std::string& missing) { return ranged.readInRange(s, &missing); });
    std::ostringstream rangedOut;
    ranged.writeTo(rangedOut);
    zarn::Options next;
    FUZZ_CHECK(zarn::readSettingsText(rangedOut.str(), [&](std::istream& s, std::string& missing) {
                   return next.readInRange(s, &missing);
               }).empty());
    FUZZ_CHECK(sameIntegers(ranged, next));

    // Nothing a file holds ends the reading: a whole file after it is read
    // whole, to its last key. A key the damaged text named as well is given
    // twice, and keeps its default: neither value is taken.
    zarn::Options player;
    player.fullscreen = 0;
    player.soundVolume = 37;
    player.language = 3;
    player.antiAliasingSamples = 2;
    std::ostringstream playerOut;
    player.writeTo(playerOut);
    std::istringstream damaged(text + "\n" + playerOut.str());
    zarn::Options after;
    std::string missing;
    after.readFrom(damaged, &missing);
    FUZZ_CHECK(missing.empty());
    const std::vector<std::string> afterLines = linesOf(after), playerLines = linesOf(player),
                                   defaultLines = linesOf(zarn::Options());
    for (size_t k = 0; k < afterLines.size(); ++k)
        FUZZ_CHECK(afterLines[k] == playerLines[k] || afterLines[k] == defaultLines[k]);
    return 0;
}
