#pragma once
#include <cstddef>

// What one creature may carry of status effects. Effects of a type that
// stacks pile up one entry each; Creature::addStatusEffect holds a pile of
// one type from one source, and the whole list, to these figures.
namespace zarn::status_effect_bounds {

// The pile the rules make fastest: an ambush's wounds, 3,000 ms each, one a
// blow that takes 1,000 ms at haste 1 (three at once). Sixteen hold every
// wound up to a haste of 5.3, Swiftness's double with much fast gear; past
// it a new wound renews the oldest.
inline constexpr size_t mostOfOneKind = 16;
// Ten players' piles of wounds on one foe (160), with everything else the
// game gives a creature at once, stay below it.
inline constexpr size_t mostInAll = 256;

} // namespace zarn::status_effect_bounds
