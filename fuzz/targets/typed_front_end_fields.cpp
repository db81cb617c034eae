#include "fuzz/fuzz_check.h"
#include "interface/selection/selection_rules.h"

#include <cstdint>
#include <string>

// Text the player types into the new-world and new-character fields: what
// the create buttons accept is a seed an int32 holds and a world name that
// stays one file name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text.push_back(char16_t(data[i] | (data[i + 1] << 8)));
    if (zarn::isValidWorldSeed(text)) {
        int64_t value = 0;
        for (char16_t c : text) {
            FUZZ_CHECK(c >= u'0' && c <= u'9');
            value = value * 10 + (c - u'0');
            FUZZ_CHECK(value <= INT32_MAX);
        }
    }
    if (zarn::isValidWorldName(text)) {
        FUZZ_CHECK(text.size() >= 2 && text.size() <= zarn::maxWorldNameLength);
        FUZZ_CHECK(text.find(u'/') == std::u16string::npos && text.find(u'\\') == std::u16string::npos);
        FUZZ_CHECK(text != u".." && text.front() != u'.');
        for (char16_t c : text)
            FUZZ_CHECK(c >= 0x20);
    }
    if (zarn::isValidCharacterName(text))
        FUZZ_CHECK(text.size() >= 2 && text.size() <= 15);
    return 0;
}
