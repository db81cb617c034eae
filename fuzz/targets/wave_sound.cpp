/*
 * Loads the input as a sound file in a fresh engine, then plays the result on a voice of a
 * separate engine's mixer and checks the mixed samples.
 */
#include "fuzz/fuzz_check.h"
#include "fuzz/sound_input.h"
#include "game/xaudio2_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::MemoryFile file;
    const std::string path = file.write(data, size);
    if (path.empty())
        return 0;
    zarn::XAudio2Engine audio;
    const int32_t id = audio.loadSound(path);
    // The engine is new, so the first sound it keeps gets id 1; 0 means refused.
    FUZZ_CHECK(id == 0 || id == 1);
    const zarn::XAudio2Engine::Sound* sound = audio.sound(id);
    FUZZ_CHECK((id == 0) == (sound == nullptr));
    zarn::XAudio2Engine* player = fuzz::silentAudio();
    if (!sound || !player)
        return 0;
    platform::audio::Engine* mixer = player->engine();
    // The sound's bytes came from the file: never more than it holds.
    FUZZ_CHECK(sound->data.size() <= size);
    FUZZ_CHECK(sound->buffer.audioBytes == sound->data.size());

    const auto format = platform::audio::WaveFormat::fromBytes(sound->waveFormat, sizeof sound->waveFormat);
    platform::audio::SourceVoice* voice = mixer->createSourceVoice(format);
    FUZZ_CHECK((voice != nullptr) == format.playable());
    if (!voice)
        return 0;
    voice->submitSourceBuffer(sound->buffer);
    // An odd input size plays at double rate, an even one at 0.7.
    voice->setFrequencyRatio(size % 2 ? 2.0f : 0.7f);
    voice->start();
    float mix[2 * 256];
    mixer->renderMix(mix, 256);
    // A NaN sample fails too, since both comparisons are then false.
    for (float sample : mix)
        FUZZ_CHECK(sample >= -1.0f && sample <= 1.0f);
    // The voice belongs to the other engine's mixer, so it must go before `audio` and its sound
    // do.
    voice->destroy();
    return 0;
}
