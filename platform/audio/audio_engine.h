#pragma once

#include "platform/audio/source_voice.h"
#include "platform/audio/wave_format.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::audio {

// The sound engine: source voices mixed in floating point into one stereo
// float stream, clipped once at the end, and played on SDL's audio device
// (the mastering voice). Without a device nothing plays and the game runs
// silent.
class Engine {
public:
    static constexpr uint32_t outputRate = 48000;
    static constexpr uint32_t outputChannels = 2;

    // Null when SDL has no audio at all.
    static std::unique_ptr<Engine> create();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Opens the audio device. With deviceRuns false it stays paused, so that
    // the whole mix can be taken with renderMix. False without a device.
    bool createMasteringVoice(bool deviceRuns = true);
    bool hasMasteringVoice() const;
    void destroyMasteringVoice();

    // Null for a format no voice can play, or before the mastering voice.
    SourceVoice* createSourceVoice(const WaveFormat& format, float maxFrequencyRatio = 2.0f);
    size_t voiceCount() const;

    // Mixes the next frames of every running voice into interleaved stereo
    // floats in -1..1. The device calls it; tests may too.
    void renderMix(float* out, size_t frames);

private:
    friend class SourceVoice;
    Engine() = default;
    void destroyVoice(SourceVoice* voice);
    static void deviceCallback(void* engine, uint8_t* stream, int length);

    // Guards the voices and everything in them; the device's thread mixes
    // while the game's threads drive the voices.
    mutable std::mutex lock_;
    std::vector<std::unique_ptr<SourceVoice>> voices_;
    uint32_t device_ = 0;
};

} // namespace platform::audio
