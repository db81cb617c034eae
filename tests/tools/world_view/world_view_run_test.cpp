#include "tools/world_view/live_view.h"

#include "tests/tools/world_view/parse_words.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace world_view {
namespace {

using test::parseWords;

// Width and height of a PNG file, or (0, 0) when it is not one.
std::pair<uint32_t, uint32_t> pngSize(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {0, 0};
    const std::pair<uint32_t, uint32_t> size{image.width, image.height};
    png_image_free(&image);
    return size;
}

// The number written just before the words, or −1.
long countBefore(const std::string& text, const std::string& words)
{
    size_t end = text.find(" " + words);
    if (end == std::string::npos)
        return -1;
    size_t start = end;
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9')
        --start;
    return start == end ? -1 : std::stol(text.substr(start, end - start));
}

// A village by night, run for two seconds of world time and taken three
// times a frame apart: the pictures are written numbered, and the report
// shows a world whose creatures came alive and moved.
TEST(WorldViewRun, AVillageRunsAndIsTakenAsANumberedSequence)
{
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "world_view_run";
    std::filesystem::remove_all(folder);
    const std::string out = (folder / "night.png").string();
    const auto options = parseWords({"--place", "3,1", "--radius", "1", "--size", "96x54", "--hour", "22",
                                "--seconds", "2", "--frames", "3", "--out", out});
    ASSERT_TRUE(options);
    std::ostringstream report, errors;
    ASSERT_EQ(runWorldView(*options, report, errors), 0) << errors.str();

    for (const char* name : {"night_000.png", "night_001.png", "night_002.png"})
        EXPECT_EQ(pngSize((folder / name).string()), (std::pair<uint32_t, uint32_t>{96, 54})) << name;
    EXPECT_FALSE(std::filesystem::exists(folder / "night.png")) << "a sequence writes numbered pictures only";
    EXPECT_FALSE(std::filesystem::exists(folder / "night_003.png"));

    const std::string text = report.str();
    EXPECT_NE(text.find("2 s of world time run"), std::string::npos) << text;
    EXPECT_GE(countBefore(text, "creatures alive"), 10) << text;
    EXPECT_GE(countBefore(text, "away from where they came alive"), 1) << text;
    std::filesystem::remove_all(folder);
}

// An output folder that cannot be made (its parent is a file) is reported,
// with nothing thrown.
TEST(WorldViewRun, AnOutputFolderThatCannotBeMadeIsReported)
{
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "world_view_not_a_folder";
    std::ofstream(file) << "x";
    const auto options = parseWords({"--out", (file / "pictures" / "day.png").string()});
    ASSERT_TRUE(options);
    std::ostringstream report, errors;
    EXPECT_EQ(runWorldView(*options, report, errors), 1);
    EXPECT_NE(errors.str().find("world_view_not_a_folder"), std::string::npos) << errors.str();
    std::filesystem::remove(file);
}

} // namespace
} // namespace world_view
