#pragma once
#include "platform/online/handshake.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The game's packets on a proven link, sealed both ways with XChaCha20-
// Poly1305 under the session keys. Each sealed packet is its counter (8
// bytes, little-endian) then the ciphertext and its 16-byte tag; the nonce
// is the counter and the channel, so no nonce repeats under a key. The game
// channels are reliable and ordered, so a packet whose counter is not above
// the last one opened on its channel is a replay or a reorder and is
// refused, as is one that does not open; neither moves the counter.
namespace platform::online {

class SealedLink {
public:
    static constexpr int channels = 2;
    static constexpr size_t overhead = 8 + 16;

    explicit SealedLink(const handshake::SessionKeys& keys);
    ~SealedLink();
    SealedLink(const SealedLink&) = delete;
    SealedLink& operator=(const SealedLink&) = delete;

    // Writes size + overhead bytes to out.
    void seal(int channel, const uint8_t* data, size_t size, uint8_t* out);
    std::vector<uint8_t> seal(int channel, const uint8_t* data, size_t size);
    // The plain bytes into plain; false, leaving the link as it was, when
    // the packet is short, forged, altered, replayed or out of order.
    bool open(int channel, const uint8_t* data, size_t size, std::vector<uint8_t>& plain);

private:
    handshake::SessionKeys keys_;
    std::array<uint64_t, channels> sent_{};
    std::array<uint64_t, channels> nextOpen_{}; // the lowest counter still taken
};

} // namespace platform::online
