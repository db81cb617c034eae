/*
 * Reads the input as a script and checks that an error comes with no steps, and that the steps are
 * in line order with bounded waits.
 */
#include "fuzz/fuzz_check.h"
#include "game/script/script_reader.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const zarn::ReadScript read = zarn::readScript(text);
    FUZZ_CHECK(!read.error || read.steps.empty());
    if (read.error)
        FUZZ_CHECK(read.error->line >= 1);
    // Starting from 0 requires the first step's line to be at least 1.
    int32_t previous = 0;
    for (const zarn::ScriptStep& step : read.steps) {
        FUZZ_CHECK(step.line > previous);
        previous = step.line;
        FUZZ_CHECK(step.frames >= 0 && step.frames <= 10'000'000);
        FUZZ_CHECK(step.text.find('\0') == std::string::npos);
    }
    return 0;
}
