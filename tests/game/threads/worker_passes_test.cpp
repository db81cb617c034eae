/*
 * Runs single passes of the game's chunk, generation and map workers on the test's own thread and
 * checks which zones or tiles they choose, along with the sleep times of the host and AI workers.
 * PassRig starts a game, fills its world with empty zones and sets the state a pass reads, such as
 * a flight destination or triangle counts. A pass returns the zones it worked on, nearest first,
 * or updates the time stamp handed to it by reference. Clocks are plain numbers passed in, so the
 * limits and the 32-bit wrap are tested without waiting.
 */
#include "core/records/creature.h"
#include "game/game.h"
#include "core/math/floor_divide.h"
#include "render/map/world_map.h"
#include "render/render_attachments_install.h"
#include "render/zones/chunk.h"
#include "tests/game/game_rig.h"
#include "tests/render/zones/zone_fixture.h"
#include "world/world.h"
#include "world/zone.h"

#include <gtest/gtest.h>

namespace {

using ZoneList = std::vector<std::pair<int32_t, int32_t>>;

// A game whose workers stand idle, on a world of empty hand-made zones, so
// that each pass runs alone on the test's thread.
struct PassRig {
    GameRig rig;
    RecordingGraphics graphics;
    // Borrowed from rig, which owns the game.
    zarn::Game* game = nullptr;

