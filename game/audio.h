#pragma once

#include <cstdint>
#include <string>

namespace zarn {

// All the game's sound: one-shot effects loaded from wave files and music
// streamed from Ogg Vorbis files on two streams.
class Audio {
public:
    virtual ~Audio() = default;
    // Destroys every effect voice that has played all it had.
    virtual void releaseFinishedSounds() = 0;
    // Starts the first stream on name; the second on secondName, or stops it
    // when that is empty. The first stream's success.
    virtual bool playMusic(const std::string& name, const std::string& secondName, bool loop) = 0;
    // Refills both streams; the music thread calls it every 16 ms.
    virtual void update() = 0;
    virtual void stopMusic() = 0;
    virtual bool isMusicPlaying() = 0;
    virtual void setMusicVolume(float first, float second) = 0;
    // Plays a loaded sound once at a linear volume and a frequency ratio.
    virtual void playSound(int32_t id, float volume, float pitch) = 0;
    // The sound's id, loading the file on first use; 0 when it cannot be.
    virtual int32_t loadSound(const std::string& name) = 0;
};

} // namespace zarn
