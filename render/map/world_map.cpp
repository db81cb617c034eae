/*
 * Keeps the map's tiles in a store keyed by tile position and level, builds missing ones near a
 * centre and drops those drawn longest ago. updateTiles lists gaps and hands the nearest to
 * generateTile, which builds without the lock and then stores the result; pruneTiles and clear
 * remove tiles. tileLock guards the tiles and the hovered item, and readers get shared pointers,
 * so a tile outlives its removal while someone still holds it. The copies of marker creatures are
 * kept apart and use no lock.
 */
#include "render/map/world_map.h"

#include "core/math/floor_divide.h"
#include "core/records/creature.h"
#include "platform/clock/millisecond_clock.h"
#include "platform/clock/processor_yield.h"
#include "render/creatures/creature_drawer.h"
#include "render/models/sprite.h"
#include "world/world.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <cmath>

namespace zarn {

MapTile::MapTile() = default;
MapTile::~MapTile() = default;

// Spacing doubles with each level: level 0 gives 4 blocks, level 1 gives 8 and level 3 gives 32.
// The max keeps it at least 1, since it is used as a divisor.
int32_t levelSpacing(int32_t level)
{
    const float power = std::pow(2.0f, float(level));
    return std::max(1, int32_t(power * 4.0f));
}

// How many cells around a sample are searched for structures. Spacings of 4, 8 and 16 all give 2,
// and 32 or more gives 1.
int32_t levelCellRadius(int32_t spacing)
{
    return spacing >= 32 ? 1 : std::min(32 / spacing, 2);
}

WorldMap::WorldMap(World* world, quoral::Engine* engine)
    : world(world), engine(engine), clock(platform::clock::millisecondClock)
{
    for (int32_t level = 0; level < levelCount; ++level) {
        MapLevel& l = levels[size_t(level)];
        l.spacing = levelSpacing(level);
        l.edge = tileSamples * l.spacing;
        l.cellRadius = levelCellRadius(l.spacing);
    }
}

WorldMap::~WorldMap() = default;

// Returns true if this pass built at least one tile, so a caller can repeat it until nothing is
// missing. False also covers a bad level and a world that is absent or has no name.
bool WorldMap::updateTiles(const WorldPosition& centre, int32_t level)
{
    if (level < 0 || level >= levelCount || !world || world->name().empty())
        return false;
    const MapLevel& l = levels[size_t(level)];
    const int32_t cx = floorDivide(int32_t(centre.x / fixedOne), l.edge);
    const int32_t cy = floorDivide(int32_t(centre.y / fixedOne), l.edge);

    struct Candidate {
        int32_t x, y, d2;
    };
    std::vector<Candidate> candidates;
    {
        std::lock_guard guard(tileLock);
        // The upper bounds are left out, so the square is 2 * tileRadius tiles wide and reaches
        // one tile further on the lower side.
        for (int32_t tx = cx - tileRadius; tx < cx + tileRadius; ++tx)
            for (int32_t ty = cy - tileRadius; ty < cy + tileRadius; ++ty) {
                // Looking a key up this way inserts an empty entry if there was none. The tile is
                // stored in it later; until then tileAt returns null, and pruneTiles may erase it.
                const std::shared_ptr<MapTile>& entry = tiles[{tx, ty, level}];
                if (!entry)
                    candidates.push_back({tx, ty, (tx - cx) * (tx - cx) + (ty - cy) * (ty - cy)});
            }
    }
    if (candidates.empty())
        return false;
    // Nearest first, so the cut to tilesPerPass drops the farthest tiles, which a later pass picks
    // up.
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.d2 < b.d2; });
    if (candidates.size() > size_t(tilesPerPass))
        candidates.resize(size_t(tilesPerPass));

    const TileBatch batch{l.edge, l.spacing, l.cellRadius, level};
    if (candidates.size() == 1) {
        generateTile(batch, candidates[0].x, candidates[0].y);
        return true;
    }
    // One task a tile from the start: a pass holds at most eight, and the
    // simple partitioner keeps no stealing bookkeeping between workers. No
    // other task's work runs inside a tile's on a worker.
    tbb::parallel_for(
        tbb::blocked_range<size_t>(0, candidates.size(), 1),
        [&](const tbb::blocked_range<size_t>& range) {
            for (size_t i = range.begin(); i != range.end(); ++i)
                tbb::this_task_arena::isolate([&] { generateTile(batch, candidates[i].x, candidates[i].y); });
        },
        tbb::simple_partitioner());
    return true;
}

