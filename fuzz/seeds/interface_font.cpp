#include "fuzz/seeds/seed_registry.h"

#include <fstream>
#include <iterator>

// The interface font as the build installs it (Debian's Lato Bold), and a
// file that only begins like a TrueType one.

FUZZ_SEEDS(interface_font)
{
    fuzz::Seeds seeds{{0x00, 0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x80, 0x00, 0x03, 0x00, 0x00}};
    std::ifstream in("/usr/share/fonts/truetype/lato/Lato-Bold.ttf", std::ios::binary);
    if (in)
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return seeds;
}
