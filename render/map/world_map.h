#pragma once

#include "core/math/matrix.h"
#include "core/math/world_position.h"
#include "core/records/appearance.h"
#include "core/records/item.h"
#include "render/draw_lists/draw_list.h"
#include "render/map/map_tile.h"

#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace quoral {
class Engine;
}

namespace zarn {

class Creature;
class World;

// What one zoom level of the map measures, in blocks.
struct MapLevel {
    int32_t spacing = 0;    // between two samples
    int32_t edge = 0;       // a tile's side: 16 samples
    int32_t cellRadius = 0; // 16-block cells searched around a sample
};

// The values one batch of tile tasks shares.
struct TileBatch {
    int32_t edge = 0;
    int32_t spacing = 0;
    int32_t cellRadius = 0;
    int32_t level = 0;
};

// A symbol on the map: a creature's head and hair, or the grave.
struct MapMarker {
    WorldPosition position;
    float yaw = 0;      // degrees
    int32_t race = 0;   // −1: the grave
    int32_t kind = 0;
    Appearance appearance;
    float markerScale = 0;
    float depth = 0;    // view-space depth; the deepest is drawn first
};

// The world map: the store of terrain tiles of nine zoom levels that the
// map thread fills around the map's view centre and prunes, the view state
// the drawing leaves for the interface and the game, and the copies of the
// creatures the player has marked.
//
// Threads: the map thread calls updateTiles, pruneTiles and clear, and the
// tile tasks run on the parallel-loop workers it waits for; the main thread
// draws under lock()/unlock() and owns the view state and the marker
// copies, which take no lock.
class WorldMap {
public:
    // Neither is owned. Without an engine the drawing picks nothing.
    WorldMap(World* world, quoral::Engine* engine);
    virtual ~WorldMap();
    WorldMap(const WorldMap&) = delete;
    WorldMap& operator=(const WorldMap&) = delete;

    static constexpr int32_t levelCount = mapLevelCount;
    static constexpr int32_t keptTiles = 1000;
    static constexpr int32_t tilesPerPass = 8;
    static constexpr int32_t none = INT_MAX;

    // ---- The map thread ------------------------------------------------------

    // Builds up to eight missing tiles of the level nearest the centre, on
    // the parallel-loop workers (a lone one on the calling thread), and
    // waits for them. False when it started none: a level outside 0 … 8, a
    // world without a name, or nothing missing.
    bool updateTiles(const WorldPosition& centre, int32_t level);
    // Keeps the 1,000 tiles drawn most recently and erases every entry that
    // holds no tile. Holds the lock only for single steps.
    void pruneTiles();
    // Every tile gone; once, when the map thread ends.
    void clear();

    // Builds one tile of the batch and puts it into the store; a task of
    // updateTiles.
    void generateTile(const TileBatch& batch, int32_t x, int32_t y);
    // The tile alone, not stored: what generateTile inserts.
    std::unique_ptr<MapTile> buildTile(const TileBatch& batch, int32_t x, int32_t y) const;
    // The tile's four marker lists for the map overlay.
    void addTileMarkers(MapTile& tile, const TileBatch& batch, int32_t x, int32_t y) const;

    // ---- The main thread -----------------------------------------------------

    // The tile lock, held by the map overlay around draw.
    void lock() { tileLock.lock(); }
    void unlock() { tileLock.unlock(); }

    // One frame of the map into `list`: the tiles of the level around the
    // centre, the dungeon cells the player explored, the border of the land
    // under the cursor, markers and the route; sets the view and projection
    // matrices and the state under the cursor. The caller holds the lock and
    // the world's main lock. `angles`: tilt about x, unused, turn about z.
    void draw(gfx::DrawList& list, const WorldPosition& centre, int32_t screenX, int32_t screenY,
              int32_t width, int32_t height, const quoral::Vector3f& angles, int32_t level, float scale,
              bool compact);

    // A small voxel picture of the land round a point, for the world list:
    // the shown columns of the stored tiles of the level in the square of
    // thumbnailTiles × thumbnailTiles tiles round it, side by side, their
    // layers lined up by height. Missing tiles leave their square empty;
    // null when none of them is stored. Any thread; takes the tile lock
    // only to look tiles up.
    std::unique_ptr<Sprite> thumbnail(const WorldPosition& centre, int32_t level);
    static constexpr int32_t thumbnailTiles = 8;

    // The tile stored under the key, shared so that a reader may keep it
    // after the lock is released, while the map thread prunes; null for none.
    std::shared_ptr<const MapTile> tileAt(const TileKey& key);
    // Entries of the store, empty ones included.
    size_t entryCount();
    size_t tileCount();

    // The mission item the interface shows for the marker under the cursor:
    // set and read as a copy under the tile lock, never as a pointer into
    // a tile or a land that the map thread may replace.
    void setHoveredItem(const Item& item);
    Item hoveredItem();

    // Copies of marked creatures (their networked state, walk and drawn
    // animation), kept by the game.
    void updateMarkerCreature(const Creature& creature);
    void removeMarkerCreature(const Creature& copy);
    bool hasMarkerCreature(const Creature& creature) const;

    // ---- State -----------------------------------------------------------------

    World* world;            // not owned
    quoral::Engine* engine;  // not owned; the cursor and the screen size
    quoral::Matrix projectionMatrix;
    quoral::Matrix viewMatrix;
    // Terrain point under the cursor; none is x = y = INT_MAX blocks, z = −1
    // block (readers take z < 0 as none).
    WorldPosition pickedPosition = noPosition();
    GridPoint selectedCell{none, none};         // land under the cursor
    GridPoint selectedCellOverride{none, none}; // the interface's choice
    std::map<int64_t, WorldPosition> playerMarkers;
    std::map<int64_t, std::unique_ptr<Creature>> markerCreatures;
    int64_t selectedMarkerId = 0;
    GridPoint hoveredTravelPlace{none, none};
    uint8_t freeTravel = 0;
    GridPoint hoveredPlace{none, none};
    uint8_t npcMapMode = 0;
    std::array<MapLevel, levelCount> levels;
    // Guarded by tileLock: every lookup, insertion, change and erasure.
    std::map<TileKey, std::shared_ptr<MapTile>> tiles;
    int32_t drawPass = 0;
    int32_t drawRadius = 0;
    // The millisecond clock of tile start times and fading; tests set their own.
    std::function<uint32_t()> clock;

    static WorldPosition noPosition()
    {
        return {fixedFromInt(INT_MAX), fixedFromInt(INT_MAX), -fixedOne};
    }

private:
    // Re-entrant like the critical section it stands for: the overlay holds
    // it around draw, which looks tiles up again.
    std::recursive_mutex tileLock;
    Item hoveredItem_; // guarded by tileLock
};

} // namespace zarn
