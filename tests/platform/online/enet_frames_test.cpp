// The answers to connection attempts the transport finds in datagrams
// before ENet reads them.
#include "platform/online/enet_frames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

namespace {

using platform::online::enet_frames::answeredAttempt;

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
    std::vector<uint8_t> d{0x80 | 3, 0xFF, 0, 1, 0, 3, 0, 0};
    d.resize(44, 0);
    std::memcpy(d.data() + 40, &connectId, sizeof connectId);
    return d;
}

TEST(EnetFrames, TheAnswerToAnAttemptIsFoundAmongTheLeadingCommands)
{
    const std::vector<uint8_t> slot{0x00, 0x00};
    const std::vector<uint8_t> timed{0x80, 0x00, 0x12, 0x34};
    const std::vector<uint8_t> ack{1, 0xFF, 0, 1, 0, 1, 0x12, 0x34};
    const std::vector<uint8_t> ping{0x80 | 5, 0xFF, 0, 2};
    const std::vector<uint8_t> reliable{0x80 | 6, 0, 0, 1, 0, 2, 'h', 'i'};
    const std::vector<uint8_t> answer = verifyConnect(0xA1B2C3D4);
    struct Case {
        const char* what;
        std::vector<uint8_t> datagram;
        std::optional<uint32_t> found;
    };
    const std::vector<uint8_t> whole = bytes({slot, answer});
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
    };
    for (const Case& c : cases)
        EXPECT_EQ(answeredAttempt(c.datagram.data(), c.datagram.size()), c.found) << c.what;
}

} // namespace
