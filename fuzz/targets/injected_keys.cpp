/*
 * Parses arbitrary text as scripted key events, where each one returned must name a known scancode
 * and a frame below 1000000000.
 */
#include "fuzz/fuzz_check.h"
#include "game/input/input_driver.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const zarn::InputDriver::KeyEvent& event : zarn::InputDriver::parseKeyEvents(text)) {
        FUZZ_CHECK(event.key != SDL_SCANCODE_UNKNOWN);
        FUZZ_CHECK(event.frame < 1000000000u);
    }
    return 0;
}
