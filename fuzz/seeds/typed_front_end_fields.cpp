/*
 * Supplies typed text as bytes: numbers, names, a relative path and accented letters.
 */
#include "fuzz/seeds/seed_registry.h"

#include <string>

namespace {

// Little-endian UTF-16, as the target reads it.
std::vector<uint8_t> typed(const std::u16string& text)
{
    std::vector<uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(uint8_t(c & 0xff));
        bytes.push_back(uint8_t(c >> 8));
    }
    return bytes;
}

} // namespace

FUZZ_SEEDS(typed_front_end_fields)
{
    // 2147483648 is one more than the largest int32_t.
    return {typed(u"123"), typed(u"2147483648"), typed(u"My World"), typed(u"../../Save"),
            typed(u"online_friend"), typed(u"\u00c9l\u00e9a")};
}
