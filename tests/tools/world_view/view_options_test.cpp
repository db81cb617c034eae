/*
 * Checks how the viewer's command line becomes options and how the pictures of a sequence are
 * named. parseWords puts a program name before the words, runs parseOptions and hands back either
 * the options or nothing, with the error text on the side. framePath is called directly with a
 * path, an index and a count.
 */
#include "tools/world_view/view_options.h"

#include "tests/tools/world_view/parse_words.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace world_view {
namespace {

using test::parseWords;

TEST(WorldViewOptions, TheRunAndTheSequenceAreReadWithTheirDefaults)
{
    const auto plain = parseWords({});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->seconds, 0.0);
    EXPECT_EQ(plain->frames, 1);
    EXPECT_TRUE(plain->cull);

    const auto run =
        parseWords({"--seconds", "2.5", "--frames", "12", "--no-cull", "--hour", "21", "--place", "-3,4"});
    ASSERT_TRUE(run);
    EXPECT_EQ(run->seconds, 2.5);
    EXPECT_EQ(run->frames, 12);
    EXPECT_EQ(run->hour, 21.0f);
    EXPECT_EQ(run->place, (std::pair<int32_t, int32_t>{-3, 4}));
    EXPECT_FALSE(run->cull);
}

TEST(WorldViewOptions, ValuesOutOfRangeOrMalformedAreRefusedByName)
{
    // Mostly values just past a limit or with the wrong form; the lone "--frames" has no value at
    // all. The first word must appear in the error text.
    const std::vector<std::vector<std::string>> refused = {
        {"--seconds", "-1"},      {"--seconds", "3601"}, {"--seconds", "1s"},  {"--seconds", "nan"},
        {"--frames", "0"},        {"--frames", "1001"},  {"--frames", "2.5"},  {"--frames"},
        {"--hour", "25"},         {"--radius", "9"},     {"--place", "3"},     {"--size", "8x8"},
        {"--pitch", "90"},        {"--above", "-51"},        {"--near-creature", "0"}, {"--wobble", "1"},
    };
    for (const auto& words : refused) {
        std::string errors;
        EXPECT_FALSE(parseWords(words, &errors)) << words[0];
        EXPECT_NE(errors.find(words[0]), std::string::npos) << errors;
    }
}

TEST(WorldViewOptions, PicturesOfASequenceAreNumberedBesideTheOutput)
{
    struct Case {
        std::string out;
        int32_t index, count;
        std::string expected;
    };
    // A count of 1 leaves the path alone, even at index 0. Otherwise the index, padded to three
    // digits, goes before the last dot of the file name, or at the end if there is none.
    const Case cases[] = {
        {"out/day.png", 0, 1, "out/day.png"},
        {"out/day.png", 0, 12, "out/day_000.png"},
        {"out/day.png", 11, 12, "out/day_011.png"},
        {"day.png", 7, 1000, "day_007.png"},
        {"out/night", 2, 3, "out/night_002.png"},
        {"a.b/c.d.png", 1, 2, "a.b/c.d_001.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(framePath(c.out, c.index, c.count), c.expected) << c.out << " " << c.index;
}

} // namespace
} // namespace world_view