    explicit PassRig(int32_t renderDistance = 0)
    {
        // Installed before the game starts and before any zone is made, since setTriangles relies
        // on zones having a chunk.
        gfx::installRenderAttachments();
        zarn::Options options;
        options.renderDistance = renderDistance;
        rig.start(options);
        game = rig.game.get();
    }
    zarn::World& world() { return rig.world; }
    // Fills a square with both ends included: -4 to 4 gives 9 × 9 = 81 zones.
    void addZones(int32_t from, int32_t to)
    {
        for (int32_t x = from; x <= to; ++x)
            for (int32_t y = from; y <= to; ++y)
                addZone(x, y);
    }
    // Leaves a zone that is already there untouched. The zone mutex is taken before the main
    // mutex; code that needs both should keep that order, or two threads could block each other.
    void addZone(int32_t x, int32_t y)
    {
        std::lock_guard zones(world().zoneMutex());
        std::lock_guard guard(world().mainMutex());
        if (!world().findZone(x, y))
            world().insertZone(new zarn::Zone(&world(), x, y));
    }
    bool loaded(int32_t x, int32_t y)
    {
        std::lock_guard zones(world().zoneMutex());
        return world().findZone(x, y) != nullptr;
    }
    // Puts the player in flight towards a block without moving it: its position stays, and the
    // passes centre on the destination instead.
    void flyTo(int32_t blockX, int32_t blockY)
    {
        std::lock_guard guard(world().mainMutex());
        zarn::Creature* player = world().localPlayer;
        player->entity.action = 156;
        player->entity.cellMark[0] = blockX;
        player->entity.cellMark[1] = blockY;
    }
    // The zone must already be in the world, as the lookup is not checked for null.
    void setTriangles(int32_t x, int32_t y, int32_t triangles)
    {
        std::lock_guard guard(world().mainMutex());
        world().findZone(x, y)->chunk->triangleCount = triangles;
    }
};

TEST(ChunkPass, MeshesTheNearestEightZonesWithinThreeZonesAtRenderDistanceZero)
{
    PassRig pass(0);
    pass.addZones(-4, 4);
    pass.addZone(9, 0); // beyond r + 1 zones: unloaded
    // The nearest zone comes first, then the four at distance 1, then three of the four at √2. The
    // limit of eight cuts off (1, 1), the last of those in walk order.
    const ZoneList listed = pass.game->chunkPass(&pass.graphics);
    // Equal distances keep the order of the walk: x, then y.
    const ZoneList expected = {{0, 0}, {-1, 0}, {0, -1}, {0, 1}, {1, 0}, {-1, -1}, {-1, 1}, {1, -1}};
    EXPECT_EQ(listed, expected);
    EXPECT_FALSE(pass.loaded(9, 0));
    EXPECT_TRUE(pass.loaded(4, 0));
    EXPECT_TRUE(pass.loaded(0, -4));
}

TEST(ChunkPass, ListsOnlyZonesWhoseNeighbourhoodIsLoaded)
{
    PassRig pass(0);
    // Only (0, 0) has all eight neighbours. With (2, 0) added, (1, 0) has its four direct ones but
    // still lacks the corners (2, -1) and (2, 1), so it is not listed.
    pass.addZones(-1, 1);
    pass.addZone(2, 0);
    EXPECT_EQ(pass.game->chunkPass(&pass.graphics), (ZoneList{{0, 0}}));
}

TEST(ChunkPass, SkipsUnmeshedZonesBeyondTheTriangleBudgetButRemeshesMarkedOnes)
{
    PassRig pass(0);
    pass.addZones(-4, 4);
    // r = 3: the budget is 9 × 98,304 × 0.64 triangles; the nearest zone
    // alone holds more.
    pass.setTriangles(0, 0, 600000);
    EXPECT_TRUE(pass.game->chunkPass(&pass.graphics).empty());
    {
        std::lock_guard guard(pass.world().mainMutex());
        pass.world().findZone(0, 0)->meshRebuildRequested = 1;
        pass.world().findZone(1, 0)->meshRebuildRequested = 1; // beyond the budget, still unmeshed
    }
    // Both zones are marked, but the mark alone does not carry (1, 0) past the budget; (0, 0),
    // which already holds triangles, is meshed again.
    EXPECT_EQ(pass.game->chunkPass(&pass.graphics), (ZoneList{{0, 0}}));
}

TEST(ChunkPass, WorksAroundTheFlightDestination)
{
    PassRig pass(0);
    pass.addZones(-1, 1);
    for (int32_t x = 19; x <= 21; ++x)
        for (int32_t y = -1; y <= 1; ++y)
            pass.addZone(x, y);
    // Block 1285 lies in zone 20 and block 7 in zone 0. Zone (0, 0) has a full neighbourhood too,
    // so its absence from the list shows that the player's own place is not used.
    pass.flyTo(20 * 64 + 5, 7);
    const ZoneList listed = pass.game->chunkPass(&pass.graphics);
    EXPECT_EQ(listed, (ZoneList{{20, 0}}));
    // Unloading keeps the zones around the destination, not the player's.
    EXPECT_TRUE(pass.loaded(21, 1));
}

TEST(GenerationPass, AsksForNothingWhenTheCircleIsLoaded)
{
    PassRig pass(0);
    pass.addZones(-1, 1); // 64 blocks at least: zones −1 … 1
    // At clock 100 with the last save at 0 no minute has passed, so saving plays no part here.
    uint32_t lastSave = 0;
    EXPECT_TRUE(pass.game->generationPass(100, lastSave).empty());
}

TEST(GenerationPass, GeneratesTheNearestFourZonesAroundTheFlightDestination)
{
    PassRig pass(0);
    pass.flyTo(64 * 30 + 10, 64 * 30 + 60);
    // Zones of the circle already loaded are not asked for again.
    pass.addZone(30, 30);
    uint32_t lastSave = 0;
    const ZoneList asked = pass.game->generationPass(100, lastSave);
    // The centre (1930, 1980) lies in zone (30, 30): (30, 31) is 4 blocks
    // away, (29, 30) 10, (29, 31) √116 and (31, 30) 54.
    EXPECT_EQ(asked, (ZoneList{{30, 31}, {29, 30}, {29, 31}, {31, 30}}));
    // The pass has already put the zones into the world when it returns.
    for (const auto& z : asked)
        EXPECT_TRUE(pass.loaded(z.first, z.second));
}

TEST(GenerationPass, SavesEveryMinuteOnlyWhileNoFrontEndScreenIsShown)
{
    PassRig pass(0);
    // With the circle loaded there is nothing to generate, which leaves saving as the pass's only
    // work.
    pass.addZones(-1, 1);
    {
        std::lock_guard guard(pass.world().mainMutex());
        pass.game->characterSlot = 0;
        // A recognisable value, read back at the end to show that this player was the one stored.
        pass.world().localPlayer->entity.level = 9;
    }
    zarn::Creature stored(0);
    uint32_t lastSave = 4294967000u; // the clock wraps in between
    // The sum wraps to 59,704, but the unsigned difference is still 60,000. A save needs more than
    // that, so it comes one millisecond later.
    pass.game->generationPass(lastSave + 60000, lastSave);
    EXPECT_FALSE(pass.game->loadCharacter(0, stored)) << "not yet due";
    pass.game->frontEndShown = true;
    pass.game->generationPass(4294967000u + 60001, lastSave);
    EXPECT_FALSE(pass.game->loadCharacter(0, stored)) << "the menus are shown";
    // A save held back by the menus leaves the time stamp alone, so it stays due and happens on
    // the first pass after they close.
    EXPECT_EQ(lastSave, 4294967000u);
    pass.game->frontEndShown = false;
    pass.game->generationPass(4294967000u + 60001, lastSave);
    EXPECT_EQ(lastSave, 4294967000u + 60001);
    ASSERT_TRUE(pass.game->loadCharacter(0, stored));
    EXPECT_EQ(stored.entity.level, 9);
}

TEST(WorkerSleeps, HostAndAiPeriods)
{
    struct Case {
        uint32_t start, end, host, ai;
    };
    // The host sleeps for what is left of 32 ms, down to 0; the AI for what is left of 40 ms, but
    // at least 1. From 4294967290 to 4 is 10 ms across the wrap, hence 22 and 30.
    const Case cases[] = {
        {1000, 1000, 32, 40}, {1000, 1010, 22, 30}, {1000, 1032, 0, 8},
        {1000, 1039, 0, 1},   {1000, 1040, 0, 1},   {4294967290u, 4, 22, 30}, // across the wrap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        EXPECT_EQ(zarn::Game::hostSleep(c.start, c.end), c.host);
        EXPECT_EQ(zarn::Game::aiSleep(c.start, c.end), c.ai);
    }
}

// The map pass builds the world map's tiles round the map view at the map's
// zoom, and prunes the store once more than five seconds have passed on the
// worker clock.
TEST(MapPass, BuildsTilesRoundTheViewAndPrunesEveryFiveSeconds)
{
    PassRig pass;
    zarn::WorldMap map(&pass.world(), nullptr);
    uint32_t lastPrune = 100;
    // 8,900 ms have passed, so the unchanged stamp shows that the pass stops before the prune
    // check when there is no map.
    pass.game->mapPass(9000, lastPrune); // no map yet: nothing happens
    EXPECT_EQ(lastPrune, 100u);
    pass.game->worldMap = &map;
    const int32_t blockX = 3000, blockY = -7000;
    {
        std::lock_guard guard(pass.world().mainMutex());
        pass.game->mapView = {int64_t(blockX) * 65536, int64_t(blockY) * 65536, 0};
        pass.game->mapZoom = 2;
    }
    pass.game->mapPass(5100, lastPrune);
    EXPECT_EQ(lastPrune, 100u) << "5,000 ms are not more than five seconds";
    EXPECT_EQ(map.tileCount(), size_t(zarn::WorldMap::tilesPerPass));
    // Block -7000 needs floor division: plain division rounds towards zero and would name the
    // wrong tile for negative blocks that are not on a tile edge.
    const int32_t edge = map.levels[2].edge;
    EXPECT_TRUE(map.tileAt({zarn::floorDivide(blockX, edge), zarn::floorDivide(blockY, edge), 2}))
        << "the tile under the view comes first";
    // Tiles are built for the current zoom level and not for the next one.
    EXPECT_FALSE(map.tileAt({zarn::floorDivide(blockX, edge), zarn::floorDivide(blockY, edge), 3}));

    {
        std::lock_guard guard(pass.world().mainMutex());
        // With no such level no tiles are drawn, so the passes below exercise the prune clock
        // alone.
        pass.game->mapZoom = zarn::WorldMap::levelCount; // past the last level
    }
    // The elapsed times are 5,001, 899, 5,120 and 0 ms. The third runs across the wrap: 0x1000 up
    // to zero plus 0x400 after it.
    const struct {
        uint32_t last, now;
        bool pruned;
    } clock[] = {{100, 5101, true}, {5101, 6000, false}, {0xFFFFF000u, 0x00000400u, true}, {0x400u, 0x400u, false}};
    for (const auto& c : clock) {
        lastPrune = c.last;
        pass.game->mapPass(c.now, lastPrune);
        EXPECT_EQ(lastPrune, c.pruned ? c.now : c.last) << c.last << " to " << c.now;
    }
    EXPECT_EQ(map.tileCount(), size_t(zarn::WorldMap::tilesPerPass)) << "pruning keeps drawn tiles; no level, no tile";
}

} // namespace
