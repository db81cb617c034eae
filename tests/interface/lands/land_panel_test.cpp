/*
 * Checks how a land gets its title and how the map's land panel steps through the lands the local
 * player has visited. The tests set the map flag, the list or the mouse, then call updateLandPanel
 * as a frame would, which shows or hides the panel and passes the highlight to the world map. The
 * step calls move the selection along recentLands and also change the game's map target and zoom.
 * Title, arrows and selection are compared after each step.
 */
#include "../input/built_interface.h"

#include "core/records/creature.h"
#include "interface/lands/land_title.h"
#include "quoral/keyables/display.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/text_shape.h"
#include "render/map/world_map.h"
#include "speech/creature_names.h"
#include "speech/speech.h"
#include "tests/game/game_rig.h"

#include <climits>
#include <list>

namespace land_panel_test {

using zarn::CellPair;

constexpr int32_t windowHeight = 1080;

// Signed overflow is undefined in C++, so the wrap needs unsigned arithmetic. For INT_MIN twice,
// 58 · -2^31 is -29 · 2^32, which wraps to n = 0 and so gives the seed of (0, 0).
TEST(LandTitle, NameSeedsWrapInThirtyTwoBits)
{
    // n = 57·y + x, n ^= n << 13, then the shared hash, 100,000 − q.
    const struct {
        int32_t x, y;
        uint32_t seed;
    } cases[] = {{0, 0, 35908},
                 {1, 0, 18175},
                 {0, 1, 20778},
                 {-1, -1, 65383},
                 {-3, 5, 17350},
                 {100000, -40000, 80701},
                 // 58 · (2^31 − 1) wraps to the same n as −58.
                 {INT_MAX, INT_MAX, 65383},
                 {INT_MIN, INT_MIN, 35908}};
    for (const auto& c : cases)
        EXPECT_EQ(zarn::landNameSeed(c.x, c.y), c.seed) << c.x << ", " << c.y;
}

TEST(LandTitle, TheBiomesNamedTextCarriesTheLandsName)
{
    const zarn::Speech speech(zarn::Speech::DictionaryText{
        R"(<d><name id="Plains">{#named the Plains of @|the plains}</name>)"
        R"(<name id="Desert">{#named @'s Waste|the waste}</name></d>)"});
    // 35908 is the seed of land (0, 0) and 65383 that of (-1, -1), as in the table above.
    const std::u16string name = zarn::generateCreatureName(35908, -1);
    // With an empty name the comparisons below would say nothing about where it is inserted.
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(zarn::landTitle(&speech, 0, 0, 0), u"the Plains of " + name);
    EXPECT_EQ(zarn::landTitle(nullptr, 0, 0, 0), name);
    EXPECT_EQ(zarn::landTitle(&speech, 0, -1, -1), u"the Plains of " + zarn::generateCreatureName(65383, -1));
}

// A game whose local player has visited lands, and an interface built on
// a headless engine for it, with the world map it highlights on.
struct PanelRig {
    // Declared first and so destroyed last: the game outlives the interface and the map that were
    // built on it.
    GameRig rig;
    std::unique_ptr<BuiltInterface> b;
    std::unique_ptr<zarn::WorldMap> map;

