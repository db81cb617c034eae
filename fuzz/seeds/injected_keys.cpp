/*
 * Seeds key texts of a number, a plus or minus and a key name: well-formed, broken and with a
 * nine-digit number.
 */
#include "fuzz/seeds/seed_registry.h"

#include <string>

namespace {

std::vector<uint8_t> keyText(const std::string& text) { return {text.begin(), text.end()}; }

} // namespace

FUZZ_SEEDS(injected_keys)
{
    return {keyText("5+W,15+Space,20-W,25-Space"), keyText("1+Keypad Enter,2-Left Shift"), keyText("x+W,,+,9-"),
            keyText("999999999+Escape")};
}
