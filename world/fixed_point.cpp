/*
 * Multiplies, divides and adds fixed-point coordinates, mixing them with floats, doubles and whole
 * blocks. The floating-point functions convert the coordinate first and truncate last, so the type
 * they calculate in decides how exact the result is.
 */
#include "world/fixed_point.h"

#include <limits>

#include "core/math/float_to_int.h"
#include "core/math/position_units.h"

namespace zarn::fixed {
namespace {

int64_t wrappingAdd(int64_t a, int64_t b)
{
    // Signed overflow is undefined in C++, so the sum is formed unsigned, where it wraps.
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

int64_t scaled(int64_t c, int64_t s)
{
    // The product needs more than 64 bits before the division brings it back.
    const __int128 product = static_cast<__int128>(c) * s / fixedOne;
    if (product > std::numeric_limits<int64_t>::max() || product < std::numeric_limits<int64_t>::min())
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(product);
}

} // namespace

WorldPosition scale(const WorldPosition& p, int64_t s)
{
    return {scaled(p.x, s), scaled(p.y, s), scaled(p.z, s)};
}

// A float has 24 significant bits, so coordinates beyond 16,777,216 units (256 blocks) may be
// rounded before the multiplication.
int64_t timesFloat(int64_t c, float f) { return truncateToInt64(static_cast<float>(c) * f); }

int64_t timesDouble(int64_t c, double d) { return truncateToInt64(static_cast<double>(c) * d); }

int64_t dividedByFloat(int64_t c, float f) { return truncateToInt64(static_cast<float>(c) / f); }

int64_t blocksToOffset(float b, int64_t c)
{
    return static_cast<int64_t>(static_cast<uint64_t>(fixedFromFloat(b))
                                - static_cast<uint64_t>(c));
}

int64_t addWholeBlocks(int32_t n, int64_t c) { return wrappingAdd(fixedFromInt(n), c); }

void addToBlocks(float& f, int64_t c)
{
    f = fixedToFloat(wrappingAdd(fixedFromFloat(f), c));
}

void scaleTriple(double (&v)[3], double s)
{
    for (double& e : v)
        e *= s;
}

} // namespace zarn::fixed
