// The answers to connection attempts the transport finds in datagrams
// before ENet reads them.
#include "platform/online/enet_frames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

namespace {

using platform::online::enet_frames::answeredAttempt;
using platform::online::enet_frames::attemptId;
using platform::online::enet_frames::keepsOffChannelsBelow;

// Joins headers and commands in the order given, with nothing between them, as they lie in a
// datagram.
std::vector<uint8_t> bytes(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// ENet's answer to an attempt: 44 bytes, the connection id last, in the
// byte order of the dialler that chose it.
std::vector<uint8_t> verifyConnect(uint32_t connectId)
{
    // The low four bits of the first byte are the command number, here 3, and 0x80 asks for an
    // acknowledgement. Channel 0xFF and a sequence number follow.
    std::vector<uint8_t> d{0x80 | 3, 0xFF, 0, 1, 0, 3, 0, 0};
    d.resize(44, 0);
    std::memcpy(d.data() + 40, &connectId, sizeof connectId);
    return d;
}

TEST(EnetFrames, TheAnswerToAnAttemptIsFoundAmongTheLeadingCommands)
{
    // The two header forms: a bare two-byte slot number, or one with the top bit set and a
    // two-byte sent time after it. The commands thus start at byte 2 or byte 4.
    const std::vector<uint8_t> slot{0x00, 0x00};
    const std::vector<uint8_t> timed{0x80, 0x00, 0x12, 0x34};
    const std::vector<uint8_t> ack{1, 0xFF, 0, 1, 0, 1, 0x12, 0x34};
    const std::vector<uint8_t> ping{0x80 | 5, 0xFF, 0, 2};
    // Six bytes of command, whose last two give the data length, 2, and then the data itself.
    const std::vector<uint8_t> reliable{0x80 | 6, 0, 0, 1, 0, 2, 'h', 'i'};
    const std::vector<uint8_t> answer = verifyConnect(0xA1B2C3D4);
    struct Case {
        const char* what;
        std::vector<uint8_t> datagram;
        std::optional<uint32_t> found;
    };
    // 2 + 44 = 46 bytes. The case cut short loses the last one, which belongs to the connection
    // id.
    const std::vector<uint8_t> whole = bytes({slot, answer});
    // Acknowledgements and pings may be stepped over, but data, an unknown command or the
    // compressed flag, 0x40, ends the search even though a complete answer follows.
    const Case cases[] = {
        {"alone", whole, 0xA1B2C3D4},
        {"with the sent time", bytes({timed, answer}), 0xA1B2C3D4},
        {"after an acknowledgement and a ping", bytes({timed, ack, ping, answer}), 0xA1B2C3D4},
        {"cut short", std::vector<uint8_t>(whole.begin(), whole.end() - 1), std::nullopt},
        {"compressed", bytes({{0x40, 0x00}, answer}), std::nullopt},
        {"behind data", bytes({slot, reliable, answer}), std::nullopt},
        {"none", bytes({timed, ack, ping}), std::nullopt},
        {"a header alone", slot, std::nullopt},
        {"an unknown command", bytes({slot, {0x0F, 0, 0, 0}, answer}), std::nullopt},
        // Numbers past the end of ENet's own table of command sizes.
        {"command 13", bytes({slot, {0x0D, 0, 0, 0}, answer}), std::nullopt},
        {"command 14", bytes({slot, {0x0E, 0, 0, 0}, answer}), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(answeredAttempt(c.datagram.data(), c.datagram.size()), c.found) << c.what;
}

TEST(EnetFrames, AnAttemptsIdIsReadOnlyFromAWholeLeadingConnect)
{
    // ENet's CONNECT: 48 bytes, the connection id at 40 as the dialler
    // chose it.
    std::vector<uint8_t> connect{0x80 | 2, 0xFF, 0, 1};
    connect.resize(48, 0);
    const uint32_t id = 0x0BADCAFE;
    std::memcpy(connect.data() + 40, &id, sizeof id);
    // The low twelve bits, 0xFFF, are ENet's mark for a peer that has no slot yet; 0x80 announces
    // the sent time.
    const std::vector<uint8_t> noSlot{0x8F, 0xFF, 0x12, 0x34};
    struct Case {
        const char* what;
        std::vector<uint8_t> datagram;
        std::optional<uint32_t> found;
    };
    const std::vector<uint8_t> whole = bytes({noSlot, connect});
    // Cutting the last byte leaves the id at 40 intact, yet the command must still be refused as
    // incomplete. The answer carries the same id at the same offset, so only its command number
    // tells the two apart.
    const Case cases[] = {
        {"whole", whole, id},
        {"without the sent time", bytes({{0x0F, 0xFF}, connect}), id},
        {"cut short", std::vector<uint8_t>(whole.begin(), whole.end() - 1), std::nullopt},
        {"compressed", bytes({{0x4F, 0xFF}, connect}), std::nullopt},
        {"an answer instead", bytes({noSlot, verifyConnect(id)}), std::nullopt},
        {"a header alone", noSlot, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(attemptId(c.datagram.data(), c.datagram.size()), c.found) << c.what;
}

TEST(EnetFrames, AnUntaggedDatagramIsReadWholeForCommandsOnTheGameChannels)
{
    // Channels 0 and 1 are the game's, 2 the handshake's, 0xFF ENet's own.
    const std::vector<uint8_t> slot{0x00, 0x01};
    const std::vector<uint8_t> timed{0x80, 0x01, 0x12, 0x34};
    const std::vector<uint8_t> ping{0x80 | 5, 0xFF, 0, 2};
    const std::vector<uint8_t> handshake{0x80 | 6, 2, 0, 1, 0, 2, 'h', 'i'};
    // An acknowledgement bears the channel of the packet it confirms, so it can touch a game
    // channel without carrying any data.
    auto ack = [](uint8_t channel) { return std::vector<uint8_t>{1, channel, 0, 1, 0, 1, 0x12, 0x34}; };
    auto reliable = [](uint8_t channel) { return std::vector<uint8_t>{0x80 | 6, channel, 0, 1, 0, 2, 'h', 'i'}; };
    // A fragment's command is 24 bytes long: these 8 and the 16 zeros added next. The last two
    // bytes here give the data length, 4, matched by the four bytes appended after that.
    std::vector<uint8_t> fragment{0x80 | 8, 1, 0, 9, 0, 9, 0, 4};
    fragment.resize(fragment.size() + 16, 0);
    fragment.insert(fragment.end(), {1, 2, 3, 4});
    // Eight bytes of command on channel 0, ending in a data length of 1, then that one byte.
    std::vector<uint8_t> unsequenced{9, 0, 0, 0, 0, 1, 0, 1, 'x'};
    const std::vector<uint8_t> disconnect{0x80 | 4, 0xFF, 0, 3, 0, 0, 0, 0};
    struct Case {
        const char* what;
        std::vector<uint8_t> datagram;
        bool keepsOff;
    };
    // Ends in an 8-byte disconnect, so taking 3 bytes off below leaves the last command with 5.
    const std::vector<uint8_t> good = bytes({timed, ping, handshake, ack(2), disconnect});
    // One bad command spoils the datagram wherever it stands, and the commands must end exactly
    // where the bytes do. The unknown numbers are put on channel 0xFF, so that the number and not
    // the channel is what refuses them.
    const Case cases[] = {
        {"handshake, ENet's own and their acknowledgements", good, true},
        {"a header alone", slot, true},
        {"a game packet", bytes({slot, reliable(0)}), false},
        {"a game packet after the handshake's", bytes({timed, handshake, reliable(1)}), false},
        {"a fragment", bytes({slot, fragment}), false},
        {"an unsequenced packet", bytes({slot, unsequenced}), false},
        {"an acknowledgement of a game packet", bytes({timed, ack(1)}), false},
        {"cut inside a command", std::vector<uint8_t>(good.begin(), good.end() - 3), false},
        {"cut inside a packet's data", bytes({slot, {0x80 | 6, 2, 0, 1, 0, 9, 'h', 'i'}}), false},
        {"bytes after the last command", bytes({good, {0x00, 0x00}}), false},
        {"an unknown command", bytes({slot, {0x0F, 0xFF, 0, 0}}), false},
        {"command 13", bytes({slot, {0x0D, 0xFF, 0, 0}}), false},
        {"command 14", bytes({slot, {0x0E, 0xFF, 0, 0}}), false},
        {"compressed", bytes({{0x40, 0x01}, ping}), false},
        {"no header", {0x00}, false},
    };
    // The limit 2 covers channels 0 and 1; the handshake's channel 2 is the first one allowed.
    for (const Case& c : cases)
        EXPECT_EQ(keepsOffChannelsBelow(c.datagram.data(), c.datagram.size(), 2), c.keepsOff) << c.what;
}

} // namespace
