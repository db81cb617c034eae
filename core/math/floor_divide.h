#pragma once
#include <cstdint>

// Grid arithmetic that rounds toward minus infinity (b > 0): the cell, zone
// or region of a negative coordinate is the one below it, not the one toward
// zero that C++'s truncating division gives.
namespace zarn {

constexpr int32_t floorDivide(int32_t a, int32_t b)
{
    int32_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

constexpr int64_t floorDivide64(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The non-negative remainder that goes with floorDivide.
constexpr int32_t floorModulo(int32_t a, int32_t b)
{
    int32_t r = a % b;
    return r < 0 ? r + b : r;
}

constexpr int64_t floorModulo64(int64_t a, int64_t b)
{
    int64_t r = a % b;
    return r < 0 ? r + b : r;
}

} // namespace zarn
