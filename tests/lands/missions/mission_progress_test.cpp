/*
 * Checks how updateMissionProgress turns the state round a player into cleared places, kept in two
 * sets: clearedToday and clearedPlaces, the latter for good. A test plants a mission kind and
 * whatever fulfils it, such as a creature, a zone object, dead targets or an inventory item, runs
 * the update and reads the player's sets, flags or status effects. The first three tests write
 * missionKinds by hand on a Land of their own, while the last one searches generated lands and
 * goes through World::updateMissions.
 */
#include <gtest/gtest.h>

#include <functional>

#include "lands/land.h"
#include "tests/world/population/near_players_fixture.h"

namespace zarn {
namespace {

using test::NearPlayers;

// Two side by side regions of seed 123 that belong to no group, so a
// region is named by itself.
std::pair<int32_t, int32_t> ungroupedPair(const World& w)
{
    for (int32_t rx = -20; rx < 20; ++rx)
        if (!w.isRegionGrouped(rx, 0) && !w.isRegionGrouped(rx + 1, 0))
            return {rx, rx + 1};
    // Two equal regions mean that no pair was found, so a test that needs two different regions
    // has to check for it.
    return {0, 0};
}

// Puts one player close to the border of two regions, with a Land whose missions the test chooses.
// The base class is built first, so its world w exists when land takes its address.
struct Progress : NearPlayers {
    Progress() : land(&w, 0, 0)
    {
        std::tie(west, east) = ungroupedPair(w);
        // Generated missions are dropped so that only those a test plants can be recorded.
        land.missionKinds.clear();
        // The player stands near the east edge of the west region.
        me = player(1, west * 1024 + 1020, 10);
        // Regions are 1024 blocks wide and zones 64, so block 1020 lies in the region's last zone,
        // as do the chests and stones the cases place from block 1000 on. They rely on findZone
        // finding it.
        zone(fixedToZone(me->entity.position.x), 0);
    }
    bool today(int32_t rx, int32_t ry = 0) { return me->player->clearedToday().contains({rx, ry}); }
    bool forGood(int32_t rx, int32_t ry = 0) { return me->player->clearedPlaces().contains({rx, ry}); }
    double px() const { return me->entity.position.x / 65536.0; }

