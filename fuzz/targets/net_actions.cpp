/*
 * Parses the input as scripted actions and checks each entry's frame count and text.
 */
#include "fuzz/fuzz_check.h"
#include "game/net/net_actions.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const zarn::NetActions::Entry& entry : zarn::NetActions::parse(text)) {
        FUZZ_CHECK(entry.frames < 1000000000u);
        // Only what the injected keys can type.
        FUZZ_CHECK(entry.text.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789 ") == std::string::npos);
        // A say entry must carry text, and an entry of another kind must have none.
        FUZZ_CHECK(entry.text.empty() != (entry.kind == zarn::NetActions::Kind::say));
    }
    return 0;
}
