#pragma once

// Writers of the sound files the audio tests and fuzz seeds feed the engine:
// RIFF wave files chunk by chunk and Ogg Vorbis through the reference encoder.

#include <vorbis/vorbisenc.h>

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
    vorbis_info info;
    vorbis_info_init(&info);
    Bytes out;
    if (vorbis_encode_init_vbr(&info, 1, long(rate), quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    auto writePage = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage(page);

    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    writePage(page);
            }
        }
    };
    const size_t step = 1024;
    for (size_t start = 0; start < frames; start += step) {
        const size_t count = std::min(step, frames - start);
        float** buffer = vorbis_analysis_buffer(&dsp, int(count));
        for (size_t i = 0; i < count; ++i)
            buffer[0][i] = float(amplitude * std::sin(2.0 * M_PI * frequency * double(start + i) / rate));
        vorbis_analysis_wrote(&dsp, int(count));
        drain();
    }
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage(page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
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
