/*
 * Streams an Ogg Vorbis file to a source voice through three buffers used in turn. open queues the
 * first buffer and starts the voice, and update adds one more whenever fewer than two are queued,
 * so the buffer being written is not one still waiting to be played. stop closes the decoder but
 * keeps the voice, which the next open destroys.
 */
#include "game/music.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace zarn {

Music::Music(platform::audio::Engine* engine)
    : buffers_(std::make_unique<std::array<std::array<uint8_t, bufferBytes>, 3>>()), engine_(engine)
{
}

Music::~Music()
{
    // The voice goes first: it may still hold pointers into buffers_, which is released after this
    // body.
    destroyVoice();
    closeDecoder();
}

void Music::closeDecoder()
{
    if (decoderOpen_)
        ov_clear(&decoder_);
    decoderOpen_ = false;
}

void Music::destroyVoice()
{
    if (voice_)
        voice_->destroy();
    voice_ = nullptr;
}

// filled is both input and output: writing starts there and moves it on, so a second call can
// continue the same buffer after a seek.
bool Music::decodeInto(uint8_t* buffer, uint32_t& filled)
{
    int bitstream = 0;
    while (filled < bufferBytes) {
        // Asks for little-endian, signed 16-bit samples, matching the pcm16 format of the voice.
        // ov_read may return less than asked for, hence the loop.
        const long got = ov_read(&decoder_, reinterpret_cast<char*>(buffer + filled), int(bufferBytes - filled),
                                 0, 2, 1, &bitstream);
        if (got == OV_HOLE)
            continue;  // a gap in the data; decoding goes on after it
        // Damage the decoder cannot get past ends the track like its end.
        if (got <= 0)
            return true;
        filled += uint32_t(got);
    }
    return false;
}

bool Music::open(const std::string& path, bool loop)
{
    if (!engine_)
        return false;
    if (voice_) {
        voice_->stop();
        closeDecoder();
        playing_ = false;
        endOfStream_ = false;
        stopPending_ = false;
        destroyVoice();
    }
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);

    if (ov_fopen(path.c_str(), &decoder_) != 0)
        return false;
    decoderOpen_ = true;
    const vorbis_info* info = ov_info(&decoder_, -1);
    // The channel count must fit 16 bits and the rate 32 bits, or the casts below would cut them.
    if (!info || info->channels < 1 || info->channels > 0xFFFF || info->rate < 1 || info->rate > 0xFFFFFFFFL) {
        closeDecoder();
        return false;
    }
    const auto format = platform::audio::WaveFormat::pcm16(uint16_t(info->channels), uint32_t(info->rate));

    uint8_t* buffer = (*buffers_)[nextBuffer_].data();
    // The whole buffer is submitted whatever was decoded, so a track shorter than it ends in
    // silence.
    std::memset(buffer, 0, bufferBytes);
    uint32_t filled = 0;
    decodeInto(buffer, filled);

    voice_ = engine_->createSourceVoice(format, 2.0f);
    if (!voice_ || !voice_->submitSourceBuffer({0, bufferBytes, buffer})) {
        // Closed here, or the next open would find no voice and leak it.
        destroyVoice();
        closeDecoder();
        return false;
    }
    nextBuffer_ = (nextBuffer_ + 1) % 3;

    voice_->start();
    voice_->setVolume(volume_);
    playing_ = voice_->buffersQueued() != 0;
    loop_ = loop;
    endOfStream_ = false;
    stopPending_ = false;
    return true;
}

void Music::update()
{
    if (!voice_ || !playing_ || voice_->buffersQueued() >= 2)
        return;
    // A track that does not loop ends over three refills: one meets the end and sets endOfStream_,
    // the next sets stopPending_, and the third stops the voice. This test must stay above the one
    // that sets stopPending_, or the last two would fall together.
    if (stopPending_ && !loop_)
        voice_->stop();
    if (endOfStream_ && !loop_)
        stopPending_ = true;

    uint8_t* buffer = (*buffers_)[nextBuffer_].data();
    std::memset(buffer, 0, bufferBytes);
    uint32_t filled = 0;
    if (decoderOpen_ && decodeInto(buffer, filled)) {
        // The start of the track follows its end in the same buffer, without a gap. If the end
        // comes after 200000 of the 655360 bytes, the other 455360 are decoded from the beginning.
        if (loop_) {
            ov_pcm_seek(&decoder_, 0);
            decodeInto(buffer, filled);
        } else {
            endOfStream_ = true;
        }
    }
    const uint32_t flags = endOfStream_ ? platform::audio::endOfStreamFlag : 0;
    if (voice_->submitSourceBuffer({flags, bufferBytes, buffer}))
        nextBuffer_ = (nextBuffer_ + 1) % 3;
}

void Music::stop()
{
    if (!voice_)
        return;
    voice_->stop();
    closeDecoder();
    playing_ = false;
    endOfStream_ = false;
    stopPending_ = false;
}

void Music::setVolume(float volume)
{
    // Kept even without a voice, so that open can apply it to the next one.
    volume_ = volume;
    if (voice_)
        voice_->setVolume(volume);
}

} // namespace zarn
