// The generated sound pack as the game reads it: every slot's wave file
// through the engine's own loader, every music track through the decoder and
// the two streams of the mixer, rendered to memory.

#include "game/sound_slot_table.h"
#include "game/sound_slots.h"
#include "game/xaudio2_engine.h"
#include "platform/files/content_folder.h"

#include "tests/platform/audio_signal.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace zarn;

const char* const musicTracks[] = {
    "maintheme.ogg",   "shrine.ogg",      "woodlands.ogg", "jungle.ogg",   "deadlands.ogg",
    "winter.ogg",      "mountains.ogg",   "desert.ogg",    "savannah.ogg", "cult of doom.ogg",
    "greenlands.ogg",  "beach.ogg",       "ocean.ogg",     "unholy pact.ogg", "village.ogg",
    "village2.ogg",    "order of the light.ogg", "druids of mana.ogg", "steel empire.ogg",
    "enchanted-forest.ogg", "boss.ogg", "success.ogg",
};

std::string soundFolder() { return platform::contentPath("Sounds") + "/"; }
std::string musicPath(const std::string& track) { return platform::contentPath("Music") + "/" + track; }

// A loaded sound's samples in -1..1, the first channel.
struct Samples {
    std::vector<float> values;
    uint32_t rate = 0;
    int channels = 1;
    double seconds() const { return double(values.size()) / rate; }

    float peak(size_t first, size_t count) const
    {
        float loudest = 0.0f;
        for (size_t i = first; i < std::min(values.size(), first + count); ++i)
            loudest = std::max(loudest, std::fabs(values[i]));
        return loudest;
    }
    float rms() const
    {
        double sum = 0.0;
        for (float v : values)
            sum += double(v) * v;
        return float(std::sqrt(sum / double(std::max<size_t>(values.size(), 1))));
    }
    // How irregular the gaps between zero crossings are: near 0 for a tone,
    // large for noise.
    double crossingSpread() const
    {
        std::vector<double> gaps;
        size_t last = 0;
        for (size_t i = 1; i < values.size(); ++i)
            if ((values[i - 1] < 0.0f) != (values[i] < 0.0f)) {
                if (last)
                    gaps.push_back(double(i - last));
                last = i;
            }
        if (gaps.size() < 2)
            return 0.0;
        double mean = 0.0, variance = 0.0;
        for (double gap : gaps)
            mean += gap;
        mean /= double(gaps.size());
        for (double gap : gaps)
            variance += (gap - mean) * (gap - mean);
        return std::sqrt(variance / double(gaps.size())) / mean;
    }
};

Samples samplesOf(const XAudio2Engine::Sound& sound)
{
    Samples out;
    const auto format = platform::audio::WaveFormat::fromBytes(sound.waveFormat, sizeof sound.waveFormat);
    EXPECT_EQ(format.sampleTag(), platform::audio::formatPcm);
    EXPECT_EQ(format.bitsPerSample, 16);
    EXPECT_TRUE(format.playable());
    out.rate = format.samplesPerSec;
    const size_t frameBytes = format.blockAlign ? format.blockAlign : 2;
    for (size_t at = 0; at + 1 < sound.data.size(); at += frameBytes)
        out.values.push_back(float(int16_t(uint16_t(sound.data[at] | (sound.data[at + 1] << 8)))) / 32768.0f);
    return out;
}

