/*
 * Checks the audio engine by what it returns and by the samples it mixes, not by ear. Generated
 * files go into a temporary folder, the engine loads them by path, and each sound test that needs
 * output pulls frames through EngineRig::render, so sound time moves on only as far as a test
 * renders. Music needs update and render in turn, which playFor does: the first refills the
 * streams, the second consumes them. Loading needs no opened device, so the loading tests use a
 * bare engine.
 */
#include "game/xaudio2_engine.h"

#include "tests/game/sound_files.h"
#include "tests/platform/audio_signal.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace zarn;
namespace sf = sound_files;

// The process id in the name keeps test processes running side by side apart. Within one process
// every SoundFolder has the same path, so two must not be alive at once: the first to go would
// delete the other's files.
struct SoundFolder {
    std::filesystem::path root =
        std::filesystem::path(testing::TempDir()) / ("sounds_" + std::to_string(getpid()));

    SoundFolder() { std::filesystem::create_directories(root / "Sounds"); }
    ~SoundFolder() { std::filesystem::remove_all(root); }

    std::string put(const std::string& name, const sf::Bytes& bytes) const
    {
        // The name is relative to the root and may name a subfolder only if that exists already,
        // as Sounds does.
        const std::string path = (root / name).string();
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and cannot
        // stand in a function that returns a string.
        EXPECT_TRUE(sf::writeFile(path, bytes));
        return path;
    }
};

// An engine on SDL's dummy device, paused: the test takes the mix itself.
struct EngineRig {
    XAudio2Engine audio;
    bool ready = false;

    EngineRig()
    {
        // The hint must be set before init, because SDL picks its driver when audio is opened.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        ready = audio.init(false);
    }

    StereoSignal render(size_t frames)
    {
        StereoSignal signal;
        // Each frame holds a left and a right sample, so 768 frames need 1536 values.
        signal.samples.resize(frames * 2);
        audio.engine()->renderMix(signal.samples.data(), frames);
        return signal;
    }
};

// A macro and not a function: ASSERT_TRUE returns from the function it stands in, and here that
// has to be the test itself.
#define OPEN_ENGINE(rig) \
    EngineRig rig;       \
    ASSERT_TRUE(rig.ready) << "SDL's dummy audio driver is missing: " << SDL_GetError()

TEST(SoundLoading, SamePathGivesTheSameIdAndIdsCountFromOne)
{
    SoundFolder folder;
    const std::string hit = folder.put("Sounds/hit.wav", sf::waveFile(22050, 440.0, 0.5, 2205));
    const std::string step = folder.put("Sounds/step.wav", sf::waveFile(22050, 220.0, 0.5, 2205));
    XAudio2Engine audio;  // loading needs no device
    EXPECT_EQ(audio.loadSound(hit), 1);
    EXPECT_EQ(audio.loadSound(hit), 1);
    EXPECT_EQ(audio.loadSound(step), 2);
    // Backslashes in a game path are folder separators.
    EXPECT_EQ(audio.loadSound(folder.root.string() + "\\Sounds\\hit.wav"), 3);
}

