// What a connecting peer sends before it is proven: a hello, then a proof,
// each read by the handshake's readers and taken through the key agreement
// and the proof check. The input is a 1-byte length of the hello and then
// the hello and the proof bytes.
#include "fuzz/fuzz_check.h"
#include "platform/online/handshake.h"

#include <sodium.h>

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const bool ready = sodium_init() >= 0;
    FUZZ_CHECK(ready);
    namespace hs = platform::online::handshake;
    const size_t helloLength = std::min<size_t>(data[0], size - 1);
    const uint8_t* hello = data + 1;
    const uint8_t* proof = hello + helloLength;
    const size_t proofLength = size - 1 - helloLength;

    const auto readHello = hs::decodeHello(hello, helloLength);
    FUZZ_CHECK(!readHello || helloLength == hs::helloSize);
    if (readHello) {
        FUZZ_CHECK(hs::encodeHello(*readHello) == std::vector<uint8_t>(hello, hello + helloLength));
        // Any ephemeral key is either refused or gives keys for both roles.
        const hs::Ephemeral own;
        const auto asDialler = hs::sessionKeys(hs::Role::dialler, own, readHello->ephemeral);
        const auto asListener = hs::sessionKeys(hs::Role::listener, own, readHello->ephemeral);
        FUZZ_CHECK(asDialler.has_value() == asListener.has_value());
    }
    // The same bytes as a datagram of the handshake: read as a dial or an
    // answer only when whole, and written back the same.
    if (const auto dial = hs::decodeDial(hello, size - 1))
        FUZZ_CHECK(hs::encodeDial(*dial) == std::vector<uint8_t>(hello, hello + size - 1));
    if (const auto answer = hs::decodeAnswer(hello, size - 1))
        FUZZ_CHECK(hs::encodeAnswer(*answer) == std::vector<uint8_t>(hello, hello + size - 1));
    const auto readProof = hs::decodeProof(proof, proofLength);
    FUZZ_CHECK(!readProof || proofLength == hs::proofSize);
    if (readHello && readProof) {
        // Whatever the bytes, checking them is safe; a proof made for one
        // role is never taken for the other.
        const std::vector<uint8_t> transcript = hs::transcript(*readHello, *readHello);
        const bool forDialler = hs::verifyProof(*readProof, transcript, readHello->identity, hs::Role::dialler);
        const bool forListener = hs::verifyProof(*readProof, transcript, readHello->identity, hs::Role::listener);
        FUZZ_CHECK(!(forDialler && forListener));
    }
    return 0;
}
