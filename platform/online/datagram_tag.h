#pragma once
#include "platform/online/handshake.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The trailer every datagram of a proven link carries: a counter (8 bytes,
// little-endian) and a 16-byte Poly1305 tag over the whole datagram before
// it (ChaCha20-Poly1305 with no message, the datagram as additional data and
// the counter as nonce). Each direction of each link has a key of its own,
// derived from that link's session keys, so a datagram is worth nothing on
// another link or the other way. The receiver keeps the highest counter
// taken and which of the 64 below it came, as IPsec and WireGuard do: each
// datagram is taken once, and datagrams that cross on the way still are.
namespace platform::online {

class DatagramTag {
public:
    static constexpr size_t trailerSize = 8 + 16;

    explicit DatagramTag(const handshake::SessionKeys& keys);
    ~DatagramTag();
    DatagramTag(const DatagramTag&) = delete;
    DatagramTag& operator=(const DatagramTag&) = delete;

    // Writes the trailer of the datagram's first size bytes after them: the
    // buffer holds size + trailerSize.
    void sign(uint8_t* datagram, size_t size);
    // Whether the datagram ends in a trailer this link's peer made over the
    // rest, with a counter not taken before; only then is its counter taken.
    bool verify(const uint8_t* datagram, size_t size);

private:
    bool fresh(uint64_t counter) const;
    void take(uint64_t counter);

    std::array<uint8_t, 32> transmit_{};
    std::array<uint8_t, 32> receive_{};
    uint64_t sent_ = 0;
    bool anyTaken_ = false;
    uint64_t highest_ = 0;
    uint64_t below_ = 0; // bit i: counter highest_ - 1 - i was taken
};

} // namespace platform::online
