#include "fuzz/seeds/seed_registry.h"
#include "platform/online/handshake.h"

#include <sodium.h>

FUZZ_SEEDS(peer_handshake)
{
    namespace hs = platform::online::handshake;
    // A key pair made from a fixed seed, so the seeds are the same each time.
    if (sodium_init() < 0)
        return {};
    uint8_t seed[32] = {7};
    platform::online::PublicKey key{};
    uint8_t secret[64];
    crypto_sign_seed_keypair(key.data(), secret, seed);
    hs::Nonce nonce{};
    nonce[0] = 1;
    const std::vector<uint8_t> signedBytes = hs::provenBytes(nonce, key, key);
    platform::online::Signature signature{};
    crypto_sign_detached(signature.data(), nullptr, signedBytes.data(), signedBytes.size(), secret);

    const std::vector<uint8_t> hello = hs::encodeHello({key, nonce});
    const std::vector<uint8_t> proof = hs::encodeProof(signature);
    std::vector<uint8_t> whole{static_cast<uint8_t>(hello.size())};
    whole.insert(whole.end(), hello.begin(), hello.end());
    whole.insert(whole.end(), proof.begin(), proof.end());
    std::vector<uint8_t> helloOnly{static_cast<uint8_t>(hello.size())};
    helloOnly.insert(helloOnly.end(), hello.begin(), hello.end());
    return {whole, helloOnly};
}
