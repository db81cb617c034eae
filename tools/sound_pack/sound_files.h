#pragma once

// The two file forms the game reads: RIFF wave files of 16-bit PCM for sound
// effects and Ogg Vorbis for music.

#include <cstdint>
#include <vector>

namespace sound_pack {

using Bytes = std::vector<uint8_t>;

// A mono 16-bit wave file of samples in -1..1 (clipped).
Bytes waveFile(const std::vector<float>& samples, uint32_t rate);

// An Ogg Vorbis file of interleaved samples; empty when the encoder refuses
// the format.
Bytes vorbisFile(const std::vector<float>& interleaved, int channels, uint32_t rate, float quality);

} // namespace sound_pack
