#pragma once
#include <cstdint>

#include "core/records/block.h"
#include "core/math/vector.h"

// A sampled terrain block before it is stored. Colours are on a doubled
// scale: packing halves them, so values up to 510 matter.
namespace zarn {

struct BlockSample {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    uint8_t light = 0;
    uint8_t type = 0;
    uint8_t flags = 0;

    BlockSample() = default;
    // Colour, then type, flags and light, the order generation writes them in.
    BlockSample(const quoral::Vector3f& colour, uint8_t sampleType, uint8_t sampleFlags,
                uint8_t sampleLight)
        : red(colour.x), green(colour.y), blue(colour.z), light(sampleLight), type(sampleType),
          flags(sampleFlags)
    {
    }

    quoral::Vector3f colour() const { return quoral::Vector3f(red, green, blue); }
};

// Each channel halved, clamped to 0 … 255 and truncated; light, type and
// flags copied.
Block packBlock(const BlockSample& sample);

} // namespace zarn
