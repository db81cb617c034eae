/*
 * Parses arbitrary text as scripted clicks and checks that each one returned has a frame below
 * 1000000000 and no negative coordinate.
 */
#include "fuzz/fuzz_check.h"
#include "game/input/input_driver.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const zarn::InputDriver::Click& click : zarn::InputDriver::parseClicks(text)) {
        FUZZ_CHECK(click.frame < 1000000000u);
        FUZZ_CHECK(click.x >= 0 && click.y >= 0);
    }
    return 0;
}
