#include "platform/online/enet_frames.h"

#include <enet/enet.h>

#include <cstddef>
#include <cstring>

namespace platform::online::enet_frames {

namespace {

// The fixed length of a command, 0 for a number ENet has none for: its own
// table ends before the command field's largest value.
size_t commandSize(uint8_t command)
{
    return command < ENET_PROTOCOL_COMMAND_COUNT ? enet_protocol_command_size(command) : 0;
}

size_t firstCommand(const uint8_t* data)
{
    return (data[0] & 0x80) ? 4 : 2; // with the sent time
}

} // namespace

std::optional<uint32_t> attemptId(const uint8_t* data, size_t size)
{
    if (size < 2 || (data[0] & 0x40))
        return std::nullopt;
    const size_t at = firstCommand(data);
    if (size < at + sizeof(ENetProtocolConnect)
        || (data[at] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT)
        return std::nullopt;
    // As ENet keeps it: unswapped.
    uint32_t id = 0;
    std::memcpy(&id, data + at + offsetof(ENetProtocolConnect, connectID), sizeof id);
    return id;
}

std::optional<uint32_t> answeredAttempt(const uint8_t* data, size_t size)
{
    if (size < 2 || (data[0] & 0x40)) // compressed: ENet here has no compressor, and drops it
        return std::nullopt;
    size_t at = firstCommand(data);
    while (at + sizeof(ENetProtocolCommandHeader) <= size) {
        const uint8_t command = data[at] & ENET_PROTOCOL_COMMAND_MASK;
        const size_t length = commandSize(command);
        if (length == 0 || at + length > size)
            return std::nullopt;
        if (command == ENET_PROTOCOL_COMMAND_VERIFY_CONNECT) {
            // ENet sends the id as its dialler made it, unswapped, and
            // compares it so.
            uint32_t id = 0;
            std::memcpy(&id, data + at + offsetof(ENetProtocolVerifyConnect, connectID), sizeof id);
            return id;
        }
        // A command carrying data is longer than its fixed part; an answer
        // never follows one.
        switch (command) {
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
        case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
        case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
            return std::nullopt;
        default:
            at += length;
        }
    }
    return std::nullopt;
}

bool keepsOffChannelsBelow(const uint8_t* data, size_t size, uint8_t lowest)
{
    if (size < 2 || (data[0] & 0x40))
        return false;
    size_t at = firstCommand(data);
    while (at < size) {
        if (size - at < sizeof(ENetProtocolCommandHeader))
            return false;
        const uint8_t command = data[at] & ENET_PROTOCOL_COMMAND_MASK;
        const size_t length = commandSize(command);
        if (length == 0 || length > size - at || data[at + 1] < lowest)
            return false;
        size_t dataLength = 0;
        auto lengthAt = [&](size_t offset) { return size_t{data[at + offset]} << 8 | data[at + offset + 1]; };
        switch (command) {
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
            dataLength = lengthAt(offsetof(ENetProtocolSendReliable, dataLength));
            break;
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
            dataLength = lengthAt(offsetof(ENetProtocolSendUnreliable, dataLength));
            break;
        case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
            dataLength = lengthAt(offsetof(ENetProtocolSendUnsequenced, dataLength));
            break;
        case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
            dataLength = lengthAt(offsetof(ENetProtocolSendFragment, dataLength));
            break;
        default:
            break;
        }
        if (dataLength > size - at - length)
            return false;
        at += length + dataLength;
    }
    return true;
}

} // namespace platform::online::enet_frames
