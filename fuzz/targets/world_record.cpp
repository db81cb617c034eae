#include "fuzz/fuzz_check.h"
#include "game/game.h"
#include "render/models/sprite.h"

#include <cstdio>
#include <vector>

// A stored world record is read back whole or refused; what is read writes
// a record that reads back the same.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> record(data, data + size);
    auto info = zarn::Game::readWorldRecord(record);
    if (!info)
        return 0;
    const std::vector<uint8_t> written = zarn::Game::worldRecord(*info);
    auto again = zarn::Game::readWorldRecord(written);
    FUZZ_CHECK(again != nullptr);
    FUZZ_CHECK(again->name == info->name && again->seed == info->seed && again->extra == info->extra);
    return 0;
}
