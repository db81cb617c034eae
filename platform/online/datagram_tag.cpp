/*
 * Makes and checks the trailer that ties a datagram to one direction of one link. Signing spends
 * the next send counter; checking reads the counter back, turns away a stale one before any
 * cryptography, and records it only once the tag matches. The counters and the window of taken
 * ones have no lock, so calls on one object must not overlap.
 */
#include "platform/online/datagram_tag.h"

#include <sodium.h>

#include <algorithm>

namespace platform::online {

namespace {

using Nonce = std::array<uint8_t, crypto_aead_chacha20poly1305_ietf_NPUBBYTES>;

// Apart from the keys that seal the game's packets: those seal with another
// cipher under nonces of their own, and a key is never used by both.
constexpr char keyContext[crypto_kdf_CONTEXTBYTES + 1] = "DRVdgram";

std::array<uint8_t, 32> datagramKey(const std::array<uint8_t, 32>& sessionKey)
{
    static_assert(crypto_kdf_KEYBYTES == 32 && crypto_aead_chacha20poly1305_ietf_KEYBYTES == 32);
    std::array<uint8_t, 32> key{};
    crypto_kdf_derive_from_key(key.data(), key.size(), 1, keyContext, sessionKey.data());
    return key;
}

// The counter fills the first 8 of 12 bytes, lowest first, and the rest stay zero: 258 gives 2, 1,
// then zeros. Both ends must build it alike or no tag matches.
Nonce nonceOf(uint64_t counter)
{
    Nonce nonce{};
    for (size_t i = 0; i < 8; ++i)
        nonce[i] = static_cast<uint8_t>(counter >> (8 * i));
    return nonce;
}

} // namespace

static_assert(DatagramTag::trailerSize == 8 + crypto_aead_chacha20poly1305_ietf_ABYTES);

DatagramTag::DatagramTag(const handshake::SessionKeys& keys)
    : transmit_(datagramKey(keys.transmit)), receive_(datagramKey(keys.receive))
{
}

DatagramTag::~DatagramTag()
{
    sodium_memzero(transmit_.data(), transmit_.size());
    sodium_memzero(receive_.data(), receive_.size());
}

void DatagramTag::sign(uint8_t* datagram, size_t size)
{
    // Each counter is spent once: a nonce repeated under one key would let tags be forged.
    const uint64_t counter = sent_++;
    const Nonce nonce = nonceOf(counter);
    uint8_t* trailer = datagram + size;
    std::copy_n(nonce.data(), 8, trailer);
    uint8_t none = 0;
    unsigned long long tagSize = 0;
    crypto_aead_chacha20poly1305_ietf_encrypt_detached(&none, trailer + 8, &tagSize, &none, 0, datagram, size,
                                                       nullptr, nonce.data(), transmit_.data());
}

bool DatagramTag::verify(const uint8_t* datagram, size_t size)
{
    if (size < trailerSize)
        return false;
    const uint8_t* trailer = datagram + size - trailerSize;
    uint64_t counter = 0;
    for (int i = 7; i >= 0; --i)
        counter = counter << 8 | trailer[i];
    if (!fresh(counter))
        return false;
    const Nonce nonce = nonceOf(counter);
    uint8_t none = 0;
    if (crypto_aead_chacha20poly1305_ietf_decrypt_detached(&none, nullptr, &none, 0, trailer + 8, datagram,
                                                           size - trailerSize, nonce.data(), receive_.data())
        != 0)
        return false;
    // Only after the tag matched: a forged high counter would otherwise move the window past
    // genuine datagrams.
    take(counter);
    return true;
}

bool DatagramTag::fresh(uint64_t counter) const
{
    if (!anyTaken_ || counter > highest_)
        return true;
    const uint64_t behind = highest_ - counter;
    // With highest_ 100, counter 97 is 3 behind and tests bit 2; 36 tests bit 63, and 35 is too
    // old. Zero behind is highest_ itself, already taken.
    return behind != 0 && behind <= 64 && (below_ >> (behind - 1) & 1) == 0;
}

void DatagramTag::take(uint64_t counter)
{
    if (!anyTaken_) {
        anyTaken_ = true;
        highest_ = counter;
        below_ = 0;
        return;
    }
    if (counter > highest_) {
        // From 10 to 13, ahead is 3: bit 2 marks 10, while bits 0 and 1 stay clear for 12 and 11.
        // Shifting by 64 is undefined, hence the separate cases.
        const uint64_t ahead = counter - highest_;
        // The old highest becomes bit ahead - 1.
        below_ = ahead > 64 ? 0 : (ahead == 64 ? 0 : below_ << ahead) | uint64_t{1} << (ahead - 1);
        highest_ = counter;
        return;
    }
    // Relies on fresh() having passed, which keeps the shift within 0 to 63.
    below_ |= uint64_t{1} << (highest_ - counter - 1);
}

} // namespace platform::online
