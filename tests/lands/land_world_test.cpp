/*
 * Checks Land against a World generated from a fixed seed, where the places are not listed
 * beforehand and the tests state rules instead of exact results. placesOf reads a land's places
 * straight from the world, as a separate list to hold the missions against, and sameLand compares
 * two lands field by field. The WorldLands tests share one world through a static pointer, so a
 * test that changes it must put it back. The final test turns the day on a world of its own while
 * a second thread builds lands from it.
 */
#include "lands/land.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "core/math/floor_divide.h"
#include "world/world.h"

// Lands of a real world: what holds for every land, whatever its places.
namespace {

using namespace zarn;

struct Found {
    PlaceKind kind;
    RegionPair region;
};

// The land's special places, read straight from the world.
std::vector<Found> placesOf(const World& world, int32_t cx, int32_t cy)
{
    std::vector<Found> found;
    // The scan goes a whole land past the 8 × 8 square on each side, because the biome cell of a
    // place's centre decides its land, not its region number. For cx = 1 it covers rx = 0 … 24.
    for (int32_t rx = 8 * cx - 8; rx <= 8 * cx + 16; ++rx) {
        for (int32_t ry = 8 * cy - 8; ry <= 8 * cy + 16; ++ry) {
            bool grouped = world.isRegionGrouped(rx, ry);
            // Comparing with != 0 also catches negative odd regions, for which % 2 gives -1.
            if (grouped && (rx % 2 != 0 || ry % 2 != 0))
                continue; // its even corner stands for it
            PlaceKind kind = world.placeKind(rx, ry, grouped);
            GridPoint c = world.placeCentre(rx, ry, grouped);
            if (kind != PlaceKind::None && !(rx == 0 && ry == 0)
                && world.biomeCellAt(c.x, c.y) == GridPoint{cx, cy})
                found.push_back({kind, {rx, ry}});
        }
    }
    return found;
}

bool sameLand(const Land& a, const Land& b)
{
    // The loop below looks only from a to b, so without this check an extra item in b would go
    // unseen.
    if (a.missionItems.size() != b.missionItems.size())
        return false;
    for (const auto& [region, item] : a.missionItems)
        if (!item.equals(b.missionItem(region.first, region.second)))
            return false;
    return a.missionKinds == b.missionKinds && a.missionLevels == b.missionLevels
        && a.missionRegions == b.missionRegions && a.artifactRegions == b.artifactRegions
        && a.siteCodes == b.siteCodes && a.villageRegion == b.villageRegion
        && a.hasAltarMission == b.hasAltarMission && a.pairedRegions == b.pairedRegions;
}

class WorldLands : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One world serves the whole suite and is deleted at its end. Lands go on asking the world
        // after they are built, so none may be used beyond that.
        world = new World();
        world->initialise(20240611, "");
    }
    static void TearDownTestSuite()
    {
        delete world;
        world = nullptr;
    }
    static World* world;
};

World* WorldLands::world = nullptr;

TEST_F(WorldLands, ALandIsTheSameBuiltTwiceOrOnTwoThreadsAtOnce)
{
    for (GridPoint cell : {GridPoint{0, 0}, GridPoint{-1, 2}, GridPoint{3, -2}}) {
        Land here(world, cell.x, cell.y);
        std::unique_ptr<Land> first, second;
        // Each thread writes its own pointer and shares only the world. The results are read after
        // both joins, so they need no lock.
        std::thread a([&] { first = std::make_unique<Land>(world, cell.x, cell.y); });
        std::thread b([&] { second = std::make_unique<Land>(world, cell.x, cell.y); });
        a.join();
        b.join();
        EXPECT_TRUE(sameLand(here, *first));
        EXPECT_TRUE(sameLand(here, *second));
        // Two empty lands would compare equal as well, so the land must have something to compare.
        EXPECT_FALSE(here.missionKinds.empty());
    }
}