bool nameHas(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

TEST(GeneratedSounds, EverySlotLoadsASoundThatFitsItsName)
{
    XAudio2Engine audio;  // loading needs no device
    SoundSlots slots(&audio, soundFolder());
    for (int32_t slot = 0; slot < soundSlotCount; ++slot) {
        const std::string name = soundSlotFile(slot);
        SCOPED_TRACE(name);
        const int32_t id = slots.preloadSound(slot);
        ASSERT_GT(id, 0) << "missing or unreadable: " << soundFolder() << name;
        const Samples sound = samplesOf(*audio.sound(id));
        ASSERT_GE(sound.rate, 8000u);

        // Heard, of a sensible length, and without a click at either end.
        EXPECT_GT(sound.peak(0, sound.values.size()), 0.3f);
        EXPECT_GT(sound.rms(), 0.03f);
        EXPECT_GE(sound.seconds(), 0.03);
        EXPECT_LE(sound.seconds(), 4.0);
        EXPECT_LT(std::fabs(sound.values.front()), 0.05f);
        EXPECT_LT(std::fabs(sound.values.back()), 0.02f);

        // Blows, steps, drops and clicks are short and strike at once.
        const bool strike = nameHas(name, "hit") || nameHas(name, "punch") || nameHas(name, "blade") ||
                            nameHas(name, "step") || nameHas(name, "smash1") || name == "block.wav" ||
                            nameHas(name, "drop") || nameHas(name, "menu-") || name == "speech-next.wav";
        if (strike) {
            EXPECT_LE(sound.seconds(), name == "channel-hit.wav" ? 0.7 : 0.55);
            const float loudest = sound.peak(0, sound.values.size());
            EXPECT_GE(sound.peak(0, sound.rate / 20), 0.8f * loudest) << "loudest within 50 ms";
        }
        if (nameHas(name, "step")) {
            EXPECT_LE(sound.seconds(), 0.25);
        }
        // Whooshes, splashes, fire and explosions are noise; whistles and
        // bells are tones.
        if (name == "Explosion.wav" || nameHas(name, "swing") || nameHas(name, "splash") || name == "wind.wav" ||
            nameHas(name, "river") || name == "fireball.wav") {
            EXPECT_GT(sound.crossingSpread(), 0.5);
        }
        if (nameHas(name, "whistle") || nameHas(name, "flute") || name == "menu-tab.wav") {
            EXPECT_LT(sound.crossingSpread(), 0.3);
        }
        if (name == "Explosion.wav") {
            EXPECT_GE(sound.seconds(), 1.2);
        }
        if (nameHas(name, "river") || name == "wind.wav") {
            EXPECT_GE(sound.seconds(), 2.0);
        }
    }
}

// A whole track decoded to mono floats (the first channel).
Samples decodeTrack(const std::string& path)
{
    Samples out;
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0)
        return out;
    const vorbis_info* info = ov_info(&file, -1);
    out.rate = uint32_t(info->rate);
    out.channels = info->channels;
    const int channels = info->channels;
    std::vector<char> buffer(1 << 15);
    int section = 0;
    for (long got; (got = ov_read(&file, buffer.data(), int(buffer.size()), 0, 2, 1, &section)) > 0;)
        for (long at = 0; at + 2 * channels <= got; at += 2 * channels) {
            int16_t value;
            std::memcpy(&value, buffer.data() + at, 2);
            out.values.push_back(float(value) / 32768.0f);
        }
    ov_clear(&file);
    return out;
}

TEST(GeneratedMusic, EveryTrackIsASeamlessLoop)
{
    for (const char* track : musicTracks) {
        SCOPED_TRACE(track);
        const Samples music = decodeTrack(musicPath(track));
        ASSERT_GT(music.rate, 0u) << "missing or undecodable: " << musicPath(track);
        EXPECT_GE(music.seconds(), 10.0);
        EXPECT_LE(music.seconds(), 60.0);
        EXPECT_GT(music.rms(), 0.05f);

        // The stream refills a buffer by rewinding the track, but its very
        // first buffer is not: a track shorter than that would fall silent
        // before it starts again.
        EXPECT_GT(music.seconds(), double(Music::bufferBytes) / (2.0 * music.channels * music.rate));

        // The step from the last sample back to the first is no larger than
        // the steps the music takes anyway.
        std::vector<float> steps;
        for (size_t i = 1; i < music.values.size(); ++i)
            steps.push_back(std::fabs(music.values[i] - music.values[i - 1]));
        const size_t rare = steps.size() * 999 / 1000;
        std::nth_element(steps.begin(), steps.begin() + rare, steps.end());
        EXPECT_LE(std::fabs(music.values.front() - music.values.back()), steps[rare]);
    }
}

// The engine on SDL's dummy device, paused: the test takes the mix itself,
// refilling the streams every 16 ms of sound as the music thread does.
struct MixerRig {
    XAudio2Engine audio;
    bool ready = false;

