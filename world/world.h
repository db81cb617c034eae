#pragma once
#include "core/math/vector.h"
#include "core/storage/database.h"
#include "core/records/world_state.h"
#include "worldgen/landscape/biome_kind.h"
#include "worldgen/landscape/biome_sample.h"
#include "worldgen/cells/block_sample.h"
#include "worldgen/cells/cell_kind.h"
#include "worldgen/cells/dungeon_layout.h"
#include "worldgen/landscape/grid_point.h"
#include "worldgen/places/place_kind.h"
#include "worldgen/places/place_sample.h"
#include "world/world_zones.h"
#include "core/math/world_position.h"
#include "core/records/creature.h"
#include "core/records/field.h"
#include "world/world_update.h"
#include "world/combat/received_hit_ledger.h"
#include "world/zone_object_ref.h"
#include "worldgen/population/creature_spawn_tables.h"

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace zarn {

class Zone;
class SpriteManager;
class CreatureAI;
class Land;
class SpeechScript;
struct Formula;
struct ZoneCreature;

// The live world. Its landscape queries are pure functions of the position
// (and of the few seed-derived values below): they keep no state and take no
// lock, so any thread may call them at any time on any world.
class World {
public:
    World();
    // The model manager is kept for the world's users; the world never
    // calls it and does not own it.
    explicit World(SpriteManager* sprites);
    // Deletes the creatures, then records every loaded zone's changes into
    // the world state and deletes the zone. Nothing is written to disk.
    virtual ~World();

    // ---- Seed-derived values (world/world.cpp) ---------------------------

    static constexpr int villageLayoutCount = 64;
    static constexpr int furtherValueCount = 76;
    using VillageLayout = std::array<int32_t, 16>;

    // Reseeds the calling thread's generator with the seed and draws the
    // village layouts, the salt and the further values. They depend on the
    // seed alone, never on the name.
    void initialise(int32_t seed, const std::string& name);

    int32_t seed() const { return seed_; }
    const std::string& name() const { return name_; }
    const VillageLayout& villageLayout(int index) const { return villageLayouts_[index]; }
    int32_t worldSalt() const { return worldSalt_; }
    // The further values in the order they were drawn, index 0 … 75.
    int32_t furtherValue(int index) const { return furtherValues_[index]; }
    // Offsets of the sand-colour noise (the 63rd and 64th further values).
    int32_t sandOffsetX() const { return furtherValues_[62]; }
    int32_t sandOffsetY() const { return furtherValues_[63]; }
    // Offsets of the detail and branching-tree noises (the 75th and 76th).
    int32_t detailNoiseOffsetX() const { return furtherValues_[74]; }
    int32_t detailNoiseOffsetY() const { return furtherValues_[75]; }

    // ---- Biome cells and climate (worldgen/biome_cells.cpp, climate.cpp) --

    GridPoint biomeCellCentre(int32_t cx, int32_t cy) const;
    BiomeKind biomeKind(int32_t cx, int32_t cy) const;
    BiomeKind biomeKindOfCell(GridPoint cell) const;
    GridPoint nearestBiomeCell(int32_t x, int32_t y) const;
    void sampleBiomes(int32_t x, int32_t y, BiomeSample& out) const;
    float dryness(int32_t x, int32_t y, float humidity, float hotWeight) const;

    // ---- Regions and special places (worldgen/region_places.cpp) ---------

    bool isRegionGrouped(int32_t rx, int32_t ry) const;
    bool isVillageGroup(int32_t rx, int32_t ry) const;
    GridPoint placeCentre(int32_t rx, int32_t ry, bool grouped) const;
    GridPoint placeCentreOfRegion(int32_t rx, int32_t ry) const;
    PlaceOffset placeDisplacement(int32_t x, int32_t y) const;
    float placeDistanceSquared(GridPoint centre, int32_t x, int32_t y) const;
    PlaceKind placeKind(int32_t rx, int32_t ry, bool grouped) const;
    PlaceKind placeKindOfRegion(int32_t rx, int32_t ry) const;
    PlaceKind placeKindOfRegion(GridPoint region) const;
    PlaceSubKind samplePlace(int32_t x, int32_t y, PlaceSample& out) const;
    void regionPlace(int32_t rx, int32_t ry, PlaceSample& out) const;
    void placeWeightAt(int32_t x, int32_t y, PlaceSample& sample) const;
    PlaceSubKind placeSubKind(int32_t rx, int32_t ry, PlaceKind kind, bool grouped) const;
    GridPoint biomeCellAt(int32_t x, int32_t y) const;
    float elevationAt(int32_t x, int32_t y) const;
    float placeCentreElevation(const PlaceSample& place) const;

    // ---- What regions tell the lands and the lore (worldgen/region_lore.cpp)

    int32_t realmSeed(int32_t rx, int32_t ry, bool grouped) const;
    int32_t realmSeedOfRegion(int32_t rx, int32_t ry) const;
    int32_t placeNameSeed(int32_t rx, int32_t ry) const;
    int32_t placeNameRace(int32_t rx, int32_t ry, PlaceKind kind) const;
    // The structure beside a place: 69 or 70, the lake or mountain piece 63
    // or 65, or 0.
    CellKind placeSideCellKind(PlaceKind kind, int32_t rx, int32_t ry) const;
    GridPoint regionCellPoint(int32_t rx, int32_t ry) const;
    // The 16-block cell where a new character enters: a quiet village's
    // start cell, far from the origin (worldgen/start_location.cpp). Draws
    // twice from the calling thread's generator.
    GridPoint findStartPosition() const;
    // The lore text of the 16 × 16-block cell: a gravestone, a legend of an
    // artifact of the cell's realm, or the realm's history
    // (world/cell_lore.cpp). Builds a land on its own stack; takes no lock.
    SpeechScript loreForCell(int32_t cx, int32_t cy) const;

    // ---- Place layout and dungeons (worldgen/place_layout.cpp) -----------

    bool isTempleOrArenaPlace(PlaceKind kind) const;
    bool isInnerPlot(int32_t px, int32_t py, PlaceKind kind, GridPoint anchorCell) const;
    PlaceKind dungeonKind(int32_t rx, int32_t ry, PlaceKind place, bool grouped) const;
    GridPoint dungeonAnchorCell(int32_t rx, int32_t ry, PlaceKind place, bool grouped) const;

    // ---- Terrain height (worldgen/terrain_height.cpp, roads.cpp,
    //      channels.cpp, ridges.cpp) -----------------------------------------

    // Height flags.
    static constexpr int32_t skipPlaceVariant = 1;
    static constexpr int32_t skipPlaceLifts = 2; // Mountain lift, variant, ridge lift
    static constexpr int32_t rockStrata = 4;
    static constexpr int32_t skipWaterLowering = 8;

    float terrainHeight(int32_t x, int32_t y, int32_t flags) const;
    // With `unlowered`, also the height before the water lowering: what the
    // same flags with skipWaterLowering added return, unless they cut strata.
    float composeHeight(int32_t x, int32_t y, float elevation, float ridge, float river,
                        float lava, float darkRiver, float dryness, float road,
                        const PlaceSample& place, int32_t flags,
                        float* unlowered = nullptr) const;
    float baseElevationAt(int32_t x, int32_t y) const;
    float roadWeight(int32_t x, int32_t y, PlaceKind placeKind, float placeWeight) const;
    float riverWeight(int32_t x, int32_t y, float road, float firelands, float darkLands,
                      float wetlands, const PlaceSample& place) const;
    float lavaWeight(int32_t x, int32_t y, float road, float firelands, float mountains,
                     const PlaceSample& place) const;
    float darkRiverWeight(int32_t x, int32_t y, float road, float darkLands, float mountains,
                          const PlaceSample& place) const;
    float ridgeWeight(int32_t x, int32_t y, float elevation, float mountains, float river,
                      float lava, float darkRiver, float road, const PlaceSample& place) const;
    float ridgeCrestNoise(int32_t x, int32_t y) const;
    float levelToPlace(float height, const PlaceSample& place) const;
    bool isShoreHeight(int32_t x, int32_t y, float height) const;

    // ---- Cell plan (worldgen/cell_plan.cpp) ------------------------------

    static GridPoint cellPoint(int32_t cx, int32_t cy);
    CellKind cellKind(int32_t cx, int32_t cy) const;
    CellKind planCellKind(int32_t cx, int32_t cy, GridPoint point, const PlaceSample& place) const;
    float branchingTreeNoise(int32_t x, int32_t y, float temperature) const;
    float detailNoise(int32_t x, int32_t y, float temperature) const;

    // ---- Dungeon layout (worldgen/dungeon_layout.cpp) --------------------

    DungeonCell dungeonCellAt(int32_t cx, int32_t cy) const;
    static DungeonRoom dungeonRoomAt(int32_t bx, int32_t by, int32_t direction, GridPoint anchorBlock,
                                     PlaceKind dungeon, int32_t rx, int32_t ry);
    static DungeonRoom dungeonPathRoom(int32_t bx, int32_t by, int32_t direction,
                                       GridPoint anchorBlock, PlaceKind dungeon, int32_t rx,
                                       int32_t ry);
    static int32_t dungeonPathDepth(int32_t bx, int32_t by, int32_t direction, GridPoint anchorBlock);
    static int32_t dungeonPathRow(int32_t column, GridPoint anchorBlock);
    static int32_t dungeonPathColumn(int32_t row, GridPoint anchorBlock);
    static bool isOnDungeonPath(int32_t bx, int32_t by, int32_t direction, GridPoint anchorBlock);
    static bool isDungeonExitBlock(int32_t bx, int32_t by, int32_t direction, GridPoint anchorBlock,
                                   int32_t rx, int32_t ry);
    static bool isDungeonPreExitBlock(int32_t bx, int32_t by, int32_t direction,
                                      GridPoint anchorBlock, int32_t rx, int32_t ry);
    int32_t dungeonLevelOfBlock(int32_t cx, int32_t cy) const;
    int32_t dungeonFloorHeight(int32_t cx, int32_t cy) const;
    static int32_t dungeonCeilingHeight(uint32_t packedCell);

    // ---- Place and cell shape queries (worldgen/place_shape.cpp) ---------

    // Lowest block of a stepped place's stone at a column, and the block
    // above its top (the stone fills floor … terrace − 1).
    int32_t placeFloorHeight(int32_t x, int32_t y, const PlaceSample& place, GridPoint anchorCell,
                             float ground, int32_t floorLevel) const;
    int32_t placeTerraceHeight(int32_t x, int32_t y, const PlaceSample& place,
                               GridPoint anchorCell, float ground, int32_t floorLevel) const;
    // Roof height above the roof base; the join mask has 1 west, 2 east,
    // 4 south, 8 north.
    static int32_t roofHeight(int32_t lx, int32_t ly, CellKind kind, int32_t joinMask, int32_t style);
    static constexpr int32_t towerStoreyCount(int32_t /*cell*/) { return 4; }
    static int32_t towerHeight(int32_t cx, int32_t cy);
    static int32_t towerRadius(int32_t cx, int32_t cy);
    static int32_t placeAreaRadius(int32_t cx, int32_t cy);
    static int32_t buildingRadius(int32_t cx, int32_t cy);
    // Stone colour of a stepped place (worldgen/place_stone_colour.cpp).
    quoral::Vector3f placeStoneColour(int32_t x, int32_t y, int32_t z,
                                      const PlaceSample& place) const;
    bool isLoreCell(int32_t cx, int32_t cy) const;
    bool isMarkedCell(int32_t cx, int32_t cy) const;

    // ---- Cell queries (worldgen/cell_queries.cpp) ------------------------

    // 0 gap, 1 gate, 2 wall or feature strip, 3 inner building, 4 courtyard.
    int32_t castleCellLayout(int32_t cx, int32_t cy) const;
    static int32_t castleKeepCode(int32_t groupKey); // 2, 3 or 4
    int32_t castleCellContent(int32_t cx, int32_t cy, int32_t storey) const;
    bool cellHasStorey(int32_t cx, int32_t cy, int32_t storey) const;
    int32_t cellFloorOffset(int32_t cx, int32_t cy) const;
    // kind 0 means the planned kind of the cell.
    int32_t storeyFloorStyle(int32_t cx, int32_t cy, int32_t storey, CellKind kind) const;
    bool cellsJoin(int32_t ax, int32_t ay, int32_t bx, int32_t by) const;
    int32_t cellJoinMask(int32_t cx, int32_t cy) const;
    static void cellCornerFlags(int32_t cx, int32_t cy, CellKind kind, int32_t& flags);
    int32_t cellBaseHeight(int32_t cx, int32_t cy, CellKind kind) const;
    // The block at height z of column (x, y) (worldgen/terrain_block.cpp), given the column's height, its
    // four neighbours' (west, east, south, north) and its landscape values;
    // blend lightens subsurface colours toward grey.
    BlockSample terrainBlock(int32_t x, int32_t y, int32_t z, float height, float hW, float hE,
                             float hS, float hN, float ridge, float temperature, float humidity,
                             float dryness, float blend, float road, float firelands,
                             float darkLands, float enchanted, float lava, float darkRiver) const;
    // False where no pit floor lies under a road crossing a pit place.
    bool pitFloorHeight(int32_t x, int32_t y, const PlaceSample& place, float road,
                        float& pitFloor, float& groundHeight) const;

    // ---- Zones (world/zone_request.cpp) ----------------------------------

    // The loaded zone, or a new one generated, restored from its saved state
    // and inserted into the zone map.
    Zone* getOrGenerateZone(int32_t zx, int32_t zy);
    // The missing ones of these zones at once, one parallel task each.
    void generateZones(const std::vector<GridPoint>& zoneCoordinates);
    // The caller holds the zone lock or the main lock.
    Zone* findZone(int32_t zx, int32_t zy) const;
    WorldZones& zoneStore();
    // A new zone generated but not yet in the map; the caller owns it until
    // insertZone.
    Zone* generateZone(int32_t zx, int32_t zy);
    // Restores a generated zone's saved changes and publishes it; when
    // another thread was first, the zone is deleted and the published one
    // returned.
    Zone* insertZone(Zone* zone);

    // ---- Outcrops and enchanted weight (worldgen/outcrops.cpp) -----------

    float outcropWeight(int32_t x, int32_t y, PlaceKind placeKind, float placeWeight) const;
    float enchantedWeight(const BiomeSample& sample, PlaceKind placeKind,
                          float placeWeight) const;

    // ---- Terrain colours and surface blocks (worldgen/surface_colours.cpp)
    //      Colours are on the doubled scale of BlockSample.

    BlockSample surfaceBlockAt(int32_t x, int32_t y, int32_t z) const;
    BlockSample subsurfaceBlockAt(int32_t x, int32_t y, int32_t z) const;
    quoral::Vector3f soilColourAt(int32_t x, int32_t y, int32_t z) const;
    BlockSample surfaceBlock(int32_t x, int32_t y, int32_t z, float temperature, float humidity,
                             float firelands, float darkLands, float enchanted) const;
    BlockSample subsurfaceBlock(int32_t x, int32_t y, int32_t z, float ridge, float temperature,
                                float humidity, float firelands, float darkLands,
                                float enchanted) const;
    quoral::Vector3f grassColour(int32_t x, int32_t y) const;
    quoral::Vector3f rockColour(int32_t x, int32_t y, int32_t z, float temperature,
                                float firelands, float darkLands) const;
    // The one colour that differs between worlds: it reads the sand offsets.
    quoral::Vector3f sandColour(int32_t x, int32_t y) const;
    quoral::Vector3f lavaColour(int32_t x, int32_t y) const;
    quoral::Vector3f slimeColour(int32_t x, int32_t y) const;
    quoral::Vector3f iceColour() const;
    // 1 where water freezes, else 0; h1, h2 and h3, h4 are the heights of the
    // two pairs of opposite neighbours.
    float isIce(int32_t x, int32_t y, float temperature, float h1, float h2, float h3,
                float h4) const;
    float noiseOffset(int32_t x, int32_t y, int32_t base, int32_t amplitude) const;
    quoral::Vector3f soilColour(int32_t x, int32_t y, int32_t z, float temperature,
                                float humidity, float firelands, float darkLands,
                                float enchanted) const;
    quoral::Vector3f groundTint(int32_t x, int32_t y) const;

    // ---- Colours of the painters and plants (worldgen/painter/rock_colour_at.cpp,
    //      worldgen/plants/plant_colours.cpp) ------------------------------

    // The rock colour at a block, with the weights of its own region's place.
    quoral::Vector3f rockColourAt(int32_t x, int32_t y, int32_t z) const;
    // Two crown colours (low and high) of a tree, shrub or plant.
    void treeColours(int32_t x, int32_t y, quoral::Vector3f& a, quoral::Vector3f& b,
                     float temperature, float darkLands, float enchanted) const;
    void shrubColours(int32_t x, int32_t y, quoral::Vector3f& a, quoral::Vector3f& b,
                      float darkLands, float enchanted) const;
    void plantColours(int32_t x, int32_t y, quoral::Vector3f& a, quoral::Vector3f& b,
                      float temperature, float humidity, float darkLands, float enchanted) const;

    // ---- Village layout (worldgen/village_layout.cpp) ----------------------

    // The plot kind of the cell's plot; 0 unless the place is a Village.
    int32_t villagePlotKind(int32_t cx, int32_t cy, PlaceKind place) const;
    // The main cell of the plot's building area.
    GridPoint plotMainCell(int32_t px, int32_t py) const;
    // 0 … 3 from the plot's main cell; −1 on the street row or column.
    int32_t plotCellIndex(int32_t cx, int32_t cy) const;

    // ---- Persistent state (world/world_persistence.cpp) ------------------

    // Copies what changed in a zone since generation into its saved state.
    void saveZoneState(Zone& zone);
    static void foldZoneChanges(const Zone& zone, WorldState& into);
    // A copy of the world state with the changes of the zones still loaded
    // folded in, as they would be if those zones unloaded now: what a save
    // must hold for a crash to lose nothing that happened before it. Takes
    // the zone lock, then the main lock.
    WorldState stateWithLoadedZones();
    // Lays a freshly generated zone's saved state over it: ground items and
    // objects when flagged, the block edits re-applied oldest first, the
    // defeated targets and activated activators.
    void applySavedZoneState(Zone& zone) const;
    // Stores the world state (uncompressed, under "state") while the
    // database is open. False when nothing was stored: a replica, no
    // database, a failed write, or a refused blob that could not be kept
    // aside and must not be overwritten.
    bool saveState();
    // Adopts the stored state when it is whole and of this version; a
    // refused blob is kept under a backup key and the state stays as it was
    // (but for the day and time of another version's blob). The player hears
    // of a refused or unreadable state.
    void loadState();
    // Opens the named world's save file and loads its state; a file that
    // cannot be opened or was damaged is told to the player.
    void openSave();

    WorldState worldState;
    Database database; // open while the world has a name
    uint8_t replica = 0; // mirrors a host: applies and saves no state
    // Which wild creatures live where; built with the world, never changed.
    const CreatureSpawnTables creatureSpawnTables{this};
    bool stateSaveBlocked = false;

    // ---- Locks (world/world_lifetime.cpp) --------------------------------
    //
    // The zone lock guards the zone map. The main lock guards everything
    // else that lives: the contents of loaded zones (columns, blocks and
    // their light bytes, objects, ground items, edits), the creatures and
    // their id map, the local player, the world state, the event batch and
    // the tick. The map changes only with both held, zone lock first, so a
    // holder of either may read it; a holder of the main lock never takes
    // the zone lock. A thread other than the tick's that reads blocks (the
    // mesher) takes the zone lock to find zones, then the main lock to read.
    void lock() THREAD_ACQUIRE(mainMutex());
    void unlock() THREAD_RELEASE(mainMutex());
    void lockZones();
    void unlockZones();
    RecursiveMutex& mainMutex();
    std::recursive_mutex& zoneMutex();
    // Block edits of loaded zones hold it; see WorldZones::blockEditLock.
    std::mutex& blockEditMutex();

    // ---- Creature registry (world/creatures/creature_registry.cpp) -------
    //      Every call here is made with the main lock held.

    Creature* getCreature(int64_t id) const;
    // Takes ownership; an id entry of the same id is overwritten. The
    // creature as registered.
    Creature* addCreature(std::unique_ptr<Creature> creature);
    void removeCreature(Creature* creature);
    void removeAllCreatures();
    // Every creature but the local player.
    void removeOtherCreatures();
    // Every creature whose kind is not player.
    void removeNonPlayerCreatures();
    // The id a host gave the local player; a creature already holding it
    // is deleted.
    void changeLocalPlayerId(int64_t newId);
    // An unused id below every id in use, for pets, summons and the like:
    // taken downward from just under the floor of generated ids. 0 when
    // every id of that band is taken.
    int64_t newCreatureId() const;

    // In registration order; the list owns its creatures.
    std::list<std::unique_ptr<Creature>> creatures;
    std::map<int64_t, Creature*> creaturesById;
    // Creatures that block movement like solid blocks; rebuilt each tick.
    std::vector<Creature*> obstacles;
    Creature* localPlayer = nullptr;
    SpriteManager* spriteManager = nullptr;
    WorldUpdate worldUpdate;
    // The creatures' brain; only the host's world runs its passes.
    std::unique_ptr<CreatureAI> creatureAI;
    // Everything in flight and every lingering area, in firing order.
    std::vector<Projectile> projectiles;
    // Zones whose ground items or objects changed since the last publish.
    std::set<Zone*> changedItemZones;
    std::set<Zone*> changedObjectZones;
    // Creature kinds whose pet food drops as loot and of which characters
    // talk, and the four pet kinds whose food each of a few kinds drops.
    std::vector<int32_t> petKinds;
    std::map<int32_t, std::vector<int32_t>> petFoodByKind;
    // Milliseconds of world time since construction: the animation clock.
    float elapsedMs = 0.0f;

    // Whether the local player is on a flight to a flight point (action
    // 156) that began more than 16,384 blocks from its destination and still
    // has more than 1,000 blocks to go (world/creatures/long_flight.cpp).
    bool isOnLongFlight() const;
    // How long a flight between two block points takes, ms: 2.5 per block,
    // at least 10,000 and at most 30,000.
    static int32_t flightDuration(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY);

    // ---- World state (world/state/) --------------------------------------

    static constexpr int seededValueCount = 77;
    // The salt and the further values in their table order (the salt is
    // element 8); the draws themselves stay in the order above.
    std::array<int32_t, seededValueCount> seededValues{};
    // Where the per-world save file goes ("Save" in the game).
    std::string saveFolder = "Save";

    // Stores the snapshot as the saved state (the database write needs no
    // lock: only one thread saves). Nothing for a nameless world.
    bool saveState(const WorldState& snapshot);
    // A new day: the saved zone changes, the dead and the local player's
    // quest items and daily records go.
    void resetDailyState();
    // Where a new character starts.
    WorldPosition defaultSpawnPosition() const;

    // ---- Zone streaming (world/streaming/zone_unloading.cpp) -------------
    //      Called without any lock held, except where said.

    // Unloads the one zone farthest beyond r zones of the local player;
    // false when none is (or there is no local player).
    bool unloadFarthestZone(int32_t r);
    bool unloadZonesExcept(const std::set<std::pair<int32_t, int32_t>>& keep);
    void unloadAllZones();
    // The client's join puts the world back as generated.
    void undoLocalBlockEdits() THREAD_REQUIRES(mainMutex());
    // Main lock held: hands the tick's changed ground items and objects to
    // the event batch.
    void publishZoneChanges();

    // ---- Block access (world/streaming/block_access.cpp) -----------------
    //      The caller holds the main lock (reading and writing), or the zone
    //      lock and blockEditMutex (reading only); nothing here loads a zone.

    Field* fieldAt(int32_t x, int32_t y) const;
    Block getBlock(int32_t x, int32_t y, int32_t z) const;
    Block getBlockAt(int64_t x, int64_t y, int64_t z) const;
    void setBlockAt(int32_t x, int32_t y, int32_t z, Block block);
    void removeBlock(int32_t x, int32_t y, int32_t z);
    void removeBlockAt(int64_t x, int64_t y, int64_t z);
    // 0 … 255; component 0 red, 1 green, 2 blue.
    int32_t getLightAtBlock(int32_t x, int32_t y, int32_t z, int32_t component) const;
    int32_t getLightAt(int64_t x, int64_t y, int64_t z, int32_t component) const;
    ZoneObject* getZoneObject(const ZoneObjectRef& ref) const;
    GroundItem* getGroundItem(const ZoneObjectRef& ref) const;

    // ---- Spatial queries (world/queries/) --------------------------------
    //      Read-only questions over the loaded blocks, asked under the main
    //      lock. Unloaded ground counts as solid for the box tests and ends
    //      a ray where it begins. Sizes and directions are in blocks.

    // A block of the box's shell is neither empty nor water, or (counting
    // covered blocks) lies inside an object that the key does not pass.
    bool boxHitsBlocks(const WorldPosition& centre, const Vec3f& size, bool passKey,
                       bool countCovered) const;
    // As above, but water and every covered block that is not passable cover
    // block too: what walking creatures must avoid.
    bool boxHitsSolidBlocks(const WorldPosition& centre, const Vec3f& size) const;
    // Distance to the first filled block along a unit direction, at most
    // maxDistance; 0 from inside one.
    float rayDistance(const WorldPosition& origin, const Vec3f& direction, float maxDistance) const;
    float castRay(const WorldPosition& origin, const Vec3f& direction, float maxDistance,
                  bool countCovered) const;
    bool hasLineOfSight(const WorldPosition& from, const WorldPosition& to, float maxDistance) const;
    bool isLineClear(const WorldPosition& from, const WorldPosition& to, bool countCovered,
                     float maxDistance) const;
    // Stealth shortens the range at which a target is seen.
    bool canSeeCreature(const Creature& observer, const Creature& target, float range) const;
    // The land a position belongs to; a place's structure belongs to the
    // land of its place centre.
    GridPoint biomeCellAtPosition(const WorldPosition& position) const;
    // How many circles of power the land holds where the creature stands
    // (or whose place it is in): the most a land's count of cleared ones
    // can be.
    int32_t circlesOfPowerAround(const Creature& creature);
    // Drops the decorations that stood on blocks of the rectangle which are
    // now gone.
    void removeUnsupportedEntities(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // Whether the local player may see and take the ground item
    // (world/queries/ground_item_availability.cpp).
    bool isGroundItemAvailable(const GroundItem& item) const;

    // ---- Hits and damage (world/combat/) ---------------------------------
    //      Main lock held. Records go into worldUpdate.

    // Decides and records one hit (damage already doubled when critical);
    // true when it landed or a mana shield took it whole.
    bool resolveHit(Creature& target, Creature* attacker, float damage, bool critical, bool strong,
                    float stunChance, const Vec3f& impulse, int32_t damageType,
                    int32_t attackerAction, bool blockable);
    // Turns one record into changes of the creatures: health, push, stun,
    // threat, and death with its loot.
    void applyHit(const HitRecord& hit);
    // The host's entry for what one client sent: senderId is that client's
    // creature. Records that creature could not have made are refused, and
    // amounts are held to what the rules can produce. The world's own
    // batch, or one sent for the local player, is applied as it is.
    void applyWorldUpdate(const WorldUpdate& update, int64_t senderId);
    // The most damage one blow of the attacker on the target can deal by
    // the rules: the bound on a peer's reported hits.
    float hitDamageCeiling(const Creature& attacker, const Creature& target) const;
    void queueThreat(Creature& attacker, Creature& target);
    void spawnItemSpiritEffects(const WorldPosition& position, const Vec3f& vector, float charge,
                                bool strong, const Item& item);
    // A dead creature's loot, and the rewards of a creature its zone marked
    // (world/death/).
    void dropLoot(Creature& creature);
    void dropRewards(const WorldPosition& position, int32_t rarity);
    // The one way an item comes to lie in the world: into the loaded zone
    // under the position, onto the first solid block below it, bound to the
    // dropper's land and to a receiving player as its kind asks
    // (world/death/). The throw angle and speed are not used: the item
    // lands where it is dropped.
    void dropItem(const Item& item, const WorldPosition& position, float angle, float speed,
                  int32_t amount, const Creature* dropper, int64_t owner);
    // A pet food of the group's kinds (half the time) or of any pet kind.
    Item randomItemOfGroup(int32_t group);
    // Up to a block beside the position in x and y.
    WorldPosition dropSpot(const WorldPosition& around) const;

    // ---- Status effects (world/effects/) ---------------------------------
    //      Main lock held; every change is queued for the peers.

    void applyStatusEffect(Creature& creature, const StatusEffect& effect, bool replace);
    // Gives a skill action's effect and stores its cooldown (ms, returned).
    int32_t applySkillEffect(Creature& creature, int32_t action);
    void cancelStatusEffect(Creature& creature, int32_t type);

    // ---- Actions (world/actions/) ---------------------------------------
    //      Main lock held.

    // Whether this world carries out what the creature's actions do
    // (damage, projectiles, costs, sounds): for its own local player, and,
    // unless it is a replica, for every creature that is not a player.
    bool simulatesActionsOf(const Creature& creature) const;
    // Breaks every breakable block whose offset from the centre, in whole
    // blocks of −r … r on each axis, is shorter than r; each leaves a burst
    // and a recorded change. When any broke, a crash sounds at soundAt and
    // the decorations of the rectangle of half-size halfSize (blocks)
    // around the centre that lost their footing go.
    // Breakable means any bit of breakableFlags in the block's flags; the
    // bursts are of burstKind.
    void breakBlocksAround(const WorldPosition& centre, int32_t r, const WorldPosition& soundAt,
                           float halfSize, uint8_t breakableFlags = 0x01, int32_t burstKind = 0);

    // ---- Movement (world/movement/) --------------------------------------
    //      Main lock held.

    // The wind at a position, blocks per second.
    Vec3f windAt(const WorldPosition& position) const;
    // Frees a creature stuck in blocks by trying the neighbouring places,
    // else lifts it one block (once per call).
    void resolveCreatureCollision(Creature& creature);
    // Moves the creature by d blocks in sub-steps, axis by axis, against the
    // blocks and the obstacles, climbing one-block steps and landing; true
    // when an obstacle stopped it.
    bool moveThroughBlocks(Creature& creature, const Vec3f& d);
    // Bends the displacement d away from the creatures it stands inside.
    void keepApart(Creature& creature, Vec3f& d, float dt);
    // The physics flags again from the creature's surroundings after a
    // move from start: water and buoyancy, ground and its kind, the
    // step-down, friction and the wall (dt in ms).
    void updateContacts(Creature& creature, const WorldPosition& start, const Vec3f& d,
                        bool wasOnGround, bool obstacleBlocked, float dt);
    // Whether this world decides for the creature: its local player, or,
    // unless it mirrors a host, any creature that is not a player.
    bool decidesFor(const Creature& creature) const;
    // Once per frame after the steps (dt in ms, not split): the drawn
    // state eased toward the simulated one, then the creatures that ride,
    // lie on, hold or carry others kept in place.
    void updateDisplayStates(float dt);
    void updateAttachedCreature(Creature& creature, float dt);

    // ---- The tick (world/tick/) ------------------------------------------
    //      The caller holds the main lock.

    static constexpr float maxStepMs = 16.0f;
    // One step of dt milliseconds, 0 ≤ dt ≤ 16.
    void update(float dt);
    // A frame's elapsed time as steps of 16 ms and the remainder.
    void advanceFrame(float elapsedMs);
    void advanceTime(float dt);
    void collectObstacleCreatures();
    void removeFarCreatures();

    // Steps whose work belongs to the simulation around the tick
    // (world/tick/tick_hooks.cpp until each is written).
    void updateNearPlayer(float dt);
    void populateZones();
    void processDeadCreatures(float dt);
    // Finds, makes, refreshes, kills and releases the players' pets
    // (world/pets/).
    void updatePets();
    // Makes the creature the pet of the owner id: its looks and gear by its
    // race, its owner, and the owner's pet id when the owner is here.
    void bindPet(int64_t ownerId, Creature& creature);
    void moveCreature(Creature& creature, float dt);
    void updateCreatureAction(Creature& creature, float dt);
    void processInteractions(Creature& creature, float dt);
    // One creature's effects, timers, resources and seat (world/effects/).
    void updateConditions(Creature& creature, float dt);
    void updateProjectiles(float dt);
    void updateMissions();
    bool isObjectNearLocalPlayer(uint32_t objectKind, bool openOnly) const;

    // ---- The players' surroundings (world/surroundings/) -----------------
    //      Main lock held.

    // Opens or closes a static object with its transition and sound; the
    // caller marks the object's zone as changed.
    void setObjectOpen(ZoneObject& object, bool open);
    // The zone's objects are sent to the peers at the next publish.
    void markObjectsChanged(Zone& zone);
    // The deaths counted for a guarded cell in the zones within 1,024 blocks
    // of a position: a loaded zone's own count, else its saved one.
    int64_t deadGuardsAround(const WorldPosition& at, std::pair<int32_t, int32_t> cell);
    // The local player's known cells that hold a special place, by the seed
    // of the realm that owns them.
    void indexKnownSpecialCells();

    // ---- The local player's missions and travel (world/travel/,
    //      world/surroundings/local_player_missions.cpp). Main lock held.

    // Whether the player has cleared a mission place of kind index + 1 in
    // its land (index 0 always counts), and how many of its land's kind-1
    // places it has cleared, at most 4: the highest rarity vendors offer.
    bool playerClearedMissionKind(uint32_t index);
    int32_t localMissionProgress();
    // The money a flight from the player to the block point costs.
    static constexpr int32_t minimumFlightPrice = 100;
    int32_t flightPrice(int32_t x, int32_t y) const;
    // Where the player comes back after falling at the position.
    WorldPosition findRespawnPoint(const WorldPosition& position) const;

    // ---- Trade and crafting (world/trade/). Main lock held; the stock
    //      fillers reseed the calling thread's generator.

    // The vendor's goods of today in bag 0 of the stock, less what the
    // player bought from it today.
    void fillVendorStock(Inventory& stock, const Creature& vendor);
    void fillWeaponVendorStock(Inventory& stock, const Creature& vendor);
    void fillIngredientVendorStock(Inventory& stock, int64_t vendorId);
    void fillGeneralVendorStock(Inventory& stock, int64_t vendorId);
    // How many items equal to this one the player bought from the vendor.
    int32_t boughtCount(const Item& item, int64_t vendorId) const;
    // The recipe of a product; always true.
    bool formulaFor(const Item& product, Formula& formula) const;
    bool formulaForType29(const Item& product, Formula& formula) const;

    // ---- What characters say (world/npc_speech.cpp). Main lock held.

    // The script of what the character says to the local player, emptied
    // first: the fixed offers of guild receptionists and innkeepers, else
    // its land's talk. A receptionist or innkeeper says nothing without a
    // local player.
    SpeechScript& npcSpeech(SpeechScript& script, const Creature& character);
    // A pet kind of the world's list chosen by the seed.
    int32_t petKindBySeed(uint32_t seed) const;

private:
    // Whether the box's blocks stop a mover: the shell only, or every block.
    bool isMoveBlocked(const WorldPosition& centre, const Vec3f& size, bool insideCover,
                       bool keyPass, bool wholeRange) const;
    // The landing of a move stopped on the way down: its sound, and the fall
    // damage of the local player.
    void land(Creature& creature);
    // The wall beside the creature after its move: flags and normal.
    void updateWallContact(Creature& creature, const Vec3f& size, bool keyPass);
    // The parts of one movement step (world/movement/).
    Vec3f advanceVelocity(Creature& creature, float dt, bool& facingLocked);
    float applyActionMotion(Creature& creature, float u, float dts, Vec3f& inc, bool& facingLocked);
    void leaveFlameTrail(Creature& creature);
    void lunge(Creature& creature, float reachSpeed, const Vec3f& facing, Vec3f& inc);
    void endIntercept(Creature& creature);
    void updateMediaAndPose(Creature& creature, float dt, uint32_t flagsBefore, const Vec3f& wallBefore,
                            bool facingLocked);
    void applyMedium(Creature& creature, float dt, uint32_t flagsBefore);
    float boatTilt(const Creature& creature) const;
    void chillInColdWater(Creature& creature);
    void throwDebris(Creature& creature, float dt);
    void splashBehind(const Creature& creature);
    void updateWalkCycle(Creature& creature, float dt);
    void updateFacing(Creature& creature, float dt, bool facingLocked);
    void keepRiddenPet(Creature& pet);
    // A pet's hand and chest items take the rarity and land of its owner's.
    void followOwnersGear(Creature& pet, const Creature& owner);
    void keepAssassin(Creature& assassin);
    // Health 0, the death sound, loot and rewards, the pet's death, one kill
    // record per creature that fought it, and every memory of it forgotten.
    void killCreature(Creature& victim);
    // The burst, broken blocks and blast of a creature that explodes as it
    // dies.
    void explode(Creature& creature);
    // The parts of the surroundings step (world/surroundings/).
    void updatePointer(float dt);
    void advanceArenaMaster(Creature& master);
    void updateGroundItems(Zone& zone, float dt);
    void hangPainting(GroundItem& painting);
    void updateZoneObjects(Zone& zone, float dt, const std::vector<Creature*>& players);
    void keepObjectUser(Zone& zone, ZoneObject& object);
    void updateGuardedDoor(Zone& zone, ZoneObject& door, const std::vector<Creature*>& players);
    void updateHolder(Zone& zone, ZoneObject& holder);
    void updateTrap(Zone& zone, ZoneObject& trap, float dt, const std::vector<Creature*>& players);
    enum class GearKind { armour, weapons };
    void fillGearVendorStock(Inventory& stock, const Creature& vendor, GearKind kind);
    // A live creature made from a zone's stored record; not yet added
    // (world/population/).
    std::unique_ptr<Creature> spawnStoredCreature(const ZoneCreature& record);
    // The airship that brings a zone's descending creatures, unless one is
    // already near its start.
    void sendAirshipToward(const Zone& zone);
    // Whether a record a client sent may stand, and its amounts held to what
    // the rules produce (world/combat/received_records.cpp).
    bool admitReceivedHit(HitRecord& hit, int64_t senderId);
    bool admitReceivedStatusEffect(StatusEffectEvent& event, int64_t senderId);
    bool admitReceivedProjectile(const Projectile& projectile, int64_t senderId) const;
    // Parts of the conditions step (world/effects/).
    void updateGroupBonus(Creature& creature);
    void stepStatusEffects(Creature& creature, float dt);
    void keepSeatedCreatures(Creature& creature);
    void updateCreatureResources(Creature& creature, float dt);
    // Unlinks one entry of the creature list, drops the creature from the
    // id map and the obstacles, and deletes it.
    void deleteCreatureEntry(std::list<std::unique_ptr<Creature>>::iterator entry);
    // After a bulk removal: the id map again from the list, no obstacles.
    void reindexCreatures();
    // The local player's places, lands, maps, tools and markers.
    void keepLocalPlayerRecords(float dt);
    void followLocalPlayerLand();
    void recordBlockChanges();
    // Erases a zone's map entry after recording its changes; both locks are
    // held. The caller deletes the zone outside them.
    Zone* unlinkZone(ZoneKey key);

    int32_t seed_ = 0;
    std::string name_;
    std::array<VillageLayout, villageLayoutCount> villageLayouts_{};
    int32_t worldSalt_ = 0;
    std::array<int32_t, furtherValueCount> furtherValues_{};
    std::unique_ptr<WorldZones> zones_ = std::make_unique<WorldZones>();
    // The local player's land for the mission check, kept until the player
    // changes land (a land is a pure function of the seed and its cell).
    std::shared_ptr<Land> missionLand_;
    int32_t missionLandSeed_ = 0;
    // What peers' hits have put on each target lately.
    ReceivedHitLedger receivedHits_;
    // The circles of power of the lands peers stood in, by land and seed
    // (a land is costly to build); forgotten whole when it grows.
    std::map<std::tuple<int32_t, int32_t, int32_t>, int32_t> circlesOfPowerByLand_;
};

} // namespace zarn
