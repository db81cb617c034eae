// Messages from two players to a host as in host_messages, but a message's
// control byte may ask the harness to compress its bytes as the payload of
// a creature update or an inventory: the fuzzer then reaches the host's
// handling of what it inflates (a friend's creature state, its inventory)
// and the tick that moves and shows that creature.
#include "fuzz/host_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::runHost(data, size, true);
    return 0;
}
