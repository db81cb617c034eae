/*
 * Builds the pixels of the two effect textures on the processor. One shared loop walks the square
 * and hands each texel's squared distance from the centre to a shading function, which writes the
 * four bytes in place, so the textures differ only in that function.
 */
#include "render/device/effect_textures.h"

#include "core/math/float_to_int.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gfx {

namespace {

template <class Shade>
std::vector<uint8_t> texels(Shade shade)
{
    std::vector<uint8_t> bytes(size_t(effectTextureSize) * effectTextureSize * 4);
    for (int j = 0; j < effectTextureSize; ++j)
        for (int i = 0; i < effectTextureSize; ++i) {
            const float dx = float(i) - 127.5f, dy = float(j) - 127.5f;
            shade(dx * dx + dy * dy, &bytes[(size_t(j) * effectTextureSize + size_t(i)) * 4]);
        }
    return bytes;
}

// Keeps the low byte of the truncated value, so anything outside 0 to 255 would wrap, not clamp;
// the shades below stay inside.
uint8_t channel(float value)
{
    return uint8_t(uint32_t(zarn::truncateToInt32(value)));
}

} // namespace

std::vector<uint8_t> discTexels()
{
    return texels([](float d2, uint8_t* texel) {
        // The middle texels have d2 = 0.5, so u³ is about 0.99991 and alpha truncates to 254.
        const float u = std::max(0.0f, 1.0f - d2 / 16384.0f);
        texel[0] = texel[1] = texel[2] = 255;
        texel[3] = channel(255.0f * (u * u * u));
    });
}

std::vector<uint8_t> ringTexels()
{
    return texels([](float d2, uint8_t* texel) {
        const float a = std::min(1.0f, std::sqrt(d2) / 128.0f);
        // The angle in double precision, rounded to float for the cosine.
        const float angle = float(10.0 * std::numbers::pi * double(a));
        const float b = 30.0f * std::cos(angle);
        texel[0] = channel(b + 220.0f);
        texel[1] = channel(0.5f * b + 190.0f);
        texel[2] = channel(0.5f * b + 200.0f);
        texel[3] = channel(200.0f * (1.0f - a * a * a));
    });
}

} // namespace gfx
