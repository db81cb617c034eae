/*
 * Plays generated PCM through the audio engine and checks the mix by its peak and frequency. Most
 * tests open a MixRig, queue samples with play() and pull stereo floats with render(). Playback
 * advances only inside those render() calls, so frame counts give exact positions in a buffer. The
 * byte vectors handed to a voice must stay alive while the voice can still be mixed. The last test
 * lets SDL's disk driver pull the mix on its own thread and reads the resulting file back.
 */
#include "platform/audio/audio_engine.h"

#include "tests/platform/audio_signal.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using namespace platform::audio;

// An engine on SDL's dummy device, held paused so that the test takes the
// whole mix itself.
struct MixRig {
    std::unique_ptr<Engine> engine;

    // The driver hint has to be set before Engine::create(), which opens on the driver then in
    // force. If the engine or its mastering voice cannot be made, `engine` ends up null; render()
    // does not check for that, so tests go through OPEN_MIX.
    MixRig()
    {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        engine = Engine::create();
        if (engine && !engine->createMasteringVoice(false))
            engine.reset();
    }

    // A frame is one left and one right float, so 100 frames fill 200 samples. Successive calls
    // continue where the previous one stopped.
    StereoSignal render(size_t frames)
    {
        StereoSignal signal;
        signal.samples.resize(frames * 2);
        engine->renderMix(signal.samples.data(), frames);
        return signal;
    }
};

// This is a macro because ASSERT_TRUE returns from the function it stands in: expanded in the test
// body, it ends the test itself, and `rig` lives until the test does.
#define OPEN_MIX(rig)   \
    MixRig rig;         \
    ASSERT_TRUE(rig.engine) << "SDL's dummy audio driver is missing: " << SDL_GetError()

// Writes the low byte first. The cast to unsigned keeps negative values in two's complement:
// -29491 becomes 0x8CCD and is stored as CD 8C.
std::vector<uint8_t> constantPcm16(int16_t value, size_t frames)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < frames; ++i) {
        bytes.push_back(uint8_t(uint16_t(value) & 0xFF));
        bytes.push_back(uint8_t(uint16_t(value) >> 8));
    }
    return bytes;
}

// Returns null when the engine refuses the format. The voice reads straight from `bytes`, so the
// caller keeps that vector until the voice is done or destroyed. Volume and ratio are set before
// start(), so they hold from the first frame.
SourceVoice* play(Engine& engine, const WaveFormat& format, const std::vector<uint8_t>& bytes,
                  float volume = 1.0f, float ratio = 1.0f)
{
    SourceVoice* voice = engine.createSourceVoice(format);
    if (!voice)
        return nullptr;
    voice->setVolume(volume);
    voice->setFrequencyRatio(ratio);
    voice->submitSourceBuffer({endOfStreamFlag, uint32_t(bytes.size()), bytes.data()});
    voice->start();
    return voice;
}

