// What a connecting peer sends before it is proven: a hello, then a proof,
// each read by the handshake's readers. The input is a 1-byte length of the
// hello and then the hello and the proof bytes.
#include "fuzz/fuzz_check.h"
#include "platform/online/handshake.h"

#include <sodium.h>

#include <cstring>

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
    if (readHello)
        FUZZ_CHECK(hs::encodeHello(*readHello) == std::vector<uint8_t>(hello, hello + helloLength));
    const auto readProof = hs::decodeProof(proof, proofLength);
    FUZZ_CHECK(!readProof || proofLength == hs::proofSize);
    if (readHello && readProof) {
        // Whatever the bytes, checking them is safe; a proof made for
        // another challenge is never taken.
        hs::Nonce own{};
        own[0] = 1;
        hs::Nonce other{};
        const bool forOwn = hs::verifyProof(*readProof, own, readHello->key, readHello->key);
        const bool forOther = hs::verifyProof(*readProof, other, readHello->key, readHello->key);
        FUZZ_CHECK(!(forOwn && forOther));
    }
    return 0;
}
