#pragma once
#include <cstdint>

// Everything about a lore realm follows from its seed alone, each attribute
// by its own seed offset: generation, the lands, the map and the lore texts
// all call these, and must all see the same realm. Pure functions.
namespace zarn {

// Faction id of the realm's camps, 1 … 8.
int32_t realmCampFaction(int32_t realmSeed);

// Faction kind of the realm's people, 12 … 22.
int32_t realmFactionKind(int32_t realmSeed);

// Whether the realm's people are hostile.
bool realmIsHostile(int32_t realmSeed);

// 1 while the realm still exists, 0 once it has perished.
int32_t realmFlagBit(int32_t realmSeed);

// Race of one of the realm's people; `randomValue` (one fresh draw of the
// caller) decides only the person's sex.
int32_t realmPeopleKind(int32_t realmSeed, int32_t randomValue);

// Creature kind of a resident met in the realm's lands; `randomValue`
// decides the sex where the kind has one.
int32_t realmResidentKind(int32_t realmSeed, int32_t randomValue);

// The year the realm was founded, 100 … 9099.
int32_t realmFoundingYear(int32_t realmSeed);

// Creature kind of the realm's ruler: always one of the sixteen people kinds.
int32_t realmRulerKind(int32_t realmSeed);

// Ruler title id 0 … 25: even for a male ruler, odd for a female one.
int32_t realmRulerTitle(int32_t realmSeed);

} // namespace zarn
