#include "fuzz/fuzz_check.h"
#include "game/net/net_actions.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const zarn::NetActions::Entry& entry : zarn::NetActions::parse(text))
        FUZZ_CHECK(entry.frame < 1000000000u);
    return 0;
}
