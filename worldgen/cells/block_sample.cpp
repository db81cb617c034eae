#include "worldgen/cells/block_sample.h"

namespace zarn {

namespace {

// A NaN channel packs as 0, as the truncation of an invalid value leaves 0
// in the low byte.
uint8_t packChannel(float c)
{
    float v = c * 0.5f;
    if (!(v > 0.0f))
        return 0;
    if (v > 255.0f)
        return 255;
    return static_cast<uint8_t>(v);
}

} // namespace

Block packBlock(const BlockSample& s)
{
    return Block{packChannel(s.red), packChannel(s.green), packChannel(s.blue), s.type, s.flags,
                 s.light};
}

} // namespace zarn