TEST_F(WorldLands, EveryLandKeepsTheRulesOfItsPlaces)
{
    // These count how often each rule's case came up. The checks at the end fail if a case never
    // occurred, as its rule would then have passed untested.
    int witches = 0, altars = 0, oceans = 0, lonely = 0, hutless = 0;
    for (int32_t cx = -6; cx <= 6; ++cx) {
        for (int32_t cy = -6; cy <= 6; ++cy) {
            SCOPED_TRACE(::testing::Message() << "land " << cx << ", " << cy);
            Land land(world, cx, cy);
            std::vector<Found> places = placesOf(*world, cx, cy);
            int villages = 0, oldHuts = 0;
            for (const Found& p : places) {
                villages += p.kind == PlaceKind::Village;
                oldHuts += p.kind == PlaceKind::OldHut;
                int32_t kind = land.missionKind(p.region.first, p.region.second);
                // Every non-village place gets a mission; a castle its artifact.
                if (p.kind != PlaceKind::Village) {
                    EXPECT_NE(kind, 0);
                }
                if (p.kind == PlaceKind::Castle) {
                    EXPECT_EQ(kind, 14);
                }
                if (p.kind == PlaceKind::Tower) {
                    EXPECT_EQ(kind, 21);
                }
            }
            // The places have distinct regions, so if as many of them hold a mission as the map
            // has entries, no mission lies anywhere else.
            size_t assigned = 0;
            for (const Found& p : places)
                assigned += land.missionKinds.count(p.region);
            EXPECT_EQ(assigned, land.missionKinds.size()) << "missions only at the land's places";
            EXPECT_EQ(land.missionKinds.count({0, 0}), 0u);

            // The near misses, one village with a hut and several villages without one, are
            // counted apart because both must leave kind 19 absent and the village region unset.
            const bool witch = villages >= 2 && oldHuts > 0;
            lonely += villages == 1 && oldHuts > 0;
            hutless += villages >= 2 && oldHuts == 0;
            witches += witch;
            int kind19 = 0;
            for (const auto& [region, kind] : land.missionKinds)
                kind19 += kind == 19;
            EXPECT_EQ(kind19, witch ? 1 : 0);
            if (witch) {
                EXPECT_EQ(world->placeKindOfRegion(land.villageRegion.first, land.villageRegion.second),
                          PlaceKind::Village);
            } else {
                EXPECT_EQ(land.villageRegion, Land::noRegionPair);
            }
            altars += land.hasAltarMission;

            if (world->biomeKind(cx, cy) == BiomeKind::Ocean) {
                ++oceans;
                for (const auto& [region, kind] : land.missionKinds)
                    EXPECT_TRUE(kind != 7 && kind != 9);
            }
            for (const auto& [region, kind] : land.missionKinds) {
                int32_t site = land.siteKind(region.first, region.second);
                EXPECT_GE(site, 0);
                EXPECT_LE(site, 32);
                if (kind == 1) {
                    EXPECT_TRUE(site != 0 && site != 28 && site != 29) << site;
                }
                if (!world->isRegionGrouped(region.first, region.second))
                    continue;
                // floorDivide rounds down, so a key of -3 would become -4 and fail; the even
                // corner is required among negative regions too.
                EXPECT_EQ(floorDivide(region.first, 2) * 2, region.first);
                EXPECT_EQ(floorDivide(region.second, 2) * 2, region.second);
                // The other three regions of the group must answer like the corner that holds the
                // mission.
                for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}})
                    EXPECT_EQ(land.siteKind(region.first + dx, region.second + dy), site);
            }
        }
    }
    // The 169 lands around the origin meet each rule's case.
    EXPECT_GT(witches, 0);
    EXPECT_GT(lonely, 0);  // one village and an old hut
    EXPECT_GT(hutless, 0); // villages without an old hut
    EXPECT_GT(altars, 0);
    EXPECT_GT(oceans, 0);
}

