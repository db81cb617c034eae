// A datagram as it reaches a link before ENet reads it: its tag checked
// under the link's fixed keys (the seeds' tagged datagrams verify, and the
// fuzzer can alter them), and, without one, its commands read for the
// game's channels.
#include "fuzz/fuzz_check.h"
#include "fuzz/sealed_keys.h"
#include "platform/online/datagram_tag.h"
#include "platform/online/enet_frames.h"

#include <sodium.h>

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = sodium_init() >= 0;
    FUZZ_CHECK(ready);
    using platform::online::DatagramTag;
    DatagramTag sender(fuzz::sealedSenderKeys());
    DatagramTag receiver(fuzz::sealedReceiverKeys());
    if (receiver.verify(data, size)) {
        FUZZ_CHECK(size >= DatagramTag::trailerSize);
        FUZZ_CHECK(!receiver.verify(data, size)); // taken once
        return 0;
    }
    if (platform::online::enet_frames::keepsOffChannelsBelow(data, size, 2))
        FUZZ_CHECK(size >= 2 && !(data[0] & 0x40));
    // A refused datagram leaves the link as it was: the sender's first
    // datagram is still taken.
    std::vector<uint8_t> ping{0x00, 0x01, 0x80 | 5, 0xFF, 0, 1};
    const size_t plain = ping.size();
    ping.resize(plain + DatagramTag::trailerSize);
    sender.sign(ping.data(), plain);
    FUZZ_CHECK(receiver.verify(ping.data(), ping.size()));
    return 0;
}
