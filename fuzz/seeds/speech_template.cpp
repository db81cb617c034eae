/*
 * Supplies speech templates as UTF-16 bytes, some with balanced choices and options and some with
 * brackets left open or crossed.
 */
#include "fuzz/seeds/seed_registry.h"

#include <string_view>

namespace {

std::vector<uint8_t> templateBytes(std::u16string_view source)
{
    std::vector<uint8_t> bytes;
    for (char16_t c : source) {
        // Low byte first: 'H', 0x0048, becomes 48 00.
        bytes.push_back(uint8_t(c & 0xFF));
        bytes.push_back(uint8_t(c >> 8));
    }
    return bytes;
}

} // namespace

FUZZ_SEEDS(speech_template)
{
    return {
        templateBytes(u"Hello, world!"),
        templateBytes(u"{#a yes|#b no|maybe} [$green look] then."),
        templateBytes(u"@mob(female, *, p=q) %% 50% *macro"),
        templateBytes(u"a|b [c}d] {e"),
        templateBytes(u"@who(x\ny"),
    };
}
