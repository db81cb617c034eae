#pragma once
#include <cstdint>

// What generation needs to know about a lore realm, derived from its seed
// alone. The speech subsystem's realm attributes will stand here: until they
// do, these four are the whole of it, computed by the same rules so that
// worlds generated now and later agree.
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

} // namespace zarn
