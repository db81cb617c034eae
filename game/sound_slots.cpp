/*
 * Turns a slot and a world position into a call to the audio engine with an id, a loudness and a
 * pitch. Playing loads the file through preloadSound, so calling preloadSounds beforehand is
 * optional. Instrument slots also start a timer that countDownMusicDuck runs down.
 */
#include "game/sound_slots.h"

#include "core/math/position_units.h"
#include "game/sound_slot_table.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace zarn {

namespace {

// The offset of one coordinate in blocks. The difference is taken in 64 bits
// first, so far from the origin a nearby sound keeps its precision.
float blockOffset(int64_t from, int64_t to)
{
    // Unsigned subtraction wraps where a signed one could overflow.
    const auto units = int64_t(uint64_t(to) - uint64_t(from));
    return fixedToFloat(units);
}

} // namespace

SoundSlots::SoundSlots(Audio* audio, std::string folder) : audio_(audio), folder_(std::move(folder)) {}

int32_t SoundSlots::preloadSound(int32_t slot)
{
    const char* file = soundSlotFile(slot);
    if (!file)
        return -1;
    return audio_->loadSound(folder_ + file);
}

void SoundSlots::preloadSounds()
{
    std::printf("preload sounds\n");
    std::fflush(stdout);
    for (int32_t slot = 0; slot < soundSlotCount; ++slot)
        preloadSound(slot);
}

void SoundSlots::playSoundAt(int32_t slot, const WorldPosition& position, float volume, float pitch,
                             const SoundListener& listener)
{
    const float dx = blockOffset(listener.position.x, position.x);
    const float dy = blockOffset(listener.position.y, position.y);
    const float dz = blockOffset(listener.position.z, position.z);
    const float distanceSquared = dx * dx + dy * dy + dz * dz;
    if (distanceSquared > hearingRangeSquared)
        return;
    // At 32 blocks the squared distance is 1024, so 1 - 1024 / 4096 leaves 0.75 of the volume.
    const float heard = volume * (1.0f - distanceSquared / hearingRangeSquared);
    // The larger value is kept, so a new note restarts the full 6000 ms and notes do not add up.
    if (slot >= firstInstrumentSlot && slot <= lastInstrumentSlot)
        musicDuckTimer_ = std::max(musicDuckTimer_, musicDuckMs);
    const int32_t id = preloadSound(slot);
    audio_->playSound(id, float(listener.soundVolume) * heard * 0.01f, pitch);
}

void SoundSlots::playSoundAtCamera(int32_t slot, const SoundListener& listener)
{
    playSoundAt(slot, listener.position, 1.0f, 1.0f, listener);
}

void SoundSlots::countDownMusicDuck(int32_t elapsedMs)
{
    musicDuckTimer_ = std::max(musicDuckTimer_ - elapsedMs, 0);
}

} // namespace zarn
