#pragma once
#include <cstdint>
#include <string>

// Made-up personal names. Nothing is stored: the same seed and race give the
// same name on every machine, so a name can be made again wherever it is shown.
namespace zarn {

// Two syllables from the syllable table of the race's people; races without
// a table of their own (−1, any negative kind, pets, monsters) share the
// default table.
std::u16string generateCreatureName(uint32_t seed, int32_t race);

// Three syllables: the name of a realm's historical person.
std::string syllableName(uint32_t realmSeed);

} // namespace zarn