TEST(AudioEngine, SineComesOutAtItsFrequencyAndVolume)
{
    OPEN_MIX(rig);
    struct Case {
        uint32_t rate;
        double tone;
        float volume, ratio;
        double heard;
        float peak;
    };
    // The peak is the source amplitude of 0.5 times the volume, and the pitch is the tone times
    // the ratio: 500 Hz at ratio 1.5 is heard as 750 Hz. The 22050 Hz case shows that a source at
    // another rate keeps its pitch.
    const Case cases[] = {
        {48000, 1000.0, 1.0f, 1.0f, 1000.0, 0.5f},
        {48000, 1000.0, 0.5f, 1.0f, 1000.0, 0.25f},
        {22050, 441.0, 1.0f, 1.0f, 441.0, 0.5f},
        {44100, 500.0, 1.0f, 1.5f, 750.0, 0.5f},
        // The ratio stops at the voice's maximum of 2.
        {44100, 500.0, 1.0f, 3.0f, 1000.0, 0.5f},
        // Volume above 1 amplifies.
        {48000, 600.0, 1.6f, 1.0f, 600.0, 0.8f},
    };
    for (const Case& c : cases) {
        // One second of source outlasts the render. The greediest case, 44100 Hz at ratio 2, uses
        // 0.4 s, or 17640 frames, for 9600 frames of output.
        const auto bytes = sinePcm16(c.rate, c.tone, 0.5, c.rate);
        SourceVoice* voice = play(*rig.engine, WaveFormat::pcm16(1, c.rate), bytes, c.volume, c.ratio);
        ASSERT_TRUE(voice);
        const StereoSignal mix = rig.render(9600);
        for (size_t channel : {0u, 1u}) {
            EXPECT_NEAR(mix.frequency(channel, 0, 9600), c.heard, c.heard * 0.01) << c.tone << " " << c.ratio;
            EXPECT_NEAR(mix.peak(channel, 0, 9600), c.peak, 0.01f) << c.tone << " " << c.volume;
        }
        // Without this the next case would be mixed with the voice of this one.
        voice->destroy();
    }
}

TEST(AudioEngine, StereoChannelsStayApart)
{
    OPEN_MIX(rig);
    std::vector<uint8_t> bytes;
    const auto left = sinePcm16(48000, 1200.0, 0.4, 4800);
    const auto right = sinePcm16(48000, 300.0, 0.2, 4800);
    // Each mono sample is two bytes, so sample i starts at byte 2 * i. One stereo frame is left
    // low, left high, right low, right high.
    for (size_t i = 0; i < 4800; ++i)
        bytes.insert(bytes.end(), {left[2 * i], left[2 * i + 1], right[2 * i], right[2 * i + 1]});
    ASSERT_TRUE(play(*rig.engine, WaveFormat::pcm16(2, 48000), bytes));
    const StereoSignal mix = rig.render(4800);
    EXPECT_NEAR(mix.frequency(0, 0, 4800), 1200.0, 12.0);
    EXPECT_NEAR(mix.frequency(1, 0, 4800), 300.0, 3.0);
    EXPECT_NEAR(mix.peak(0, 0, 4800), 0.4f, 0.01f);
    EXPECT_NEAR(mix.peak(1, 0, 4800), 0.2f, 0.01f);
}

TEST(AudioEngine, MixIsClippedOnceAfterEveryVoice)
{
    OPEN_MIX(rig);
    // Three voices sum to 0.9 + 0.9 - 0.9 = 0.9. Clipping after each voice would give 1.0 - 0.9 =
    // 0.1 instead. The fourth voice raises the sum to 1.8, which comes out as 1.0.
    const auto loud = constantPcm16(29491, 480);     // 0.9
    const auto negative = constantPcm16(-29491, 480);
    ASSERT_TRUE(play(*rig.engine, WaveFormat::pcm16(1, 48000), loud));
    ASSERT_TRUE(play(*rig.engine, WaveFormat::pcm16(1, 48000), loud));
    ASSERT_TRUE(play(*rig.engine, WaveFormat::pcm16(1, 48000), negative));
    EXPECT_NEAR(rig.render(100).samples[50], 0.9f, 0.001f);

    ASSERT_TRUE(play(*rig.engine, WaveFormat::pcm16(1, 48000), loud));
    EXPECT_FLOAT_EQ(rig.render(100).samples[50], 1.0f);
}

