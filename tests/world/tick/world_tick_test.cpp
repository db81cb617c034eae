/*
 * Covers the world's clock and the work done in each step of a frame. advanceFrame cuts a frame
 * into steps of at most 16 ms; update does one step, and advanceTime moves the clock alone. The
 * tests set the time of day, creatures or block changes directly, run one of these calls and
 * compare exact results. A named world runs its clock at ten times the frame time, and a replica
 * counts days but leaves their consequences to the host.
 */
#include <gtest/gtest.h>

#include <list>
#include <vector>

#include "tests/world/world_test_support.h"
#include "world/tick/frame_steps.h"
#include "world/world.h"
#include "world/zone.h"

namespace zarn {
namespace {

using test::makeCreature;

// The name has to be non-empty, because a nameless world's clock stands still. The folder is set
// before initialise so that no real save is picked up.
std::unique_ptr<World> namedWorld()
{
    auto w = std::make_unique<World>();
    w->saveFolder = "/nonexistent-dravenmoor-folder"; // opens nothing
    w->initialise(123, "tick");
    return w;
}

// Whole steps of 16 come first and then the remainder, if there is one: 32 gives no extra step of
// 0, yet a frame of 0 still runs one step. 1000 / 16 is 62.5, so 62 steps are followed by one of
// 8.
TEST(WorldTick, AFrameRunsStepsOfSixteenAndTheRest)
{
    struct Case {
        float frame;
        std::vector<float> steps;
    };
    const Case cases[] = {
        {40.0f, {16.0f, 16.0f, 8.0f}},
        {32.0f, {16.0f, 16.0f}},
        {16.0f, {16.0f}},
        {0.0f, {0.0f}},
        {1000.0f, std::vector<float>(62, 16.0f)},
    };
    for (const Case& c : cases) {
        std::vector<float> steps;
        forEachFrameStep(c.frame, [&](float dt) { steps.push_back(dt); });
        std::vector<float> expected = c.steps;
        // The vector constructor in the table can repeat a single value but not add the last 8, so
        // it is appended here.
        if (c.frame == 1000.0f)
            expected.push_back(8.0f);
        EXPECT_EQ(steps, expected) << c.frame;
    }
    auto w = namedWorld();
    w->advanceFrame(40.0f);
    EXPECT_EQ(w->elapsedMs, 40.0f);
    // 40 ms of frame move the clock by 400.
    EXPECT_EQ(w->worldState.timeOfDay, 36000000.0f + 400.0f);
}

TEST(WorldTick, TheDayChangesOnlyAboveItsLength)
{
    auto w = namedWorld();
    test::addLocalPlayer(*w);
    w->addCreature(std::unique_ptr<Creature>(makeCreature(40, creature_kind::kHostile, 3, 3)));
    // One step of 16 ms adds 160 and lands exactly on the day's length. Floats of this size are 8
    // apart, so 160 is added without rounding and exact comparison works.
    w->worldState.timeOfDay = 86400000.0f - 160.0f;
    w->update(16.0f);
    EXPECT_EQ(w->worldState.dayCount, 1) << "reaching the length is not exceeding it";
    EXPECT_EQ(w->worldState.timeOfDay, 86400000.0f);
    EXPECT_EQ(w->creatures.size(), 2u);
    w->update(16.0f);
    EXPECT_EQ(w->worldState.dayCount, 2);
    EXPECT_EQ(w->worldState.timeOfDay, 160.0f);
    EXPECT_EQ(w->creatures.size(), 1u) << "a new day replaces the non-players";
    EXPECT_EQ(w->worldUpdate.newDays, (std::vector<int32_t>{0}));

    // A saved time beyond two days rolls over twice in one step.
    auto saved = namedWorld();
    // Two whole days are taken off, which leaves 320, raises the count from 1 to 3 and reports
    // each new day separately.
    saved->worldState.timeOfDay = 172800000.0f + 320.0f;
    saved->worldState.deadCreatures = {1};
    saved->update(0.0f);
    EXPECT_EQ(saved->worldState.dayCount, 3);
    EXPECT_EQ(saved->worldState.timeOfDay, 320.0f);
    EXPECT_EQ(saved->worldUpdate.newDays, (std::vector<int32_t>{0, 0}));
    EXPECT_TRUE(saved->worldState.deadCreatures.empty());
}

TEST(WorldTick, AReplicaOnlyCountsTheDay)
{
    auto w = namedWorld();
    w->replica = 1;
    // On a host this creature would be removed twice over, by the new day and for want of a player
    // nearby.
    w->addCreature(std::unique_ptr<Creature>(makeCreature(40, creature_kind::kHostile, 5000, 5000))); // far from everyone
    w->worldState.zoneStates[{0, 0}].stateValue = 1;
    w->worldState.timeOfDay = 86400000.0f;
    w->update(16.0f);
    EXPECT_EQ(w->worldState.dayCount, 2);
    EXPECT_EQ(w->creatures.size(), 1u) << "neither the day nor distance removes on a replica";
    EXPECT_EQ(w->worldState.zoneStates.size(), 1u);
    EXPECT_TRUE(w->worldUpdate.newDays.empty());

    // A new-day entry from elsewhere is left to the host as well.
    w->worldUpdate.newDays = {0};
    w->update(16.0f);
    EXPECT_EQ(w->creatures.size(), 1u);
}

// 100 seconds would move a running clock by 1,000,000 ms; here it must stay at 32,400,000, nine
// hours, after each frame.
TEST(WorldTick, ANamelessWorldStaysAtNine)
{
    World w;
    w.initialise(4, "");
    for (int i = 0; i < 100; ++i) {
        w.advanceFrame(1000.0f);
        ASSERT_EQ(w.worldState.timeOfDay, 32400000.0f);
    }
    EXPECT_EQ(w.worldState.dayCount, 1);
}

// In 16 ms the player regains 0.0008 of the maximum, which is 5 percent a second. The clock moves
// 1,600 where a waking step gives 160, ten times as fast.
TEST(WorldTick, ASleepingPlayerHealsAndSpeedsTheClock)
{
    auto w = namedWorld();
    Creature* me = test::addLocalPlayer(*w);
    me->entity.action = 88;
    const float most = me->maxHitPoints();
    me->entity.health = most / 2.0f;
    const float before = w->worldState.timeOfDay;
    w->advanceTime(16.0f);
    EXPECT_FLOAT_EQ(me->entity.health, most / 2.0f + most * 0.0008f);
    EXPECT_EQ(w->worldState.timeOfDay - before, 1600.0f);
}

// Distance is measured in a straight line to the nearest player, and exactly 320 still stays.
// Offsets 200 and 250 are each below 320 but make 320.2 together, so a check per axis would get
// that case wrong. The creature at 1,000 is saved by the second player 100 blocks away.
TEST(WorldTick, FarCreaturesGoAtThreeHundredTwentyBlocks)
{
    struct Case {
        const char* name;
        double x, y;
        bool stays;
    };
    const Case cases[] = {
        {"300 east and 300 north (424 away)", 300, 300, false},
        {"320 due east", 320, 0, true},
        {"320 due west", -320, 0, true},
        {"321 due east", 321, 0, false},
        {"200 east and 250 south (320.2 away)", 200, -250, false},
        {"near the second player", 1000, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = namedWorld();
        test::addLocalPlayer(*w, 1, 0.5, 0.5);
        w->addCreature(std::unique_ptr<Creature>(makeCreature(2, creature_kind::kPlayer, 1100.5, 0.5)));
        Creature* other = makeCreature(30, creature_kind::kHostile, 0.5 + c.x, 0.5 + c.y);
        other->entity.appearance.flags |= 0x800000; // a solid obstacle
        w->addCreature(std::unique_ptr<Creature>(other));
        w->update(0.0f);
        // Looked up by id, because the update may have destroyed the creature that other points
        // to.
        EXPECT_EQ(w->getCreature(30) != nullptr, c.stays);
        // The obstacle list of the step never keeps a removed creature.
        EXPECT_EQ(w->obstacles.size(), c.stays ? 1u : 0u);
    }

    auto lonely = namedWorld();
    lonely->addCreature(std::unique_ptr<Creature>(makeCreature(5, creature_kind::kCharacter)));
    lonely->addCreature(std::unique_ptr<Creature>(makeCreature(6, creature_kind::kHostile, 1, 1)));
    lonely->update(0.0f);
    EXPECT_TRUE(lonely->creatures.empty()) << "with no player every non-player goes";
}

// Standing in lands 0, 1, 1, 2, 0 builds the list 0, then 1 0, unchanged, 2 1 0 and at last 0 2 1:
// a land seen again moves to the front instead of being entered twice.
TEST(WorldTick, RecentLandsHoldEachLandOnceMostRecentFirst)
{
    auto w = namedWorld();
    Creature* me = test::addLocalPlayer(*w);
    // Three points in three different lands.
    std::vector<GridPoint> lands;
    std::vector<int32_t> xs;
    for (int32_t x = 0; lands.size() < 3 && x < 200000; x += 2048) {
        GridPoint land = w->biomeCellAt(x, 100);
        if (std::find(lands.begin(), lands.end(), land) == lands.end()) {
            lands.push_back(land);
            xs.push_back(x);
        }
    }
    // The lambda indexes xs by 0 to 2, so the test has to stop here if fewer lands were found.
    ASSERT_EQ(lands.size(), 3u);
    auto standIn = [&](int i) {
        me->entity.position = {int64_t{xs[i]} * 65536, 100 * 65536, 0};
        w->update(0.0f);
    };
    for (int i : {0, 1, 1, 2, 0})
        standIn(i);
    std::list<CellPair> expected = {{lands[0].x, lands[0].y}, {lands[2].x, lands[2].y},
                                    {lands[1].x, lands[1].y}};
    EXPECT_EQ(me->player->recentLands, expected);
    EXPECT_EQ(me->entity.currentLand[0], lands[0].x);
    EXPECT_TRUE(me->player->visitedLands.contains({lands[2].x, lands[2].y}));

    // In flight the list is left alone.
    me->entity.action = 156;
    standIn(1);
    EXPECT_EQ(me->player->recentLands, expected);
}

TEST(WorldTick, StepsKeepTheirSmallerDuties)
{
    auto w = namedWorld();
    Creature* me = test::addLocalPlayer(*w);
    Creature* other = makeCreature(2, creature_kind::kPlayer);
    other->entity.actionVariant = 0x10 | 0x40;
    w->addCreature(std::unique_ptr<Creature>(other));
    // After 16 ms the first timer would be at -6 and is erased; the second goes to 84.
    me->player->revealTimers = {{{1, 1}, 10.0f}, {{2, 2}, 100.0f}};
    me->player->deathMarkerTime = 5000.0f;
    me->player->deathPlace = {15 * 65536, 0, 0};
    Zone* zone = w->insertZone(new Zone(w.get(), 0, 0));
    w->worldUpdate.blockChanges.push_back({3, 3, 3, airBlock, solidBlock, 1});
    // Block 700 lies in zone 10, and only zone 0 was inserted, so this change is recorded nowhere.
    w->worldUpdate.blockChanges.push_back({700, 3, 3, airBlock, solidBlock, 1}); // not loaded

    w->update(16.0f);

    EXPECT_EQ(other->entity.actionVariant, 0x40) << "state flag 0x10 lasts one step";
    ASSERT_EQ(me->player->revealTimers.size(), 1u);
    EXPECT_EQ(me->player->revealTimers.begin()->second, 84.0f);
    EXPECT_EQ(me->player->deathMarkerTime, 0.0f) << "within 20 blocks of the place of death";
    ASSERT_EQ(zone->blockEdits.size(), 1u);
    EXPECT_EQ(zone->blockEdits[0].newBlock, solidBlock);

    // The steps of one frame share the batch: each change is recorded once.
    w->worldUpdate.blockChanges.push_back({4, 4, 4, airBlock, solidBlock, 1});
    // The batch still holds the two changes handled by update above, so neither that call nor the
    // three steps here may record them again; just the new one is added.
    w->advanceFrame(48.0f);
    EXPECT_EQ(zone->blockEdits.size(), 2u);
    // The old batch had three entries and the fresh one has one. Progress remembered from the old
    // batch would skip it, so the count has to start again with the new batch.
    w->worldUpdate = WorldUpdate{};
    w->worldUpdate.blockChanges.push_back({5, 5, 5, airBlock, solidBlock, 1});
    w->advanceFrame(16.0f);
    EXPECT_EQ(zone->blockEdits.size(), 3u);
}

} // namespace
} // namespace zarn
