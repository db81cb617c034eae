#pragma once
#include <cstdint>

namespace zarn {

// a / b rounded toward minus infinity (b > 0): grid coordinates of negative
// positions fall into the cell, zone or region below them.
constexpr int32_t floorDivide(int32_t a, int32_t b)
{
    int32_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The non-negative remainder that goes with floorDivide (b > 0).
constexpr int32_t floorModulo(int32_t a, int32_t b)
{
    int32_t r = a % b;
    return r < 0 ? r + b : r;
}

} // namespace zarn
