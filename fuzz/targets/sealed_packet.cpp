// A packet on a proven link, read by the sealed link's opener. The first
// byte picks the channel; the rest is the packet. The link's keys are fixed,
// so the seeds' packets open and the fuzzer can alter them.
#include "fuzz/fuzz_check.h"
#include "fuzz/sealed_keys.h"
#include "platform/online/sealed_link.h"

#include <sodium.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const bool ready = sodium_init() >= 0;
    FUZZ_CHECK(ready);
    using platform::online::SealedLink;
    const int channel = data[0] % 3 - 1; // -1 and 2 are no game channel
    SealedLink sender(fuzz::sealedSenderKeys());
    SealedLink receiver(fuzz::sealedReceiverKeys());
    std::vector<uint8_t> plain;
    if (receiver.open(channel, data + 1, size - 1, plain)) {
        FUZZ_CHECK(channel == 0 || channel == 1);
        FUZZ_CHECK(plain.size() + SealedLink::overhead == size - 1);
        // Once opened, the same packet is a replay.
        FUZZ_CHECK(!receiver.open(channel, data + 1, size - 1, plain));
        return 0;
    }
    // A refused packet leaves the link as it was: the sender's first packet
    // still opens.
    const uint8_t honest[] = {1, 2, 3};
    const std::vector<uint8_t> sealed = sender.seal(0, honest, sizeof honest);
    FUZZ_CHECK(receiver.open(0, sealed.data(), sealed.size(), plain));
    FUZZ_CHECK(plain == std::vector<uint8_t>(honest, honest + sizeof honest));
    return 0;
}
