#pragma once
#include "platform/online/identity.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// How two endpoints prove who they are before anything either sends reaches
// the game. On connecting, each side sends a hello: its public key and a
// fresh random challenge. Each answers the other's challenge with a proof:
// its signature over the challenge, its own key and the other side's key.
// The 64-bit id is taken from the proven key, so an id cannot be claimed
// without the secret key behind it, and a proof made for one verifier is
// worth nothing to another.
namespace platform::online::handshake {

using Nonce = std::array<uint8_t, 32>;

struct Hello {
    PublicKey key{};
    Nonce nonce{};
};

inline constexpr uint8_t version = 1;
// "DRVH", the version, the key, the challenge.
inline constexpr size_t helloSize = 4 + 1 + 32 + 32;
// "DRVP" and the signature.
inline constexpr size_t proofSize = 4 + 64;

std::vector<uint8_t> encodeHello(const Hello& hello);
// Null unless the bytes are exactly a hello of our version.
std::optional<Hello> decodeHello(const uint8_t* data, size_t size);
std::vector<uint8_t> encodeProof(const Signature& signature);
std::optional<Signature> decodeProof(const uint8_t* data, size_t size);

// What the signer signs to answer the verifier's challenge.
std::vector<uint8_t> provenBytes(const Nonce& verifierNonce, const PublicKey& signer, const PublicKey& verifier);
Signature prove(const Identity& signer, const Nonce& verifierNonce, const PublicKey& verifier);
bool verifyProof(const Signature& proof, const Nonce& ownNonce, const PublicKey& signer, const PublicKey& own);

Nonce freshNonce();

} // namespace platform::online::handshake