TEST(SoundLoading, FilesThatAreNoWaveSoundGiveZero)
{
    SoundFolder folder;
    const sf::Bytes fmt = sf::pcmFormat(1, 22050);
    const sf::Bytes samples = sf::sineSamples(22050, 440.0, 0.5, 100);
    struct Case {
        const char* name;
        sf::Bytes bytes;
    };
    sf::Bytes notRiff = sf::waveFile(22050, 440.0, 0.5, 100);
    notRiff[0] = 'X';
    sf::Bytes cut = sf::waveFile(22050, 440.0, 0.5, 100);
    // The sizes in the headers stay as they were, so the data chunk now claims more bytes than the
    // file holds.
    cut.resize(cut.size() - 10);
    const Case cases[] = {
        {"empty", {}},
        {"eleven bytes", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V'}},
        {"not riff", notRiff},
        {"not wave", sf::riffFile({{"fmt ", fmt}, {"data", samples}}, "AVI ")},
        {"no fmt", sf::riffFile({{"data", samples}})},
        {"no data", sf::riffFile({{"fmt ", fmt}})},
        {"data cut short", cut},
        {"data claims 4 GB", sf::riffFile({{"fmt ", fmt}, {"data", samples, 0xFFFFFFF0}})},
        {"fmt past the end", sf::riffFile({{"data", samples}, {"fmt ", {1, 0, 1}, 16}})},
    };
    XAudio2Engine audio;
    for (const Case& c : cases)
        EXPECT_EQ(audio.loadSound(folder.put(c.name, c.bytes)), 0) << c.name;
    EXPECT_EQ(audio.loadSound(folder.root.string() + "/missing.wav"), 0);
    // A folder is a case apart from a missing file: on Linux it can be opened for reading, and
    // only the read fails.
    EXPECT_EQ(audio.loadSound(folder.root.string()), 0);
}

TEST(SoundLoading, FailureIsNotRememberedAndChunksAreFoundPastOthers)
{
    SoundFolder folder;
    XAudio2Engine audio;
    const std::string path = (folder.root / "late.wav").string();
    EXPECT_EQ(audio.loadSound(path), 0);

    // An odd-sized chunk is followed by the next without a pad byte, and a
    // format chunk longer than the format area is cut to it.
    sf::Bytes longFormat = sf::pcmFormat(1, 22050);
    // The real format fields stay in front; the filler behind them must not disturb the load.
    longFormat.resize(50, 0xAB);
    folder.put("late.wav", sf::riffFile({{"LIST", {1, 2, 3}},
                                         {"fmt ", longFormat},
                                         {"data", sf::sineSamples(22050, 440.0, 0.5, 10)}}));
    // Id 1 shows that the failed attempt used up no id.
    EXPECT_EQ(audio.loadSound(path), 1);
}

TEST(SoundPlaying, SoundPlaysAtItsVolumeAndPitchUntilReaped)
{
    OPEN_ENGINE(rig);
    SoundFolder folder;
    const int32_t id = rig.audio.loadSound(folder.put("tone.wav", sf::waveFile(24000, 500.0, 0.5, 2400)));
    ASSERT_EQ(id, 1);

    // Each copy peaks at 0.5 × 0.5 = 0.25, so the two together reach the 0.5 checked below.
    rig.audio.playSound(id, 0.5f, 2.0f);
    rig.audio.playSound(id, 0.5f, 2.0f);
    EXPECT_EQ(rig.audio.playingVoiceCount(), 2u);
    // 0.1 s of sound at twice its speed: 50 ms of 1 kHz, both copies summed.
    const StereoSignal mix = rig.render(4800);
    EXPECT_NEAR(mix.frequency(0, 0, 2400), 1000.0, 10.0);
    EXPECT_NEAR(mix.peak(1, 0, 2400), 0.5f, 0.01f);
    // The sound ends at frame 2400 of the 48 kHz mix; the check starts 100 frames later to leave
    // room for the resampler's tail.
    EXPECT_EQ(mix.peak(0, 2500, 2300), 0.0f);
    rig.audio.releaseFinishedSounds();
    EXPECT_EQ(rig.audio.playingVoiceCount(), 0u);
    EXPECT_EQ(rig.audio.engine()->voiceCount(), 0u);

    rig.audio.playSound(id, 1.0f, 1.0f);
    // At normal pitch the sound lasts 4800 frames, so after 100 it is still playing and reaping
    // must leave it alone.
    rig.render(100);
    rig.audio.releaseFinishedSounds();
    EXPECT_EQ(rig.audio.playingVoiceCount(), 1u);
}

TEST(SoundPlaying, NothingPlaysForUnknownIdsOrSilence)
{
    OPEN_ENGINE(rig);
    SoundFolder folder;
    const int32_t id = rig.audio.loadSound(folder.put("tone.wav", sf::waveFile(24000, 500.0, 0.5, 2400)));
    sf::Bytes badFormat = sf::pcmFormat(1, 22050, 12);
    const int32_t unplayable = rig.audio.loadSound(
        folder.put("odd.wav", sf::riffFile({{"fmt ", badFormat}, {"data", sf::sineSamples(22050, 1, 1, 10)}})));
    // The odd file loads and gets an id like any other; its format only matters once it is played.
    ASSERT_EQ(unplayable, 2);
    const struct {
        int32_t id;
        float volume;
    } cases[] = {{0, 1.0f}, {7, 1.0f}, {-1, 1.0f}, {id, 0.0f}, {id, -1.0f}, {unplayable, 1.0f}};
    for (const auto& c : cases) {
        rig.audio.playSound(c.id, c.volume, 1.0f);
        EXPECT_EQ(rig.audio.playingVoiceCount(), 0u) << c.id << " " << c.volume;
    }
}

TEST(SoundPlaying, WithoutInitEverythingIsSilentAndSafe)
{
    SoundFolder folder;
    XAudio2Engine audio;
    const int32_t id = audio.loadSound(folder.put("tone.wav", sf::waveFile(24000, 500.0, 0.5, 240)));
    audio.playSound(id, 1.0f, 1.0f);
    EXPECT_EQ(audio.playingVoiceCount(), 0u);
    // The track itself is a valid one: the call fails for want of an opened device.
    EXPECT_FALSE(audio.playMusic(folder.put("m.ogg", sf::oggSine(22050, 440, 0.5, 2205)), "", true));
    EXPECT_FALSE(audio.isMusicPlaying());
    // These calls return nothing to check; the test asks only that they come back without a device
    // or a voice.
    audio.update();
    audio.stopMusic();
    audio.setMusicVolume(1.0f, 0.0f);
    audio.releaseFinishedSounds();
}

TEST(SoundPlaying, NoAudioDriverMakesInitFail)
{
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "no-such-driver");
    XAudio2Engine audio;
    EXPECT_FALSE(audio.init());
    EXPECT_FALSE(audio.isMusicPlaying());
    // The hint holds for the whole process, so it is put back for the tests that run after this
    // one.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
}

