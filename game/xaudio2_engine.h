#pragma once

#include "game/audio.h"
#include "game/music.h"
#include "platform/audio/audio_engine.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zarn {

// The audio engine on our voice layer: every play of a sound gets a fresh
// source voice, so copies of a sound overlap; finished voices are reaped once
// per frame. Sound loading and effect voices belong to the main thread, the
// two music streams to the music thread.
class XAudio2Engine final : public Audio {
public:
    // A wave file held in memory: its format and the buffer that plays it.
    class Sound {
    public:
        virtual ~Sound() = default;
        uint8_t waveFormat[40] = {};
        platform::audio::AudioBuffer buffer;
        std::vector<uint8_t> data;
    };

    XAudio2Engine() = default;
    ~XAudio2Engine() override;

    // Opens the audio device and makes both music streams; false without a
    // device, and the game then runs silent. With deviceRuns false the
    // device stays paused so that the mix can be taken by hand.
    bool init(bool deviceRuns = true);

    void releaseFinishedSounds() override;
    bool playMusic(const std::string& name, const std::string& secondName, bool loop) override;
    void update() override;
    void stopMusic() override;
    bool isMusicPlaying() override;
    void setMusicVolume(float first, float second) override;
    void playSound(int32_t id, float volume, float pitch) override;
    int32_t loadSound(const std::string& name) override;

    platform::audio::Engine* engine() const { return engine_.get(); }
    Music* music(int stream) const { return stream == 0 ? music_.get() : secondMusic_.get(); }
    size_t playingVoiceCount() const { return voices_.size(); }
    // The loaded sound of an id; null for an id never handed out.
    const Sound* sound(int32_t id) const;

private:
    std::unique_ptr<Sound> readSound(const std::string& name) const;

    std::unique_ptr<platform::audio::Engine> engine_;
    std::list<platform::audio::SourceVoice*> voices_;
    std::map<int32_t, std::unique_ptr<Sound>> sounds_;
    std::map<std::string, int32_t> soundIds_;
    std::unique_ptr<Music> music_;
    std::unique_ptr<Music> secondMusic_;
    int32_t lastSoundId_ = 0;
};

// Game paths are written with either separator; files are opened with '/'.
std::string filePath(const std::string& name);

} // namespace zarn
