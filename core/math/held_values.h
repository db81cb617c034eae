#pragma once
#include "core/math/world_position.h"

#include <array>
#include <cstdint>
#include <initializer_list>

// What the world can hold of a number a peer sent. Positions lie within the
// world's int32 block range, a margin from its ends: the blocks a creature's
// box covers, the ground and walls probed around it and the moves it makes
// until its next state arrives (at the fastest held speed, a minute's) are
// all counted in int32 blocks. Speeds stay below what any rule gives a
// creature, particle or push (a fall from 10,000 blocks reaches about 775
// blocks per second): a faster one would only take more movement sub-steps
// than a step can afford, and converting it to fixed point or to a step
// count would leave the integer range.
namespace zarn {

inline constexpr int64_t heldPositionMargin = 65536; // blocks
inline constexpr int64_t lowestHeldCoordinate = (int64_t{INT32_MIN} + heldPositionMargin) * fixedOne;
inline constexpr int64_t highestHeldCoordinate = (int64_t{INT32_MAX} - heldPositionMargin) * fixedOne + (fixedOne - 1);
inline constexpr float fastestHeldSpeed = 1000.0f; // blocks per second
// A body's size in blocks along each axis: the largest kinds grow to 8 blocks
// wide; a larger box would make every collision walk over its blocks, and a
// size of 0 divides a hit's push.
inline constexpr float smallestHeldBodySize = 1.0f / 16.0f;
inline constexpr float largestHeldBodySize = 32.0f;
// The factor a creature's ground or water puts on its running speed: a swamp
// while stepping up (0.25 x 0.8) gives the least, sailing at the highest
// skill (below 3) on fast ground (x 1.1) the most. The speed limit is the
// running speed times it, so a negative one turns the limit negative and a
// standing creature's speed, scaled down to it, into 0/0.
inline constexpr float smallestHeldSpeedFactor = 0.2f;
inline constexpr float largestHeldSpeedFactor = 3.3f;
// The reach of the light a creature carries: its lighting skill brings it
// towards 20 blocks and never past. Every loaded zone within it takes the
// light, so a larger one would walk the whole world's zones a frame.
inline constexpr float largestHeldLightRadius = 20.0f;

// Each coordinate clamped to the world's block range.
WorldPosition heldPosition(const WorldPosition& p);

// A non-finite component becomes 0; then a vector longer than the fastest
// held speed is shortened to it along its own direction.
std::array<float, 3> heldVector(const std::array<float, 3>& v);

// Each component held to the body sizes above (a non-finite one is the
// smallest).
std::array<float, 3> heldBodySize(const std::array<float, 3>& size);

// The factor held to the range above (a non-finite one is 1, no change).
float heldSpeedFactor(float factor);

// The radius held to 0 … the largest above (a non-finite one is 0).
float heldLightRadius(float radius);

// `v`, or `fallback` when `v` is not finite.
float finiteOr(float v, float fallback);

bool allFinite(std::initializer_list<float> values);

} // namespace zarn
