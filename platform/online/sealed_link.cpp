/*
 * Seals and opens packets with libsodium, keeping a separate counter per channel in each
 * direction. seal takes the next sending counter and writes it ahead of the ciphertext; open reads
 * it back, rebuilds the same nonce and moves its own counter on only after the tag has checked
 * out. The object has no lock, so calls on it must not overlap.
 */
#include "platform/online/sealed_link.h"

#include <sodium.h>

namespace platform::online {

namespace {

using Nonce = std::array<uint8_t, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES>;

// Counter 258 on channel 1 gives bytes 02 01, six zeros, then 01, with the rest zero. The channel
// byte keeps the channels' equal counters from sharing a nonce under the one key.
Nonce nonceOf(uint64_t counter, int channel)
{
    Nonce nonce{};
    for (int i = 0; i < 8; ++i)
        nonce[static_cast<size_t>(i)] = static_cast<uint8_t>(counter >> (8 * i));
    nonce[8] = static_cast<uint8_t>(channel);
    return nonce;
}

uint64_t counterOf(const uint8_t* data)
{
    uint64_t counter = 0;
    for (int i = 7; i >= 0; --i)
        counter = (counter << 8) | data[i];
    return counter;
}

} // namespace

static_assert(SealedLink::overhead == 8 + crypto_aead_xchacha20poly1305_ietf_ABYTES);

SealedLink::SealedLink(const handshake::SessionKeys& keys) : keys_(keys) {}

SealedLink::~SealedLink()
{
    // Unlike a plain memset, this wipe is not optimised away.
    sodium_memzero(&keys_, sizeof keys_);
}

void SealedLink::seal(int channel, const uint8_t* data, size_t size, uint8_t* out)
{
    // The channel is not checked here and must be 0 or 1. Each call uses up a counter, so sealing
    // the same bytes twice gives different packets.
    const uint64_t counter = sent_[static_cast<size_t>(channel)]++;
    const Nonce nonce = nonceOf(counter, channel);
    for (int i = 0; i < 8; ++i)
        out[i] = nonce[static_cast<size_t>(i)];
    crypto_aead_xchacha20poly1305_ietf_encrypt(out + 8, nullptr, data, size, nullptr, 0, nullptr, nonce.data(),
                                               keys_.transmit.data());
}

std::vector<uint8_t> SealedLink::seal(int channel, const uint8_t* data, size_t size)
{
    std::vector<uint8_t> out(size + overhead);
    seal(channel, data, size, out.data());
    return out;
}

bool SealedLink::open(int channel, const uint8_t* data, size_t size, std::vector<uint8_t>& plain)
{
    if (channel < 0 || channel >= channels || size < overhead)
        return false;
    const uint64_t counter = counterOf(data);
    uint64_t& next = nextOpen_[static_cast<size_t>(channel)];
    // Gaps are accepted: with next at 5, counter 4 is refused, while 7 may open and sets next to
    // 8.
    if (counter < next)
        return false;
    const Nonce nonce = nonceOf(counter, channel);
    // Decrypting into a separate buffer leaves plain untouched on failure.
    std::vector<uint8_t> opened(size - overhead);
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(opened.data(), nullptr, nullptr, data + 8, size - 8, nullptr, 0,
                                                   nonce.data(), keys_.receive.data())
        != 0)
        return false;
    next = counter + 1;
    plain = std::move(opened);
    return true;
}

} // namespace platform::online
