#pragma once

#include <cstdint>
#include <vector>

// The two textures the effect passes sample: 256 × 256 RGBA bytes, row j at
// byte 1,024 × j, each texel shaded by its distance from the centre
// (127.5, 127.5).
namespace gfx {

inline constexpr int effectTextureSize = 256;

// A soft white disc: alpha 255 × (1 − d² / 16,384)³, 0 from d = 128 on.
std::vector<uint8_t> discTexels();

// Rings fading outward: ten waves of ±30 around a pale grey, alpha falling
// from 200 at the centre to 0 at d = 128.
std::vector<uint8_t> ringTexels();

} // namespace gfx
