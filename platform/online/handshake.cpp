#include "platform/online/handshake.h"

#include <sodium.h>

#include <cstring>

namespace platform::online::handshake {

namespace {

constexpr uint8_t helloTag[4] = {'D', 'R', 'V', 'H'};
constexpr uint8_t proofTag[4] = {'D', 'R', 'V', 'P'};
constexpr char context[] = "dravenmoor session proof";

} // namespace

std::vector<uint8_t> encodeHello(const Hello& hello)
{
    std::vector<uint8_t> bytes(helloTag, helloTag + 4);
    bytes.push_back(version);
    bytes.insert(bytes.end(), hello.key.begin(), hello.key.end());
    bytes.insert(bytes.end(), hello.nonce.begin(), hello.nonce.end());
    return bytes;
}

std::optional<Hello> decodeHello(const uint8_t* data, size_t size)
{
    if (size != helloSize || std::memcmp(data, helloTag, 4) != 0 || data[4] != version)
        return std::nullopt;
    Hello hello;
    std::memcpy(hello.key.data(), data + 5, 32);
    std::memcpy(hello.nonce.data(), data + 37, 32);
    return hello;
}

std::vector<uint8_t> encodeProof(const Signature& signature)
{
    std::vector<uint8_t> bytes(proofTag, proofTag + 4);
    bytes.insert(bytes.end(), signature.begin(), signature.end());
    return bytes;
}

std::optional<Signature> decodeProof(const uint8_t* data, size_t size)
{
    if (size != proofSize || std::memcmp(data, proofTag, 4) != 0)
        return std::nullopt;
    Signature signature;
    std::memcpy(signature.data(), data + 4, signature.size());
    return signature;
}

std::vector<uint8_t> provenBytes(const Nonce& verifierNonce, const PublicKey& signer, const PublicKey& verifier)
{
    std::vector<uint8_t> bytes(context, context + sizeof context - 1);
    bytes.insert(bytes.end(), verifierNonce.begin(), verifierNonce.end());
    bytes.insert(bytes.end(), signer.begin(), signer.end());
    bytes.insert(bytes.end(), verifier.begin(), verifier.end());
    return bytes;
}

Signature prove(const Identity& signer, const Nonce& verifierNonce, const PublicKey& verifier)
{
    const std::vector<uint8_t> bytes = provenBytes(verifierNonce, signer.publicKey(), verifier);
    return signer.sign(bytes.data(), bytes.size());
}

bool verifyProof(const Signature& proof, const Nonce& ownNonce, const PublicKey& signer, const PublicKey& own)
{
    const std::vector<uint8_t> bytes = provenBytes(ownNonce, signer, own);
    return Identity::verify(signer, bytes.data(), bytes.size(), proof);
}

Nonce freshNonce()
{
    Nonce nonce;
    randombytes_buf(nonce.data(), nonce.size());
    return nonce;
}

} // namespace platform::online::handshake
