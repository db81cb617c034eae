#pragma once
#include "core/math/vector.h"

#include <cstdint>

// Positions in the world are fixed point: one block is 65,536 units, so the
// low 16 bits are the fraction of a block. x and y are horizontal, z is up.
// Block coordinates are int32; the grid units are the cell (16 blocks), the
// zone (64) and the region (1,024). All position arithmetic wraps in 64 bits.
namespace zarn {

struct WorldPosition {
    int64_t x = 0;
    int64_t y = 0;
    int64_t z = 0;
    friend constexpr bool operator==(const WorldPosition&, const WorldPosition&) = default;
};
static_assert(sizeof(WorldPosition) == 24);

constexpr int64_t fixedOne = 65536;

// Grid conversions, rounding toward minus infinity unless said otherwise.
quoral::Vector3i positionToBlock(const WorldPosition& p);
// Truncated toward zero, not floored: only the arrival-time display of a
// journey uses this one.
quoral::Vector3i fixedToBlock(const WorldPosition& p);
int32_t fixedCoordinateToBlock(int64_t v);
int32_t fixedToCell(int64_t v);
int32_t fixedToZone(int64_t v);
int32_t blockToCell(int32_t b);
int32_t blockToZone(int32_t b);
int32_t blockToRegion(int32_t b);

// Fixed point from other forms, each truncated toward zero.
int64_t fixedFromInt(int32_t b);
int64_t fixedFromFloat(float x);
int64_t fixedFromDouble(double x);
WorldPosition fixedFromVector(const quoral::Vector3f& v);

// Fixed point to floats in blocks.
quoral::Vector3f fixedToVector(const WorldPosition& p);
quoral::Vector2f fixedToVector2(const WorldPosition& p);
quoral::Vector3d doubleVectorFromFixed(const WorldPosition& p);
quoral::Vector3f floatVectorFromDouble(const quoral::Vector3d& v);

int64_t fixedAdd(int64_t a, int64_t b);
int64_t fixedAddFloat(int64_t v, float x);
int64_t fixedSubtractFloat(int64_t v, float x);
WorldPosition fixedPositionSum(const WorldPosition& a, const WorldPosition& b);
WorldPosition fixedPositionDifference(const WorldPosition& a, const WorldPosition& b);
WorldPosition& fixedPositionAddAssign(WorldPosition& a, const WorldPosition& b);

// Whether a and b are more than d blocks apart (3D / horizontally). Exactly
// d apart is not farther.
bool fixedIsFartherThan(const WorldPosition& a, const WorldPosition& b, float d);
bool fixedIsFartherThan2D(const WorldPosition& a, const WorldPosition& b, float d);

} // namespace zarn
