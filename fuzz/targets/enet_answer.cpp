// A datagram as it reaches a transport whose dial waits for its answer,
// read for the answer's connection id before ENet reads it, and as it
// reaches a listener, read for the attempt's id.
#include "fuzz/fuzz_check.h"
#include "platform/online/enet_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto found = platform::online::enet_frames::answeredAttempt(data, size);
    // An answer is 44 bytes behind at least the 2-byte header.
    FUZZ_CHECK(!found || size >= 46);
    // An attempt is 48 bytes behind the 2- or 4-byte header.
    const auto attempt = platform::online::enet_frames::attemptId(data, size);
    FUZZ_CHECK(!attempt || size >= 50);
    return 0;
}
