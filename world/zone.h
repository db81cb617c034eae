#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "core/records/block.h"
#include "core/records/field.h"
#include "core/records/item.h"
#include "core/math/vector.h"
#include "core/math/world_position.h"
#include "core/records/zone_records.h"
#include "lands/zone_creature.h"
#include "core/records/render_attachments.h"
#include "worldgen/landscape/grid_point.h"

// One 64 × 64-block area of the world: the unit that is generated, stored,
// meshed, streamed and unloaded, with everything that stands or lives in it.
namespace zarn {

class Land;
class World;

// The heights a block can be stored at. Generation stays well inside them
// (the ground lies between about −400 and +700, structures and dungeons a
// few dozen blocks beyond); an edit outside, from a save or a peer, is
// refused, so a column can neither grow without bound nor overflow the
// distance to its base.
inline constexpr int32_t lowestBlockHeight = -1024;
inline constexpr int32_t highestBlockHeight = 1023;

// A small drawn thing of a zone without behaviour: plants, lanterns, signs,
// lights, particle sources.
struct ZoneDecoration {
    int32_t kind = 0; // names the model that draws it
    WorldPosition position;
    float size = 0.0f; // kind 89: its length in blocks
    float angle = 0.0f; // degrees; kind 89 hands it to its light shaft instead
    float light = 0.0f; // 0 … 255, written by the mesher
    quoral::Vector3f colour{1.0f, 1.0f, 1.0f};
    // Bit 0 gives light, 1 needs support, 2 sways, 3 in water, 4 and 5 swing.
    uint32_t flags = 2;
};

// Spawn positions are registered per 16-block cell and kind of place.
struct SpawnKey {
    int32_t x = 0;
    int32_t y = 0;
    int32_t kind = 0;
    friend auto operator<=>(const SpawnKey&, const SpawnKey&) = default;
};

using SpawnPositionMap = std::map<SpawnKey, std::vector<WorldPosition>>;
using CellPairMap = std::map<std::pair<int32_t, int32_t>, int32_t>;

class Zone {
public:
    static constexpr int32_t size = 64;
    static constexpr int32_t columnCount = size * size;

    Zone(World* world, int32_t zoneX, int32_t zoneY);
    virtual ~Zone();
    Zone(const Zone&) = delete;
    Zone& operator=(const Zone&) = delete;

    // Outside the zone or below a column's base: solidBlock. Above the stored
    // blocks: air above height 0, water at or below it; so is a stored empty
    // block at or below 0 unless it is dry.
    Block getBlock(int32_t x, int32_t y, int32_t z) const;
    // The same answer for height z of a column of some zone (null: outside
    // every zone), so a copy of a column reads as the zone would.
    // Inline: the mesher asks it for every cell it looks at.
    static Block columnBlock(const Field* column, int32_t z)
    {
        if (!column)
            return solidBlock;
        return storedColumnBlock(column->blocks.data(), column->baseHeight, column->blockCount(), z);
    }
    // Ignored outside the zone and outside the storable heights. Air below 0
    // becomes water unless dry; a column extended downward is filled between
    // with subsurface ground.
    void setBlock(int32_t x, int32_t y, int32_t z, Block block);
    // setBlock in the column at (x, y) that columnAt found: a wall painted
    // block by block looks its column up once.
    void setColumnBlock(Field& column, int32_t x, int32_t y, int32_t z, Block block);
    // setColumnBlock of blockAt(z) at every height from z0 up to z1
    // (exclusive), upward; every block given must be filled, water or dry
    // (as writeStoresAsGiven says), so none is skipped or turned to water
    // and the run is stored in one piece.
    // True when setColumnBlock stores the block as it is at any height.
    static bool writeStoresAsGiven(const Block& block)
    {
        return block.type != BlockType::empty || block.hasFlag(BlockFlag::dry);
    }
    template <class BlockAt>
    void setColumnRun(Field& column, int32_t x, int32_t y, int32_t z0, int32_t z1, BlockAt blockAt);
    Field* columnAt(int32_t x, int32_t y);
    const Field* columnAt(int32_t x, int32_t y) const;
    bool containsBlock(int32_t x, int32_t y) const;
    bool containsPosition(const WorldPosition& p) const;
    // fn(x, y) over the part of [x0, x1) × [y0, y1) inside the zone, x outer,
    // yielding the processor before each call.
    void forEachColumn(int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                       const std::function<void(int32_t, int32_t)>& fn) const;

