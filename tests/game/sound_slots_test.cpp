/*
 * Checks how a sound slot number becomes a file name, an engine id, a volume and, for some slots,
 * a timer that ducks the music. The table test reads the names directly; the others drive
 * SoundSlots. Two of those use the real engine with wave files written to a temporary folder, and
 * the rest use a recording engine whose lists show which loads and plays got through. A slot is
 * turned into an id by a load before its play is issued, so an empty load list means the request
 * was dropped early.
 */
#include "game/sound_slot_table.h"
#include "game/sound_slots.h"
#include "game/xaudio2_engine.h"

#include "tests/game/sound_files.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace zarn;

// An engine that only writes down what it was asked: names it loads get ids
// in order, as the real engine hands them out.
class RecordingAudio final : public Audio {
public:
    struct Play {
        int32_t id;
        float volume;
        float pitch;
    };
    // Holds every load request, repeats included, so an empty list proves that the engine was not
    // even asked.
    std::vector<std::string> loads;
    std::vector<Play> plays;
    std::map<std::string, int32_t> ids;

    void releaseFinishedSounds() override {}
    bool playMusic(const std::string&, const std::string&, bool) override { return false; }
    void update() override {}
    void stopMusic() override {}
    bool isMusicPlaying() override { return false; }
    void setMusicVolume(float, float) override {}
    void playSound(int32_t id, float volume, float pitch) override { plays.push_back({id, volume, pitch}); }
    int32_t loadSound(const std::string& name) override
    {
        loads.push_back(name);
        // The new id is worked out before the insertion, so the first name gets 0 + 1 = 1. A name
        // seen before keeps its old id, and the unused number goes to the next new name.
        auto [it, added] = ids.try_emplace(name, int32_t(ids.size()) + 1);
        return it->second;
    }
};

// Fixed-point position units in one block.
constexpr int64_t block = 65536;

// Offsets a position by a distance in blocks, dropping any fraction of a unit: 64.01 blocks become
// 4,195,041 units, still past the 4,194,304 of exactly 64 blocks.
WorldPosition blocksFrom(const WorldPosition& origin, double x, double y, double z)
{
    return {origin.x + int64_t(x * block), origin.y + int64_t(y * block), origin.z + int64_t(z * block)};
}

TEST(SoundSlotTable, NamesEveryFileAndRepeatsOnlyTheSharedOnes)
{
    std::map<std::string, int32_t> firstSlot;
    std::vector<std::pair<int32_t, int32_t>> repeats;
    for (int32_t slot = 0; slot < soundSlotCount; ++slot) {
        // A null name must stop the test here, because the next line builds a std::string from it.
        ASSERT_NE(soundSlotFile(slot), nullptr) << slot;
        auto [it, added] = firstSlot.try_emplace(soundSlotFile(slot), slot);
        if (!added)
            repeats.emplace_back(slot, it->second);
    }
    // 119 different files plus the six repeats below account for all 125 slots, 0 to 124.
    EXPECT_EQ(firstSlot.size(), 119u);
    // Each pair is a repeating slot and the first slot with the same file, in rising slot order.
    // Slots 21 and 85 both point back to slot 8.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{20, 1}, {21, 8}, {59, 43},
                                                               {65, 63}, {66, 64}, {85, 8}};
    EXPECT_EQ(repeats, expected);
    EXPECT_STREQ(soundSlotFile(84), "Explosion.wav");
    EXPECT_STREQ(soundSlotFile(124), "tamers-whistle.wav");
    EXPECT_EQ(soundSlotFile(-1), nullptr);
    EXPECT_EQ(soundSlotFile(125), nullptr);
}

