#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

// Expected wire bytes written out field by field, little-endian, so a test
// states a record's layout independently of the code under test.
namespace nettest {

class Bytes {
public:
    Bytes& u8(uint8_t v) { bytes.push_back(v); return *this; }
    Bytes& i16(int16_t v) { return le(static_cast<uint16_t>(v), 2); }
    Bytes& i32(int32_t v) { return le(static_cast<uint32_t>(v), 4); }
    Bytes& i64(int64_t v) { return le(static_cast<uint64_t>(v), 8); }
    Bytes& f32(float v) { return le(std::bit_cast<uint32_t>(v), 4); }
    Bytes& pad(size_t n) { bytes.insert(bytes.end(), n, 0); return *this; }
    Bytes& raw(const std::vector<uint8_t>& v) { bytes.insert(bytes.end(), v.begin(), v.end()); return *this; }
    Bytes& position(int64_t x, int64_t y, int64_t z) { return i64(x).i64(y).i64(z); }

    std::vector<uint8_t> bytes;

private:
    Bytes& le(uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
};

// A record whose every byte, padding included, holds a pattern; a test then
// sets each field, so any padding an encoder copied from memory would show.
template <typename T>
T dirty()
{
    T record;
    std::memset(static_cast<void*>(&record), 0xA5, sizeof record);
    return record;
}

} // namespace nettest