// Mission progress is the local player's: none without one, and with one
// exactly the cleared places of the asking land.
TEST_F(WorldLands, ProgressQueriesReadTheWorldsLocalPlayer)
{
    // The land needs places of kind 1 and of at least one other kind, so that the two queries can
    // be told apart.
    std::unique_ptr<Land> withGnomes;
    for (int32_t cx = -6; cx <= 6 && !withGnomes; ++cx)
        for (int32_t cy = -6; cy <= 6 && !withGnomes; ++cy) {
            auto land = std::make_unique<Land>(world, cx, cy);
            int gnomes = 0;
            for (const auto& [region, kind] : land->missionKinds)
                gnomes += kind == 1;
            if (gnomes > 0 && gnomes < static_cast<int>(land->missionKinds.size()))
                withGnomes = std::move(land);
        }
    ASSERT_TRUE(withGnomes) << "no land here has both gnome and other missions";
    // Every land of this stretch has missions: one is emptied for the case.
    auto withoutMissions = std::make_unique<Land>(world, 6, 6);
    withoutMissions->missionKinds.clear();

    std::vector<RegionPair> gnomes;
    RegionPair other{};
    int32_t otherKind = 0;
    // All regions of kind 1 are kept, but of the others just the last one in region order,
    // together with its kind.
    for (const auto& [region, kind] : withGnomes->missionKinds) {
        if (kind == 1)
            gnomes.push_back(region);
        else
            other = region, otherKind = kind;
    }

    ASSERT_EQ(world->localPlayer, nullptr);
    for (const Land* land : {withGnomes.get(), withoutMissions.get()}) {
        EXPECT_FALSE(land->isMissionKindCleared(0));
        EXPECT_EQ(land->countClearedMissionPlaces(), 0);
    }

    auto* me = new Creature(1);
    me->entity.kind = creature_kind::kPlayer;
    me->player = std::make_unique<PlayerRecord>();
    // The world takes ownership here; me stays a plain pointer for the test and must not be
    // deleted by it.
    world->addCreature(std::unique_ptr<Creature>(me));
    world->localPlayer = me;
    for (const Land* land : {withGnomes.get(), withoutMissions.get()}) {
        EXPECT_TRUE(land->isMissionKindCleared(0));
        EXPECT_EQ(land->countClearedMissionPlaces(), 0);
    }
    // The query takes the kind minus one. As otherKind is not 1, the argument is not 0, which
    // answers true as soon as there is a player.
    EXPECT_FALSE(withGnomes->isMissionKindCleared(otherKind - 1));
    me->player->missionPlacesA.insert(other);
    EXPECT_TRUE(withGnomes->isMissionKindCleared(otherKind - 1));
    // The same cleared place does nothing for a land that has no mission there.
    EXPECT_FALSE(withoutMissions->isMissionKindCleared(otherKind - 1));
    EXPECT_EQ(withGnomes->countClearedMissionPlaces(), 0) << "only gnome places count";
    for (size_t i = 0; i < gnomes.size(); ++i) {
        me->player->missionPlacesA.insert(gnomes[i]);
        // The count grows by one with each place and stops at 4, so a fifth cleared place leaves
        // it unchanged.
        EXPECT_EQ(withGnomes->countClearedMissionPlaces(), std::min<int32_t>(static_cast<int32_t>(i) + 1, 4));
    }
    EXPECT_EQ(withoutMissions->countClearedMissionPlaces(), 0);

    // The shared world goes back to having no local player before the creature is removed, so the
    // pointer does not outlast the creature's stay.
    world->localPlayer = nullptr;
    EXPECT_FALSE(withGnomes->isMissionKindCleared(0));
    EXPECT_EQ(withGnomes->countClearedMissionPlaces(), 0);
    world->removeCreature(me);
}

// Zone generation asks for a place's population on its workers, without the
// world lock, while the world's own thread turns the day.
TEST(LandDayThreads, SiteKindsFollowTheDayWhileItTurns)
{
    World world;
    world.initialise(20240611, "");
    Land land(&world, 0, 0);
    // Only places without a quest item are kept, which leaves out the tool kinds 2 … 5 and the
    // artifacts.
    std::vector<RegionPair> regions;
    for (const auto& [region, kind] : land.missionKinds)
        if (land.questItemAt(region.first, region.second).type == 0)
            regions.push_back(region);
    ASSERT_FALSE(regions.empty());

    std::atomic<bool> done{false};
    std::atomic<int> asked{0};
    std::thread worker([&] {
        while (!done.load()) {
            // A new land in each round makes the constructor run against the turning day as well
            // as siteKind. The day at the moment of a call is not known here, so only the range of
            // the answer is checked.
            Land here(&world, 0, 0);
            for (const RegionPair& r : regions) {
                const int32_t site = here.siteKind(r.first, r.second);
                EXPECT_TRUE(site >= 0 && site <= 32) << site;
            }
            asked.fetch_add(1);
        }
    });
    // At least 2000 days pass, and the loop goes on until the worker has finished three rounds;
    // otherwise the days could be over before the worker has started.
    for (int day = 0; day < 2000 || asked.load() < 3; ++day)
        world.worldState.dayCount += 1;
    // The worker leaves its loop only on this flag, so joining first would wait for ever.
    done.store(true);
    worker.join();
    EXPECT_GT(world.worldState.dayCount, 2000);
}

} // namespace
