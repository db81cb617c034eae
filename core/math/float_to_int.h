#pragma once
#include <cmath>
#include <cstdint>

// Float-to-integer conversions that may see NaN or values outside the integer
// range. C++ leaves those undefined; the game relies on what x86 does (the
// "integer indefinite" value, the most negative integer), so every such
// conversion goes through here.
namespace zarn {

inline int32_t truncateToInt32(double v)
{
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

inline int64_t truncateToInt64(double v)
{
    if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0))
        return INT64_MIN;
    return static_cast<int64_t>(v);
}

// Truncate, less one when the truncation lies above the value.
inline int32_t floorToInt32(double v)
{
    int32_t t = truncateToInt32(v);
    return (t > v && t != INT32_MIN) ? t - 1 : t;
}

} // namespace zarn
