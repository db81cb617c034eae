#include "fuzz/seeds/seed_registry.h"

#include <string>

namespace {

// A box of the given size, then the units little-endian.
std::vector<uint8_t> chatInput(uint8_t halfWidth, uint8_t halfHeight, const std::u16string& units)
{
    std::vector<uint8_t> out{halfWidth, halfHeight};
    for (char16_t unit : units) {
        out.push_back(uint8_t(unit & 0xFF));
        out.push_back(uint8_t(unit >> 8));
    }
    return out;
}

} // namespace

// Messages with line breaks and long words, sent through the marker unit,
// and editing: Shift+Home, a typed unit, Shift+Left, Backspace, Home,
// Shift+End, Delete and Right.
FUZZ_SEEDS(chat_lines)
{
    return {
        chatInput(200, 125, u"Ann: hello there\n\xFEFFNot enough money.\r\n\xFEFF"),
        chatInput(40, 100, u"Incomprehensibilities abound in a narrow box\xFEFF"),
        chatInput(200, 9, u"typed words\xFFA4x\xFFA5\xFF08\xFF24\xFFA3\xFF2E\xFF27"),
    };
}