TEST(SoundSlots, PreloadGivesEngineIdsFromOneAndSharedFilesShareThem)
{
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path root =
        std::filesystem::path(testing::TempDir()) / ("slots_" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "Sounds");
    for (int32_t slot = 0; slot < soundSlotCount; ++slot)
        ASSERT_TRUE(sound_files::writeFile((root / "Sounds" / soundSlotFile(slot)).string(),
                                           sound_files::waveFile(22050, 440.0, 0.5, 64)));

    XAudio2Engine audio;  // loading needs no device
    SoundSlots slots(&audio, root.string() + "/Sounds/");
    testing::internal::CaptureStdout();
    slots.preloadSounds();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "preload sounds\n");

    EXPECT_EQ(slots.preloadSound(0), 1);
    // Ids follow slot order and a repeated file uses up none, so the last slot gets 125 - 6 = 119.
    EXPECT_EQ(slots.preloadSound(124), 119);
    for (auto [shared, first] : {std::pair{20, 1}, {21, 8}, {85, 8}, {59, 43}, {65, 63}, {66, 64}})
        EXPECT_EQ(slots.preloadSound(shared), slots.preloadSound(first)) << shared;
    std::set<int32_t> ids;
    for (int32_t slot = 0; slot < soundSlotCount; ++slot)
        ids.insert(slots.preloadSound(slot));
    // 119 distinct ids with lowest 1 and highest 119 leave no room for a gap.
    EXPECT_EQ(ids.size(), 119u);
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), 119);
    std::filesystem::remove_all(root);
}

TEST(SoundSlots, SlotsOutsideTheTableLoadNothing)
{
    RecordingAudio audio;
    SoundSlots slots(&audio);
    EXPECT_EQ(slots.preloadSound(-1), -1);
    EXPECT_EQ(slots.preloadSound(125), -1);
    EXPECT_TRUE(audio.loads.empty());
    // The refused slots used up no id, so the first real load still gets 1. With no folder given,
    // the name starts with the default "Sounds\".
    EXPECT_EQ(slots.preloadSound(84), 1);
    EXPECT_EQ(audio.loads, std::vector<std::string>{"Sounds\\Explosion.wav"});

    // Played, they reach the engine as an id it never handed out.
    slots.playSoundAtCamera(125, {});
    slots.playSoundAtCamera(-1, {});
    ASSERT_EQ(audio.plays.size(), 2u);
    EXPECT_EQ(audio.plays[0].id, -1);
    EXPECT_EQ(audio.plays[1].id, -1);
}

TEST(SoundSlots, VolumeFallsWithSquaredDistanceToNothingAt64Blocks)
{
    // Far from the origin, so that the difference is what is measured.
    const WorldPosition camera{int64_t(1) << 45, -(int64_t(1) << 44), 300 * block};
    // The expected volume is volume × soundVolume / 100 × (1 - d² / 4096), with d in blocks. At
    // (32, 32, 32) d² is 3072, which leaves 0.25; at (40, 40, 40) it is 4800, out of range
    // although each axis alone is within 64.
    const struct {
        double x, y, z;
        float volume;
        int32_t soundVolume;
        float heard;  // < 0: nothing reaches the engine
    } cases[] = {
        {0, 0, 0, 1.0f, 100, 1.0f},
        {0, 0, 0, 0.5f, 80, 0.4f},
        {32, 0, 0, 1.0f, 100, 0.75f},
        {0, -32, 0, 1.0f, 100, 0.75f},
        {0, 0, 16, 0.8f, 50, 0.5f * 0.8f * (1.0f - 256.0f / 4096.0f)},
        {32, 32, 32, 1.0f, 100, 0.25f},
        {64, 0, 0, 1.0f, 100, 0.0f},        // the edge: played at volume 0
        {0, 0, -64, 1.0f, 100, 0.0f},
        {64.01, 0, 0, 1.0f, 100, -1.0f},    // beyond: nothing at all
        {40, 40, 40, 1.0f, 100, -1.0f},
        {0, 0, 0, 1.0f, 0, 0.0f},
    };
    for (const auto& c : cases) {
        // A fresh recorder and fresh slots per case make the first load get id 1 and keep earlier
        // plays out of the counts.
        RecordingAudio audio;
        SoundSlots slots(&audio);
        slots.playSoundAt(15, blocksFrom(camera, c.x, c.y, c.z), c.volume, 1.3f, {camera, c.soundVolume});
        const std::string where = std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.z);
        if (c.heard < 0.0f) {
            EXPECT_TRUE(audio.plays.empty()) << where;
            // Range is decided before loading, so a sound too far away does not cost a file read
            // either.
            EXPECT_TRUE(audio.loads.empty()) << where;
            continue;
        }
        ASSERT_EQ(audio.plays.size(), 1u) << where;
        EXPECT_EQ(audio.plays[0].id, 1) << where;
        EXPECT_NEAR(audio.plays[0].volume, c.heard, 1e-5f) << where;
        EXPECT_FLOAT_EQ(audio.plays[0].pitch, 1.3f) << where;
    }
}