    explicit PanelRig(std::list<CellPair> lands)
    {
        rig.start();
        zarn::Game& game = *rig.game;
        game.world->localPlayer->player->recentLands = std::move(lands);
        map = std::make_unique<zarn::WorldMap>(game.world, nullptr);
        game.worldMap = map.get();
        b = std::make_unique<BuiltInterface>(&game);
        // A first frame with the map closed.
        b->ui.updateLandPanel(windowHeight);
    }
    // The game holds only a raw pointer to the map, and the map is destroyed before the game, so
    // the pointer is cleared first.
    ~PanelRig() { rig.game->worldMap = nullptr; }
    zarn::Interface& ui() { return b->ui; }
    zarn::Game& game() { return *rig.game; }
    std::list<CellPair>& lands() { return game().world->localPlayer->player->recentLands; }
    // Reads the last text shape in the panel's tree. The "?" stands for no shape at all, which
    // keeps it apart from a title that is present but blank.
    std::u16string title()
    {
        std::vector<quoral::TextShape*> shapes;
        zarn::collectTextShapes(ui().landPanel, shapes);
        return shapes.empty() ? u"?" : shapes.back()->text();
    }
    std::u16string titleOf(CellPair land)
    {
        return zarn::landTitle(nullptr, int32_t(game().world->biomeKind(land.first, land.second)), land.first,
                               land.second);
    }
    // The left arrow means there are more entries towards the end of the list, the right one that
    // there are some towards the front.
    bool left() { return ui().landPanelLeftArrow->isVisible(); }
    bool right() { return ui().landPanelRightArrow->isVisible(); }
    void openMap()
    {
        ui().worldMapOpen = true;
        ui().updateLandPanel(windowHeight);
    }
};

TEST(LandPanel, StepsThroughTheVisitedLandsWithTheArrowsAtTheEnds)
{
    PanelRig p({{3, 4}, {-1, 2}, {7, -7}});
    zarn::Interface& ui = p.ui();
    EXPECT_FALSE(ui.landPanel->isVisible());
    p.openMap();
    EXPECT_TRUE(ui.landPanel->isVisible());
    ASSERT_EQ(ui.selectedLand, (CellPair{3, 4}));
    EXPECT_EQ(p.title(), p.titleOf({3, 4}));
    EXPECT_FALSE(p.right());
    EXPECT_TRUE(p.left());

    struct Step {
        void (zarn::Interface::*step)();
        CellPair land;
        bool left, right;
    };
    const Step steps[] = {
        {&zarn::Interface::showNextBiomeCell, {-1, 2}, true, true},
        {&zarn::Interface::showNextBiomeCell, {7, -7}, false, true},
        {&zarn::Interface::showNextBiomeCell, {7, -7}, false, true}, // kept at the end
        {&zarn::Interface::showPreviousBiomeCell, {-1, 2}, true, true},
        {&zarn::Interface::showPreviousBiomeCell, {3, 4}, true, false},
        {&zarn::Interface::showPreviousBiomeCell, {3, 4}, true, false}, // kept at the front
    };
    for (const Step& s : steps) {
        // Cleared before each step, so that a step which keeps the selection must still set the
        // target and the flag anew.
        p.game().mapTarget = {};
        p.game().mapViewMoved = false;
        (ui.*s.step)();
        ASSERT_EQ(ui.selectedLand, s.land);
        EXPECT_EQ(p.left(), s.left);
        EXPECT_EQ(p.right(), s.right);
        EXPECT_EQ(p.title(), p.titleOf(s.land));
        // Centred on the land even where the selection stays.
        const zarn::GridPoint centre = p.game().world->biomeCellCentre(s.land.first, s.land.second);
        // A block is 65536 units of the map target. The centre is widened before multiplying,
        // since from 32768 blocks on the product no longer fits 32 bits.
        EXPECT_EQ(p.game().mapTarget.x, int64_t(centre.x) * 65536);
        EXPECT_EQ(p.game().mapTarget.y, int64_t(centre.y) * 65536);
        EXPECT_TRUE(p.game().mapViewMoved);
    }

    // Closing and opening the map again starts at the front.
    ui.showNextBiomeCell();
    ui.worldMapOpen = false;
    // The frame run while the map is closed lets the panel notice the change before the map opens
    // again.
    ui.updateLandPanel(windowHeight);
    EXPECT_FALSE(ui.landPanel->isVisible());
    p.openMap();
    EXPECT_EQ(ui.selectedLand, (CellPair{3, 4}));
}

TEST(LandPanel, AStepRaisesTheZoomToFourAtLeast)
{
    PanelRig p({{3, 4}, {-1, 2}});
    p.openMap();
    for (const auto& [before, after] : {std::pair{2, 4}, std::pair{4, 4}, std::pair{6, 6}, std::pair{0, 4}}) {
        p.game().mapZoom = before;
        // The selection is already at the front and cannot move, yet the zoom is still raised: 2
        // becomes 4, while 6 stays.
        p.ui().showPreviousBiomeCell();
        EXPECT_EQ(p.game().mapZoom, after) << before;
    }
}

TEST(LandPanel, TheSelectionFollowsItsLandWhenTheWorldReordersTheList)
{
    PanelRig p({{3, 4}, {-1, 2}, {7, -7}});
    zarn::Interface& ui = p.ui();
    p.openMap();
    ui.showNextBiomeCell();
    ASSERT_EQ(ui.selectedLand, (CellPair{-1, 2}));
    // The player walks into the oldest land: it moves to the front.
    p.lands().remove({7, -7});
    // The list is now (7, -7), (3, 4), (-1, 2), so the selected land has gone from index 1 to 2. A
    // selection kept by index would have jumped to (3, 4).
    p.lands().push_front({7, -7});
    ui.updateLandPanel(windowHeight);
    ui.updateBiomeCellTitle();
    EXPECT_EQ(ui.selectedLand, (CellPair{-1, 2}));
    EXPECT_EQ(p.title(), p.titleOf({-1, 2}));
    EXPECT_TRUE(p.right());
    EXPECT_FALSE(p.left()); // (-1, 2) is the last entry now
    // The step goes by the new order, in which (3, 4) is the neighbour towards the front.
    ui.showPreviousBiomeCell();
    EXPECT_EQ(ui.selectedLand, (CellPair{3, 4}));
}

TEST(LandPanel, OneLandHidesBothArrowsAndNoLandLeavesThePanelBlank)
{
    {
        PanelRig p({{5, 5}});
        p.openMap();
        EXPECT_FALSE(p.left());
        EXPECT_FALSE(p.right());
        EXPECT_EQ(p.title(), p.titleOf({5, 5}));
    }
    PanelRig p({});
    p.openMap();
    EXPECT_FALSE(p.ui().selectedLand.has_value());
    EXPECT_FALSE(p.left());
    EXPECT_FALSE(p.right());
    // Blank, not "?": the text shapes are still there and hold an empty text.
    EXPECT_EQ(p.title(), u"");
    // Steps on an empty list change nothing but the zoom.
    p.game().mapZoom = 1;
    p.ui().showNextBiomeCell();
    p.ui().showPreviousBiomeCell();
    EXPECT_FALSE(p.ui().selectedLand.has_value());
    EXPECT_EQ(p.game().mapZoom, 4);
    // Pointing at the panel highlights nothing.
    p.ui().mouseMove(10, windowHeight - 10);
    p.ui().updateLandPanel(windowHeight);
    EXPECT_EQ(p.map->selectedCellOverride.x, zarn::WorldMap::none);
}

TEST(LandPanel, PointingAtThePanelHighlightsItsLandOnTheMap)
{
    PanelRig p({{3, 4}, {-1, 2}});
    zarn::Interface& ui = p.ui();
    // At this scale the panel's area is 600 pixels wide and 180 high from the bottom left corner.
    // The points sit on both sides of its edges: x 599 is in and 600 out, 179 above the bottom is
    // in and 180 out.
    ui.guiScale = 2;
    p.openMap();
    // Moves off the front entry, so the highlight must come from the selection and not from the
    // head of the list.
    ui.showNextBiomeCell();
    const struct {
        int32_t x, y;
        bool inside;
    } points[] = {{10, windowHeight - 10, true},   {599, windowHeight - 179, true},
                  {600, windowHeight - 10, false}, {10, windowHeight - 180, false},
                  {900, 100, false}};
    for (const auto& pt : points) {
        ui.mouseMove(pt.x, pt.y);
        ui.updateLandPanel(windowHeight);
        if (pt.inside) {
            EXPECT_EQ(p.map->selectedCellOverride, (zarn::GridPoint{-1, 2})) << pt.x << ", " << pt.y;
            EXPECT_EQ(ui.landPanel->textShape()->colors.currentValue(), quoral::Vector4f(0, 1, 1, 1));
        } else {
            EXPECT_EQ(p.map->selectedCellOverride, (zarn::GridPoint{zarn::WorldMap::none, zarn::WorldMap::none}))
                << pt.x << ", " << pt.y;
            EXPECT_EQ(ui.landPanel->textShape()->colors.currentValue(), quoral::Vector4f(1, 1, 1, 1));
        }
    }
    // Closed, the map highlights nothing even under the panel's corner.
    ui.mouseMove(10, windowHeight - 10);
    // The mouse is back inside the area, so only the closed map can keep the highlight away.
    ui.worldMapOpen = false;
    ui.updateLandPanel(windowHeight);
    EXPECT_EQ(p.map->selectedCellOverride.x, zarn::WorldMap::none);
    EXPECT_FALSE(ui.landPanel->isVisible());
}

} // namespace land_panel_test
