#pragma once

// Writers of the sound files the audio tests and fuzz seeds feed the engine:
// RIFF wave files chunk by chunk and Ogg Vorbis as the sound pack writes it.

#include "tools/sound_pack/sound_files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace sound_files {

using Bytes = std::vector<uint8_t>;

inline void put32(Bytes& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

inline void put16(Bytes& out, uint16_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

struct Chunk {
    std::string code;
    Bytes payload;
    // The size written, when it should lie about the payload.
    int64_t statedSize = -1;
};

inline Bytes riffFile(const std::vector<Chunk>& chunks, const char* formType = "WAVE")
{
    Bytes body(formType, formType + 4);
    for (const Chunk& chunk : chunks) {
        body.insert(body.end(), chunk.code.begin(), chunk.code.end());
        put32(body, chunk.statedSize >= 0 ? uint32_t(chunk.statedSize) : uint32_t(chunk.payload.size()));
        body.insert(body.end(), chunk.payload.begin(), chunk.payload.end());
    }
    Bytes file = {'R', 'I', 'F', 'F'};
    put32(file, uint32_t(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

inline Bytes pcmFormat(uint16_t channels, uint32_t rate, uint16_t bits = 16)
{
    Bytes fmt;
    const uint16_t blockAlign = uint16_t(channels * bits / 8);
    put16(fmt, 1);
    put16(fmt, channels);
    put32(fmt, rate);
    put32(fmt, rate * blockAlign);
    put16(fmt, blockAlign);
    put16(fmt, bits);
    return fmt;
}

// 16-bit mono samples of a sine.
inline Bytes sineSamples(uint32_t rate, double frequency, double amplitude, size_t frames)
{
    Bytes out;
    for (size_t i = 0; i < frames; ++i)
        put16(out, uint16_t(int16_t(std::lround(amplitude * 32767.0 *
                                                  std::sin(2.0 * M_PI * frequency * double(i) / rate)))));
    return out;
}

inline Bytes waveFile(uint32_t rate, double frequency, double amplitude, size_t frames)
{
    return riffFile({{"fmt ", pcmFormat(1, rate)}, {"data", sineSamples(rate, frequency, amplitude, frames)}});
}

// A mono Ogg Vorbis file of a sine, of the given length in frames.
inline Bytes oggSine(uint32_t rate, double frequency, double amplitude, size_t frames, float quality = 0.4f)
{
    std::vector<float> samples(frames);
    for (size_t i = 0; i < frames; ++i)
        samples[i] = float(amplitude * std::sin(2.0 * M_PI * frequency * double(i) / rate));
    return sound_pack::vorbisFile(samples, 1, rate, quality);
}

inline bool writeFile(const std::string& path, const Bytes& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace sound_files
