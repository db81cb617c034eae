/*
 * Decodes UTF-8 one sequence at a time, checking each before it is written as one or two UTF-16
 * units.
 */
#include "platform/text/utf16.h"

#include <cstdint>

namespace platform::text {

std::u16string utf16FromUtf8(std::string_view text)
{
    std::u16string out;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = uint8_t(text[i]);
        // A length of 0 marks a byte that cannot lead, such as a stray continuation byte.
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        uint32_t point = length == 1 ? lead : lead & (0x7Fu >> length);
        bool valid = true;
        for (size_t k = 1; k < length; ++k) {
            const auto next = uint8_t(text[i + k]);
            valid = valid && (next >> 6) == 2;
            point = (point << 6) | (next & 0x3Fu);
        }
        // Indexed by length, this refuses overlong forms: C0 80 decodes to 0, below the 0x80 that
        // two bytes need.
        const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!valid || point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            out += u'\uFFFD';
            // Only the lead is skipped, so the bytes after it are tried as leads themselves.
            ++i;
            continue;
        }
        if (point >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            point -= 0x10000;
            out += char16_t(0xD800 + (point >> 10));
            out += char16_t(0xDC00 + (point & 0x3FF));
        } else {
            out += char16_t(point);
        }
        i += length;
    }
    return out;
}

} // namespace platform::text
