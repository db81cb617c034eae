#pragma once
#include <cstdint>
#include <span>
#include <string_view>

// The fixed tables behind the name keys: which dictionary id names a
// creature kind, skill, specialisation, faction, ruler title, item type,
// biome, place kind, material or shrine. Data only; the lookups are members
// of Speech.
namespace zarn::name_keys {

struct IdKey {
    int32_t id;
    std::u16string_view key;
};

struct PairKey {
    int32_t first;
    int32_t second;
    std::u16string_view key;
};

// Every subtype of pet food (type 21) that has no name of its own is bait.
constexpr int32_t petFoodType = 21;
constexpr int32_t lastPetFoodSubtype = 305;
constexpr std::u16string_view petFoodKey = u"Bait";
constexpr std::u16string_view genericMaterialKey = u"Material";

std::span<const IdKey> creatureKinds();
std::span<const IdKey> skills();
std::span<const PairKey> specializations();
std::span<const IdKey> factions();
std::span<const IdKey> rulers();
// Replaces the bait entries where they overlap.
std::span<const PairKey> itemTypes();
std::span<const IdKey> biomes();
std::span<const IdKey> placeKinds();
std::span<const IdKey> materials();
std::span<const IdKey> shrines();

} // namespace zarn::name_keys
