/*
 * Turns numeric ids into dictionary keys for Speech. Creature kinds, skills, specialisations,
 * factions, ruler titles and item types are found in maps, while biomes, place kinds, materials
 * and shrines are scanned for in constant tables. An unknown id yields an empty string, except for
 * materials, which fall back to a generic key.
 */
#include "speech/name_key_tables.h"
#include "speech/speech.h"

namespace zarn {
namespace {

template <class Map, class Key>
std::u16string lookUp(const Map& map, const Key& key)
{
    auto found = map.find(key);
    return found == map.end() ? std::u16string() : found->second;
}

// Walks the table from the front, so the first entry wins if an id occurs twice.
std::u16string lookUpFixed(std::span<const name_keys::IdKey> entries, int32_t id,
                           std::u16string_view missing = {})
{
    for (const auto& e : entries)
        if (e.id == id)
            return std::u16string(e.key);
    return std::u16string(missing);
}

} // namespace

std::u16string Speech::creatureKindName(int32_t kind) const { return lookUp(creatureKindKeys, kind); }

std::u16string Speech::skillName(int32_t skill) const { return lookUp(skillKeys, skill); }

std::u16string Speech::specializationName(int32_t classId, int32_t specialization) const
{
    // Both ids form the key, so a specialisation is found only together with its class.
    return lookUp(specializationKeys, std::pair{classId, specialization});
}

std::u16string Speech::factionKey(int32_t faction) const { return lookUp(factionKeys, faction); }

std::u16string Speech::rulerKey(int32_t title) const { return lookUp(rulerKeys, title); }

std::u16string Speech::itemTypeName(int32_t type, int32_t subtype) const
{
    return lookUp(itemTypeKeys, std::pair{type, subtype});
}

std::u16string Speech::biomeName(int32_t biome) const { return lookUpFixed(name_keys::biomes(), biome); }

std::u16string Speech::placeKindName(int32_t place) const
{
    return lookUpFixed(name_keys::placeKinds(), place);
}

std::u16string Speech::materialName(int32_t material) const
{
    return lookUpFixed(name_keys::materials(), material, name_keys::genericMaterialKey);
}

std::u16string Speech::shrineName(int32_t objectType) const
{
    return lookUpFixed(name_keys::shrines(), objectType);
}

} // namespace zarn
