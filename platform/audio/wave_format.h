#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::audio {

// The sample layout of a voice's buffers, as a wave file's "fmt " chunk
// describes it. Format tags: 1 integer PCM, 3 float; the extensible form
// (0xFFFE) names one of them in its sub-format.
struct WaveFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;

    // The sample encoding with the extensible form resolved: 1 or 3, or 0
    // for anything else.
    uint16_t sampleTag() const { return sampleTag_; }

    // Reads the little-endian "fmt " payload; the extensible form's
    // sub-format is honoured when its 40 bytes are there.
    static WaveFormat fromBytes(const uint8_t* bytes, size_t size);
    static WaveFormat pcm16(uint16_t channels, uint32_t samplesPerSec);

    // Whether a voice can play it: integer PCM of 8, 16, 24 or 32 bits or
    // 32-bit float, 1 to 64 channels, 1 kHz to 200 kHz, frames packed.
    bool playable() const;

private:
    uint16_t sampleTag_ = 0;
};

constexpr uint16_t formatPcm = 1;
constexpr uint16_t formatFloat = 3;
constexpr uint16_t formatExtensible = 0xFFFE;

// Marks the last buffer of a stream; the voice plays it like any other.
constexpr uint32_t endOfStreamFlag = 0x40;

// A block of samples handed to a voice. The voice reads the caller's bytes
// while the buffer is queued: they must stay put until it has played.
struct AudioBuffer {
    uint32_t flags = 0;
    uint32_t audioBytes = 0;
    const uint8_t* audioData = nullptr;
};

} // namespace platform::audio
