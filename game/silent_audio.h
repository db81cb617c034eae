#pragma once

#include "game/audio.h"

namespace zarn {

// An audio engine that plays nothing and loads nothing: for a game run
// where no sound is wanted (benchmarks, fuzzing).
class SilentAudio : public Audio {
public:
    void releaseFinishedSounds() override {}
    bool playMusic(const std::string&, const std::string&, bool) override { return true; }
    void update() override {}
    void stopMusic() override {}
    bool isMusicPlaying() override { return false; }
    void setMusicVolume(float, float) override {}
    void playSound(int32_t, float, float) override {}
    int32_t loadSound(const std::string&) override { return 0; }
};

} // namespace zarn
