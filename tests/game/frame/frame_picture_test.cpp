// The game executable started on a new world, on a private X server: the
// frame it draws shows sky above the player and the land below.
#include "tests/game/game_process.h"
#include "tests/platform/x_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <png.h>

#include <chrono>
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

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct Shot {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Rgb at(uint32_t x, uint32_t y) const
    {
        const size_t i = (size_t(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

bool readShot(const fs::path& path, Shot& shot)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    shot.width = image.width;
    shot.height = image.height;
    shot.rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, shot.rgba.data(), 0, nullptr) != 0;
}

std::string readAll(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool isSky(const Rgb& c) { return c.b > 120 && c.b > c.r + 40 && c.b > c.g + 20; }
int brightness(const Rgb& c) { return c.r + c.g + c.b; }

// The picture of a new world's twentieth frame, read back from the running
// executable: a new character made through the front end's buttons starts
// at the start of a new world of seed 5.
Shot takeNewWorldFrame()
{
    Shot picture;
    const fs::path folder = fs::path(testing::TempDir()) / ("dravenmoor_picture_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    writeGameOptions(folder, "fullscreen 0\nantiAliasingSamples 1\nvsync 0\n");
    const fs::path shot = folder / "shot.png";
    const int code = runGame(folder, {"DRAVENMOOR_NO_MESSAGE_BOX=1", "LIBGL_ALWAYS_SOFTWARE=1", "SDL_VIDEODRIVER=x11",
                                      "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
                                      "DRAVENMOOR_SCREENSHOT=" + shot.string(), "DRAVENMOOR_SCREENSHOT_FRAME=20",
                                      "DRAVENMOOR_CLOSE_AFTER_FRAMES=21", "DRAVENMOOR_START_WORLD=5"});
    EXPECT_EQ(code, 0) << readAll(folder / "stderr.txt");
    EXPECT_TRUE(readShot(shot, picture)) << readAll(folder / "stdout.txt") << readAll(folder / "stderr.txt");
    fs::remove_all(folder);
    return picture;
}

// Taken once for the suite's tests.
const Shot& newWorldFrame()
{
    static const Shot picture = takeNewWorldFrame();
    return picture;
}

// Down the middle of the picture, between two fractions of its height: how
// many rows pass the test, of how many.
template <typename Test>
std::pair<int, int> middleRows(const Shot& picture, double from, double to, Test test, double across = 0.5)
{
    int passed = 0, rows = 0;
    for (uint32_t y = uint32_t(picture.height * from); y < uint32_t(picture.height * to); ++y, ++rows)
        passed += test(picture.at(uint32_t(picture.width * across), y));
    return {passed, rows};
}

TEST(FramePicture, ANewWorldIsDrawnFromTheCameraWithSkyAboveThePlayer)
{
    NEED_X_DISPLAY();
    const Shot& picture = newWorldFrame();
    ASSERT_FALSE(picture.rgba.empty());
    // Above the horizon: the clearest of three columns is sky (a tree or a
    // hill may stand in one of them).
    int sky = 0, rows = 0;
    for (double across : {0.4, 0.6, 7.0 / 8}) {
        const auto [passed, counted] = middleRows(picture, 0.05, 0.3, isSky, across);
        sky = std::max(sky, passed);
        rows = counted;
    }
    EXPECT_GT(sky, rows * 9 / 10) << "sky above";
    // Nothing of the frame's white clear colour is left.
    size_t white = 0;
    for (size_t i = 0; i < picture.rgba.size(); i += 4)
        white += picture.rgba[i] == 255 && picture.rgba[i + 1] == 255 && picture.rgba[i + 2] == 255;
    EXPECT_LT(white, picture.rgba.size() / 4 / 100);
}

// The zones round the player's start are generated and meshed by the
// game's own workers before the frame is taken.
TEST(FramePicture, ANewWorldShowsTheLandBelowThePlayer)
{
    NEED_X_DISPLAY();
    const Shot& picture = newWorldFrame();
    ASSERT_FALSE(picture.rgba.empty());
    // Neither sky nor the frame's white clear colour: the sunlit ground may
    // well be brighter than the sky.
    const auto [land, rows] =
        middleRows(picture, 0.9, 1.0, [&](const Rgb& c) { return !isSky(c) && brightness(c) < 3 * 255; });
    EXPECT_GT(land, rows * 9 / 10) << "land below";
}

// The same start with the world map opened (M) at the twentieth frame: by
// the eightieth the map thread has built tiles and the frame shows the map
// over the view, where the plain frame shows sky and hills.
TEST(FramePicture, TheWorldMapOpensOverTheView)
{
    NEED_X_DISPLAY();
    const fs::path folder = fs::path(testing::TempDir()) / ("dravenmoor_map_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    writeGameOptions(folder, "fullscreen 0\nantiAliasingSamples 1\nvsync 0\n");
    const fs::path shot = folder / "shot.png";
    const int code = runGame(folder, {"DRAVENMOOR_NO_MESSAGE_BOX=1", "LIBGL_ALWAYS_SOFTWARE=1", "SDL_VIDEODRIVER=x11",
                                      "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
                                      "DRAVENMOOR_SCREENSHOT=" + shot.string(), "DRAVENMOOR_SCREENSHOT_FRAME=80",
                                      "DRAVENMOOR_CLOSE_AFTER_FRAMES=81", "DRAVENMOOR_START_WORLD=5",
                                      "DRAVENMOOR_INJECT_KEYS=20+M,22-M"});
    Shot map;
    EXPECT_EQ(code, 0) << readAll(folder / "stderr.txt");
    ASSERT_TRUE(readShot(shot, map)) << readAll(folder / "stdout.txt") << readAll(folder / "stderr.txt");
    if (const char* keep = std::getenv("DRAVENMOOR_KEEP_SHOTS"))
        fs::copy_file(shot, fs::path(keep) / "world_map.png", fs::copy_options::overwrite_existing);
    fs::remove_all(folder);
    const Shot& plain = newWorldFrame();
    ASSERT_EQ(map.width, plain.width);
    ASSERT_EQ(map.height, plain.height);
    // Across the upper middle, where the plain frame is sky and hillside,
    // most pixels have changed.
    size_t changed = 0, seen = 0;
    for (uint32_t y = map.height * 15 / 100; y < map.height * 45 / 100; y += 4)
        for (uint32_t x = map.width * 30 / 100; x < map.width * 70 / 100; x += 4, ++seen) {
            const Rgb a = map.at(x, y), b = plain.at(x, y);
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
        }
    EXPECT_GT(changed, seen / 2) << changed << " of " << seen;
}

} // namespace
