#pragma once
#include <cstdint>
#include <string>

namespace zarn {

class Speech;

// The seed of a land's proper name: the position hash of its coordinates,
// wrapping in 32 bits.
uint32_t landNameSeed(int32_t x, int32_t y);
// The land's title: the dictionary's text of its biome tagged "named", with
// the land's proper name for its variable; the name alone without a
// dictionary.
std::u16string landTitle(const Speech* speech, int32_t biome, int32_t x, int32_t y);

} // namespace zarn
