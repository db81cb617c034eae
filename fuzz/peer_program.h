#pragma once

#include "core/storage/byte_buffer.h"
#include "fuzz/seeds/sent_messages.h"
#include "net/messages.h"
#include "net/payloads.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The input of the targets that play a game against a hostile peer: the
// messages of sent_messages.h, whose control byte also says how the bytes
// go out. As they are, or as the inflated payload of a creature update, a
// world update or an inventory, which the harness compresses, so that the
// game's own inflating and decoding run and the fuzzer reaches what lies
// behind them. Bits 0-1 name the sender, bits 2-3 the payload, bit 7 asks
// for a frame or a tick after the message.
namespace fuzz::peer_program {

enum Payload : uint8_t { raw = 0, creatureUpdate = 1, worldUpdate = 2, inventory = 3 };

inline constexpr uint8_t stepAfter = 0x80;
inline constexpr size_t maxMessages = 32;

inline uint8_t control(uint8_t sender, Payload payload, bool step)
{
    return static_cast<uint8_t>(sender | (payload << 2) | (step ? stepAfter : 0));
}

inline zarn::ByteBuffer messageOf(Payload payload, const uint8_t* bytes, size_t size)
{
    static constexpr int32_t ids[] = {0, zarn::MessageCreatureUpdate, zarn::MessageWorldUpdate,
                                      zarn::MessageInventory};
    zarn::ByteBuffer body(std::vector<uint8_t>(bytes, bytes + size));
    if (payload == raw)
        return body;
    zarn::ByteBuffer message = zarn::messageOf(ids[payload]);
    zarn::appendCompressed(message, std::move(body));
    message.cursor = 0;
    return message;
}

// Calls `send(sender, message, stepAfter)` for each message of the input;
// without `compressing` every message goes as it is.
template <typename Send>
void play(const uint8_t* data, size_t size, bool compressing, Send&& send)
{
    size_t at = 0;
    for (size_t n = 0; n < maxMessages && at + 3 <= size; ++n) {
        const size_t length = std::min<size_t>(data[at] | (data[at + 1] << 8), size - at - 3);
        const uint8_t c = data[at + 2];
        const uint8_t* bytes = data + at + 3;
        at += 3 + length;
        const auto payload = compressing ? static_cast<Payload>((c >> 2) & 3) : raw;
        send(static_cast<uint8_t>(c & 3), messageOf(payload, bytes, length), (c & stepAfter) != 0);
    }
}

// A message of the project's own writers as a seed sends it: a compressed
// one (creature update, world update, inventory) as the payload the harness
// compresses again, any other as it is.
inline SentMessage sent(uint8_t sender, zarn::ByteBuffer message, bool step)
{
    message.cursor = 0;
    int32_t id = 0;
    message.readInt32(id);
    const Payload payload = id == zarn::MessageCreatureUpdate ? creatureUpdate
        : id == zarn::MessageWorldUpdate                      ? worldUpdate
        : id == zarn::MessageInventory                        ? inventory
                                                              : raw;
    if (payload == raw)
        return {control(sender, raw, step), std::move(message)};
    zarn::ByteBuffer inflated;
    zarn::readCompressed(message, inflated, zarn::maxWorldUpdateSize);
    return {control(sender, payload, step), std::move(inflated)};
}

} // namespace fuzz::peer_program