    Land land;
    int32_t west = 0, east = 0;
    Creature* me = nullptr;
};

TEST(MissionProgress, WhatTheCheckRecords)
{
    struct Case {
        const char* name;
        std::function<void(Progress&)> setup;
        // The first pair is for the region the player stands in, the second for the one to the
        // east. A place cleared for good is expected in the day's set too.
        bool westToday, westForGood, eastToday, eastForGood;
    };
    // The character's home is 1015 blocks from the player along x, so the limit of 20 blocks
    // applies to where it stands now, not to its home.
    const auto rescued = [](Progress& t, double distance, int32_t kind) {
        t.land.missionKinds[{t.west, 0}] = kind;
        Creature* c = t.creature(20, creature_kind::kCharacter, t.px() - distance, 10);
        c->entity.appearance.flags = 0x2000;
        c->entity.actionVariant = 0x100;
        c->progress() = 1;
        c->homePosition() = NearPlayers::at(t.west * 1024 + 5, 5);
    };
    // The chest has the player's y, so distance is the whole gap. With openState 0 it counts below
    // 20 blocks; with 1 it records nothing even at 3.
    const auto chest = [](Progress& t, double distance, uint8_t open) {
        t.land.missionKinds[{t.west, 0}] = 15;
        ZoneObject o;
        o.kind = 21;
        o.openState = open;
        o.item.type = 22;
        o.position = NearPlayers::at(t.px() - distance, 10);
        t.w.findZone(fixedToZone(o.position.x), 0)->objects.push_back(o);
    };
    // No creature is created here: the ids in targetCreatureIds and deadCreatures alone have to
    // settle that the zone is emptied.
    const auto emptied = [](Progress& t, int32_t kind) {
        t.land.missionKinds[{t.east, 0}] = kind;
        Zone& z = t.zone(t.east * 16, 0); // the east region's first zone, beside the player
        z.targetCreatureIds = {70, 71};
        t.w.worldState.deadCreatures = {70, 71};
    };
    const Case cases[] = {
        {"a rescued character at 19.9 blocks", [&](Progress& t) { rescued(t, 19.9, 1); },
         true, true, false, false},
        {"a rescued character at 20 blocks", [&](Progress& t) { rescued(t, 20.0, 1); },
         false, false, false, false},
        {"a rescued character of a kind-15 place", [&](Progress& t) { rescued(t, 3.0, 15); },
         true, false, false, false},
        {"nothing while flying to a flight point",
         [&](Progress& t) {
             // At 3 blocks the rescue would otherwise be recorded, so the action value alone holds
             // it back.
             rescued(t, 3.0, 1);
             t.me->entity.action = 156;
         },
         false, false, false, false},
        {"a found chest at 19.9 blocks", [&](Progress& t) { chest(t, 19.9, 0); },
         true, false, false, false},
        {"a found chest at 20 blocks", [&](Progress& t) { chest(t, 20.0, 0); },
         false, false, false, false},
        {"an opened chest", [&](Progress& t) { chest(t, 3.0, 1); }, false, false, false, false},
        {"a circle stone still standing, any distance",
         [](Progress& t) {
             // The stone is 20 blocks away along x and 50 along y, about 54 in all, well past the
             // limit that applies to chests.
             t.land.missionKinds[{t.west, 0}] = 22;
             ZoneObject o;
             o.kind = 126;
             o.openState = 0;
             o.position = NearPlayers::at(t.west * 1024 + 1000, 60);
             t.w.findZone(fixedToZone(o.position.x), 0)->objects.push_back(o);
         },
         true, true, false, false},
        {"an emptied zone of the region beside: a kind-15 place for the day",
         [&](Progress& t) { emptied(t, 15); }, false, false, true, false},
        {"an emptied zone of the region beside: a kind-16 place for the day",
         [&](Progress& t) { emptied(t, 16); }, false, false, true, false},
        {"an emptied zone of the region beside: a kind-17 place for the day",
         [&](Progress& t) { emptied(t, 17); }, false, false, true, false},
        {"an emptied zone of the region beside: a kind-18 place for the day",
         [&](Progress& t) { emptied(t, 18); }, false, false, true, false},
        {"an emptied zone of the region beside: a kind-19 place for good",
         [&](Progress& t) { emptied(t, 19); }, false, false, true, true},
        {"an emptied zone of the region beside: a kind-1 place for good",
         [&](Progress& t) { emptied(t, 1); }, false, false, true, true},
        {"an emptied zone with a target alive",
         [&](Progress& t) {
             emptied(t, 1);
             t.w.worldState.deadCreatures.erase(71);
         },
         false, false, false, false},
        {"the region's artifact held, far from its place",
         [](Progress& t) {
             t.land.missionKinds[{t.east, 0}] = 14;
             Item artifact;
             artifact.type = 23;
             artifact.subtype = 4;
             t.land.missionItems[{t.east, 0}] = artifact;
             t.me->inventory.add(artifact, 1);
         },
         false, false, true, true},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh fixture, since cleared sets, inventory and zones would otherwise
        // carry over into the next.
        Progress t;
        ASSERT_NE(t.west, t.east);
        c.setup(t);
        t.land.updateMissionProgress(t.w);
        EXPECT_EQ(t.today(t.west), c.westToday) << c.name;
        EXPECT_EQ(t.forGood(t.west), c.westForGood) << c.name;
        EXPECT_EQ(t.today(t.east), c.eastToday) << c.name;
        EXPECT_EQ(t.forGood(t.east), c.eastForGood) << c.name;
    }
}

// Each kind is tried twice on one player, first with a tool of cell {4, 6}, then with one of {4,
// 5}, the player's currentLand. The first tool stays in the inventory and must not hinder the
// second. The Land was built for cell {0, 0}, so the tool is matched against the player's land.
TEST(MissionProgress, ToolsOfTheLandFulfilTheirMissions)
{
    // Indexed by kind - 2: kind 8 takes entry 6, which is subtype 18.
    const int32_t subtypes[] = {14, 15, 16, 17, 1, 2, 18, 3, 5, 7, 8, 9}; // kinds 2 … 13
    for (int32_t kind = 2; kind <= 13; ++kind) {
        Progress t;
        t.land.missionKinds[{t.east, 0}] = kind;
        t.me->entity.currentLand = {4, 5};
        Item tool;
        tool.type = 24;
        tool.subtype = subtypes[kind - 2];
        tool.cellX = 4;
        tool.cellY = 6; // another land's
        t.me->inventory.add(tool, 1);
        t.land.updateMissionProgress(t.w);
        EXPECT_FALSE(t.forGood(t.east)) << kind;
        tool.cellY = 5;
        t.me->inventory.add(tool, 1);
        t.land.updateMissionProgress(t.w);
        EXPECT_TRUE(t.forGood(t.east)) << kind;
    }
}

TEST(MissionProgress, LandFlagsAndCountingEffects)
{
    Progress t;
    // A reference, so each check below reads the value left by the latest update.
    const uint16_t& flags = t.me->entity.actionVariant;
    t.land.updateMissionProgress(t.w);
    EXPECT_EQ(flags & 0x4000, 0) << "a land without towers";
    EXPECT_EQ(t.me->findStatusEffect(34), nullptr);

    // Effect 34 counts the kind-23 places still uncleared, 3 - 1 = 2, while effect 33 counts the
    // kind-22 places already cleared, {6, 1} for good and {7, 1} today, also 2.
    t.land.missionKinds = {{{1, 1}, 21}, {{2, 1}, 21}, {{3, 1}, 23}, {{4, 1}, 23}, {{5, 1}, 23},
                           {{6, 1}, 22}, {{7, 1}, 22}, {{8, 1}, 19}, {{9, 1}, 20}};
    auto& cleared = t.me->player->clearedPlaces();
    cleared = {{1, 1}, {3, 1}, {6, 1}};
    t.me->player->clearedToday() = {{7, 1}};
    t.land.updateMissionProgress(t.w);
    EXPECT_EQ(flags & 0x4000, 0) << "one tower of two";
    EXPECT_EQ(flags & 0x8800, 0);
    const StatusEffect* pumps = t.me->findStatusEffect(34);
    ASSERT_NE(pumps, nullptr);
    EXPECT_EQ(pumps->value, 2.0f);
    EXPECT_EQ(pumps->time, 60000.0f);
    EXPECT_EQ(pumps->sourceId, t.me->id);
    const StatusEffect* circles = t.me->findStatusEffect(33);
    ASSERT_NE(circles, nullptr);
    EXPECT_EQ(circles->value, 2.0f) << "cleared for good or today";

    // Unchanged and far from running out: not given again.
    const size_t events = t.w.worldUpdate.statusEffects.size();
    t.land.updateMissionProgress(t.w);
    EXPECT_EQ(t.w.worldUpdate.statusEffects.size(), events);
    // Only effect 34 is brought near its end, so exactly one new event is due.
    t.me->findStatusEffect(34)->time = 999.0f;
    t.land.updateMissionProgress(t.w);
    EXPECT_EQ(t.w.worldUpdate.statusEffects.size(), events + 1);
    EXPECT_EQ(t.me->findStatusEffect(34)->time, 60000.0f);

    // Completes both kind-21 places, which sets 0x4000, and the kind-19 and kind-20 places, which
    // sets 0x8800. cleared refers to the player's own set, so the next update sees the change.
    cleared.insert({{2, 1}, {4, 1}, {5, 1}, {8, 1}, {9, 1}});
    t.land.updateMissionProgress(t.w);
    EXPECT_EQ(flags & 0x4000, 0x4000);
    EXPECT_EQ(flags & 0x8800, 0x8800);
    EXPECT_EQ(t.me->findStatusEffect(34)->time, 0.0f) << "every pump cleared: cancelled";
}

// The world keeps the land of the player's cell between steps; the check
// follows the player into another land.
TEST(MissionProgress, TheWorldsCheckFollowsThePlayersLand)
{
    NearPlayers t;
    Creature* me = t.player(1, 10, 10);
    std::pair<int32_t, int32_t> cell{0, 0}, region{0, 0};
    int32_t kind = 0;
    for (int32_t cx = -2; cx <= 2 && kind == 0; ++cx)
        for (int32_t cy = -2; cy <= 2 && kind == 0; ++cy) {
            Land land(&t.w, cx, cy);
            for (const auto& [r, k] : land.missionKinds)
                if (k >= 2 && k <= 5) {
                    cell = {cx, cy};
                    region = r;
                    kind = k;
                    break;
                }
        }
    ASSERT_NE(kind, 0) << "a land with a tool mission";
    Item tool;
    tool.type = 24;
    // Gives 14 to 17 for kinds 2 to 5, in step with the subtype table of the tool test; other
    // kinds do not follow this sum, hence the limit in the search.
    tool.subtype = kind + 12;
    tool.cellX = cell.first;
    tool.cellY = cell.second;
    me->inventory.add(tool, 1);

    // The first update runs for a land seven cells away, which the tool does not belong to. If
    // that land were still used after the player moves back, the second update would check the
    // wrong missions.
    me->entity.currentLand = {cell.first + 7, cell.second};
    t.w.updateMissions();
    EXPECT_FALSE(me->player->clearedPlaces().contains(region));
    me->entity.currentLand = {cell.first, cell.second};
    t.w.updateMissions();
    EXPECT_TRUE(me->player->clearedPlaces().contains(region));
}

} // namespace
} // namespace zarn
