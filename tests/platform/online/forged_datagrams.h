#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/udp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

// ENet datagrams written by hand, as an outsider who never saw a packet of
// the session could write them, and a sender on loopback that may put any
// source port on them.
namespace transporttest {

namespace forged {

inline void put16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

inline void put32(std::vector<uint8_t>& out, uint32_t value)
{
    put16(out, uint16_t(value >> 16));
    put16(out, uint16_t(value));
}

// One DISCONNECT, unacknowledged, to the slot and session named: ENet ends
// a connected peer on it at once. Datagrams are 10 bytes.
inline std::vector<uint8_t> disconnect(uint16_t slot, uint16_t session)
{
    std::vector<uint8_t> d;
    put16(d, uint16_t(slot | session << 12)); // no sent time
    d.push_back(4);    // DISCONNECT
    d.push_back(0xFF); // the control channel
    put16(d, 0);
    put32(d, 0);
    return d;
}

// The first of two fragments of a reliable packet on the channel, to the
// slot and session named, whose second never comes: ENet holds every later
// packet of the channel behind it, and acknowledges it and them all the
// same. Datagrams are 44 bytes.
inline std::vector<uint8_t> unfinishedFragment(uint16_t slot, uint16_t session, uint8_t channel, uint16_t sequence)
{
    std::vector<uint8_t> d;
    put16(d, uint16_t(0x8000 | slot | session << 12)); // the sent time follows
    put16(d, 0);
    d.push_back(0x80 | 8); // SEND_FRAGMENT, to be acknowledged
    d.push_back(channel);
    put16(d, sequence);
    put16(d, sequence); // the packet's first fragment
    put16(d, 16);       // this fragment's length
    put32(d, 2);        // fragments
    put32(d, 0);        // this one
    put32(d, 32);       // the packet's length
    put32(d, 0);        // where this one goes
    d.insert(d.end(), 16, uint8_t{0x5A});
    return d;
}

// Whole reliable packets of `length` bytes on the channel, numbered from
// `first`, `count` of them in one datagram to the slot and session named:
// ENet would deliver each as it stands.
inline std::vector<uint8_t> reliable(uint16_t slot, uint16_t session, uint8_t channel, uint16_t first,
                                     uint16_t count, uint16_t length)
{
    std::vector<uint8_t> d;
    put16(d, uint16_t(0x8000 | slot | session << 12));
    put16(d, 0);
    for (uint16_t i = 0; i < count; ++i) {
        d.push_back(0x80 | 6); // SEND_RELIABLE, to be acknowledged
        d.push_back(channel);
        put16(d, uint16_t(first + i));
        put16(d, length);
        d.insert(d.end(), length, uint8_t{0xA5});
    }
    return d;
}

// Acknowledgements of `count` reliable commands on the channel from
// `first` on, to the slot and session named: ENet would take each command
// as delivered and stop sending it.
inline std::vector<uint8_t> acknowledgements(uint16_t slot, uint16_t session, uint8_t channel, uint16_t first,
                                             uint16_t count)
{
    std::vector<uint8_t> d;
    put16(d, uint16_t(0x8000 | slot | session << 12));
    put16(d, 0);
    for (uint16_t i = 0; i < count; ++i) {
        d.push_back(1); // ACKNOWLEDGE
        d.push_back(channel);
        put16(d, 0);
        put16(d, uint16_t(first + i)); // the command acknowledged
        put16(d, 0);                   // its sent time
    }
    return d;
}

// ENet's word on how fast the slot's peer may send, to the slot and session
// named: a BANDWIDTH_LIMIT of the bytes a second given (12 bytes after the
// header), or a THROTTLE_CONFIGURE (16 bytes) that, with an acceleration of
// 0 and a deceleration of 32, leaves the peer one datagram in flight for the
// rest of the link's life.
// The header and a command on ENet's own channel, to be acknowledged.
inline std::vector<uint8_t> control(uint16_t slot, uint16_t session, uint8_t command)
{
    std::vector<uint8_t> d;
    put16(d, uint16_t(0x8000 | slot | session << 12));
    put16(d, 0);
    d.push_back(uint8_t(0x80 | command));
    d.push_back(0xFF);
    put16(d, 2);
    return d;
}

inline std::vector<uint8_t> bandwidthLimit(uint16_t slot, uint16_t session, uint32_t bytesPerSecond)
{
    std::vector<uint8_t> d = control(slot, session, 10); // BANDWIDTH_LIMIT
    put32(d, bytesPerSecond);
    put32(d, bytesPerSecond);
    return d;
}

inline std::vector<uint8_t> throttleConfigure(uint16_t slot, uint16_t session)
{
    std::vector<uint8_t> d = control(slot, session, 11); // THROTTLE_CONFIGURE
    put32(d, 5000); // interval
    put32(d, 0);    // acceleration
    put32(d, 32);   // deceleration
    return d;
}

// What would end or hold back a link being made, by kind (taken modulo 4):
// a DISCONNECT, acknowledgements of the first commands on ENet's own
// channel, a bandwidth limit of 1 byte a second, a throttle for good.
inline std::vector<uint8_t> linkControl(int kind, uint16_t slot, uint16_t session)
{
    switch (kind % 4) {
    case 0: return disconnect(slot, session);
    case 1: return acknowledgements(slot, session, 0xFF, 1, 4);
    case 2: return bandwidthLimit(slot, session, 1);
    default: return throttleConfigure(slot, session);
    }
}

// A well-formed CONNECT, as ENet's own dial sends it (52 bytes).
inline std::vector<uint8_t> connect(uint32_t connectId)
{
    std::vector<uint8_t> d;
    put16(d, 0x8000 | 0x0FFF); // sent time follows; no slot named yet
    put16(d, 0);
    d.push_back(0x80 | 2); // CONNECT, to be acknowledged
    d.push_back(0xFF);
    put16(d, 1);
    put16(d, 0);    // the dialler's slot
    d.push_back(0xFF); // sessions: the listener's choice
    d.push_back(0xFF);
    for (uint32_t value : {1400u, 32768u, 3u, 0u, 0u, 5000u, 2u, 2u, connectId, 0u})
        put32(d, value);
    return d;
}

} // namespace forged

// Whether the tests run in CI, which runs them as root: there a raw socket
// that cannot be opened is a failure, not a reason to skip.
inline bool inCi()
{
    const char* ci = std::getenv("CI");
    return ci && std::string_view(ci) == "true";
}

// Sends UDP datagrams on loopback under any source address and port, over a
// raw socket (which needs the privilege to open one).
class SpoofingSender {
public:
    SpoofingSender() : fd_(::socket(AF_INET, SOCK_RAW, IPPROTO_RAW)) {}
    ~SpoofingSender()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool ready() const { return fd_ >= 0; }