TEST(SoundSlots, AtTheCameraPlaysAtFullVolumeAndNaturalPitch)
{
    RecordingAudio audio;
    SoundSlots slots(&audio);
    // The listener stands away from the origin to show that its position does not matter here:
    // only the setting of 70 scales the volume, to 0.7. The file is loaded by the play itself, as
    // nothing was preloaded.
    slots.playSoundAtCamera(88, {{5 * block, 6 * block, 7 * block}, 70});
    ASSERT_EQ(audio.plays.size(), 1u);
    EXPECT_FLOAT_EQ(audio.plays[0].volume, 0.7f);
    EXPECT_FLOAT_EQ(audio.plays[0].pitch, 1.0f);
    EXPECT_EQ(audio.loads, std::vector<std::string>{"Sounds\\menu-select.wav"});
}

TEST(SoundSlots, InstrumentsHeardWithinRangeDuckTheMusic)
{
    const WorldPosition camera{};
    // Slots 109 and 119 duck while their neighbours 108 and 120 do not. Distance counts up to and
    // including 64 blocks, but the sound setting does not: slot 114 ducks even at volume 0.
    const struct {
        int32_t slot;
        double distance;
        int32_t soundVolume;
        bool ducks;
    } cases[] = {
        {109, 0, 100, true},  {119, 10, 100, true},  {111, 64, 100, true}, {114, 0, 0, true},
        {108, 0, 100, false}, {120, 0, 100, false},  {124, 0, 100, false}, {116, 64.01, 100, false},
    };
    for (const auto& c : cases) {
        RecordingAudio audio;
        SoundSlots slots(&audio);
        slots.playSoundAt(c.slot, blocksFrom(camera, c.distance, 0, 0), 1.0f, 1.0f, {camera, c.soundVolume});
        EXPECT_EQ(slots.musicDuckTimer(), c.ducks ? 6000 : 0) << c.slot << " at " << c.distance;
    }

    RecordingAudio audio;
    SoundSlots slots(&audio);
    slots.playSoundAtCamera(111, {});
    // The timer is in milliseconds: 6000 - 1000 leaves 5000. A further instrument sets it back to
    // 6000 rather than adding up to 11000.
    slots.countDownMusicDuck(1000);
    EXPECT_EQ(slots.musicDuckTimer(), 5000);
    slots.playSoundAtCamera(112, {});  // raised again, to 6 s
    EXPECT_EQ(slots.musicDuckTimer(), 6000);
    // Counting down by more than is left stops at 0, and a later countdown must not take it below.
    slots.countDownMusicDuck(7000);
    EXPECT_EQ(slots.musicDuckTimer(), 0);
    slots.countDownMusicDuck(16);
    EXPECT_EQ(slots.musicDuckTimer(), 0);
}

TEST(SoundSlots, EachPlayIsANewVoice)
{
    // The driver hint has to be set before init opens the audio device; the dummy driver needs no
    // sound hardware.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    XAudio2Engine audio;
    ASSERT_TRUE(audio.init(false)) << SDL_GetError();
    const std::filesystem::path root =
        std::filesystem::path(testing::TempDir()) / ("slot_voices_" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    // This is the one file in the folder, so slot 15 can play only if the table names it
    // swing.wav.
    ASSERT_TRUE(sound_files::writeFile((root / "swing.wav").string(),
                                       sound_files::waveFile(22050, 440.0, 0.5, 2205)));
    SoundSlots slots(&audio, root.string() + "/");
    slots.playSoundAtCamera(15, {});
    slots.playSoundAtCamera(15, {});
    // Both plays share one loaded sound, yet the second neither restarts nor replaces the first.
    EXPECT_EQ(audio.playingVoiceCount(), 2u);
    slots.playSoundAtCamera(16, {});  // its file is missing: nothing plays
    EXPECT_EQ(audio.playingVoiceCount(), 2u);
    std::filesystem::remove_all(root);
}

} // namespace