    bool addObject(const ZoneObject& object);
    bool addDecorationIfInside(const ZoneDecoration& decoration);
    // Stores the record under its id, choosing the zone's next free id when
    // it is 0; a record already stored under that id is destroyed first.
    ZoneCreature& addCreature(std::unique_ptr<ZoneCreature> record);

    int spawnPositionCount(int32_t x, int32_t y, int32_t kind) const;
    // Draws without repetition from the remaining positions of the key (one
    // rand draw), refilling them once used up; the zone's centre on its
    // centre column when the key has none.
    WorldPosition takeSpawnPosition(int32_t x, int32_t y, int32_t kind);
    WorldPosition takeAnySpawnPosition(int32_t x, int32_t y);
    // The registered position of the key nearest the cell's centre
    // (horizontally, the first of equals), not removed; takeSpawnPosition
    // when the key has none.
    WorldPosition nearestSpawnPosition(int32_t cx, int32_t cy, int32_t kind);
    // getBlock of the block that holds the fixed-point position.
    Block getBlockAt(const WorldPosition& p) const;

    // Settles the object onto the ground below or above it; false when it
    // lies outside the zone, lacks support (when asked) or would stand in
    // water or on lava, slime or type-3 blocks.
    bool placeObjectOnGround(ZoneObject& object, bool requireSupport);
    void rebuildObjectIndex();
    void markObjectBlocks();
    // Strews grass, flowers, reeds, corals, lianas and lava glows over the
    // finished blocks, then rebuilds the light and particle lists
    // (worldgen/decoration/surface_decoration.cpp).
    void decorateSurface();
    // Free-standing furniture of one carved room (storey −1: the dungeon
    // room under the cell), after its cell builder
    // (worldgen/interiors/room_furnishing.cpp).
    void furnishBuilding(int32_t cellX, int32_t cellY, int32_t floorZ, int32_t cellKind,
                         int32_t storey, int32_t placeKind, int32_t plotKind);
    // What the room is used for, drawn where the plot leaves it open: 0
    // none, 1 counters, 2 a table with stools, 3 a bed.
    int32_t roomUse(int32_t cellX, int32_t cellY, int32_t cellKind, int32_t storey,
                    int32_t plotKind) const;
    // Nothing filled in the 5 × 5 columns round (x, y) from z up to seven
    // blocks, the outer rings starting higher by their distance / step.
    bool hasHeadroom(int32_t x, int32_t y, int32_t z, int32_t step) const;
    // Fills the freshly constructed zone (worldgen/zone_generation.cpp). The
    // calling thread's generator must have been seeded for this zone.
    void generate();

    // Once per world day: drops the records the previous day's call made,
    // closes the objects again as generated, and places fresh wild
    // creatures and, some days, a camp (world/zone_respawn.cpp). Reseeds
    // the calling thread's generator.
    void respawnCreatures();

    // Spawners of the population pass (worldgen/population/). The wild
    // creatures of a cell, at its slime-ground spots when asked, else at its
    // open-ground ones.
    void spawnWildCreatures(int32_t cx, int32_t cy, bool kind5Spots);
    void spawnDungeonCreatures(int32_t cx, int32_t cy);
    // The lord, soldiers and gate guards of a Castle place's cell; content
    // is the keep's code (2 … 4) and keep its cell.
    void spawnCellResidents(int32_t cx, int32_t cy, const Land& land, int32_t content,
                            GridPoint keep);

