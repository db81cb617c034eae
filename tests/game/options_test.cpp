/*
 * Checks the settings record by sending text through it in both directions: what it writes, what
 * it takes from a stream or file, and which fault text it gives back. The reading entry points are
 * tested apart: readFrom stores numbers as written, readInRange also reports values outside their
 * range, and read takes a path and brings fields into range. Most tests are tables that pair an
 * input with its expected result and print the input on failure. Tests that write to disk put the
 * process id in the file name, so parallel runs do not collide, and remove the file at the end.
 */
#include "core/storage/save_notices.h"
#include "game/options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using zarn::Options;

// Takes the file whole, line breaks included, so that a comparison also shows leftover bytes after
// the expected text. A file that cannot be opened gives an empty string.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The record comes in by value, so the caller's copy stays as it was and fields the text does not
// set keep the caller's values. The fault text from readFrom is dropped here; tests that need it
// call readFrom themselves.
Options readText(const std::string& text, Options options = {})
{
    std::istringstream in(text);
    options.readFrom(in);
    return options;
}

// Compared byte for byte, so a new key, a changed default or a different order must be carried
// over here. It holds 21 keys, a number the test for missing keys also relies on.
const char* const defaultFile =
    "fullscreen 1\nresolutionX 0\nresolutionY 0\nrefreshRate 0\nantiAliasing 0\n"
    "renderDistance 50\ncpuPerformance 1\nsoundVolume 100\nmusicVolume 100\ncameraSpeed 50\n"
    "cameraSmoothness 80\nlanguage 0\ninvertY 0\nminTimeStep 0\nsmallGUI 0\nvsync 1\n"
    "showRarity 1\nmusicLoop 0\nguiScale 1\nmapScale 1\nantiAliasingSamples 8\n";

TEST(Options, DefaultsAreWrittenAsAllKeysInTheFileOrder)
{
    std::ostringstream out;
    Options().writeTo(out);
    EXPECT_EQ(out.str(), defaultFile);
}

TEST(Options, MissingEmptyOrForeignFileLeavesTheDefaults)
{
    // The resolution differs from the default 0, so a read that reset the record instead of
    // leaving it alone would be noticed.
    Options screen;
    screen.resolutionX = 1920;
    screen.resolutionY = 1080;
    // Keys match as whole words and by case: "vsync0" and "guiscale" set nothing, and the numbers
    // after unknown words are passed over.
    for (const char* text : {"", "hello world 17 3.5\n", "FULLSCREEN 0 vsync0 guiscale 2\n"})
        EXPECT_EQ(readText(text, screen), screen) << text;

    Options missing = screen;
    missing.read("/nonexistent/options.cfg");
    EXPECT_EQ(missing, screen);
}

TEST(Options, TokensNotLinesCount)
{
    // The unknown pair "noise 3" stands between real ones, and mapScale is parted from its value
    // by a line break and a tab; neither may disturb the reading.
    Options read = readText("renderDistance 77 guiScale 1.5\nnoise 3 mapScale\n\t2.25 vsync 0");
    EXPECT_EQ(read.renderDistance, 77);
    EXPECT_FLOAT_EQ(read.guiScale, 1.5f);
    EXPECT_FLOAT_EQ(read.mapScale, 2.25f);
    EXPECT_EQ(read.vsync, 0);
}

// Which of the two the player meant nobody knows: neither is taken.
TEST(Options, AKeyGivenTwiceKeepsItsValueAndIsTold)
{
    for (const char* text : {"soundVolume 10 soundVolume 20", "soundVolume 10 soundVolume x soundVolume 20",
                             "soundVolume x soundVolume 20"}) {
        Options read;
        read.soundVolume = 55;
        std::istringstream in(text);
        // The first fault met is the one told. With "10 ... x ... 20" the second key is already a
        // repeat when x turns up, so the repeat is reported; with "x ... 20" the bad value comes
        // first. Looking for " 10 " tells these texts apart.
        EXPECT_EQ(read.readFrom(in), std::string(text).find(" 10 ") != std::string::npos
                                         ? "soundVolume is given twice"
                                         : "the value of soundVolume is not a number")
            << text;
        // 55 is neither a number in the texts nor the default 100, so a field that was overwritten
        // or reset would show.
        EXPECT_EQ(read.soundVolume, 55) << text;
    }
}

