/*
 * Checks that a World keeps its creature list, its id map, its local player and its obstacles in
 * agreement while creatures are added, removed or given another id. Small helpers turn the lists
 * into ids for comparison, and expectRegistryInvariants then looks for disagreement between the
 * structures that the ids alone would not show. Further tests cover the choice of new ids, the pet
 * tables filled by the constructor, and the end of a world, which is watched through replaced
 * render hooks and by opening its database file again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <set>
#include <vector>

#include "tests/world/world_test_support.h"
#include "world/world.h"
#include "world/zone.h"
#include "core/storage/byte_buffer.h"
#include "core/records/render_attachments.h"

namespace zarn {
namespace {

using test::makeCreature;

// The bottom of the id range. New ids come from the 1000 values that start here, far from the
// small positive ids of the other creatures in these tests.
constexpr int64_t minId = std::numeric_limits<int64_t>::min();

// Keeps the order of the list, so a comparison also notices creatures that were reordered.
std::vector<int64_t> listIds(const World& w)
{
    std::vector<int64_t> ids;
    for (const auto& c : w.creatures)
        ids.push_back(c->id);
    return ids;
}

// Reads through the raw pointers, so an operation that deletes a creature must have taken it out
// of the obstacles by then.
std::vector<int64_t> obstacleIds(const World& w)
{
    std::vector<int64_t> ids;
    for (const Creature* c : w.obstacles)
        ids.push_back(c->id);
    return ids;
}

// Every listed creature is in the id map under its id, every map entry
// points into the list, the local player and the obstacles are registered.
void expectRegistryInvariants(const World& w)
{
    std::set<const Creature*> listed;
    for (const auto& c : w.creatures) {
        listed.insert(c.get());
        // Looks each creature up by the id it holds now, which catches a map entry left under a
        // former id.
        EXPECT_EQ(w.getCreature(c->id), c.get()) << c->id;
    }
    // Since each listed creature is found under its own id, equal sizes leave no room for a stale
    // entry or for two creatures sharing an id.
    EXPECT_EQ(w.creaturesById.size(), w.creatures.size());
    for (const auto& [id, c] : w.creaturesById)
        EXPECT_TRUE(listed.contains(c)) << id;
    // A world without a local player is valid, so null is skipped.
    if (w.localPlayer) {
        EXPECT_TRUE(listed.contains(w.localPlayer));
    }
    for (const Creature* c : w.obstacles)
        EXPECT_TRUE(listed.contains(c));
}

// One operation on the common starting world, with the ids that must remain, in list order.
struct RegistryCase {
    const char* name;
    bool withLocalPlayer; // id 1, a player
    std::function<void(World&)> operation;
    std::vector<int64_t> expectedIds;
    std::vector<int64_t> expectedObstacles;
};

TEST(CreatureRegistry, OperationsKeepTheListTheMapAndTheObstaclesInStep)
{
    // Every case starts from: 1 (player, local when asked), 2 (hostile),
    // 3 (another player), 4 (character); 2 and 4 are obstacles.
    const std::vector<RegistryCase> cases = {
        {"add appends in order", true, [](World& w) { w.addCreature(std::unique_ptr<Creature>(makeCreature(9, 1))); },
         {1, 2, 3, 4, 9}, {2, 4}},
        {"remove unlinks and drops the obstacle", true,
         [](World& w) { w.removeCreature(w.getCreature(2)); }, {1, 3, 4}, {4}},
        {"remove of null does nothing", true, [](World& w) { w.removeCreature(nullptr); },
         {1, 2, 3, 4}, {2, 4}},
        {"remove all empties everything", false, [](World& w) { w.removeAllCreatures(); }, {}, {}},
        {"remove others keeps the local player", true, [](World& w) { w.removeOtherCreatures(); },
         {1}, {}},
        {"remove others without a local player removes all", false,
         [](World& w) { w.removeOtherCreatures(); }, {}, {}},
        {"remove non-players keeps every player", true,
         [](World& w) { w.removeNonPlayerCreatures(); }, {1, 3}, {}},
    };
    for (const RegistryCase& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.addCreature(std::unique_ptr<Creature>(makeCreature(1, creature_kind::kPlayer)));
        w.addCreature(std::unique_ptr<Creature>(makeCreature(2, creature_kind::kHostile)));
        w.addCreature(std::unique_ptr<Creature>(makeCreature(3, creature_kind::kPlayer)));
        w.addCreature(std::unique_ptr<Creature>(makeCreature(4, creature_kind::kCharacter)));
        // The local player is a pointer to a creature the list already owns, so it can be set only
        // after creature 1 was added.
        if (c.withLocalPlayer)
            w.localPlayer = w.getCreature(1);
        w.obstacles = {w.getCreature(2), w.getCreature(4)};
        c.operation(w);
        EXPECT_EQ(listIds(w), c.expectedIds);
        EXPECT_EQ(obstacleIds(w), c.expectedObstacles);
        expectRegistryInvariants(w);
    }
}

TEST(CreatureRegistry, AnEmptyWorldFindsNothing)
{
    World w;
    EXPECT_EQ(w.getCreature(0), nullptr);
    EXPECT_EQ(w.getCreature(1), nullptr);
}

TEST(CreatureRegistry, ChangingTheLocalPlayerIdToAHeldIdDeletesTheHolder)
{
    World w;
    Creature* me = test::addLocalPlayer(w, 77);
    w.addCreature(std::unique_ptr<Creature>(makeCreature(3, creature_kind::kPlayer))); // received from the host
    w.addCreature(std::unique_ptr<Creature>(makeCreature(500, creature_kind::kHostile)));
    // The holder of id 3 is also an obstacle, so its deletion has to clear this pointer as well.
    w.obstacles = {w.getCreature(3)};

    w.changeLocalPlayerId(3);
    // The local player keeps its object and changes its id, so pointers to it such as me stay
    // valid.
    EXPECT_EQ(me->id, 3);
    EXPECT_EQ(w.getCreature(3), me);
    EXPECT_EQ(w.getCreature(77), nullptr);
    // The local player was added first and keeps that place; the 3 here is its new id, and the old
    // holder is gone.
    EXPECT_EQ(listIds(w), (std::vector<int64_t>{3, 500}));
    EXPECT_TRUE(w.obstacles.empty());
    expectRegistryInvariants(w);

    World alone;
    alone.addCreature(std::unique_ptr<Creature>(makeCreature(3, creature_kind::kPlayer)));
    alone.changeLocalPlayerId(5); // no local player: nothing happens
    EXPECT_EQ(listIds(alone), (std::vector<int64_t>{3}));
}

// The next id is one below the smallest taken in the band: with band − 10 held it is band − 11.
// When minId itself is held there is nothing below it, and one less would overflow, so the highest
// free id is taken: with minId and band − 1 held, that is band − 2.
TEST(CreatureRegistry, NewIdsGoDownwardFromTheBandAndNeverWrap)
{
    const int64_t band = minId + 1000;
    struct Case {
        const char* name;
        std::vector<int64_t> held;
        int64_t expected;
    };
    // All 1000 ids from minId up to band − 1, so no free one is left and the answer must be 0.
    std::vector<int64_t> wholeBand;
    for (int64_t id = minId; id < band; ++id)
        wholeBand.push_back(id);
    const std::vector<Case> cases = {
        {"empty world", {}, band - 1},
        {"only positive ids", {1, 2, 1ll << 40}, band - 1},
        {"below the smallest", {5, band - 10}, band - 11},
        {"a received id at the very bottom", {minId, band - 1, 3}, band - 2},
        {"the bottom and the top of the band", {minId, band - 1, band - 2}, band - 3},
        {"the whole band taken", wholeBand, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        for (int64_t id : c.held)
            w.addCreature(std::unique_ptr<Creature>(makeCreature(id, creature_kind::kHostile)));
        const int64_t id = w.newCreatureId();
        EXPECT_EQ(id, c.expected);
        // 0 means that no id was free. Any other answer must not belong to a creature yet.
        if (id != 0) {
            EXPECT_EQ(w.getCreature(id), nullptr);
        }
    }
}

TEST(CreatureRegistry, PetTablesAreFilledAtConstruction)
{
    World w;
    ASSERT_EQ(w.petKinds.size(), 46u);
    EXPECT_EQ(w.petKinds.front(), 35);
    EXPECT_EQ(w.petKinds[19], 75);
    EXPECT_EQ(w.petKinds.back(), 295);
    // A set drops duplicates, so a size of 46 proves that no kind is listed twice.
    EXPECT_EQ(std::set<int32_t>(w.petKinds.begin(), w.petKinds.end()).size(), 46u);
    ASSERT_EQ(w.petFoodByKind.size(), 8u);
    EXPECT_EQ(w.petFoodByKind.at(45), (std::vector<int32_t>{90, 91, 23, 22}));
    EXPECT_EQ(w.petFoodByKind.at(216), (std::vector<int32_t>{93, 86, 61, 201}));
    EXPECT_EQ(w.petFoodByKind.at(165), (std::vector<int32_t>{40, 37, 38, 39}));
}

// Chunks created less chunks destroyed. It lives outside the test so that the hooks, which capture
// nothing, can reach it.
int liveChunks = 0;

TEST(CreatureRegistry, DestroyingAWorldDeletesItsZonesAndWritesNothing)
{
    // Count the zones' render chunks to see the zones go.
    RenderAttachments saved = renderAttachments();
    // The hook hands out the address of a static char as a chunk that is not null. It is just a
    // token: the hooks never look behind it.
    renderAttachments().createChunk = [](Zone&) {
        static char token;
        ++liveChunks;
        return reinterpret_cast<gfx::Chunk*>(&token);
    };
    renderAttachments().destroyChunk = [](gfx::Chunk*) { --liveChunks; };
    test::TemporaryFolder folder;
    const std::string file = (folder.path / "world.db").string();
    {
        World w;
        ASSERT_TRUE(w.database.open(file));
        w.addCreature(std::unique_ptr<Creature>(makeCreature(4, creature_kind::kHostile)));
        Zone* zone = w.insertZone(new Zone(&w, 2, -1));
        // An edit waiting in the zone gives the world something it could save, so the empty
        // database at the end means something.
        zone->blockEdits.push_back({130, -10, 4, airBlock, solidBlock, 1});
        w.insertZone(new Zone(&w, 3, -1));
        EXPECT_EQ(liveChunks, 2);
    }
    // Put back only after the world's scope has ended, because the zones' chunks must go through
    // the counting hook.
    renderAttachments() = saved;
    EXPECT_EQ(liveChunks, 0);
    World reader;
    ASSERT_TRUE(reader.database.open(file));
    ByteBuffer nothing;
    // A second world opens the same file. Finding no entry shows that destruction did not save the
    // state.
    EXPECT_FALSE(reader.database.get("state", nothing));
}

} // namespace
} // namespace zarn
