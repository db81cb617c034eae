#pragma once
// What the scripted plays of the real game share: a play folder with its
// options and script, the game run in it on the private X server, and the
// reports and pictures the play left.
#include "tests/game/game_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace scripted_play {

namespace fs = std::filesystem;

inline fs::path shotFolder()
{
    const fs::path folder = fs::path(DRAVENMOOR_EXECUTABLE).parent_path() / "out" / "play";
    fs::create_directories(folder);
    return folder;
}

inline std::string readAll(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of the game's output that start with the prefix, the prefix cut.
inline std::vector<std::string> reports(const fs::path& folder, const std::string& prefix)
{
    std::vector<std::string> found;
    std::istringstream in(readAll(folder / "stdout.txt"));
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line.substr(prefix.size()));
    return found;
}

struct BlockPoint {
    long long x = 0, y = 0, z = 0;
};

inline std::vector<BlockPoint> positions(const fs::path& folder)
{
    std::vector<BlockPoint> out;
    for (const std::string& line : reports(folder, "report position ")) {
        BlockPoint b;
        if (std::sscanf(line.c_str(), "%lld %lld %lld", &b.x, &b.y, &b.z) == 3)
            out.push_back(b);
    }
    return out;
}

// Runs the game once with the script in the folder (its settings and saves
// stay there between runs), in the world of the seed given, if any, made
// without the menus, with any further developer settings; the exit code.
inline int playWorld(const fs::path& folder, const char* startWorld, std::chrono::minutes limit,
                     const std::vector<std::string>& settings = {})
{
    std::vector<std::string> environment{"DRAVENMOOR_NO_MESSAGE_BOX=1", "LIBGL_ALWAYS_SOFTWARE=1",
                                         "SDL_VIDEODRIVER=x11",         "SDL_AUDIODRIVER=dummy",
                                         "ASAN_OPTIONS=detect_leaks=0", "DRAVENMOOR_SCRIPT=script.txt",
                                         // the player's moves and the frame times, for a failure's story
                                         "DRAVENMOOR_REPORT_ACTIONS=1"};
    if (startWorld)
        environment.push_back(startWorld);
    environment.insert(environment.end(), settings.begin(), settings.end());
    return runGame(folder, environment, limit);
}

// What the game printed, for a failure's message: its reports, the frame
// time of each hundred frames, and where the player last stood, without
// every step and key change between.
inline std::string output(const fs::path& folder)
{
    std::string kept, lastPosition;
    std::istringstream in(readAll(folder / "stdout.txt"));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("position ", 0) == 0)
            lastPosition = line;
        else if (line.rfind("actions ", 0) != 0 &&
                 (line.rfind("timing ", 0) != 0 || line.rfind("timing hundred-frames ", 0) == 0))
            kept += line + "\n";
    }
    return kept + "last " + lastPosition + "\n" + readAll(folder / "stderr.txt");
}

// The play's output, its reports shown under the label; a step that gave up
// fails the test.
inline std::string playOutput(const fs::path& folder, const char* label)
{
    const std::string out = output(folder);
    for (const std::string& line : reports(folder, "report "))
        std::printf("%s: report %s\n", label, line.c_str());
    EXPECT_EQ(out.find("script line"), std::string::npos) << "a step gave up:\n" << out;
    return out;
}

// The options of a play in a village: the render distance is a player's
// setting, kept short so that the walks go at a pace a software renderer
// keeps up with. (At 10 the frame's triangle budget is small enough that a
// dense zone round the camera shortens the view to nothing: pictures taken
// there show only the sky.)
inline void startInAVillage(const fs::path& folder, const std::string& script, int renderDistance = 10)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    writeGameOptions(folder, "fullscreen 0\nantiAliasingSamples 1\nvsync 0\nrenderDistance " +
                                     std::to_string(renderDistance) + "\n");
    std::ofstream(folder / "script.txt") << script;
}

} // namespace scripted_play