TEST(Options, AValueThatIsNoNumberLeavesItsFieldAndTheReadingGoesOn)
{
    struct Case {
        const char* text;
        int32_t soundVolume, musicVolume, cameraSpeed;
    };
    // Where a value is refused, the expected number is the default: 100 for both volumes, 50 for
    // cameraSpeed. 99999999999 does not fit 32 bits and is refused whole, not cut down. Digits
    // count up to the first character that does not belong to an integer, so "12abc" gives 12 and
    // "1e3" gives 1.
    const Case cases[] = {
        {"soundVolume 5 musicVolume loud cameraSpeed 9", 5, 100, 9},
        {"soundVolume 99999999999 musicVolume 7", 100, 7, 50},
        {"musicVolume 7 soundVolume", 100, 7, 50},
        {"soundVolume -3 musicVolume 12abc cameraSpeed 4", -3, 12, 4},
        // A key where its value should be is read as the key it is.
        {"soundVolume musicVolume 8 cameraSpeed -x 6", 100, 8, 50},
        {"cameraSpeed\nsoundVolume 1e3", 1, 100, 50},
    };
    for (const Case& c : cases) {
        Options read = readText(c.text);
        EXPECT_EQ(read.soundVolume, c.soundVolume) << c.text;
        EXPECT_EQ(read.musicVolume, c.musicVolume) << c.text;
        EXPECT_EQ(read.cameraSpeed, c.cameraSpeed) << c.text;
    }
}

TEST(Options, ReadingNamesTheFirstLineThatIsNoSetting)
{
    struct Case {
        const char* text;
        const char* fault; // empty for a sound file
    };
    // What is left of a half-read value is taken as the next word: "3w" stores 3 and then faults
    // on "w", and a second number after a value faults as a key. Bytes that cannot be printed
    // appear as one question mark apiece. In the last case both lines are bad and the earlier one
    // is named.
    const Case cases[] = {
        {defaultFile, ""},
        {"fullscreen 0\nrenderDistance 20\n", ""}, // what is missing is told apart
        {"fullscreen 0\nfullscrfen 1\nvsync 0\n", "\"fullscrfen\" is no setting"},
        {"soundVolume 3w\n", "\"w\" is no setting"},
        {"soundVolume 37 12\n", "\"12\" is no setting"},
        {"\x01\xff 5\n", "\"??\" is no setting"},
        {"fullscreen x\nvsync 0\n", "the value of fullscreen is not a number"},
        {"vsync 0\nfullscreen", "the value of fullscreen is not a number"},
        {"noise 1\nfullscreen x\n", "\"noise\" is no setting"},
    };
    for (const Case& c : cases) {
        Options read;
        std::istringstream in(c.text);
        EXPECT_EQ(read.readFrom(in), c.fault) << c.text;
    }
    // Past a word that is no key the reading goes on.
    Options read;
    std::istringstream in("fullscrfen 0\nsoundVolume 37\n");
    read.readFrom(in);
    EXPECT_EQ(read.soundVolume, 37);
}

