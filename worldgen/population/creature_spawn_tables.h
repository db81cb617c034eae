#pragma once
#include <cstdint>
#include <vector>

// Which wild animals and monsters live in a 16-block cell, from the cell's
// climate and terrain. One set of tables per world, built with it and never
// changed; asking it is a pure function of the landscape plus one draw.
namespace zarn {

class World;

struct SpawnList {
    std::vector<int32_t> races; // one is drawn per creature
    int32_t groupSizes = 0;     // bits of the sizes 1, 2, 4, 8, 16
    int32_t climateMask = 0;    // 0: any climate
    int32_t terrainMask = 0;
};

// The two words a cell is matched by.
struct CellHabitat {
    int32_t climate = 0;
    int32_t terrain = 0;
};

class CreatureSpawnTables {
public:
    static constexpr int raceCount = 306;

    explicit CreatureSpawnTables(const World* world);

    // The climate and terrain words of the cell; flag is set when the
    // creatures go to the cell's slime-ground spots.
    CellHabitat habitatOf(int32_t cx, int32_t cy, bool flag) const;
    // One of the lists that match the cell (one draw among the matches); out
    // is left alone and nothing is drawn when none matches.
    bool pickSpawnList(int32_t cx, int32_t cy, bool flag, SpawnList& out) const;
    // The lists that match the words, in table order.
    std::vector<const SpawnList*> matchingLists(const CellHabitat& habitat, bool flag) const;

    // Level of a wild creature of the race in a group of 1, 2 or 16; 0 for
    // a race out of range.
    int32_t levelOf(int32_t race) const;

    const World* world;
    std::vector<int32_t> levelByRace;
    std::vector<SpawnList> spawnLists;
};

// The table rows, in table order (creature_spawn_lists.cpp).
struct SpawnListRow {
    int32_t races[3];
    int32_t raceCount;
    int32_t groupSizes;
    int32_t climateMask;
    int32_t terrainMask;
};
extern const SpawnListRow spawnListRows[120];

struct RaceLevelRow {
    int32_t firstRace;
    int32_t lastRace;
    int32_t level;
};
extern const RaceLevelRow raceLevelRows[];
extern const int raceLevelRowCount;

} // namespace zarn
