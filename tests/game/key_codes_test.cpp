#include "game/key_name_table.h"
#include "platform/input/scan_codes.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Every key a binding can name reaches the game from some SDL key, except
// those of layouts SDL has no key for.
TEST(KeyNameTable, EveryNamedKeyComesFromAnSdlKey)
{
    std::set<int32_t> reachable;
    for (int key = 0; key < SDL_NUM_SCANCODES; ++key)
        if (uint8_t code = platform::input::scanCodeFor(SDL_Scancode(key)))
            reachable.insert(code);
    const std::set<int32_t> withoutKey = {0x7E, 0x91, 0x92, 0x93, 0x96, 0x97, 0xE3};

    const zarn::KeyNameTable table;
    for (const auto& [code, name] : table.fullNames())
        EXPECT_EQ(reachable.count(code), withoutKey.count(code) ? 0u : 1u) << code;
    for (int32_t code : reachable)
        EXPECT_TRUE(table.fullNames().count(code)) << code;
}

} // namespace
