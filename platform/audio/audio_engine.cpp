/*
 * Sums a set of source voices into one stereo float stream for SDL's audio device. SDL's thread
 * enters through the static callback, which finds the engine in its userdata and has it mix the
 * next block; other threads may create, drive and destroy voices meanwhile, so one mutex guards
 * the list. A device must be open before a voice can be made, but closing it leaves existing
 * voices in place.
 */
#include "platform/audio/audio_engine.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform::audio {

std::unique_ptr<Engine> Engine::create()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    return std::unique_ptr<Engine>(new Engine);
}

Engine::~Engine()
{
    // The device closes first, so no callback can still be mixing when the voices are destroyed
    // after this body.
    destroyMasteringVoice();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Engine::createMasteringVoice(bool deviceRuns)
{
    if (device_)
        return true;
    SDL_AudioSpec wanted{};
    wanted.freq = int(outputRate);
    wanted.format = AUDIO_F32SYS;
    wanted.channels = uint8_t(outputChannels);
    wanted.samples = 1024;
    wanted.callback = deviceCallback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (!device_)
        return false;
    SDL_PauseAudioDevice(device_, deviceRuns ? 0 : 1);
    return true;
}

bool Engine::hasMasteringVoice() const
{
    return device_ != 0;
}

void Engine::destroyMasteringVoice()
{
    if (!device_)
        return;
    // SDL waits here for a running callback to end, and that callback takes lock_, so holding
    // lock_ around this call could deadlock.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
}

SourceVoice* Engine::createSourceVoice(const WaveFormat& format, float maxFrequencyRatio)
{
    if (!device_ || !format.playable())
        return nullptr;
    std::lock_guard hold(lock_);
    // Keeps the upper bound from falling below the lower one, which std::clamp in
    // setFrequencyRatio requires.
    const float maxRatio = std::max(maxFrequencyRatio, SourceVoice::minFrequencyRatio);
    voices_.push_back(std::unique_ptr<SourceVoice>(new SourceVoice(*this, format, maxRatio)));
    return voices_.back().get();
}

size_t Engine::voiceCount() const
{
    std::lock_guard hold(lock_);
    return voices_.size();
}

void Engine::destroyVoice(SourceVoice* voice)
{
    std::lock_guard hold(lock_);
    std::erase_if(voices_, [voice](const std::unique_ptr<SourceVoice>& v) { return v.get() == voice; });
}

void Engine::renderMix(float* out, size_t frames)
{
    std::fill(out, out + frames * outputChannels, 0.0f);
    {
        std::lock_guard hold(lock_);
        for (auto& voice : voices_)
            voice->mixInto(out, frames, outputRate);
    }
    // Clipped once, after every voice is in: voices may cancel each other.
    for (size_t i = 0; i < frames * outputChannels; ++i)
        out[i] = std::isnan(out[i]) ? 0.0f : std::clamp(out[i], -1.0f, 1.0f);
}

void Engine::deviceCallback(void* engine, uint8_t* stream, int length)
{
    // A stereo float frame is 8 bytes, so 8192 bytes are 1024 frames.
    const size_t frames = size_t(length) / (sizeof(float) * outputChannels);
    static_cast<Engine*>(engine)->renderMix(reinterpret_cast<float*>(stream), frames);
}

} // namespace platform::audio
