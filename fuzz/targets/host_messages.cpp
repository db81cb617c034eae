// Messages from two players to a host, dispatched as its tick does. Each
// message is a 2-byte length, a byte that picks the sender (the first or
// the second friend, a stranger, or the local client through the queue;
// with bit 7 set a tick follows the message) and the message bytes.
#include "fuzz/host_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::runHost(data, size, false);
    return 0;
}