void WorldMap::generateTile(const TileBatch& batch, int32_t x, int32_t y)
{
    // Built before the lock is taken, so readers and other workers are not held up by the slow
    // part.
    std::shared_ptr<MapTile> tile = buildTile(batch, x, y);
    std::lock_guard guard(tileLock);
    tiles[{x, y, batch.level}] = std::move(tile);
}

// Works from a snapshot in two stages, first emptying the entries of surplus tiles and then
// erasing the empty entries. The lock is taken afresh for each entry, so others can get in
// between, and each step must look its key up again.
void WorldMap::pruneTiles()
{
    struct Candidate {
        TileKey key;
        int32_t lastDrawn;
    };
    std::vector<Candidate> candidates;
    std::vector<TileKey> removals;
    {
        std::lock_guard guard(tileLock);
        for (const auto& [key, tile] : tiles) {
            if (tile)
                candidates.push_back({key, tile->lastDrawn});
            else
                removals.push_back(key);
        }
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.lastDrawn > b.lastDrawn; });
    // Sorted with the most recently drawn first, so everything from keptTiles on is surplus. With
    // no more tiles than that the loop does not run.
    for (size_t i = size_t(keptTiles); i < candidates.size(); ++i) {
        platform::clock::yieldProcessor();
        std::shared_ptr<MapTile> gone;
        {
            std::lock_guard guard(tileLock);
            auto it = tiles.find(candidates[i].key);
            if (it != tiles.end())
                gone = std::move(it->second);
        }
        // Destroyed here, outside the lock, unless a reader still holds it.
        gone.reset();
        removals.push_back(candidates[i].key);
    }
    for (const TileKey& key : removals) {
        {
            std::lock_guard guard(tileLock);
            auto it = tiles.find(key);
            // Only an entry that is still empty: the store may have gained
            // its tile since it was listed.
            if (it != tiles.end() && !it->second)
                tiles.erase(it);
        }
        platform::clock::yieldProcessor();
    }
}

void WorldMap::clear()
{
    // Declared outside the locked block, so the tiles are destroyed when the function ends, after
    // the lock is released.
    std::map<TileKey, std::shared_ptr<MapTile>> gone;
    {
        std::lock_guard guard(tileLock);
        gone.swap(tiles);
    }
}

std::shared_ptr<const MapTile> WorldMap::tileAt(const TileKey& key)
{
    std::lock_guard guard(tileLock);
    auto it = tiles.find(key);
    // Null means either no entry or one whose tile is not built yet.
    return it == tiles.end() ? nullptr : it->second;
}

// Also counts the empty entries made by updateTiles, so it can exceed tileCount.
size_t WorldMap::entryCount()
{
    std::lock_guard guard(tileLock);
    return tiles.size();
}

size_t WorldMap::tileCount()
{
    std::lock_guard guard(tileLock);
    return size_t(std::count_if(tiles.begin(), tiles.end(), [](const auto& e) { return e.second != nullptr; }));
}

void WorldMap::setHoveredItem(const Item& item)
{
    std::lock_guard guard(tileLock);
    hoveredItem_ = item;
}

Item WorldMap::hoveredItem()
{
    std::lock_guard guard(tileLock);
    return hoveredItem_;
}

// Refreshes the stored copy, making it on first sight of the id. The copy keeps its own drawer,
// and only the animation state is carried over, if both sides have one.
void WorldMap::updateMarkerCreature(const Creature& creature)
{
    std::unique_ptr<Creature>& copy = markerCreatures[creature.id];
    if (!copy)
        copy = std::make_unique<Creature>(creature.id);
    copy->entity = creature.entity;
    copy->walkWeight = creature.walkWeight;
    copy->walkPhase = creature.walkPhase;
    if (copy->drawer && creature.drawer) {
        copy->drawer->animationTime = creature.drawer->animationTime;
        copy->drawer->animation = creature.drawer->animation;
    }
}

void WorldMap::removeMarkerCreature(const Creature& copy)
{
    // The copy may be the stored one, which the erasure deletes.
    const int64_t id = copy.id;
    markerCreatures.erase(id);
}

bool WorldMap::hasMarkerCreature(const Creature& creature) const
{
    return markerCreatures.count(creature.id) != 0;
}

} // namespace zarn