TEST(AudioEngine, QueuedBuffersCountDownAsTheyPlay)
{
    OPEN_MIX(rig);
    SourceVoice* voice = rig.engine->createSourceVoice(WaveFormat::pcm16(1, 48000));
    ASSERT_TRUE(voice);
    const auto bytes = constantPcm16(8192, 100);
    // Each buffer is 200 bytes, or 100 mono frames, and all three point at the same samples. Only
    // the last one carries the end-of-stream flag.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(voice->submitSourceBuffer({i == 2 ? endOfStreamFlag : 0u, 200, bytes.data()}));
    // An empty buffer is refused and does not enter the queue.
    EXPECT_FALSE(voice->submitSourceBuffer({0, 0, bytes.data()}));
    EXPECT_EQ(voice->buffersQueued(), 3u);

    // Not started: nothing is heard and nothing is consumed.
    EXPECT_EQ(rig.render(150).peak(0, 0, 150), 0.0f);
    EXPECT_EQ(voice->buffersQueued(), 3u);

    voice->start();
    EXPECT_NEAR(rig.render(150).peak(0, 0, 150), 0.25f, 0.001f);
    // 150 frames use up the first buffer and half of the second; a buffer counts as queued until
    // its last frame is played.
    EXPECT_EQ(voice->buffersQueued(), 2u);

    voice->stop();
    EXPECT_EQ(rig.render(100).peak(0, 0, 100), 0.0f);
    EXPECT_EQ(voice->buffersQueued(), 2u);

    voice->start();
    // stop() kept the position, so 50 + 100 = 150 frames remain and the last 50 of these 200 are
    // silent.
    const StereoSignal rest = rig.render(200);
    EXPECT_NEAR(rest.peak(0, 0, 150), 0.25f, 0.001f);
    EXPECT_EQ(rest.peak(0, 150, 50), 0.0f);
    EXPECT_EQ(voice->buffersQueued(), 0u);
    // A voice that has played everything still belongs to the engine until destroy().
    EXPECT_EQ(rig.engine->voiceCount(), 1u);
    voice->destroy();
    EXPECT_EQ(rig.engine->voiceCount(), 0u);
}

TEST(AudioEngine, SampleEncodingsDecodeToTheSameLevel)
{
    OPEN_MIX(rig);
    struct Case {
        const char* name;
        uint16_t tag, bits;
        std::vector<uint8_t> frame;  // one mono frame at half scale
    };
    const float half = 0.5f;
    std::vector<uint8_t> floatFrame(4);
    std::memcpy(floatFrame.data(), &half, 4);
    // 8-bit samples are unsigned around 128, so 192 gives (192 - 128) / 128 = 0.5. The wider
    // integers are signed and little-endian: 0x4000 / 0x8000 = 0.5.
    const Case cases[] = {
        {"8-bit", formatPcm, 8, {192}},
        {"16-bit", formatPcm, 16, {0x00, 0x40}},
        {"24-bit", formatPcm, 24, {0x00, 0x00, 0x40}},
        {"32-bit", formatPcm, 32, {0x00, 0x00, 0x00, 0x40}},
        {"float", formatFloat, 32, floatFrame},
    };
    for (const Case& c : cases) {
        // Fills the 16-byte wave format by hand: tag at 0, channels at 2, rate at 4, block size at
        // 12, bits at 14. The bytes per second at 8 stay zero, and the voice is still expected to
        // play.
        uint8_t fmt[16] = {};
        const uint16_t blockAlign = uint16_t(c.bits / 8);
        const uint32_t rate = 48000;
        fmt[0] = uint8_t(c.tag);
        fmt[2] = 1;
        std::memcpy(fmt + 4, &rate, 4);
        fmt[12] = uint8_t(blockAlign);
        fmt[14] = uint8_t(c.bits);
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 64; ++i)
            bytes.insert(bytes.end(), c.frame.begin(), c.frame.end());
        SourceVoice* voice = play(*rig.engine, WaveFormat::fromBytes(fmt, sizeof fmt), bytes);
        ASSERT_TRUE(voice) << c.name;
        EXPECT_NEAR(rig.render(32).samples[20], 0.5f, 0.001f) << c.name;
        voice->destroy();
    }
}

