// Keys pressed in the game's real window, on a private X server, reach the
// player's actions through the device poll; and the developer setting that
// presses them reads as it should.
#include "game/input/input_driver.h"
#include "tests/game/game_process.h"
#include "tests/platform/x_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> outputLines(const fs::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The values of the game's "timing <what> <ms>" lines.
std::vector<double> timingsOf(const fs::path& output, const std::string& what)
{
    std::vector<double> values;
    for (const std::string& line : outputLines(output))
        if (line.rfind("timing " + what + " ", 0) == 0)
            values.push_back(std::atof(line.c_str() + what.size() + 8));
    return values;
}

std::string actionsWith(std::initializer_list<int> pressed)
{
    std::string states(23, '0');
    for (int action : pressed)
        states[size_t(action)] = '1';
    return "actions " + states;
}

TEST(InputInWindow, KeysPressedInTheWindowDriveTheActions)
{
    NEED_X_DISPLAY();
    const fs::path folder = fs::path(testing::TempDir()) / ("dravenmoor_keys_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    writeGameOptions(folder, "fullscreen 0\nantiAliasingSamples 1\nvsync 0\n");
    const int code = runGame(folder, {"DRAVENMOOR_NO_MESSAGE_BOX=1", "LIBGL_ALWAYS_SOFTWARE=1", "SDL_VIDEODRIVER=x11",
                                      "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
                                      "DRAVENMOOR_CLOSE_AFTER_FRAMES=40", "DRAVENMOOR_REPORT_ACTIONS=1",
                                      "DRAVENMOOR_INJECT_KEYS=5+W,15+Space,20-W,25-Space,30+D,35-D"});
    std::ifstream errors(folder / "stderr.txt");
    std::stringstream errorText;
    errorText << errors.rdbuf();
    EXPECT_EQ(code, 0) << errorText.str();

    std::vector<std::string> reports;
    for (const std::string& line : outputLines(folder / "stdout.txt"))
        if (line.rfind("actions ", 0) == 0)
            reports.push_back(line);
    // Forward (W), then Jump (Space) with it, Jump alone, nothing, Right (D).
    const std::vector<std::string> wanted = {actionsWith({}), actionsWith({5}), actionsWith({5, 9}), actionsWith({9}),
                                             actionsWith({}), actionsWith({8}), actionsWith({})};
    EXPECT_EQ(reports, wanted);
    // The start menu's first frame is reported for the benchmarks.
    EXPECT_EQ(timingsOf(folder / "stdout.txt", "start-menu").size(), 1u);
    fs::remove_all(folder);
}

// The player's block at each change, as the game reported it.
std::vector<std::array<long long, 3>> reportedPositions(const fs::path& output)
{
    std::vector<std::array<long long, 3>> positions;
    for (const std::string& line : outputLines(output)) {
        std::array<long long, 3> at{};
        if (std::sscanf(line.c_str(), "position %lld %lld %lld", &at[0], &at[1], &at[2]) == 3)
            positions.push_back(at);
    }
    return positions;
}

TEST(InputInWindow, KeysPressedInTheWindowWalkThePlayer)
{
    NEED_X_DISPLAY();
    const fs::path folder = fs::path(testing::TempDir()) / ("dravenmoor_walk_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    writeGameOptions(folder, "fullscreen 0\nantiAliasingSamples 1\nvsync 0\n");
    // Forward from the fifth frame to the thirty-fifth, then nothing.
    const int code = runGame(folder, {"DRAVENMOOR_NO_MESSAGE_BOX=1", "LIBGL_ALWAYS_SOFTWARE=1", "SDL_VIDEODRIVER=x11",
                                      "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
                                      "DRAVENMOOR_START_WORLD=5", "DRAVENMOOR_CLOSE_AFTER_FRAMES=50",
                                      "DRAVENMOOR_REPORT_ACTIONS=1", "DRAVENMOOR_INJECT_KEYS=5+W,35-W"});
    std::ifstream errors(folder / "stderr.txt");
    std::stringstream errorText;
    errorText << errors.rdbuf();
    EXPECT_EQ(code, 0) << errorText.str();
    const auto positions = reportedPositions(folder / "stdout.txt");
    ASSERT_GE(positions.size(), 2u);
    const auto& first = positions.front();
    const auto& last = positions.back();
    const long long dx = last[0] - first[0], dy = last[1] - first[1];
    EXPECT_GE(dx * dx + dy * dy, 4) << "walked from (" << first[0] << ", " << first[1] << ") to (" << last[0]
                                     << ", " << last[1] << ")";
    // The new world's entry, reported once each and in order: the press,
    // the first frame without the front end, the first with the player's
    // surroundings meshed; no start menu was ever shown.
    const fs::path output = folder / "stdout.txt";
    const auto pressed = timingsOf(output, "start-pressed"), shown = timingsOf(output, "world-shown"),
               drawn = timingsOf(output, "world-drawn");
    ASSERT_EQ(pressed.size(), 1u);
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_LE(pressed[0], shown[0]);
    EXPECT_LE(shown[0], drawn[0]);
    EXPECT_TRUE(timingsOf(output, "start-menu").empty());
    fs::remove_all(folder);
}

TEST(InputInWindow, InjectedKeysReadFrameSignAndName)
{
    using Driver = zarn::InputDriver;
    const std::vector<Driver::KeyEvent> events = Driver::parseKeyEvents("5+W,12-Space,x+W,7+,7*W,+W,9+NoSuchKey,3-A");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].frame, 5u);
    EXPECT_TRUE(events[0].down);
    EXPECT_EQ(events[0].key, SDL_SCANCODE_W);
    EXPECT_EQ(events[1].frame, 12u);
    EXPECT_FALSE(events[1].down);
    EXPECT_EQ(events[1].key, SDL_SCANCODE_SPACE);
    EXPECT_EQ(events[2].key, SDL_SCANCODE_A);
}

// A line typed into the chat box while scripted keys pace the player: a W
// pressed meanwhile would type itself into the line, so the keys still to
// come wait until it is typed.
TEST(InputInWindow, ATypedLineHoldsBackTheInjectedKeysStillToCome)
{
    using Driver = zarn::InputDriver;
    using Event = Driver::KeyEvent;
    setenv("DRAVENMOOR_INJECT_KEYS", "10+W,16-W,30+S", 1);
    Driver driver;
    unsetenv("DRAVENMOOR_INJECT_KEYS");
    driver.typeLine(15, "h1 a");
    std::vector<Event> events = driver.injectedKeys();
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    const SDL_Scancode typed[] = {SDL_SCANCODE_RETURN, SDL_SCANCODE_H, SDL_SCANCODE_1, SDL_SCANCODE_SPACE,
                                  SDL_SCANCODE_A, SDL_SCANCODE_RETURN};
    std::vector<Event> expected{{10, true, SDL_SCANCODE_W}};
    uint32_t frame = 15;
    for (const SDL_Scancode key : typed) {
        expected.push_back({frame++, true, key});
        expected.push_back({frame++, false, key});
    }
    expected.push_back({28, false, SDL_SCANCODE_W});
    expected.push_back({42, true, SDL_SCANCODE_S});
    EXPECT_EQ(events, expected);
}

TEST(InputInWindow, InjectedClicksReadFrameAndPoint)
{
    using Click = zarn::InputDriver::Click;
    EXPECT_EQ(zarn::InputDriver::parseClicks("30@640:400,x@1:2,3@:4,5@6:,@7:8,9:1@2,4@-1:2,1234567890@1:1,90@20:20"),
              (std::vector<Click>{{30, 640, 400}, {90, 20, 20}}));
}

} // namespace
