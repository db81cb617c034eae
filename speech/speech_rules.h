#pragma once
#include <cstdint>
#include <string_view>

// Rules the speech engine's binding and its single names share: the
// completeness adjective of gear and the owner of a region's special place.
namespace zarn::speech_rules {

// The completeness adjective key of gear of rarity 0 … 4 by the last decimal
// digit of its modifier.
std::u16string_view completenessAdjective(int32_t rarity, uint32_t modifier);

// The seed and race of the generated owner's name of a region's special
// place: the world's own rule, which depends on the region alone, so a name
// can be made without a world at hand.
int32_t placeOwnerSeed(int32_t rx, int32_t ry);
int32_t placeOwnerRace(int32_t rx, int32_t ry, int32_t place);

} // namespace zarn::speech_rules
