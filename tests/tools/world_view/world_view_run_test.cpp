#include "tools/world_view/live_view.h"

#include "tests/tools/world_view/parse_words.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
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

// The three numbers in the first brackets after the words, or nothing.
std::optional<std::array<double, 3>> pointAfter(const std::string& text, const std::string& words)
{
    const size_t at = text.find(words);
    const size_t open = at == std::string::npos ? at : text.find('(', at);
    if (open == std::string::npos)
        return std::nullopt;
    std::array<double, 3> p{};
    std::istringstream in(text.substr(open + 1));
    char comma = 0;
    if (!(in >> p[0] >> comma >> p[1] >> comma >> p[2]))
        return std::nullopt;
    return p;
}

// Looking at a creature, the report gives where the camera was put: the
// given distance from that creature, not the point the view was asked for.
TEST(WorldViewRun, TheReportGivesTheCameraWhereItLooksFrom)
{
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "world_view_near";
    std::filesystem::remove_all(folder);
    const auto options = parseWords({"--place", "3,1", "--radius", "1", "--size", "32x18", "--near-creature", "6",
                                     "--out", (folder / "near.png").string()});
    ASSERT_TRUE(options);
    std::ostringstream report, errors;
    ASSERT_EQ(runWorldView(*options, report, errors), 0) << errors.str();
    const std::string text = report.str();
    const auto creature = pointAfter(text, "looking at creature");
    const auto camera = pointAfter(text, ", camera");
    ASSERT_TRUE(creature && camera) << text;
    double squared = 0;
    for (int i = 0; i < 3; ++i)
        squared += ((*camera)[i] - (*creature)[i]) * ((*camera)[i] - (*creature)[i]);
    EXPECT_NEAR(std::sqrt(squared), 6.0, 0.05) << text; // six digits printed
    std::filesystem::remove_all(folder);
}

// The picture's pixels, or nothing when the file is not a PNG.
std::vector<uint8_t> pngPixels(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    return pixels;
}

// The report ends with the triangles and draws of the frame; without the
// culling of what the ground hides the picture is the same and sends more.
// In a village at eye level, looking along the street and down it.
TEST(WorldViewRun, TheReportEndsWithTheFramesTrianglesAndDrawsCulledOrNot)
{
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "world_view_cull";
    std::filesystem::remove_all(folder);
    long leftOut = 0;
    for (const char* pitch : {"-2", "-25"}) {
        SCOPED_TRACE(pitch);
        std::string texts[2];
        std::vector<uint8_t> pictures[2];
        for (int culled = 0; culled < 2; ++culled) {
            const std::string out = (folder / (std::string(culled ? "culled" : "whole") + ".png")).string();
            std::vector<std::string> words = {"--place", "3,1",   "--radius", "2",      "--size", "320x180",
                                              "--above", "1.7",     "--pitch",  pitch,    "--out",  out};
            if (!culled)
                words.push_back("--no-cull");
            const auto options = parseWords(words);
            ASSERT_TRUE(options);
            std::ostringstream report, errors;
            ASSERT_EQ(runWorldView(*options, report, errors), 0) << errors.str();
            texts[culled] = report.str();
            pictures[culled] = pngPixels(out);
        }
        long counts[2][2];
        for (int culled = 0; culled < 2; ++culled) {
            const std::string& text = texts[culled];
            ASSERT_GE(text.size(), 2u);
            const std::string lastLine = text.substr(text.rfind('\n', text.size() - 2) + 1);
            counts[culled][0] = countBefore(lastLine, "triangles, ");
            counts[culled][1] = countBefore(lastLine, "draws");
            EXPECT_GT(counts[culled][0], 0) << lastLine;
            EXPECT_GT(counts[culled][1], 0) << lastLine;
        }
        ASSERT_FALSE(pictures[0].empty());
        EXPECT_TRUE(pictures[0] == pictures[1]) << "the pictures differ";
        EXPECT_LE(counts[1][0], counts[0][0]);
        leftOut += counts[0][0] - counts[1][0];
    }
    EXPECT_GT(leftOut, 0);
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
