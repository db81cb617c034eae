/*
 * Turns a random draw into a creature kind in two stages: a pool gives a base kind by index, then
 * the base kind is widened to its variant group and one member is drawn from that. Fixed pools go
 * straight to pickFromPool, while the human-or-dwarf and encounter pools are first built as lists.
 * Since an index selects a position, reordering or resizing a pool or group changes what a given
 * seed produces, just as an added draw would.
 */
#include "lands/creature_kind_pools.h"

#include <array>
#include <span>

#include "core/random/crt_random.h"

namespace zarn {

namespace {

// Variant groups: every member of a group yields the whole group, in this
// order. The slimes are listed blue first on purpose.
constexpr std::array<int32_t, 2> elves{0, 1};
constexpr std::array<int32_t, 2> humans{2, 3};
constexpr std::array<int32_t, 2> goblins{4, 5};
constexpr std::array<int32_t, 2> lizardmen{7, 8};
constexpr std::array<int32_t, 2> dwarves{9, 10};
constexpr std::array<int32_t, 2> orcs{11, 12};
constexpr std::array<int32_t, 2> frogmen{13, 14};
constexpr std::array<int32_t, 2> undead{15, 16};
constexpr std::array<int32_t, 2> alpacas{22, 23};
constexpr std::array<int32_t, 4> slimes{40, 38, 39, 37};
constexpr std::array<int32_t, 2> desertGods{77, 78};
constexpr std::array<int32_t, 2> nomads{83, 84};
constexpr std::array<int32_t, 2> lions{163, 164};
constexpr std::array<int32_t, 3> pirates{202, 203, 208};
constexpr std::array<int32_t, 2> darkCultists{227, 228};
constexpr std::array<int32_t, 2> empireSoldiers{236, 237};
constexpr std::array<int32_t, 2> secondOrcs{260, 261};
constexpr std::array<int32_t, 5> goods{243, 143, 204, 280, 242};

// The returned span views arrays that live as long as the program, so it may be kept. An empty
// span means the kind has no group.
std::span<const int32_t> variantGroup(int32_t kind)
{
    switch (kind) {
    case 0: case 1: return elves;
    case 2: case 3: return humans;
    case 4: case 5: return goblins;
    case 7: case 8: return lizardmen;
    case 9: case 10: return dwarves;
    case 11: case 12: return orcs;
    case 13: case 14: return frogmen;
    case 15: case 16: return undead;
    case 22: case 23: return alpacas;
    case 37: case 38: case 39: case 40: return slimes;
    case 77: case 78: return desertGods;
    case 83: case 84: return nomads;
    case 163: case 164: return lions;
    case 202: case 203: case 208: return pirates;
    case 227: case 228: return darkCultists;
    case 236: case 237: return empireSoldiers;
    case 260: case 261: return secondOrcs;
    // The goods are reached through the group kind alone: 243 passed by itself falls to the
    // default and stays 243.
    case goodsGroupKind: return goods;
    default: return {};
    }
}

// rand() is never negative, so the remainder is an index.
int32_t drawIndex(size_t length)
{
    // The length must not be 0, as the remainder would be undefined. A length of 1 always gives 0
    // but still uses up a draw.
    return static_cast<int32_t>(static_cast<size_t>(zarn::rand()) % length);
}

int32_t pickFromPool(std::span<const int32_t> pool)
{
    return pickCreatureVariant(pool[static_cast<size_t>(drawIndex(pool.size()))]);
}

constexpr std::array<int32_t, 3> spellcasters{43, 167, 45};
// 227 brings its group along, so 228 can come out too, although it is not listed here.
constexpr std::array<int32_t, 6> demons{226, 85, 73, 229, 225, 227};
constexpr std::array<int32_t, 5> people{2, 9, 0, 13, 7};
constexpr std::array<int32_t, 3> beetles{102, 104, 105};
// The insectoid stands twice.
constexpr std::array<int32_t, 16> campDwellers{0, 2, 4, 7, 9, 11, 13, 15,
                                               48, 45, 51, 52, 76, 191, 52, 80};
constexpr std::array<int32_t, 8> undeadPool{96, 17, 165, 41, 269, 97, 230, 173};
constexpr std::array<int32_t, 6> eliteUndead{97, 230, 15, 165, 17, 269};

constexpr int32_t biomeDarkWoods = 5;
constexpr int32_t biomeSnowForest = 6;
constexpr int32_t biomeDesert = 9;
constexpr int32_t biomeSavannah = 10;
constexpr int32_t biomeSnowlands = 11;
constexpr int32_t biomeDeadlands = 12;

} // namespace

void creatureKindVariants(int32_t kind, std::vector<int32_t>& list)
{
    std::span<const int32_t> group = variantGroup(kind);
    // Either branch appends at least one kind, which is what lets pickCreatureVariant index its
    // list without a check.
    if (group.empty())
        list.push_back(kind);
    else
        list.insert(list.end(), group.begin(), group.end());
}

int32_t pickCreatureVariant(int32_t kind)
{
    std::vector<int32_t> list;
    creatureKindVariants(kind, list);
    return list[static_cast<size_t>(drawIndex(list.size()))];
}

int32_t randomSpellcasterKind() { return pickFromPool(spellcasters); }

int32_t randomKind260Variant()
{
    // A pool of one still costs its index draw, so this takes two draws like the other fixed
    // pools; the second chooses between 260 and 261.
    constexpr std::array<int32_t, 1> only{260};
    return pickFromPool(only);
}

int32_t randomDarkCultistKind()
{
    constexpr std::array<int32_t, 1> only{227};
    return pickFromPool(only);
}

int32_t randomDemonKind() { return pickFromPool(demons); }

int32_t randomPeopleKind() { return pickFromPool(people); }

int32_t randomBeetleKind() { return pickFromPool(beetles); }

int32_t randomCampDwellerKind() { return pickFromPool(campDwellers); }

int32_t randomPlantCreatureKind()
{
    // Built once, by the first caller on any thread.
    static const std::vector<int32_t> plants{70, 69, 287, 71, 291, 290};
    return pickFromPool(plants);
}

int32_t randomUndeadKind() { return pickFromPool(undeadPool); }

int32_t randomEliteUndeadKind() { return pickFromPool(eliteUndead); }

int32_t randomHumanOrDwarfKind()
{
    std::vector<int32_t> list{2};
    // The 9 is in the list one time in four and is then picked half the time, so about one result
    // in eight is from the 9 and 10 group.
    if (zarn::rand() % 4 == 0)
        list.push_back(9);
    return pickFromPool(list);
}

// Repeated entries act as weights. The list ends with 27 entries in the snow biomes, 22 in the
// dark woods and deadlands, 26 in the desert and savannah, and 20 anywhere else, including for −1.
int32_t randomEncounterKind(int32_t biome)
{
    std::vector<int32_t> list{0, 2, 4, 7, 9, 11, 13, 15};
    if (biome == biomeSnowlands || biome == biomeSnowForest) {
        // Three rounds of three kinds make 9 of the 27 entries, a third of the snow encounters.
        for (int i = 0; i < 3; ++i)
            list.insert(list.end(), {49, 216, 160});
    } else {
        list.insert(list.end(), {48, 51});
    }
    if (biome == biomeDarkWoods || biome == biomeDeadlands)
        list.insert(list.end(), {296, 165, 97});
    else
        list.push_back(79);
    // The arguments are count, then value: six copies of 83, or 6 of 26 entries, each of which may
    // still become 84.
    if (biome == biomeDesert || biome == biomeSavannah)
        list.insert(list.end(), 6, 83);
    list.insert(list.end(), {45, 43, 230, 52, 76, 191, 52, 80, 202});
    return pickFromPool(list);
}

} // namespace zarn
