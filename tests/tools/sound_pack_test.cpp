/*
 * Checks the path from recipe text to sound: the parsers turn text into recipes, renderSound and
 * composeTrack turn recipes into float samples, and waveFile packs samples into bytes. The parsers
 * report through a bool and an error string that names the line. Rendering is checked by its
 * properties, such as length, peak, repeatability and a smooth loop, and not against stored audio,
 * so a change of timbre passes while a change of timing does not.
 */
#include "tools/sound_pack/composer.h"
#include "tools/sound_pack/sound_files.h"
#include "tools/sound_pack/sound_recipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace sound_pack;

TEST(SoundPackRecipes, MistakesAreRefusedWithTheirLine)
{
    const struct {
        const char* text;
        const char* error;
    } soundCases[] = {
        {"sound a.wav\n  sine f=440 dur=100\n  sine dur=50 wiggle=3\n", "line 3: unknown word \"wiggle=3\""},
        {"  sine f=440\n", "line 1: a layer before any sound"},
        {"sound a.wav\n  organ f=440\n", "line 2: unknown source \"organ\""},
        {"sound a.wav\n  sine f=440>x\n", "line 2: unknown word \"f=440>x\""},
        {"sound a.wav\n  sine dur=0\n", "line 2: a layer lasts 0 to 20,000 ms"},
        {"sound a.wav\n  noise rep=500:10\n", "line 2: unknown word \"rep=500:10\""},
        {"sound a.wav\n  sine at=-5\n", "line 2: times run 0 to 20,000 ms and frequencies above 0"},
        {"sound a.wav\n  sine f=0\n", "line 2: times run 0 to 20,000 ms and frequencies above 0"},
        {"sound a.wav room=60:0.5\n", "line 1: unknown word \"room=60:0.5\""},
        {"sound a.wav loud\n", "line 1: unknown word \"loud\""},
        {"noise dur=10\n", "line 1: expected \"sound <file>\""},
    };
    for (const auto& c : soundCases) {
        std::vector<SoundRecipe> recipes;
        std::string error;
        EXPECT_FALSE(parseSoundRecipes(c.text, recipes, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    const struct {
        const char* text;
        const char* error;
    } trackCases[] = {
        {"track a.ogg bpm=90\n", "line 1: expected track \"<file>\""},
        {"track \"a b.ogg bpm=90\n", "line 1: expected track \"<file>\""},
        {"track \"a.ogg\" bpm=900\n", "line 1: unknown word \"bpm=900\""},
        {"track \"a.ogg\"\n  key=H\n", "line 2: unknown word \"key=H\""},
        {"track \"a.ogg\" chords=1,8\n", "line 1: unknown word \"chords=1,8\""},
        {"track \"a.ogg\" lead=kazoo\n", "line 1: unknown word \"lead=kazoo\""},
        {"  bpm=90\n", "line 1: words before any track"},
    };
    for (const auto& c : trackCases) {
        std::vector<TrackRecipe> tracks;
        std::string error;
        EXPECT_FALSE(parseTrackRecipes(c.text, tracks, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }

    // A # starts a comment at the head of a line or after words, quotes let a file name hold
    // blanks, and the indented line goes on with the same track. Bb is read as 10, its semitones
    // above C.
    std::vector<TrackRecipe> tracks;
    std::string error;
    ASSERT_TRUE(parseTrackRecipes("# music\ntrack \"cult of doom.ogg\" bpm=132 key=Bb # dark\n  chords=1,2 meter=3\n",
                                  tracks, error))
        << error;
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0].file, "cult of doom.ogg");
    EXPECT_EQ(tracks[0].key, 10);
    EXPECT_EQ(tracks[0].meter, 3);
    EXPECT_EQ(tracks[0].chords, (std::vector<int>{1, 2}));
}

TEST(SoundPackSynthesis, ASoundIsTheSameEveryTimeAndEndsInSilence)
{
    std::vector<SoundRecipe> recipes;
    std::string error;
    ASSERT_TRUE(parseSoundRecipes("sound boom.wav peak=0.5 room=0.2:0.3\n"
                                  "  noise dur=300 lp=3000>200 drive=2\n"
                                  "  sine f=80>30 at=20 dur=250 rep=2:100 wobble=2\n",
                                  recipes, error))
        << error;
    const std::vector<float> first = renderSound(recipes[0], 22050.0f);
    EXPECT_EQ(first, renderSound(recipes[0], 22050.0f));
    // 100 ms of repeat, 270 ms of layer and 200 ms of room.
    EXPECT_EQ(first.size(), size_t(22050 * 0.12) + size_t(22050 * 0.25) + size_t(22050 * 0.2));
    float loudest = 0.0f;
    for (float sample : first)
        loudest = std::max(loudest, std::fabs(sample));
    EXPECT_FLOAT_EQ(loudest, 0.5f);
    EXPECT_EQ(first.back(), 0.0f);

    // The wave file is 16-bit mono PCM with its sizes in place.
    const Bytes wave = waveFile(first, 22050);
    // A 44-byte header, then two bytes a sample. Bytes 40 to 43 hold the size of the sample data,
    // lowest byte first: 25136 for 12568 samples.
    ASSERT_EQ(wave.size(), 44 + 2 * first.size());
    EXPECT_EQ(std::string(wave.begin(), wave.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wave.begin() + 8, wave.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(wave[40] | (wave[41] << 8) | (wave[42] << 16) | (wave[43] << 24), int(2 * first.size()));
}

TEST(SoundPackSynthesis, ATrackRunsOnIntoItsOwnBeginning)
{
    TrackRecipe track;
    track.bpm = 120.0f;
    track.bars = 2;
    track.lead = "harp";  // not a lead: no melody, the rest still plays
    track.pad = "strings";
    track.arp = "bell";
    track.drums = "boss";
    track.room = 0.5f;
    const float rate = 11025.0f;
    const std::vector<float> loop = composeTrack(track, rate);
    // A beat at 120 a minute lasts half a second, so 4 seconds are 8 beats, 4 to each of the 2
    // bars: 44100 samples. The loop must not grow by the ringing of its last notes.
    ASSERT_EQ(loop.size(), size_t(std::llround(4.0 * rate)));
    EXPECT_EQ(loop, composeTrack(track, rate));

    // Rings that pass the end are heard at the start: the first moments are
    // not the silence a fresh start would have.
    float opening = 0.0f;
    // Twenty samples are under 2 ms at this rate.
    for (size_t i = 0; i < 20; ++i)
        opening = std::max(opening, std::fabs(loop[i]));
    EXPECT_GT(opening, 0.001f);
    std::vector<float> steps;
    for (size_t i = 1; i < loop.size(); ++i)
        steps.push_back(std::fabs(loop[i] - loop[i - 1]));
    std::sort(steps.begin(), steps.end());
    // The jump from the last sample to the first may be no larger than the steps inside the loop
    // usually are. Of the 44099 sorted steps the one at index 44054 is the limit, so only 44 rank
    // above it; a click at the seam would exceed it.
    EXPECT_LE(std::fabs(loop.front() - loop.back()), steps[steps.size() * 999 / 1000]);
}

} // namespace