TEST(Options, WhatTheFileLacksOfTheKeysIsToldByTheFirstAndTheCount)
{
    std::ostringstream whole;
    Options().writeTo(whole);
    struct Case {
        std::string text;
        const char* missing;
    };
    // Cutting the text before "vsync" removes six of the 21 keys, told as vsync and 5 more;
    // starting it at resolutionX removes the first alone, so no count follows. The count of 20 for
    // the empty text has to grow when a key is added.
    const Case cases[] = {
        {whole.str(), ""},
        {"", "fullscreen and 20 more settings are missing"},
        {whole.str().substr(0, whole.str().find("vsync")), "vsync and 5 more settings are missing"},
        {whole.str().substr(whole.str().find("resolutionX")), "fullscreen is missing"},
        // A key with a damaged value is there; its fault is told instead.
        {"fullscreen x " + whole.str().substr(whole.str().find("resolutionX")), ""},
    };
    for (const Case& c : cases) {
        Options read;
        std::istringstream in(c.text);
        // Starts with some text so that the sound cases prove readFrom clears it when nothing is
        // missing.
        std::string missing = "stale";
        read.readFrom(in, &missing);
        EXPECT_EQ(missing, c.missing) << c.text;
    }
}

TEST(Options, AValueOutOfItsRangeIsAFaultButTheGamesOwnScalesAreNot)
{
    struct Case {
        const char* text;
        const char* fault;
    };
    // Two faults in one text give one message, here the unknown word that stands first.
    const Case cases[] = {
        {"soundVolume 250\n", "the value of soundVolume, 250, is out of its range"},
        {"antiAliasingSamples 0\n", "the value of antiAliasingSamples, 0, is out of its range"},
        {"guiScale 9\n", "the value of guiScale, 9, is out of its range"},
        {"fullscrfen 0 soundVolume 250\n", "\"fullscrfen\" is no setting"},
        {"soundVolume 100 guiScale 1.5625\n", ""},
    };
    for (const Case& c : cases) {
        Options read;
        std::istringstream in(c.text);
        EXPECT_EQ(read.readInRange(in), c.fault) << c.text;
    }
    // Both scales at either end of what their keys reach, as the game
    // writes them (six digits, rounded outwards or inwards), read as sound.
    for (const auto& [gui, map] : {std::pair{0.40959996f, 0.75131476f}, std::pair{3.0517578f, 1.3310001f}}) {
        Options written;
        written.guiScale = gui;
        written.mapScale = map;
        std::stringstream file;
        written.writeTo(file);
        Options read;
        EXPECT_EQ(read.readInRange(file), "") << gui << " " << map;
        // 3.0517578 is written as 3.05176, slightly above the limit. That must raise no fault, yet
        // the difference is about nine float steps and EXPECT_FLOAT_EQ allows four, so the value
        // also has to come back to the limit.
        EXPECT_FLOAT_EQ(read.guiScale, gui);
        EXPECT_FLOAT_EQ(read.mapScale, map);
    }
}

TEST(Options, FileRoundTripReproducesTheRecord)
{
    Options written;
    // The fields get 1006, 2019, 3032 and so on, all different and none a default, so two swapped
    // fields or one left out of the file would break the comparison. A new integer field must be
    // added to this list, or it is compared default against default.
    int32_t next = -7;
    for (int32_t* field : {&written.fullscreen, &written.resolutionX, &written.resolutionY,
                           &written.refreshRate, &written.antiAliasing, &written.renderDistance,
                           &written.cpuPerformance, &written.soundVolume, &written.musicVolume,
                           &written.cameraSpeed, &written.cameraSmoothness, &written.invertY,
                           &written.language, &written.minTimeStep, &written.smallGUI,
                           &written.vsync, &written.showRarity, &written.musicLoop,
                           &written.antiAliasingSamples})
        *field = next += 1013;
    // The two ends of the 32-bit range replace the values given in the loop, to show that sign and
    // full width survive the text.
    written.resolutionY = INT32_MIN;
    written.refreshRate = INT32_MAX;
    // Both scales are exact in binary and in six digits, so the records can be compared for plain
    // equality.
    written.guiScale = 0.75f;
    written.mapScale = 3.5f;

    const std::string path = testing::TempDir() + "options_round_trip_" + std::to_string(getpid()) + ".cfg";
    ASSERT_TRUE(written.write(path));
    // The tokens as written, before the ranges are applied.
    Options read;
    std::ifstream in(path);
    read.readFrom(in);
    EXPECT_EQ(read, written);

    // Writing replaces the file rather than appending to it.
    ASSERT_TRUE(Options().write(path));
    EXPECT_EQ(readFile(path), defaultFile);
    std::remove(path.c_str());
}

