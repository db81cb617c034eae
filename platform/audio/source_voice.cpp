/*
 * Plays a queue of sample buffers by stepping a fractional frame position through them, resampling
 * to the output rate and adding the result to the engine's mix. The public calls take the engine's
 * mutex themselves, while the mixing path and its helpers expect it to be held already, because
 * the mutex is not recursive. The position counts from the start of the front buffer, so dropping
 * a buffer also moves the position back.
 */
#include "platform/audio/source_voice.h"

#include "platform/audio/audio_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::audio {

namespace {

int32_t readSigned24(const uint8_t* p)
{
    const uint32_t raw = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    // Moves the sign bit of the 24-bit value to bit 31 and shifts back, copying it down: bytes FF
    // FF FF become 0xFFFFFF00, then -1.
    return int32_t(raw << 8) >> 8;
}

float decodeSample(const uint8_t* p, const WaveFormat& format)
{
    if (format.sampleTag() == formatFloat) {
        float value;
        std::memcpy(&value, p, sizeof value);
        return std::isfinite(value) ? value : 0.0f;
    }
    switch (format.bitsPerSample) {
    case 8:
        // 8-bit samples are unsigned with silence at 128: 0 gives -1.0 and 192 gives 0.5.
        return float(int(p[0]) - 128) * (1.0f / 128.0f);
    case 16:
        return float(int16_t(uint16_t(p[0] | (p[1] << 8)))) * (1.0f / 32768.0f);
    case 24:
        return float(readSigned24(p)) * (1.0f / 8388608.0f);
    default: {
        const uint32_t raw = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                             (uint32_t(p[3]) << 24);
        return float(double(int32_t(raw)) * (1.0 / 2147483648.0));
    }
    }
}

} // namespace

SourceVoice::SourceVoice(Engine& engine, const WaveFormat& format, float maxFrequencyRatio)
    : engine_(engine), format_(format), maxFrequencyRatio_(maxFrequencyRatio)
{
}

bool SourceVoice::submitSourceBuffer(const AudioBuffer& buffer)
{
    if (!buffer.audioData || buffer.audioBytes == 0)
        return false;
    std::lock_guard hold(engine_.lock_);
    // Only the descriptor is queued; mixing reads through audioData later, so the bytes must stay
    // valid until the buffer has left the queue.
    queue_.push_back(buffer);
    return true;
}

void SourceVoice::start()
{
    std::lock_guard hold(engine_.lock_);
    running_ = true;
}

void SourceVoice::stop()
{
    std::lock_guard hold(engine_.lock_);
    running_ = false;
}

void SourceVoice::setVolume(float volume)
{
    std::lock_guard hold(engine_.lock_);
    volume_ = std::isfinite(volume) ? volume : 0.0f;
}

float SourceVoice::volume() const
{
    std::lock_guard hold(engine_.lock_);
    return volume_;
}

void SourceVoice::setFrequencyRatio(float ratio)
{
    std::lock_guard hold(engine_.lock_);
    // std::clamp would let NaN through, so NaN becomes 0 first and ends up at the minimum ratio.
    frequencyRatio_ = std::clamp(std::isnan(ratio) ? 0.0f : ratio, minFrequencyRatio, maxFrequencyRatio_);
}

float SourceVoice::frequencyRatio() const
{
    std::lock_guard hold(engine_.lock_);
    return frequencyRatio_;
}

uint32_t SourceVoice::buffersQueued() const
{
    std::lock_guard hold(engine_.lock_);
    return uint32_t(queue_.size());
}

void SourceVoice::destroy()
{
    // The engine takes the lock and deletes this object, so no member may be touched after the
    // call.
    engine_.destroyVoice(this);
}

// Finds a frame counted from the start of bufferIndex by subtracting the length of each buffer
// passed. With buffers of 100 and 50 frames, frame 120 from buffer 0 is local frame 20 of buffer
// 1. Buffers too short for one frame are passed over.
bool SourceVoice::frameExists(size_t bufferIndex, uint64_t frame, size_t& buffer, uint64_t& local) const
{
    for (buffer = bufferIndex; buffer < queue_.size(); ++buffer) {
        const uint64_t frames = framesIn(queue_[buffer]);
        if (frame < frames) {
            local = frame;
            return true;
        }
        frame -= frames;
    }
    return false;
}

float SourceVoice::sample(size_t buffer, uint64_t frame, uint32_t channel) const
{
    const uint8_t* at = queue_[buffer].audioData + frame * format_.blockAlign +
                        channel * (format_.bitsPerSample / 8u);
    return decodeSample(at, format_);
}

// Linear interpolation between this frame and the next, which may lie in
// the next queued buffer; past the last one the frame is held.
float SourceVoice::outputSample(uint64_t frame, uint32_t channel, double fraction) const
{
    size_t buffer = 0;
    uint64_t local = 0;
    if (!frameExists(0, frame, buffer, local))
        return 0.0f;
    const float here = sample(buffer, local, channel);
    size_t nextBuffer = 0;
    uint64_t nextLocal = 0;
    const float next = frameExists(buffer, local + 1, nextBuffer, nextLocal)
                           ? sample(nextBuffer, nextLocal, channel)
                           : here;
    return float(double(here) + (double(next) - double(here)) * fraction);
}

void SourceVoice::dropPlayedBuffers()
{
    // One step can pass several short buffers, hence the loop. The remainder carries over to keep
    // the join seamless: position 100.5 after a 100-frame buffer becomes 0.5 in the next.
    while (!queue_.empty()) {
        const double frames = double(framesIn(queue_.front()));
        if (position_ < frames)
            break;
        position_ -= frames;
        queue_.pop_front();
    }
    if (queue_.empty())
        position_ = 0.0;
}

void SourceVoice::mixInto(float* out, size_t frames, uint32_t outputRate)
{
    if (!running_)
        return;
    // Source frames per output frame: 44100 Hz at ratio 1 into 48000 Hz gives 0.91875.
    const double step = double(format_.samplesPerSec) * double(frequencyRatio_) / double(outputRate);
    // Mono feeds channel 0 to both sides; channels past the second are not heard.
    const uint32_t right = format_.channels > 1 ? 1 : 0;
    for (size_t i = 0; i < frames; ++i) {
        dropPlayedBuffers();
        if (queue_.empty())
            return;
        const uint64_t frame = uint64_t(position_);
        const double fraction = position_ - double(frame);
        out[2 * i] += outputSample(frame, 0, fraction) * volume_;
        out[2 * i + 1] += outputSample(frame, right, fraction) * volume_;
        position_ += step;
    }
    // Without this, a buffer finished by the last step would still count in buffersQueued until
    // the next mix.
    dropPlayedBuffers();
}

} // namespace platform::audio
