#pragma once
#include <cstdint>
#include <vector>

// The random creature kinds every populating routine asks for, and the
// variant groups that turn a base kind into one of its look-alikes. Every
// draw comes from the calling thread's C library generator, seeded by the
// caller; the number and order of draws here are part of what makes a
// populated zone reproducible, so each function states them.
namespace zarn {

// The group kind of the goods containers (crate, vase, treasure, barrel, sack).
constexpr int32_t goodsGroupKind = -99991;

// Appends the kind's variant group in its fixed order, or the kind alone.
// Draws nothing.
void creatureKindVariants(int32_t kind, std::vector<int32_t>& list);

// One member of the kind's variant group. Always exactly one draw, also for
// a kind that stands alone.
int32_t pickCreatureVariant(int32_t kind);

// Each pool: one index draw, then one draw inside pickCreatureVariant.
int32_t randomSpellcasterKind();
int32_t randomKind260Variant(); // 260 or 261
int32_t randomDarkCultistKind(); // 227 or 228
int32_t randomDemonKind();
int32_t randomPeopleKind();
int32_t randomBeetleKind();
int32_t randomCampDwellerKind();
int32_t randomPlantCreatureKind();
int32_t randomUndeadKind();
int32_t randomEliteUndeadKind();
// Three draws: whether dwarves are in the list (one in four), the index,
// the variant.
int32_t randomHumanOrDwarfKind();
// A creature met in the wild of a biome (a BiomeKind value, or −1 for none).
int32_t randomEncounterKind(int32_t biome);

} // namespace zarn
