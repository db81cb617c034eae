#pragma once
#include "core/math/floor_divide.h"
#include "core/random/simplex_noise.h"
#include "worldgen/landscape/noise_memo.h"

#include <algorithm>
#include <cstdint>

// Small helpers shared by the landscape queries. Float arithmetic is part of
// what makes a world come out the same everywhere, so formulas are written in
// the order they are evaluated; a power counts as one term (a·t² is a·(t·t)).
namespace zarn::landscape {

// The landscape noise: arguments formed in double from block coordinates.
inline float noise(double u, double v)
{
    if (NoiseMemo* memo = activeNoiseMemo)
        return memo->noise(u, v);
    return simplexNoise2D(u, v);
}

inline float smooth(float t) { return 3.0f * (t * t) - 2.0f * (t * t * t); }

inline float clamp01(float t) { return std::min(1.0f, std::max(0.0f, t)); }

inline float squared(float t) { return t * t; }
inline float cubed(float t) { return t * t * t; }
inline float fourth(float t) { return t * t * t * t; }

// int32 sums that must wrap the way the 32-bit grid arithmetic does, far
// out where block coordinates approach the int32 limits.
constexpr int32_t wrapping(uint32_t value) { return static_cast<int32_t>(value); }
constexpr uint32_t bits(int32_t value) { return static_cast<uint32_t>(value); }

} // namespace zarn::landscape
