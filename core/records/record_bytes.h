#pragma once
#include "core/math/world_position.h"

#include <bit>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <type_traits>

// Little-endian field access for the fixed byte forms of records. The forms
// are a format shared with saves and peers, so they are written field by
// field whatever the host's byte order.
namespace zarn::record_bytes {

template <typename T>
inline void put(uint8_t* out, T value)
{
    static_assert(std::is_integral_v<T>);
    using U = std::make_unsigned_t<T>;
    U u = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        out[i] = static_cast<uint8_t>(u >> (8 * i));
}

template <typename T>
inline T get(const uint8_t* in)
{
    static_assert(std::is_integral_v<T>);
    using U = std::make_unsigned_t<T>;
    U u = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        u = static_cast<U>(u | static_cast<U>(static_cast<U>(in[i]) << (8 * i)));
    return static_cast<T>(u);
}

inline void putFloat(uint8_t* out, float value) { put(out, std::bit_cast<uint32_t>(value)); }
inline float getFloat(const uint8_t* in) { return std::bit_cast<float>(get<uint32_t>(in)); }

// A position as three int64 fields, x, y and z: 24 bytes.
inline void putPosition(uint8_t* out, const WorldPosition& p)
{
    put(out, p.x);
    put(out + 8, p.y);
    put(out + 16, p.z);
}

inline WorldPosition getPosition(const uint8_t* in)
{
    return {get<int64_t>(in), get<int64_t>(in + 8), get<int64_t>(in + 16)};
}

} // namespace zarn::record_bytes
