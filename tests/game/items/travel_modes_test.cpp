// The world map's travel modes: a flight master's talk opens the map with
// its flight points until the map closes; a portal stone opens it for the
// places it can take the player to.
#include "render/map/world_map.h"
#include "tests/game/played_game.h"

namespace travel_modes_test {

using namespace zarn;

struct TravelGame : PlayedGame {
    WorldMap map{&rig.world, nullptr};
    TravelGame() { game().worldMap = &map; }
    ~TravelGame() { game().worldMap = nullptr; }
};

TEST(TravelModes, AFlightMastersTalkOpensTheMapInTravelModeUntilTheMapCloses)
{
    TravelGame g;
    auto* master = new Creature(7);
    master->entity.kind = creature_kind::kCharacter;
    master->entity.classId = 154;
    master->entity.position = g.player().entity.position;
    master->entity.position.x += 65536;
    g.rig.world.addCreature(std::unique_ptr<Creature>(master));

    ControlOutput pointing;
    pointing.hoveredCreatureId = 7;
    g.game().actionStates[ButtonUse] = 0;
    g.game().updateInteraction(pointing);
    g.game().actionStates[ButtonUse] = 1;
    EXPECT_TRUE(g.game().updateInteraction(pointing));
    g.game().actionStates[ButtonUse] = 0;
    EXPECT_EQ(pointing.useInfo, u"Talk");
    EXPECT_TRUE(g.ui().worldMapOpen);
    EXPECT_EQ(g.map.npcMapMode, 1);
    EXPECT_FALSE(g.ui().mapOpenedByObject);

    g.frames(3);
    EXPECT_EQ(g.map.npcMapMode, 1) << "the talk lasts while the map is open";
    g.tap(ButtonWorldMap);
    EXPECT_FALSE(g.ui().worldMapOpen);
    EXPECT_EQ(g.map.npcMapMode, 0) << "closing the map ends the talk";

    // The map the player opens alone lists no flight points.
    g.tap(ButtonWorldMap);
    EXPECT_TRUE(g.ui().worldMapOpen);
    EXPECT_EQ(g.map.npcMapMode, 0);
}

TEST(TravelModes, APortalStoneOpensTheMapForItsPlacesAndIsRemembered)
{
    TravelGame g;
    Creature& me = g.player();
    Item stone;
    stone.type = 1;
    stone.subtype = 13;
    g.carryOnly({{1, stone}});
    ItemStack* stack = &me.inventory.bag(Inventory::bagFor(stone))[0];
    g.game().useItem(stack);
    EXPECT_TRUE(g.ui().worldMapOpen);
    EXPECT_TRUE(g.ui().mapOpenedByObject) << "only the places it can take the player to are pointed at";
    EXPECT_EQ(g.game().portalStoneInUse, stack);
    ASSERT_EQ(me.interactions.size(), 1u);
    EXPECT_TRUE(me.interactions.back().item.equals(stone)) << "the host hears of the stone";
    EXPECT_EQ(stack->count, 1) << "the stone is spent by the host, not by opening the map";
}

} // namespace travel_modes_test
