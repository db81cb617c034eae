/*
 * Turns the little-endian bytes of a wave format header into a format description, or builds one
 * for 16-bit PCM, and decides whether a voice can play it. The tag from the header is kept as
 * read, while a separate sample tag says how samples are decoded; it is 0 for an unsupported
 * encoding, which makes the format unplayable.
 */
#include "platform/audio/wave_format.h"

namespace platform::audio {

namespace {

uint16_t read16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t read32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

constexpr size_t plainSize = 16;
constexpr size_t extensibleSize = 40;
constexpr size_t subFormatOffset = 24;

} // namespace

WaveFormat WaveFormat::fromBytes(const uint8_t* bytes, size_t size)
{
    WaveFormat format;
    if (size < plainSize)
        return format;
    format.formatTag = read16(bytes);
    format.channels = read16(bytes + 2);
    format.samplesPerSec = read32(bytes + 4);
    format.avgBytesPerSec = read32(bytes + 8);
    format.blockAlign = read16(bytes + 12);
    format.bitsPerSample = read16(bytes + 14);
    uint16_t tag = format.formatTag;
    // An extensible header names its real encoding in the first two bytes of the sub-format; one
    // shorter than 40 bytes gets tag 0.
    if (tag == formatExtensible)
        tag = size >= extensibleSize ? read16(bytes + subFormatOffset) : 0;
    format.sampleTag_ = tag == formatPcm || tag == formatFloat ? tag : 0;
    return format;
}

WaveFormat WaveFormat::pcm16(uint16_t channels, uint32_t samplesPerSec)
{
    WaveFormat format;
    format.formatTag = formatPcm;
    format.sampleTag_ = formatPcm;
    format.channels = channels;
    format.samplesPerSec = samplesPerSec;
    format.blockAlign = uint16_t(2 * channels);
    format.avgBytesPerSec = 2u * channels * samplesPerSec;
    format.bitsPerSample = 16;
    return format;
}

bool WaveFormat::playable() const
{
    const bool bitsKnown = sampleTag_ == formatPcm
                               ? bitsPerSample == 8 || bitsPerSample == 16 || bitsPerSample == 24 ||
                                     bitsPerSample == 32
                               : sampleTag_ == formatFloat && bitsPerSample == 32;
    // Source voices divide by blockAlign and use it to step between frames, so it must be nonzero
    // and match the sample layout: 2 channels of 16 bits need exactly 4.
    return bitsKnown && channels >= 1 && channels <= 64 && samplesPerSec >= 1000 &&
           samplesPerSec <= 200000 && blockAlign == channels * (bitsPerSample / 8);
}

} // namespace platform::audio
