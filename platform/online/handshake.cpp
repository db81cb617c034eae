/*
 * Builds and reads the handshake's messages byte by byte, signs and checks the transcript, and
 * turns two ephemeral keys into session keys with libsodium. Both ends pass the two hellos to
 * transcript(), sign the result with prove(), check the other's signature with verifyProof(), and
 * give their own Ephemeral and the other's key to sessionKeys(). No state is kept between calls
 * outside an Ephemeral, so the caller keeps the hellos and the order of steps. Decoding checks
 * layout alone: a decoded hello's identity is only a claim until verifyProof() accepts a proof for
 * it.
 */
#include "platform/online/handshake.h"

#include <sodium.h>

#include <cstring>

namespace platform::online::handshake {

namespace {

constexpr uint8_t helloTag[4] = {'D', 'R', 'V', 'H'};
constexpr uint8_t proofTag[4] = {'D', 'R', 'V', 'P'};
// Leads the signed bytes, so a signature by the same long-term key over bytes that begin
// differently does not pass as a proof. Both ends need the same text, or proofs fail.
constexpr char context[] = "dravenmoor session 3";

void append(std::vector<uint8_t>& to, const uint8_t* data, size_t size)
{
    to.insert(to.end(), data, data + size);
}

template <size_t N>
void append(std::vector<uint8_t>& to, const std::array<uint8_t, N>& bytes)
{
    append(to, bytes.data(), N);
}

// The role goes last, 1 for the dialler and 2 for the listener, so a side's own proof sent back to
// it does not verify as the other side's.
std::vector<uint8_t> signedBytes(const std::vector<uint8_t>& transcript, Role role)
{
    std::vector<uint8_t> bytes = transcript;
    bytes.push_back(static_cast<uint8_t>(role));
    return bytes;
}

} // namespace

std::vector<uint8_t> encodeHello(const Hello& hello)
{
    std::vector<uint8_t> bytes(helloTag, helloTag + 4);
    bytes.push_back(version);
    append(bytes, hello.identity);
    append(bytes, hello.ephemeral);
    append(bytes, hello.instance);
    return bytes;
}

std::optional<Hello> decodeHello(const uint8_t* data, size_t size)
{
    // The size test must come first: it stops the tag and version reads from running past a short
    // datagram.
    if (size != helloSize || std::memcmp(data, helloTag, 4) != 0 || data[4] != version)
        return std::nullopt;
    Hello hello;
    // The fields sit end to end: tag and version fill bytes 0 to 4, so they start at 5, 5 + 32 =
    // 37 and 37 + 32 = 69, and the last ends at 69 + 16 = 85, which is helloSize.
    std::memcpy(hello.identity.data(), data + 5, 32);
    std::memcpy(hello.ephemeral.data(), data + 37, 32);
    std::memcpy(hello.instance.data(), data + 69, 16);
    return hello;
}

std::vector<uint8_t> encodeProof(const Signature& signature)
{
    std::vector<uint8_t> bytes(proofTag, proofTag + 4);
    append(bytes, signature);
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

std::vector<uint8_t> encodeDial(const Hello& hello)
{
    std::vector<uint8_t> bytes = encodeHello(hello);
    // Adds 68 zero bytes, from 85 to 153.
    bytes.resize(answerSize, 0);
    return bytes;
}

std::optional<Hello> decodeDial(const uint8_t* data, size_t size)
{
    if (size != answerSize)
        return std::nullopt;
    // Demanding zeros also keeps an answer from reading as a dial: both are 153 bytes long, but an
    // answer has the 'D' of its proof tag at index 85.
    for (size_t i = helloSize; i < size; ++i)
        if (data[i] != 0)
            return std::nullopt;
    return decodeHello(data, helloSize);
}

std::vector<uint8_t> encodeAnswer(const Answer& answer)
{
    std::vector<uint8_t> bytes = encodeHello(answer.hello);
    const std::vector<uint8_t> proof = encodeProof(answer.proof);
    append(bytes, proof.data(), proof.size());
    return bytes;
}

std::optional<Answer> decodeAnswer(const uint8_t* data, size_t size)
{
    if (size != answerSize)
        return std::nullopt;
    const std::optional<Hello> hello = decodeHello(data, helloSize);
    const std::optional<Signature> proof = decodeProof(data + helloSize, proofSize);
    if (!hello || !proof)
        return std::nullopt;
    return Answer{*hello, *proof};
}

bool isHandshakeDatagram(const uint8_t* data, size_t size)
{
    // Compares the three bytes that both tags share, so hellos and proofs both match. It only
    // sorts datagrams; the decoders still check length and full tag.
    return size >= 3 && std::memcmp(data, helloTag, 3) == 0;
}

Ephemeral::Ephemeral()
{
    crypto_kx_keypair(public_.data(), secret_.data());
}

Ephemeral::~Ephemeral()
{
    // A plain memset on memory about to go may be optimised away; sodium_memzero is not.
    sodium_memzero(secret_.data(), secret_.size());
}

std::vector<uint8_t> transcript(const Hello& dialler, const Hello& listener)
{
    // The - 1 leaves out the string's closing zero.
    std::vector<uint8_t> bytes(context, context + sizeof context - 1);
    // Each field has a fixed size, so no lengths are needed between them: 20 + 2 * 80 = 180 bytes.
    // Both ends must pass the dialler first, whichever they are themselves.
    for (const Hello* hello : {&dialler, &listener}) {
        append(bytes, hello->identity);
        append(bytes, hello->ephemeral);
        append(bytes, hello->instance);
    }
    return bytes;
}

Signature prove(const Identity& signer, const std::vector<uint8_t>& transcript, Role signerRole)
{
    const std::vector<uint8_t> bytes = signedBytes(transcript, signerRole);
    return signer.sign(bytes.data(), bytes.size());
}

bool verifyProof(const Signature& proof, const std::vector<uint8_t>& transcript, const PublicKey& signer,
                 Role signerRole)
{
    // signerRole is the role of whoever made the proof, so a listener checking the dialler passes
    // Role::dialler.
    const std::vector<uint8_t> bytes = signedBytes(transcript, signerRole);
    return Identity::verify(signer, bytes.data(), bytes.size(), proof);
}

std::optional<SessionKeys> sessionKeys(Role ownRole, const Ephemeral& own, const EphemeralKey& theirs)
{
    SessionKeys keys;
    // The two calls mirror each other: the client's receive key is the server's transmit key. If
    // both ends took the same branch, neither could open what the other sent.
    const int result = ownRole == Role::dialler
        ? crypto_kx_client_session_keys(keys.receive.data(), keys.transmit.data(), own.publicKey().data(),
                                        own.secretKey().data(), theirs.data())
        : crypto_kx_server_session_keys(keys.receive.data(), keys.transmit.data(), own.publicKey().data(),
                                        own.secretKey().data(), theirs.data());
    if (result != 0)
        return std::nullopt;
    return keys;
}

Instance freshInstance()
{
    Instance instance;
    randombytes_buf(instance.data(), instance.size());
    return instance;
}

} // namespace platform::online::handshake
