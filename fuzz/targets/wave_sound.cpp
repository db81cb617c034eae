#include "fuzz/fuzz_check.h"
#include "fuzz/memory_file.h"
#include "game/xaudio2_engine.h"

#include <SDL.h>

#include <cmath>
#include <memory>

namespace {

// A voice layer on SDL's dummy device, paused: the input's sound is mixed
// here by hand.
platform::audio::Engine* mixer()
{
    static std::unique_ptr<platform::audio::Engine> engine = [] {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        auto made = platform::audio::Engine::create();
        if (made && !made->createMasteringVoice(false))
            made.reset();
        return made;
    }();
    return engine.get();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::MemoryFile file;
    const std::string path = file.write(data, size);
    if (path.empty())
        return 0;
    zarn::XAudio2Engine audio;
    const int32_t id = audio.loadSound(path);
    FUZZ_CHECK(id == 0 || id == 1);
    const zarn::XAudio2Engine::Sound* sound = audio.sound(id);
    FUZZ_CHECK((id == 0) == (sound == nullptr));
    if (!sound || !mixer())
        return 0;
    // The sound's bytes came from the file: never more than it holds.
    FUZZ_CHECK(sound->data.size() <= size);
    FUZZ_CHECK(sound->buffer.audioBytes == sound->data.size());

    const auto format = platform::audio::WaveFormat::fromBytes(sound->waveFormat, sizeof sound->waveFormat);
    platform::audio::SourceVoice* voice = mixer()->createSourceVoice(format);
    FUZZ_CHECK((voice != nullptr) == format.playable());
    if (!voice)
        return 0;
    voice->submitSourceBuffer(sound->buffer);
    voice->setFrequencyRatio(size % 2 ? 2.0f : 0.7f);
    voice->start();
    float mix[2 * 256];
    mixer()->renderMix(mix, 256);
    for (float sample : mix)
        FUZZ_CHECK(sample >= -1.0f && sample <= 1.0f);
    voice->destroy();
    return 0;
}