// Renders in steps of about 16 ms, refilling the streams between them as the
// music thread does.
StereoSignal playFor(EngineRig& rig, double seconds)
{
    StereoSignal all;
    const size_t step = 768;
    // Time is rounded up to whole steps: 0.5 s is 24000 frames, which takes 32 steps and gives
    // 24576.
    for (size_t done = 0; done < size_t(seconds * 48000); done += step) {
        // Refilling comes before rendering, so that the first step already has music queued.
        rig.audio.update();
        StereoSignal part = rig.render(step);
        all.samples.insert(all.samples.end(), part.samples.begin(), part.samples.end());
    }
    return all;
}

constexpr size_t bufferFrames = Music::bufferBytes / 2;  // mono 16-bit

TEST(MusicStreaming, TrackPlaysToItsEndAndItsVoiceStops)
{
    OPEN_ENGINE(rig);
    SoundFolder folder;
    const std::string track = folder.put("short.ogg", sf::oggSine(48000, 600.0, 0.5, 48000 / 2));
    ASSERT_TRUE(rig.audio.playMusic(track, "", false));
    rig.audio.setMusicVolume(0.5f, 0.0f);
    EXPECT_TRUE(rig.audio.isMusicPlaying());

    const StereoSignal mix = playFor(rig, 3.0 * bufferFrames / 48000.0 + 1.0);
    // The track is 24000 frames long. The window runs from 2400 to 21600, clear of its start and
    // its end.
    EXPECT_NEAR(mix.frequency(0, 2400, 19200), 600.0, 6.0);
    // The track's 0.5 times the music volume of 0.5 gives 0.25; the margin allows for lossy
    // compression.
    EXPECT_NEAR(mix.peak(0, 2400, 19200), 0.25f, 0.03f);
    EXPECT_LT(mix.peak(0, 26000, mix.frames() - 26000), 0.01f);

    // Stopped two refills after the end: nothing is consumed any more.
    const Music& music = *rig.audio.music(0);
    ASSERT_TRUE(music.voice());
    EXPECT_TRUE(music.endOfStream());
    const uint32_t queued = music.voice()->buffersQueued();
    // An empty queue would stay the same whether or not the voice ran, so the comparison below
    // needs buffers left over.
    EXPECT_GT(queued, 0u);
    playFor(rig, 0.5);
    EXPECT_EQ(music.voice()->buffersQueued(), queued);
    // The flag stays up until the music is stopped.
    EXPECT_TRUE(rig.audio.isMusicPlaying());
    rig.audio.stopMusic();
    EXPECT_FALSE(rig.audio.isMusicPlaying());
}