    World* world = nullptr;
    int32_t zoneX = 0;
    int32_t zoneY = 0;
    std::vector<ZoneDecoration> decorations;
    std::vector<GroundItem> groundItems;
    std::vector<GroundItem> generatedGroundItems;
    std::vector<ZoneObject> objects;
    std::vector<ZoneObject> generatedObjects;
    std::vector<ZoneDecoration> lightDecorations;
    std::vector<ZoneObject> lightObjects;
    std::vector<BlockEdit> blockEdits; // oldest first
    std::set<std::tuple<int32_t, int32_t, int32_t>> markedBlocks;
    uint8_t needsHostData = 1;
    uint8_t groundItemsChanged = 0;
    uint8_t objectsChanged = 0;
    // Registered by generation and not changed after its population pass.
    SpawnPositionMap spawnPositions;
    // What takeSpawnPosition has left to draw from, for the keys drawn from
    // since the last refill; any other key draws from a fresh copy of its
    // spawnPositions array, made when first drawn from. Refilling empties
    // this map: a zone holds thousands of spots and draws from a handful of
    // keys, so a whole copy would double what its spots take for nothing.
    SpawnPositionMap remainingSpawnPositions;
    // Every key as registered again.
    void refillSpawnPositions() { remainingSpawnPositions.clear(); }
    // Made by the view library's factory; null in headless programs.
    gfx::Chunk* chunk = nullptr;
    std::map<int32_t, Item> objectItems; // keyed by index into objects
    std::map<int64_t, std::unique_ptr<ZoneCreature>> creatures;
    // The zone's mission targets, recorded by the land's population.
    std::vector<int64_t> targetCreatureIds;
    int32_t defeatedTargets = 0;
    // Creatures whose deaths other records wait for (a boss group's
    // followers, a site's objects).
    std::vector<int64_t> attachedCreatureIds;
    // The zones that hold the objects of the zone's place.
    std::set<std::pair<int32_t, int32_t>> linkedZones;
    std::vector<WorldPosition> treasurePositions;
    // Indexes into `objects` of the objects that open and close a way
    // (isClosableObjectKind), which stored creatures may wait on; rebuilt
    // with the other object indexes.
    std::vector<int32_t> interactiveObjectIndex;
    CellPairMap requiredActivators;
    CellPairMap activatedActivators;
    // Records of `creatures` added by the daily respawn; not owned here.
    std::vector<ZoneCreature*> respawnedCreatures;
    int32_t lastRespawnDay = -1;
    // Where the daily respawn places its wild creatures: the village
    // plots that generation marked for them.
    std::vector<WorldPosition> residentPositions;
    // Block column (x, y) at (x − 64·zoneX)·64 + (y − 64·zoneY).
    // Once the zone is in its world's zone map, its columns, blocks,
    // objects, ground items and edits are guarded by the world's main lock:
    // writers hold it, and a reader on another thread finds the zone under
    // the zone lock, then reads under the main lock. While generated on a
    // worker, before it is published, the zone is that worker's alone.
    std::vector<Field> fields;
    // Asks the chunk thread to mesh the zone again: set under the main lock
    // by every writer of a published zone's blocks, read by the chunk
    // thread and cleared by the mesher when it copies the blocks. The
    // request's steady-clock time in ms beside it.
    uint8_t meshRebuildRequested = 0;
    int32_t meshRequestTime = 0;
    // Tell a copy of the zone's blocks whether it still matches: a number no
    // other zone of the process has had, and a count of the changes made to
    // the blocks since. Once the zone is in the zone map, whoever changes a
    // block counts it while holding the world's block-edit lock.
    const uint64_t serial;
    uint64_t blockWriteCount = 0;

private:
    // −1 outside the zone.
    int64_t columnIndex(int32_t x, int32_t y) const;
    // The subsurface ground between a column's new base z and its old one.
    void fillBelowOldBase(Field& column, int32_t x, int32_t y, int32_t z, int32_t oldBase);
    int64_t firstFreeCreatureId() const;
    void furnishWalls(int32_t cellX, int32_t cellY, int32_t floorZ, int32_t cellKind,
                      int32_t storey, int32_t placeKind);
    // Settled with support and kept when inside the zone.
    bool settleFurniture(ZoneObject& object);
};

// Inline: generation and meshing ask for blocks and columns in their inner loops.
inline int64_t Zone::columnIndex(int32_t x, int32_t y) const
{
    int64_t lx = static_cast<int64_t>(x) - int64_t{size} * zoneX;
    int64_t ly = static_cast<int64_t>(y) - int64_t{size} * zoneY;
    if (lx < 0 || lx >= size || ly < 0 || ly >= size)
        return -1;
    return lx * size + ly;
}

// Inline: the painter writes every block of a building through it.
inline void Zone::setColumnBlock(Field& column, int32_t x, int32_t y, int32_t z, Block block)
{
    if (z < lowestBlockHeight || z > highestBlockHeight)
        return;
    const int64_t top = int64_t{column.baseHeight} + column.blockCount();
    if (block.type == BlockType::empty && block.flags == 0 && z >= top)
        return;
    if (column.blockCount() == 0)
        column.baseHeight = z;
    if (z <= 0 && block.type == BlockType::empty && !block.hasFlag(BlockFlag::dry))
        block = waterBlock;

    // Computed wide: a base set elsewhere need not lie in the storable range.
    const int32_t oldBase = column.baseHeight;
    const int64_t index = int64_t{z} - oldBase;
    if (index < INT32_MIN || index > INT32_MAX)
        return;
    column.setBlock(static_cast<int32_t>(index), block);
    ++blockWriteCount;
    if (z >= oldBase || column.baseHeight != z || !world)
        return;
    fillBelowOldBase(column, x, y, z, oldBase);
}

template <class BlockAt>
void Zone::setColumnRun(Field& column, int32_t x, int32_t y, int32_t z0, int32_t z1, BlockAt blockAt)
{
    z0 = std::max(z0, lowestBlockHeight);
    z1 = std::min(z1, highestBlockHeight + 1);
    if (z0 >= z1)
        return;
    // The first block sets the base or extends the column down, as one
    // write does; the rest lie just above it.
    setColumnBlock(column, x, y, z0, blockAt(z0));
    const int64_t first = int64_t{z0} - column.baseHeight;
    const int64_t end = int64_t{z1} - column.baseHeight;
    if (first < 0 || first >= column.blockCount() || end > INT32_MAX) {
        for (int32_t z = z0 + 1; z < z1; ++z)
            setColumnBlock(column, x, y, z, blockAt(z));
        return;
    }
    if (end > column.blockCount())
        column.resize(static_cast<int32_t>(end), 0);
    Block* stored = column.blocks.data() + first;
    for (int32_t z = z0 + 1; z < z1; ++z)
        stored[z - z0] = blockAt(z);
    blockWriteCount += static_cast<uint64_t>(z1 - z0 - 1);
}

inline Field* Zone::columnAt(int32_t x, int32_t y)
{
    int64_t i = columnIndex(x, y);
    return i < 0 ? nullptr : &fields[static_cast<size_t>(i)];
}

inline const Field* Zone::columnAt(int32_t x, int32_t y) const
{
    int64_t i = columnIndex(x, y);
    return i < 0 ? nullptr : &fields[static_cast<size_t>(i)];
}

inline Block Zone::getBlock(int32_t x, int32_t y, int32_t z) const
{
    return columnBlock(columnAt(x, y), z);
}

// Doors, windows, gates, walls and barriers: the object kinds whose open
// state decides whether they shut a way (3 to 6, 8 to 14 and 16).
bool isClosableObjectKind(uint32_t kind);

// 0, 1 or 2 by a coarse noise: the band of the decoration pass.
int noiseBand(int32_t x, int32_t y);

// One of 1, 2, 4, 8, 16 whose bit is set, by one rand draw; 0 without a draw
// when no bit is set.
int pickGroupSize(int32_t bits);

} // namespace zarn
