#pragma once
#include "platform/online/identity.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// How two endpoints agree on a session before anything either sends reaches
// the game. On connecting, each side sends a hello: its long-term public
// key, a fresh ephemeral X25519 key for this link alone, and the random
// mark of the running program. Each side then signs the transcript, both
// hellos in the order dialler then listener, with its long-term key and
// sends that proof. The session keys come from the two ephemeral keys, so
// only the two ends that made them can read or make sealed packets, and a
// proof names both identities and both ephemeral keys: it is worth nothing
// on another link, to another peer, or to a relay that forwards the bytes.
namespace platform::online::handshake {

using EphemeralKey = std::array<uint8_t, 32>;
// Random per run of the program: a second link from the same mark is the
// same program dialling again; a new mark is a restarted one.
using Instance = std::array<uint8_t, 16>;

struct Hello {
    PublicKey identity{};
    EphemeralKey ephemeral{};
    Instance instance{};
};

// The side that opened the link dials; the other listens. Each knows its
// role from the link itself, and the transcript and the keys depend on it.
enum class Role : uint8_t { dialler = 1, listener = 2 };

inline constexpr uint8_t version = 3;
// "DRVH", the version, the identity, the ephemeral key, the instance.
inline constexpr size_t helloSize = 4 + 1 + 32 + 32 + 16;
// "DRVP" and the signature.
inline constexpr size_t proofSize = 4 + 64;

std::vector<uint8_t> encodeHello(const Hello& hello);
// Null unless the bytes are exactly a hello of our version.
std::optional<Hello> decodeHello(const uint8_t* data, size_t size);
std::vector<uint8_t> encodeProof(const Signature& signature);
std::optional<Signature> decodeProof(const uint8_t* data, size_t size);

// The handshake travels in datagrams of its own, before ENet's connection,
// which is tagged from its first datagram on. The dialler's hello is
// padded to the length of the answer, the listener's hello and proof in
// one, so that nobody can have a listener send more than it was sent; the
// dialler's proof follows alone. Each begins "DRV", which ENet would read
// as a compressed datagram to a slot it does not have.
inline constexpr size_t answerSize = helloSize + proofSize;
std::vector<uint8_t> encodeDial(const Hello& hello);
std::optional<Hello> decodeDial(const uint8_t* data, size_t size);
struct Answer {
    Hello hello;
    Signature proof{};
};
std::vector<uint8_t> encodeAnswer(const Answer& answer);
std::optional<Answer> decodeAnswer(const uint8_t* data, size_t size);
// Whether a datagram is one of these rather than ENet's.
bool isHandshakeDatagram(const uint8_t* data, size_t size);

// One link's ephemeral key pair; the secret is wiped when it goes.
class Ephemeral {
public:
    Ephemeral();
    ~Ephemeral();
    Ephemeral(const Ephemeral&) = delete;
    Ephemeral& operator=(const Ephemeral&) = delete;
    const EphemeralKey& publicKey() const { return public_; }
    const std::array<uint8_t, 32>& secretKey() const { return secret_; }

private:
    EphemeralKey public_{};
    std::array<uint8_t, 32> secret_{};
};

// What both sides sign: the hellos of dialler and listener.
std::vector<uint8_t> transcript(const Hello& dialler, const Hello& listener);
Signature prove(const Identity& signer, const std::vector<uint8_t>& transcript, Role signerRole);
bool verifyProof(const Signature& proof, const std::vector<uint8_t>& transcript, const PublicKey& signer,
                 Role signerRole);

// One key a direction: what this side sends is sealed with `transmit`,
// what it receives opens with `receive`.
struct SessionKeys {
    std::array<uint8_t, 32> receive{};
    std::array<uint8_t, 32> transmit{};
};
// Null when the other side's ephemeral key is unusable (a weak point).
std::optional<SessionKeys> sessionKeys(Role ownRole, const Ephemeral& own, const EphemeralKey& theirs);

Instance freshInstance();

} // namespace platform::online::handshake
