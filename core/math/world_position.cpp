/*
 * Converts positions between 64-bit fixed point, whole blocks, larger grid units and floating
 * point, and does their arithmetic. Coarser units are reached through the block, which is floored
 * so that cells and zones stay equally wide across the origin. Sums and differences wrap in 64
 * bits, and the distance tests take such a difference before turning to doubles.
 */
#include "core/math/world_position.h"

#include "core/math/float_to_int.h"
#include "core/math/floor_divide.h"

#include <cmath>

namespace zarn {
namespace {

// Goes through unsigned because signed overflow is undefined in C++, while unsigned arithmetic
// wraps.
int64_t wrappingAdd(int64_t a, int64_t b)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

int64_t wrappingSubtract(int64_t a, int64_t b)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

constexpr float fixedToFloatScale = 1.0f / 65536.0f;
constexpr double fixedToDoubleScale = 1.0 / 65536.0;

// The subtraction is done in integers, so it is exact before the one conversion to double; the
// sign follows a - b.
double blocksApart(int64_t a, int64_t b)
{
    return static_cast<double>(wrappingSubtract(a, b)) * fixedToDoubleScale;
}

} // namespace

int32_t fixedCoordinateToBlock(int64_t v)
{
    int64_t block = v / fixedOne;
    // Division truncates toward zero, so a negative value with a remainder needs one less: -1
    // gives quotient 0 and block -1, while exactly -fixedOne has no remainder and stays at -1.
    if (v < 0 && v % fixedOne != 0)
        block -= 1;
    return static_cast<int32_t>(block);
}

quoral::Vector3i positionToBlock(const WorldPosition& p)
{
    return {fixedCoordinateToBlock(p.x), fixedCoordinateToBlock(p.y), fixedCoordinateToBlock(p.z)};
}

// Truncates toward zero, unlike positionToBlock: half a block below zero gives 0 here and -1
// there. The two agree for non-negative and whole-block coordinates.
quoral::Vector3i fixedToBlock(const WorldPosition& p)
{
    return {static_cast<int32_t>(p.x / fixedOne), static_cast<int32_t>(p.y / fixedOne),
            static_cast<int32_t>(p.z / fixedOne)};
}

// Block -1 lies in cell -1, as does block -16; block -17 starts cell -2.
int32_t blockToCell(int32_t b) { return floorDivide(b, 16); }
int32_t blockToZone(int32_t b) { return floorDivide(b, 64); }
int32_t blockToRegion(int32_t b) { return floorDivide(b, 1024); }
int32_t fixedToCell(int64_t v) { return blockToCell(fixedCoordinateToBlock(v)); }
int32_t fixedToZone(int64_t v) { return blockToZone(fixedCoordinateToBlock(v)); }

int64_t fixedFromInt(int32_t b) { return static_cast<int64_t>(b) * fixedOne; }

// Any fraction finer than one fixed-point step is dropped toward zero; NaN and values beyond int64
// become INT64_MIN.
int64_t fixedFromFloat(float x) { return truncateToInt64(x * 65536.0f); }

int64_t fixedFromDouble(double x) { return truncateToInt64(x * 65536.0); }

WorldPosition fixedFromVector(const quoral::Vector3f& v)
{
    return {fixedFromFloat(v.x), fixedFromFloat(v.y), fixedFromFloat(v.z)};
}

// A float keeps 24 significant bits, so beyond 256 blocks from the origin the lowest bits of a
// coordinate may be rounded away. Use doubleVectorFromFixed where they matter.
quoral::Vector3f fixedToVector(const WorldPosition& p)
{
    return {static_cast<float>(p.x) * fixedToFloatScale, static_cast<float>(p.y) * fixedToFloatScale,
            static_cast<float>(p.z) * fixedToFloatScale};
}

quoral::Vector2f fixedToVector2(const WorldPosition& p)
{
    return {static_cast<float>(p.x) * fixedToFloatScale, static_cast<float>(p.y) * fixedToFloatScale};
}

quoral::Vector3d doubleVectorFromFixed(const WorldPosition& p)
{
    return {static_cast<double>(p.x) * fixedToDoubleScale,
            static_cast<double>(p.y) * fixedToDoubleScale,
            static_cast<double>(p.z) * fixedToDoubleScale};
}

quoral::Vector3f floatVectorFromDouble(const quoral::Vector3d& v)
{
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

int64_t fixedAdd(int64_t a, int64_t b) { return wrappingAdd(a, b); }

int64_t fixedAddFloat(int64_t v, float x) { return wrappingAdd(v, fixedFromFloat(x)); }

// The float is converted before subtracting, so this undoes fixedAddFloat exactly for the same x.
int64_t fixedSubtractFloat(int64_t v, float x) { return wrappingSubtract(v, fixedFromFloat(x)); }

WorldPosition fixedPositionSum(const WorldPosition& a, const WorldPosition& b)
{
    return {wrappingAdd(a.x, b.x), wrappingAdd(a.y, b.y), wrappingAdd(a.z, b.z)};
}

WorldPosition fixedPositionDifference(const WorldPosition& a, const WorldPosition& b)
{
    return {wrappingSubtract(a.x, b.x), wrappingSubtract(a.y, b.y), wrappingSubtract(a.z, b.z)};
}

WorldPosition& fixedPositionAddAssign(WorldPosition& a, const WorldPosition& b)
{
    // The full sum is formed before a is overwritten, so a and b may be the same position.
    a = fixedPositionSum(a, b);
    return a;
}

// The per-axis tests first spare far-apart positions any multiplication;
// they never change the answer.
bool fixedIsFartherThan(const WorldPosition& a, const WorldPosition& b, float d)
{
    double dx = blocksApart(a.x, b.x);
    if (std::fabs(dx) > d)
        return true;
    double dy = blocksApart(a.y, b.y);
    if (std::fabs(dy) > d)
        return true;
    double dz = blocksApart(a.z, b.z);
    // Strictly greater: offsets of 3, 4 and 0 blocks with d = 5 compare 25 with 25 and give false.
    return dx * dx + dy * dy + dz * dz > static_cast<double>(d * d);
}

// Height is left out: two positions one above the other are 0 apart here, whatever their z.
bool fixedIsFartherThan2D(const WorldPosition& a, const WorldPosition& b, float d)
{
    double dx = blocksApart(a.x, b.x);
    if (std::fabs(dx) > d)
        return true;
    double dy = blocksApart(a.y, b.y);
    if (std::fabs(dy) > d)
        return true;
    return dx * dx + dy * dy > static_cast<double>(d * d);
}

} // namespace zarn
