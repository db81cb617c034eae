#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

// Small helpers shared by the fuzz targets and their seeds.
namespace fuzz {

// The first N bytes of the input, zero-filled when it is shorter: fixed-size
// records are read from whatever the fuzzer gives.
template <size_t N>
std::array<uint8_t, N> fixedRecord(const uint8_t* data, size_t size)
{
    std::array<uint8_t, N> bytes{};
    if (size > 0)
        std::memcpy(bytes.data(), data, std::min(size, N));
    return bytes;
}

inline std::vector<uint8_t> concat(std::initializer_list<std::span<const uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (std::span<const uint8_t> part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace fuzz
