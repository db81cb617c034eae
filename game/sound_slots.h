#pragma once

#include "core/math/world_position.h"
#include "game/audio.h"

#include <cstdint>
#include <string>

namespace zarn {

// Where sounds are heard from: the camera's position and the player's sound
// volume in percent, as the game has them when it plays a sound.
struct SoundListener {
    WorldPosition position;
    int32_t soundVolume = 100;
};

// The game's sound effects by slot: each slot's file loaded once through the
// audio engine, and sounds played at places in the world, quieter with
// distance and silent beyond 64 blocks of the listener. Instruments quiet the
// music for a while; the music choice reads that timer. Main thread only.
class SoundSlots {
public:
    static constexpr float hearingRangeSquared = 4096.0f;  // 64 blocks, squared
    static constexpr int32_t musicDuckMs = 6000;

    // The folder is put before each slot's file name as it stands, so it
    // ends with a separator ("Sounds\\" or a content path with '/').
    explicit SoundSlots(Audio* audio, std::string folder = "Sounds\\");

    // The engine's id of the slot's sound, loading it on first use; -1 for a
    // slot outside 0 to 124 (nothing is loaded then), 0 when the file cannot
    // be loaded. Slots sharing a file share the id.
    int32_t preloadSound(int32_t slot);
    // Prints "preload sounds" and loads slots 0 to 124 in order.
    void preloadSounds();

    // Plays the slot's sound at the position as the listener hears it: the
    // volume falls with the squared distance to nothing at 64 blocks, and
    // farther away nothing happens at all.
    void playSoundAt(int32_t slot, const WorldPosition& position, float volume, float pitch,
                     const SoundListener& listener);
    // At the listener, full volume, natural pitch: menus and screens.
    void playSoundAtCamera(int32_t slot, const SoundListener& listener);

    // Milliseconds the music stays quieted for the instruments heard last.
    int32_t musicDuckTimer() const { return musicDuckTimer_; }
    // The frame's elapsed milliseconds; the timer stops at 0.
    void countDownMusicDuck(int32_t elapsedMs);

private:
    Audio* audio_;
    std::string folder_;
    int32_t musicDuckTimer_ = 0;
};

} // namespace zarn
