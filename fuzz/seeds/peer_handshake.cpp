/*
 * Makes the bytes of a handshake, a hello and then a signed proof, and a second seed that ends
 * after the hello. The same hello stands for both sides in the transcript. Its keys and instance
 * are filled in before the transcript is taken, as the signature covers the transcript and the
 * role byte after it.
 */
#include "fuzz/seeds/seed_registry.h"
#include "platform/online/handshake.h"

#include <sodium.h>

FUZZ_SEEDS(peer_handshake)
{
    namespace hs = platform::online::handshake;
    // Keys made from fixed seeds, so the seeds are the same each time.
    if (sodium_init() < 0)
        return {};
    // Only the first byte is 7; the other 31 are zero.
    uint8_t seed[32] = {7};
    hs::Hello hello;
    uint8_t secret[64];
    crypto_sign_seed_keypair(hello.identity.data(), secret, seed);
    uint8_t ephemeralSecret[32];
    crypto_kx_seed_keypair(hello.ephemeral.data(), ephemeralSecret, seed);
    hello.instance[0] = 1;
    std::vector<uint8_t> signedBytes = hs::transcript(hello, hello);
    signedBytes.push_back(static_cast<uint8_t>(hs::Role::dialler));
    platform::online::Signature signature{};
    crypto_sign_detached(signature.data(), nullptr, signedBytes.data(), signedBytes.size(), secret);

    const std::vector<uint8_t> helloBytes = hs::encodeHello(hello);
    const std::vector<uint8_t> proof = hs::encodeProof(signature);
    // The length byte in front tells where the hello ends and the proof begins.
    std::vector<uint8_t> whole{static_cast<uint8_t>(helloBytes.size())};
    whole.insert(whole.end(), helloBytes.begin(), helloBytes.end());
    whole.insert(whole.end(), proof.begin(), proof.end());
    std::vector<uint8_t> helloOnly{static_cast<uint8_t>(helloBytes.size())};
    helloOnly.insert(helloOnly.end(), helloBytes.begin(), helloBytes.end());
    return {whole, helloOnly};
}