TEST(AudioEngine, FormatsNoVoiceCanPlayAreRefused)
{
    OPEN_MIX(rig);
    WaveFormat good = WaveFormat::pcm16(2, 44100);
    ASSERT_TRUE(rig.engine->createSourceVoice(good));

    struct Case {
        const char* name;
        uint8_t bytes[40];
        size_t size;
    };
    // tag, channels, rate, bytes/s, block, bits
    const Case cases[] = {
        {"adpcm", {2, 0, 1, 0, 0x44, 0xAC, 0, 0, 0, 0, 0, 0, 2, 0, 16, 0}, 16},
        {"12 bits", {1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0, 0, 0, 0, 2, 0, 12, 0}, 16},
        {"no channels", {1, 0, 0, 0, 0x44, 0xAC, 0, 0, 0, 0, 0, 0, 2, 0, 16, 0}, 16},
        {"block mismatch", {1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0, 0, 0, 0, 2, 0, 16, 0}, 16},
        {"rate 0", {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 16, 0}, 16},
        {"short", {1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0, 0, 0, 0, 2, 0}, 14},
        {"extensible cut", {0xFE, 0xFF, 1, 0, 0x44, 0xAC, 0, 0, 0, 0, 0, 0, 2, 0, 16, 0}, 18},
        {"float 16", {3, 0, 1, 0, 0x44, 0xAC, 0, 0, 0, 0, 0, 0, 2, 0, 16, 0}, 16},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(rig.engine->createSourceVoice(WaveFormat::fromBytes(c.bytes, c.size))) << c.name;

    // In the extensible form the real tag sits at the start of the sub-format, at byte 24. With
    // all 40 bytes present this is plain mono 16-bit PCM.
    uint8_t extensible[40] = {0xFE, 0xFF, 1, 0, 0x44, 0xAC, 0, 0, 0, 0, 0, 0, 2, 0, 16, 0, 22, 0};
    extensible[24] = formatPcm;
    EXPECT_TRUE(rig.engine->createSourceVoice(WaveFormat::fromBytes(extensible, 40)));
}

TEST(AudioEngine, NoDeviceMeansNoEngine)
{
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "no-such-driver");
    EXPECT_FALSE(Engine::create());
    // The hint applies to the whole process, so it is put back for whatever runs next.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
}

// The whole path through a real SDL device: the disk driver writes what was
// mixed to a file as it plays.
TEST(AudioEngine, DeviceWritesTheMix)
{
    const std::string path = testing::TempDir() + "mix_" + std::to_string(getpid()) + ".raw";
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "disk");
    // No pacing: the disk driver writes as fast as it mixes.
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    // Outlives the engine: the device reads it until the voice is done.
    const auto bytes = sinePcm16(48000, 800.0, 0.5, 48000 / 4);
    {
        // The inner scope destroys the engine before the file is read, so the device has finished
        // writing by then.
        auto engine = Engine::create();
        ASSERT_TRUE(engine) << SDL_GetError();
        ASSERT_TRUE(engine->createMasteringVoice()) << SDL_GetError();
        SourceVoice* voice = play(*engine, WaveFormat::pcm16(1, 48000), bytes, 0.8f);
        ASSERT_TRUE(voice);
        // The device's own thread mixes and writes; closing the engine lets
        // it finish the block in hand.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The deadline keeps a stalled device from hanging the test.
        while (voice->buffersQueued() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");

    std::ifstream in(path, std::ios::binary);
    StereoSignal written;
    float sample;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample))
        written.samples.push_back(sample);
    std::remove(path.c_str());
    // The device may have played silence before the voice started.
    size_t start = 0;
    // The sine's own first sample is zero too, so the measured range starts one frame into the
    // tone. The 12000 source frames leave enough for the 9600 measured.
    while (start < written.frames() && written.samples[2 * start] == 0.0f)
        ++start;
    ASSERT_GE(written.frames(), start + 9600);
    EXPECT_NEAR(written.frequency(0, start, 9600), 800.0, 8.0);
    EXPECT_NEAR(written.peak(1, start, 9600), 0.4f, 0.01f);
}

} // namespace
