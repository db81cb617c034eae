#pragma once

#include "core/storage/byte_buffer.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

// The input of the message fuzz targets: messages one after another, each a
// 2-byte little-endian length, a byte that says who sent it (what the byte
// means is each target's own) and the message.
namespace fuzz {

struct SentMessage {
    uint8_t who;
    zarn::ByteBuffer message;
};

inline std::vector<uint8_t> sentMessages(std::initializer_list<SentMessage> messages)
{
    std::vector<uint8_t> bytes;
    for (const SentMessage& s : messages) {
        const auto length = static_cast<uint16_t>(s.message.size());
        bytes.push_back(static_cast<uint8_t>(length));
        bytes.push_back(static_cast<uint8_t>(length >> 8));
        bytes.push_back(s.who);
        bytes.insert(bytes.end(), s.message.data.begin(), s.message.data.end());
    }
    return bytes;
}

} // namespace fuzz
