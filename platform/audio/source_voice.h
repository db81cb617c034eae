#pragma once

#include "platform/audio/wave_format.h"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace platform::audio {

class Engine;

// One playing sound: a queue of buffers in one format, played in order at a
// volume and a frequency ratio. Made and destroyed by the engine; every
// operation may come from any thread.
class SourceVoice {
public:
    // Keeps a voice moving whatever ratio it is given.
    static constexpr float minFrequencyRatio = 1.0f / 1024.0f;

    SourceVoice(const SourceVoice&) = delete;
    SourceVoice& operator=(const SourceVoice&) = delete;

    // Queues a buffer behind those already queued; false for a buffer with
    // no bytes to read.
    bool submitSourceBuffer(const AudioBuffer& buffer);
    // Playing resumes where it stopped.
    void start();
    void stop();
    // Linear amplitude: 1 leaves the samples as they are, above 1 amplifies.
    void setVolume(float volume);
    float volume() const;
    // Clamped to the voice's maximum; 1 plays at the format's own rate.
    void setFrequencyRatio(float ratio);
    float frequencyRatio() const;
    // Buffers not yet played to their end, the playing one included.
    uint32_t buffersQueued() const;
    // Removes the voice from the engine; the pointer is dead afterwards.
    void destroy();

    const WaveFormat& format() const { return format_; }

private:
    friend class Engine;
    SourceVoice(Engine& engine, const WaveFormat& format, float maxFrequencyRatio);

    // Adds this voice's next frames into interleaved stereo; the engine's
    // lock is held.
    void mixInto(float* out, size_t frames, uint32_t outputRate);
    float sample(size_t bufferIndex, uint64_t frame, uint32_t channel) const;
    bool frameExists(size_t bufferIndex, uint64_t frame, size_t& buffer, uint64_t& local) const;
    float outputSample(uint64_t frame, uint32_t channel, double fraction) const;
    uint64_t framesIn(const AudioBuffer& buffer) const { return buffer.audioBytes / format_.blockAlign; }
    void dropPlayedBuffers();

    Engine& engine_;
    const WaveFormat format_;
    const float maxFrequencyRatio_;
    bool running_ = false;
    float volume_ = 1.0f;
    float frequencyRatio_ = 1.0f;
    std::deque<AudioBuffer> queue_;
    // Where playing stands in the front buffer, in frames.
    double position_ = 0.0;
};

} // namespace platform::audio
