#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// Reading what a mix came out as: the loudest sample and the frequency of a
// tone, from interleaved stereo floats.
struct StereoSignal {
    std::vector<float> samples;
    uint32_t rate = 48000;

    size_t frames() const { return samples.size() / 2; }

    float peak(size_t channel, size_t first, size_t count) const
    {
        float loudest = 0.0f;
        for (size_t i = first; i < first + count && i < frames(); ++i)
            loudest = std::max(loudest, std::fabs(samples[2 * i + channel]));
        return loudest;
    }

    // Upward zero crossings per second over the range.
    double frequency(size_t channel, size_t first, size_t count) const
    {
        size_t crossings = 0;
        size_t firstCrossing = 0, lastCrossing = 0;
        for (size_t i = first + 1; i < first + count && i < frames(); ++i)
            if (samples[2 * (i - 1) + channel] < 0.0f && samples[2 * i + channel] >= 0.0f) {
                if (crossings++ == 0)
                    firstCrossing = i;
                lastCrossing = i;
            }
        if (crossings < 2)
            return 0.0;
        return double(crossings - 1) * rate / double(lastCrossing - firstCrossing);
    }
};

// 16-bit signed little-endian samples of a sine.
inline std::vector<uint8_t> sinePcm16(uint32_t rate, double frequency, double amplitude, size_t frames,
                                      uint16_t channels = 1)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < frames; ++i) {
        const double value = amplitude * std::sin(2.0 * M_PI * frequency * double(i) / rate);
        const auto sample = uint16_t(int16_t(std::lround(value * 32767.0)));
        for (uint16_t c = 0; c < channels; ++c) {
            bytes.push_back(uint8_t(sample & 0xFF));
            bytes.push_back(uint8_t(sample >> 8));
        }
    }
    return bytes;
}