TEST(MusicStreaming, LoopingTrackStartsAgainInTheNextBuffer)
{
    OPEN_ENGINE(rig);
    SoundFolder folder;
    const std::string track = folder.put("loop.ogg", sf::oggSine(48000, 900.0, 0.5, 48000 / 4));
    ASSERT_TRUE(rig.audio.playMusic(track, "", true));
    // Two whole buffers and half a second more reach far enough into the third for its window,
    // which ends 10800 frames in.
    const StereoSignal mix = playFor(rig, 2.0 * bufferFrames / 48000.0 + 0.5);
    // Each refill rewinds the decoder once: the track is heard again at the
    // start of every later buffer.
    for (size_t buffer = 0; buffer < 3; ++buffer) {
        const size_t start = buffer * bufferFrames * 48000 / 48000;
        EXPECT_NEAR(mix.frequency(0, start + 1200, 9600), 900.0, 9.0) << buffer;
        EXPECT_NEAR(mix.peak(0, start + 1200, 9600), 0.5f, 0.05f) << buffer;
    }
    EXPECT_FALSE(rig.audio.music(0)->endOfStream());
    EXPECT_TRUE(rig.audio.isMusicPlaying());
}

TEST(MusicStreaming, MissingTrackPrintsItsPathAndLeavesTheStreamIdle)
{
    OPEN_ENGINE(rig);
    SoundFolder folder;
    const std::string track = folder.put("a.ogg", sf::oggSine(48000, 600.0, 0.5, 4800));
    const std::string missing = (folder.root / "missing.ogg").string();
    // The file opens with the Ogg signature but breaks off after eight bytes, so it exists and
    // still cannot be decoded.
    const std::string damaged = folder.put("bad.ogg", {'O', 'g', 'g', 'S', 0, 2, 0, 0});

    // Both streams are started first, so that the failing call below has something to stop in
    // each.
    ASSERT_TRUE(rig.audio.playMusic(track, track, true));
    EXPECT_TRUE(rig.audio.music(1)->playing());

    testing::internal::CaptureStdout();
    EXPECT_FALSE(rig.audio.playMusic(missing, "", true));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), missing + "\n");
    EXPECT_FALSE(rig.audio.isMusicPlaying());
    // The voice of the track that played before is gone too, not merely stopped.
    EXPECT_FALSE(rig.audio.music(0)->voice());
    // The empty second name stopped the second stream all the same.
    EXPECT_FALSE(rig.audio.music(1)->playing());

    EXPECT_FALSE(rig.audio.playMusic(damaged, "", true));
    EXPECT_FALSE(rig.audio.isMusicPlaying());
    rig.audio.update();
    EXPECT_EQ(rig.audio.engine()->voiceCount(), 1u);  // the second stream keeps its stopped voice
}

} // namespace
