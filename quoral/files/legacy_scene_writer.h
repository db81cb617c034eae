#pragma once
#include "core/math/vector.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace quoral {

// Writes the older ".qra" chunk format: every chunk a tag, a size and its
// payload, the size filled in when the chunk closes. Used to make fixtures.
class LegacySceneWriter {
public:
    void writeInt(int32_t v)
    {
        const uint32_t u = static_cast<uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(u >> shift));
    }
    void writeFloat(float f)
    {
        int32_t bits;
        std::memcpy(&bits, &f, 4);
        writeInt(bits);
    }
    void writeString(const std::string& text)
    {
        writeInt(static_cast<int32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    // A count of UTF-16 units, then the units.
    void writeWideString(const std::u16string& text)
    {
        writeInt(static_cast<int32_t>(text.size()));
        for (char16_t unit : text) {
            bytes.push_back(static_cast<uint8_t>(unit));
            bytes.push_back(static_cast<uint8_t>(unit >> 8));
        }
    }

    // A chunk whose size covers what is written until end().
    void begin(int32_t tag)
    {
        writeInt(tag);
        open.push_back(bytes.size());
        writeInt(0);
    }
    void end()
    {
        const size_t at = open.back();
        open.pop_back();
        const uint32_t size = static_cast<uint32_t>(bytes.size() - at - 4);
        for (int k = 0; k < 4; ++k)
            bytes[at + k] = static_cast<uint8_t>(size >> (8 * k));
    }

    void intValue(int32_t tag, int32_t v)
    {
        begin(tag);
        writeInt(v);
        end();
    }
    void floatValue(int32_t tag, float v)
    {
        begin(tag);
        writeFloat(v);
        end();
    }
    void pair(int32_t tag, const Vector2f& v)
    {
        begin(tag);
        writeFloat(v.x);
        writeFloat(v.y);
        end();
    }
    void string(int32_t tag, const std::string& text)
    {
        begin(tag);
        writeString(text);
        end();
    }
    // An attribute chunk holding one value of floats (an array of them, or
    // one vector), sized first when it is an array of count elements.
    void floatAttribute(int32_t tag, const std::vector<float>& value, int32_t arrayCount = -1)
    {
        begin(tag);
        if (arrayCount >= 0)
            intValue(2, arrayCount);
        begin(1);
        for (float f : value)
            writeFloat(f);
        end();
        end();
    }

    std::vector<uint8_t> bytes;

private:
    std::vector<size_t> open;
};

} // namespace quoral
