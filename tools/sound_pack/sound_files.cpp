/*
 * Turns float samples into complete audio files held in memory, which the caller then stores. The
 * wave path writes a 44-byte header and the samples after it. The Vorbis path passes samples
 * through the analysis state into blocks, blocks into packets and packets into Ogg pages, which
 * are appended to the result. The libraries carry state from call to call, so setup, headers,
 * audio, end mark and clearing must keep their order.
 */
#include "sound_files.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>

namespace sound_pack {

namespace {

// Shifts out the lowest byte first, the order RIFF needs, whatever the byte order of the machine.
void put32(Bytes& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

void put16(Bytes& out, uint16_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

} // namespace

Bytes waveFile(const std::vector<float>& samples, uint32_t rate)
{
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    Bytes out = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own 8 bytes: "WAVE", the format chunk's header and body, the
    // data chunk's header, then the samples. 100 samples give 36 + 200 = 236.
    put32(out, 4 + 8 + 16 + 8 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);         // PCM
    put16(out, 1);         // one channel
    put32(out, rate);
    put32(out, rate * 2);  // bytes per second
    put16(out, 2);         // bytes per frame
    put16(out, 16);        // bits per sample
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, dataBytes);
    for (float sample : samples)
        put16(out, uint16_t(int16_t(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f))));
    return out;
}

Bytes vorbisFile(const std::vector<float>& interleaved, int channels, uint32_t rate, float quality)
{
    Bytes out;
    vorbis_info info;
    vorbis_info_init(&info);
    // On refusal only info has been set up, so only info is cleared.
    if (vorbis_encode_init_vbr(&info, channels, long(rate), quality) != 0) {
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
    // A constant serial number keeps the bytes the same from run to run.
    ogg_stream_init(&stream, 0x44524D52);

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
    // Flushing ends the page here, because Vorbis audio must begin on a fresh page after the three
    // headers.
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage(page);

    // Takes out every block that is ready; samples short of a full block wait in dsp for the next
    // call.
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
    const size_t frames = interleaved.size() / size_t(channels);
    const size_t step = 4096;
    for (size_t start = 0; start < frames; start += step) {
        const size_t count = std::min(step, frames - start);
        float** buffer = vorbis_analysis_buffer(&dsp, int(count));
        for (size_t i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = interleaved[(start + i) * size_t(channels) + size_t(c)];
        vorbis_analysis_wrote(&dsp, int(count));
        drain();
    }
    // Writing 0 samples marks the end of the stream, so this last drain also gets the remaining
    // blocks.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage(page);

    // Cleared in reverse order of setup: block and dsp still refer to what was set up before them.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace sound_pack
