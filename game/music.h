#pragma once

#include "platform/audio/audio_engine.h"

#include <vorbis/vorbisfile.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace zarn {

// One streamed music track: decoded ahead into three rotating buffers,
// refilled while at most one of them is still queued. Driven by the music
// thread; only the playing flag is read from elsewhere.
class Music {
public:
    static constexpr uint32_t bufferBytes = 0xA0000;

    explicit Music(platform::audio::Engine* engine);
    virtual ~Music();
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // Starts the track from idle: any voice kept from before is destroyed.
    // Prints the path. False when the file cannot be opened or decoded or
    // the voice cannot be made or fed; the stream is idle then.
    bool open(const std::string& path, bool loop);
    // Decodes and queues the next buffer when fewer than two are queued.
    void update();
    // Stops the voice and closes the file; the voice is kept until the next
    // open.
    void stop();
    void setVolume(float volume);

    bool playing() const { return playing_; }
    bool endOfStream() const { return endOfStream_; }
    const platform::audio::SourceVoice* voice() const { return voice_; }

private:
    // Decodes until the buffer is full; true when the decoder reached the end.
    bool decodeInto(uint8_t* buffer, uint32_t& filled);
    void closeDecoder();
    void destroyVoice();

    std::unique_ptr<std::array<std::array<uint8_t, bufferBytes>, 3>> buffers_;
    platform::audio::Engine* engine_;
    platform::audio::SourceVoice* voice_ = nullptr;
    std::atomic<bool> playing_ = false;
    bool loop_ = false;
    bool endOfStream_ = false;
    bool stopPending_ = false;
    uint32_t nextBuffer_ = 0;
    float volume_ = 1.0f;
    OggVorbis_File decoder_{};
    bool decoderOpen_ = false;
};

} // namespace zarn