TEST(Options, FloatsAreWrittenWithTheDefaultPrecision)
{
    Options options;
    // A stream writes six significant digits unless told otherwise, so a third loses its further
    // digits in the file.
    options.guiScale = 1.0f / 3.0f;
    std::ostringstream out;
    options.writeTo(out);
    EXPECT_NE(out.str().find("guiScale 0.333333\n"), std::string::npos);
}

TEST(Options, ReadingTheFileBringsEveryFieldIntoItsRange)
{
    struct Case {
        const char* text;
        // Looks at the fields its text names; the others are not checked.
        std::function<bool(const Options&)> holds;
    };
    // Values past a limit become that limit, not the default: renderDistance 100000 gives 100. The
    // limits of the scales are compared exactly, as the same float literals are expected back.
    // "nan" needs its own case because ordered comparisons with it are false, so a plain clamp
    // could let it through; it must end as 1.
    const Case cases[] = {
        {"fullscreen 7 vsync -2 invertY 3 showRarity 9 musicLoop 4 antiAliasing 2 smallGUI 5 cpuPerformance 3",
         [](const Options& o) {
             return o.fullscreen == 1 && o.vsync == 0 && o.invertY == 1 && o.showRarity == 1 && o.musicLoop == 1 &&
                    o.antiAliasing == 1 && o.smallGUI == 1 && o.cpuPerformance == 1;
         }},
        {"renderDistance 100000 soundVolume -5 musicVolume 250 cameraSpeed -1 cameraSmoothness 101",
         [](const Options& o) {
             return o.renderDistance == 100 && o.soundVolume == 0 && o.musicVolume == 100 && o.cameraSpeed == 0 &&
                    o.cameraSmoothness == 100;
         }},
        {"resolutionX -1920 resolutionY 99999999 refreshRate -60 minTimeStep 1000000",
         [](const Options& o) {
             return o.resolutionX == 0 && o.resolutionY == 16384 && o.refreshRate == 0 && o.minTimeStep == 1000;
         }},
        {"guiScale 1e30 mapScale -2", [](const Options& o) {
             return o.guiScale == 3.0517578f && o.mapScale == 0.75131476f;
         }},
        {"guiScale 0.01 mapScale 1e9 antiAliasingSamples 0", [](const Options& o) {
             return o.guiScale == 0.40959996f && o.mapScale == 1.3310001f && o.antiAliasingSamples == 1;
         }},
        {"guiScale nan", [](const Options& o) { return o.guiScale == 1.0f; }},
        {"antiAliasingSamples 4096 language -3", [](const Options& o) {
             return o.antiAliasingSamples == 32 && o.language == 0;
         }},
        // What is in range stays as it is.
        {"renderDistance 73 guiScale 1.5625 mapScale 1.1 resolutionX 2560 antiAliasingSamples 4",
         [](const Options& o) {
             return o.renderDistance == 73 && o.guiScale == 1.5625f && o.mapScale == 1.1f && o.resolutionX == 2560 &&
                    o.antiAliasingSamples == 4;
         }},
    };
    const std::string path = testing::TempDir() + "options_ranges_" + std::to_string(getpid()) + ".cfg";
    for (const Case& c : cases) {
        {
            // The inner block closes the stream, which flushes the text before read opens the same
            // path.
            std::ofstream out(path);
            out << c.text << '\n';
        }
        Options read;
        read.read(path);
        EXPECT_TRUE(c.holds(read)) << c.text;
        // Clears a file of this name beside the options file before the next case; where there is
        // none, remove just returns an error.
        std::remove((path + ".damaged").c_str());
    }
    zarn::takeSaveProblems();
    std::remove(path.c_str());
}

} // namespace
