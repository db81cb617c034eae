#include "core/math/smoothing.h"

#include "core/math/float_to_int.h"

#include <bit>
#include <cstdint>

namespace zarn {
namespace {

float computeSmoothingFactor(double elapsed, float rate)
{
    int32_t steps = truncateToInt32(elapsed * 100.0);
    double k = static_cast<double>(rate) * 0.02;
    double s = 0.0;
    for (int32_t i = 1; i <= steps; ++i)
        s = s + (static_cast<double>(i) / static_cast<double>(steps) - s) * k;
    return static_cast<float>(s);
}

// A step asks for the same few (elapsed, rate) pairs over and over, and the
// walk above costs a hundred iterations per millisecond: remember the last
// answers, per thread, keyed by the exact bits of both arguments.
struct Remembered {
    uint64_t elapsedBits = 0;
    uint32_t rateBits = 0;
    bool known = false;
    float factor = 0.0f;
};

} // namespace

float smoothingFactor(double elapsed, float rate)
{
    thread_local Remembered remembered[64];
    const auto elapsedBits = std::bit_cast<uint64_t>(elapsed);
    const auto rateBits = std::bit_cast<uint32_t>(rate);
    const uint64_t mixed = (elapsedBits ^ (uint64_t{rateBits} << 7)) * 0x9E3779B97F4A7C15ull;
    Remembered& slot = remembered[(mixed >> 58) & 63];
    if (!slot.known || slot.elapsedBits != elapsedBits || slot.rateBits != rateBits)
        slot = {elapsedBits, rateBits, true, computeSmoothingFactor(elapsed, rate)};
    return slot.factor;
}

float smoothFloat(float& value, float target, double elapsed, float rate)
{
    float f = smoothingFactor(elapsed, rate);
    value = value + f * (target - value);
    return value;
}

} // namespace zarn
