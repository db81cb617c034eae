// A datagram as it reaches a transport whose dial waits for its answer,
// read for the answer's connection id before ENet reads it.
#include "fuzz/fuzz_check.h"
#include "platform/online/enet_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto found = platform::online::enet_frames::answeredAttempt(data, size);
    // An answer is 44 bytes behind at least the 2-byte header.
    FUZZ_CHECK(!found || size >= 46);
    return 0;
}
