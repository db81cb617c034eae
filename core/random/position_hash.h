#pragma once
#include <cstdint>

// The integer position hash behind every per-position choice of generation.
// All of it wraps in 32 bits, so it is computed unsigned.
namespace zarn {

// 0 … 100,003.
constexpr uint32_t hashQuotient(uint32_t n)
{
    uint32_t h = n ^ (n << 13);
    uint32_t mixed = (h * (h * h * 60493u + 19990303u) - 771171059u) & 0x7FFFFFFFu;
    return mixed / 21474u;
}

// H(n) = 100,000 − q(n): 0 … 100,000, or −3 … −1 in the rare case q > 100,000.
// Returned as the raw 32 bits; read it through hashSigned or hashUnsigned so
// each use says how it takes the value.
constexpr uint32_t hashValue(uint32_t n) { return 100000u - hashQuotient(n); }

// The seeded form generation uses: H(x + 57·y + seed).
constexpr uint32_t hashAt(int32_t x, int32_t y, uint32_t seed = 0)
{
    return hashValue(static_cast<uint32_t>(x) + 57u * static_cast<uint32_t>(y) + seed);
}

constexpr uint32_t positionHash(int32_t x, int32_t y) { return hashAt(x, y); }

// The two readings of H: as a signed int (−3 … 100,000) and as unsigned
// (the rare negative values become 4,294,967,293 … 4,294,967,295).
constexpr int32_t hashSigned(uint32_t h) { return static_cast<int32_t>(h); }
constexpr uint32_t hashUnsigned(uint32_t h) { return h; }

constexpr uint32_t xorshift32(uint32_t s)
{
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

} // namespace zarn
