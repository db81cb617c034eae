#pragma once
#include "core/records/item.h"
#include "speech/speech_script.h"

#include <cstdint>
#include <string>

// Legends, inscriptions, gravestones and histories are never stored: each is
// written again as a script from a realm seed and a seed number whenever it
// is read, so every player sees the same words at the same place. Pure
// functions over constant lists.
namespace zarn {

// The random choices of one lore text: a counter set to the text's seed. A
// draw steps the counter; a peek looks at the next draw without taking it.
struct LoreDraws {
    explicit LoreDraws(uint32_t seed) : counter(seed) {}
    uint32_t draw();
    uint32_t peek() const;
    uint32_t counter;
};

// Tag tokens ("#kindness") that colour the sentences that follow them.
std::string randomBadTraitTag(uint32_t value);
std::string randomGoodTraitTag(uint32_t value);
std::string randomHomeTag(uint32_t value);
std::string randomMagicTag(uint32_t realmSeed);
std::string randomTerrainTag(uint32_t realmSeed);
std::string randomBuildingTag(uint32_t realmSeed);
std::string randomLoreSourceTag(uint32_t value);

// Creature kinds (negative: groups) that killed or poisoned someone.
int32_t randomKillerKind(uint32_t value);
int32_t randomPoisonerKind(uint32_t value);

// What a character who seeks the realm's artifact says.
SpeechScript artifactSeekerTalk(uint32_t realmSeed, const Item& artifact, uint32_t seed, bool playerHoldsIt);
// What a character who knows the artifact's legend says.
SpeechScript artifactLegendTalk(uint32_t realmSeed, const Item& artifact, uint32_t seed, bool playerHoldsIt);
// An inscription about the artifact and the place where it lies.
SpeechScript artifactLegendText(uint32_t realmSeed, const Item& artifact, int32_t regionX, int32_t regionY,
                                int32_t place, uint32_t seed);
SpeechScript gravestoneText(uint32_t realmSeed, uint32_t seed);

// What a character says of the realm of its land.
SpeechScript realmHistoryTalk(uint32_t realmSeed, uint32_t seed, int32_t landKind, uint32_t landSeed);
// A history book or inscription of the realm.
SpeechScript realmHistoryText(uint32_t realmSeed, uint32_t seed, int32_t landKind, uint32_t landSeed);

} // namespace zarn