    bool send(uint16_t fromPort, uint16_t toPort, const std::vector<uint8_t>& payload)
    {
        std::vector<uint8_t> packet(sizeof(iphdr) + sizeof(udphdr) + payload.size());
        auto* ip = reinterpret_cast<iphdr*>(packet.data());
        ip->version = 4;
        ip->ihl = 5;
        ip->ttl = 64;
        ip->protocol = IPPROTO_UDP;
        ip->tot_len = htons(uint16_t(packet.size())); // the kernel fills in the checksum and id
        ip->saddr = htonl(INADDR_LOOPBACK);
        ip->daddr = htonl(INADDR_LOOPBACK);
        auto* udp = reinterpret_cast<udphdr*>(packet.data() + sizeof(iphdr));
        udp->source = htons(fromPort);
        udp->dest = htons(toPort);
        udp->len = htons(uint16_t(sizeof(udphdr) + payload.size()));
        udp->check = 0; // none, as IPv4 allows
        std::memcpy(packet.data() + sizeof(iphdr) + sizeof(udphdr), payload.data(), payload.size());
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::sendto(fd_, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to)
               == ssize_t(packet.size());
    }

private:
    int fd_ = -1;
};

} // namespace transporttest

// Skips the test where no raw socket may be opened, but fails it in CI.
#define REQUIRE_RAW_SOCKET(spoofer)                                                                  \
    do {                                                                                             \
        if (!(spoofer).ready()) {                                                                    \
            if (::transporttest::inCi())                                                             \
                FAIL() << "CI runs as root, yet no raw socket could be opened";                      \
            GTEST_SKIP() << "sending under another's port needs a raw socket";                       \
        }                                                                                            \
    } while (false)