    MixerRig()
    {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        ready = audio.init(false);
    }

    StereoSignal play(double seconds)
    {
        StereoSignal all;
        const size_t step = 768;
        std::vector<float> part(step * 2);
        for (size_t done = 0; done < size_t(seconds * 48000); done += step) {
            audio.update();
            audio.engine()->renderMix(part.data(), step);
            all.samples.insert(all.samples.end(), part.begin(), part.end());
        }
        return all;
    }
};

float loudness(const StereoSignal& signal) { return signal.peak(0, 0, signal.frames()); }

TEST(GeneratedMusic, TheTwoStreamsLoopAndStop)
{
    MixerRig rig;
    ASSERT_TRUE(rig.ready) << SDL_GetError();
    const double shortest = decodeTrack(musicPath("village.ogg")).seconds();
    ASSERT_GT(shortest, 0.0);

    // The first stream alone, past the track's end: it starts again.
    ASSERT_TRUE(rig.audio.playMusic(musicPath("village.ogg"), "", true));
    rig.audio.setMusicVolume(1.0f, 0.0f);
    EXPECT_GT(loudness(rig.play(1.0)), 0.1f);
    rig.play(shortest - 1.0);
    EXPECT_GT(loudness(rig.play(1.0)), 0.1f) << "the loop goes on past the end";
    EXPECT_TRUE(rig.audio.isMusicPlaying());
    EXPECT_FALSE(rig.audio.music(0)->endOfStream());

    // Stopped: silence, and no music reported.
    rig.audio.stopMusic();
    EXPECT_FALSE(rig.audio.isMusicPlaying());
    EXPECT_EQ(loudness(rig.play(0.5)), 0.0f);

    // Both streams: each is heard on its own volume.
    ASSERT_TRUE(rig.audio.playMusic(musicPath("boss.ogg"), musicPath("ocean.ogg"), true));
    EXPECT_TRUE(rig.audio.music(1)->playing());
    rig.audio.setMusicVolume(0.0f, 1.0f);
    EXPECT_GT(loudness(rig.play(1.0)), 0.05f);
    rig.audio.setMusicVolume(1.0f, 0.0f);
    EXPECT_GT(loudness(rig.play(1.0)), 0.05f);
    rig.audio.setMusicVolume(0.0f, 0.0f);
    EXPECT_EQ(loudness(rig.play(0.2)), 0.0f);

    // Stopped: both streams fall silent.
    rig.audio.stopMusic();
    EXPECT_FALSE(rig.audio.isMusicPlaying());
    EXPECT_FALSE(rig.audio.music(1)->playing());
    EXPECT_EQ(loudness(rig.play(0.5)), 0.0f);
}

float rms(const StereoSignal& signal)
{
    double sum = 0.0;
    for (float v : signal.samples)
        sum += double(v) * v;
    return float(std::sqrt(sum / double(std::max<size_t>(signal.samples.size(), 1))));
}

TEST(GeneratedMusic, AFadeFollowsTheVolumeStepByStep)
{
    // The same opening twice, once held at full volume and once faded step
    // by step: each step is the held one scaled by its volume.
    MixerRig rig;
    ASSERT_TRUE(rig.ready) << SDL_GetError();
    const float volumes[] = {1.0f, 0.8f, 0.6f, 0.4f, 0.2f, 0.05f, 0.0f};
    std::vector<float> held, faded;
    for (std::vector<float>* levels : {&held, &faded}) {
        ASSERT_TRUE(rig.audio.playMusic(musicPath("woodlands.ogg"), "", true));
        for (float volume : volumes) {
            rig.audio.setMusicVolume(levels == &held ? 1.0f : volume, 0.0f);
            levels->push_back(rms(rig.play(0.4)));
        }
    }
    for (size_t step = 0; step < std::size(volumes); ++step) {
        ASSERT_GT(held[step], 0.02f) << step;
        EXPECT_NEAR(faded[step], volumes[step] * held[step], 0.03f * held[step]) << volumes[step];
    }
}

} // namespace
