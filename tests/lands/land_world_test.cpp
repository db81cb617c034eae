#include "lands/land.h"

#include <gtest/gtest.h>

#include <thread>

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
    for (int32_t rx = 8 * cx - 8; rx <= 8 * cx + 16; ++rx) {
        for (int32_t ry = 8 * cy - 8; ry <= 8 * cy + 16; ++ry) {
            bool grouped = world.isRegionGrouped(rx, ry);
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
        std::thread a([&] { first = std::make_unique<Land>(world, cell.x, cell.y); });
        std::thread b([&] { second = std::make_unique<Land>(world, cell.x, cell.y); });
        a.join();
        b.join();
        EXPECT_TRUE(sameLand(here, *first));
        EXPECT_TRUE(sameLand(here, *second));
        EXPECT_FALSE(here.missionKinds.empty());
    }
}

TEST_F(WorldLands, EveryLandKeepsTheRulesOfItsPlaces)
{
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
            size_t assigned = 0;
            for (const Found& p : places)
                assigned += land.missionKinds.count(p.region);
            EXPECT_EQ(assigned, land.missionKinds.size()) << "missions only at the land's places";
            EXPECT_EQ(land.missionKinds.count({0, 0}), 0u);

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
                EXPECT_EQ(floorDivide(region.first, 2) * 2, region.first);
                EXPECT_EQ(floorDivide(region.second, 2) * 2, region.second);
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

} // namespace
