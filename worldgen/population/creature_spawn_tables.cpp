/*
 * Describes a 16-block cell by two bit words, climate and terrain, and finds the spawn lists whose
 * masks fit them. habitatOf reads the landscape at the cell's centre and derives both words from
 * that one reading; matchingLists filters the lists that the constructor copied from the static
 * rows, and pickSpawnList joins the two and draws one match. levelOf is independent of this path
 * and answers from an array indexed by race.
 */
#include "worldgen/population/creature_spawn_tables.h"

#include <iterator>

#include "core/random/crt_random.h"
#include "world/world.h"
#include "worldgen/landscape/landscape_weights.h"

namespace zarn {

namespace {

// What the two words are made of, read at the cell's centre block.
struct CentreValues {
    LandscapeWeights w;
    BiomeKind biome;
    CellKind cellKind;
};

CentreValues readCentre(const World& world, int32_t cx, int32_t cy)
{
    const int32_t x = 16 * cx + 8, y = 16 * cy + 8;
    // The biome is looked up by the biome cell round the centre block, while the cell kind goes by
    // the 16-block cell itself.
    GridPoint cell = world.biomeCellAt(x, y);
    return {landscapeWeightsAt(world, x, y), world.biomeKind(cell.x, cell.y), world.cellKind(cx, cy)};
}

// Bit 0x40 has no rule and is never set.
int32_t climateWord(const CentreValues& v)
{
    int32_t word = 0;
    bool marked = false; // a rule other than the second hot-and-dry one fired
    if (v.w.darkLands > 0.5f) {
        word |= 0x4;
        marked = true;
    }
    if (v.w.temperature < 0.2f) {
        word |= 0x2;
        marked = true;
    }
    if (v.w.humidity < 0.1f && v.w.temperature > 0.9f) {
        word |= 0x10;
        marked = true;
    }
    if (v.w.humidity > 0.8f && v.w.temperature > 0.9f) {
        word |= 0x20;
        marked = true;
    }
    // The looser hot-and-dry rule sets its bit without marking, so the fallback bit joins it:
    // humidity 0.3 at temperature 0.85 gives 0x11 if no other rule fires, while 0.05 at 0.95 gives
    // plain 0x10.
    if (v.w.humidity < 0.4f && v.w.temperature > 0.8f)
        word |= 0x10;
    if (v.w.mountains > 0.5f) {
        word |= 0x8;
        marked = true;
    }
    if (v.w.firelands > 0.5f) {
        // Assigned, not or-ed: the bits gathered above are dropped. Only the two rules below can
        // still add theirs, so this step must stay between them.
        word = 0x100;
        marked = true;
    }
    if (v.biome == BiomeKind::Woodlands) {
        word |= 0x80;
        marked = true;
    }
    if (v.w.enchanted > 0.5f) {
        word |= 0x200;
        marked = true;
    }
    if (!marked)
        word |= 0x1;
    return word;
}

// Both ends are open, so a weight of exactly 0.5 sets neither the edge bit nor the bit for values
// above 0.5.
bool between(float v, float low, float high) { return v > low && v < high; }

int32_t terrainWord(const CentreValues& v, bool flag)
{
    int32_t word = 0;
    if (between(v.w.river, 0.25f, 0.5f))
        word |= 0x1;
    if (v.w.river > 0.5f)
        word |= 0x2;
    if (v.w.height > 0.0f && v.w.height < 10.0f)
        word |= 0x4;
    if (v.cellKind >= 1 && v.cellKind <= 4)
        word |= 0x8;
    if (v.w.ridge > 0.75f)
        word |= 0x10;
    if (v.w.height <= 0.0f)
        word |= 0x40;
    if (between(v.w.lava, 0.25f, 0.5f))
        word |= 0x80;
    if (v.w.lava > 0.5f)
        word |= 0x100;
    if (v.w.darkRiver > 0.5f)
        word |= 0x200;
    if (between(v.w.darkRiver, 0.25f, 0.5f))
        word |= 0x400;
    // Returns before the fallback, so 0x800 stands only for a cell where no terrain rule fired and
    // the flag is off.
    if (flag)
        return word | 0x20;
    return word != 0 ? word : 0x800;
}

} // namespace

CreatureSpawnTables::CreatureSpawnTables(const World* owner) : world(owner), levelByRace(raceCount, 0)
{
    // Race ranges include both ends, and a later row overwrites an earlier one. Races without a
    // row keep level 0. The index is not checked, so rows must stay within 0 to raceCount - 1.
    for (int i = 0; i < raceLevelRowCount; ++i)
        for (int32_t race = raceLevelRows[i].firstRace; race <= raceLevelRows[i].lastRace; ++race)
            levelByRace[static_cast<size_t>(race)] = raceLevelRows[i].level;
    spawnLists.reserve(std::size(spawnListRows));
    for (const SpawnListRow& row : spawnListRows) {
        SpawnList list;
        list.races.assign(row.races, row.races + row.raceCount);
        list.groupSizes = row.groupSizes;
        list.climateMask = row.climateMask;
        list.terrainMask = row.terrainMask;
        spawnLists.push_back(std::move(list));
    }
}

CellHabitat CreatureSpawnTables::habitatOf(int32_t cx, int32_t cy, bool flag) const
{
    CentreValues v = readCentre(*world, cx, cy);
    return CellHabitat{climateWord(v), terrainWord(v, flag)};
}

std::vector<const SpawnList*> CreatureSpawnTables::matchingLists(const CellHabitat& habitat,
                                                                 bool flag) const
{
    std::vector<const SpawnList*> matches;
    // The result points into spawnLists, so it is valid only while that vector is left unchanged.
    for (const SpawnList& list : spawnLists) {
        if (list.climateMask != 0 && (list.climateMask & habitat.climate) == 0)
            continue;
        // With the flag on, a zero terrain mask stops meaning any terrain: 0 shares no bit with
        // the word, so the list is skipped.
        if ((flag || list.terrainMask != 0) && (list.terrainMask & habitat.terrain) == 0)
            continue;
        if (list.races.empty())
            continue;
        matches.push_back(&list);
    }
    return matches;
}

bool CreatureSpawnTables::pickSpawnList(int32_t cx, int32_t cy, bool flag, SpawnList& out) const
{
    std::vector<const SpawnList*> matches = matchingLists(habitatOf(cx, cy, flag), flag);
    if (matches.empty())
        return false;
    out = *matches[static_cast<size_t>(zarn::rand()) % matches.size()];
    return true;
}

int32_t CreatureSpawnTables::levelOf(int32_t race) const
{
    if (race < 0 || race >= raceCount)
        return 0;
    return levelByRace[static_cast<size_t>(race)];
}

} // namespace zarn
