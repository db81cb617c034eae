/*
 * Drives a built interface through its window calls and mouse handlers, then checks which screens
 * are visible. Each round stops at an ASSERT when the build failed, because the widgets are
 * dereferenced right after. Screens are mostly opened by setting node visibility directly, so that
 * a check of one call does not depend on another. Side effects are seen through the callbacks in
 * windowCalls, and button state through the engine.
 */
#include "built_interface.h"

#include "quoral/nodes/node.h"

#include <functional>
#include <vector>

namespace interface_windows_test {

using zarn::Interface;

// One way of opening a window, or of showing something that is no window.
struct Opener {
    const char* name;
    std::function<void(Interface&)> open;
};

// Sets visibility and flags directly instead of using the toggles, whose side effects on other
// screens would blur which window made isAnyWindowOpen answer true. The world map, menu bar and
// chat line are opened by a flag, not a node.
std::vector<Opener> windowOpeners()
{
    // Makes an opener from a pointer to member. The inner lambda copies that pointer, because it
    // is stored in the table and runs after this function has returned.
    auto root = [](quoral::Node* Interface::*member) {
        return [member](Interface& ui) { (ui.*member)->setVisible(true); };
    };
    return {
        {"start menu", root(&Interface::startMenuRoot)},
        {"character selection", root(&Interface::characterSelectionRoot)},
        {"character creation", root(&Interface::characterCreationRoot)},
        {"world selection", root(&Interface::worldSelectionRoot)},
        {"new world", root(&Interface::newWorldRoot)},
        {"world map", [](Interface& ui) { ui.worldMapOpen = true; }},
        {"inventory", [](Interface& ui) { nodeOf(ui.inventoryWidget)->setVisible(true); }},
        {"crafting", [](Interface& ui) { nodeOf(ui.craftingWidget)->setVisible(true); }},
        {"multiplayer", [](Interface& ui) { nodeOf(ui.multiplayerWidget)->setVisible(true); }},
        {"vendor", [](Interface& ui) { nodeOf(ui.vendorWidget)->setVisible(true); }},
        {"menu bar", [](Interface& ui) { ui.menuBarOpen = true; }},
        {"adaption", [](Interface& ui) { nodeOf(ui.adaptionWidget)->setVisible(true); }},
        {"voxel", [](Interface& ui) { nodeOf(ui.voxelWidget)->setVisible(true); }},
        {"enchant", [](Interface& ui) { nodeOf(ui.enchantWidget)->setVisible(true); }},
        {"chat line", [](Interface& ui) { ui.chatWidget->typing = true; }},
        {"question", [](Interface& ui) { nodeOf(ui.questionWidget)->setVisible(true); }},
        {"system menu", [](Interface& ui) { nodeOf(ui.systemWidget)->setVisible(true); }},
        {"controls", [](Interface& ui) { nodeOf(ui.controlsWidget)->setVisible(true); }},
        {"options", [](Interface& ui) { nodeOf(ui.optionsWidget)->setVisible(true); }},
    };
}

TEST(InterfaceWindows, EachOfTheNineteenWindowsAloneCountsAndTheOtherScreensDoNot)
{
    BuiltInterface b;
    ASSERT_TRUE(b.built) << b.output;
    zarn::Interface& ui = b.ui;
    for (const Opener& opener : windowOpeners()) {
        // Checked before each opening, so that the true answer below can come only from this
        // opener. A window left over from an earlier round would hide an entry that does not
        // count.
        EXPECT_FALSE(ui.isAnyWindowOpen());
        opener.open(ui);
        EXPECT_TRUE(ui.isAnyWindowOpen()) << opener.name;
        // Everything closed again for the next.
        for (quoral::Node* root : {ui.startMenuRoot, ui.characterSelectionRoot, ui.characterCreationRoot,
                                   ui.worldSelectionRoot, ui.newWorldRoot})
            root->setVisible(false);
        // The adaption screen, for one, survives closeWindows, so the chat line and the two
        // screens below are reset by hand.
        ui.closeWindows();
        ui.chatWidget->typing = false;
        for (quoral::Widget* screen : std::initializer_list<quoral::Widget*>{ui.adaptionWidget, ui.questionWidget})
            nodeOf(screen)->setVisible(false);
    }
    // Shown together and left open after the loop has closed the rest, so the one answer at the
    // end covers all six and the HUD.
    for (quoral::Widget* notAWindow :
         std::initializer_list<quoral::Widget*>{ui.formulaDetailsWidget, ui.characterWidget, ui.helpWidget,
                                                ui.speechWidget, ui.previewWidget, ui.mapOverlayWidget})
        nodeOf(notAWindow)->setVisible(true);
    ui.hudRoot->setVisible(true);
    EXPECT_FALSE(ui.isAnyWindowOpen());
}

// Choices 0, 1 and 2 each show one screen and hide the other two. The other numbers tried, 7 and
// -1, hide all three but are still stored in lastWindow.
TEST(InterfaceWindows, OpenWindowShowsExactlyTheChosenItemScreen)
{
    struct Case {
        int32_t choice;
        bool inventory, crafting, multiplayer;
        // Exact call counts: choosing crafting rebuilds its lists once, choosing multiplayer
        // refreshes the friends once, and a call made for the wrong screen fails the case.
        int friendRefreshes, craftingRefreshes;
    };
    const Case cases[] = {
        {0, true, false, false, 0, 0},
        {1, false, true, false, 0, 1},
        {2, false, false, true, 1, 0},
        {7, false, false, false, 0, 0},
        {-1, false, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        BuiltInterface b;
        ASSERT_TRUE(b.built) << b.output;
        zarn::Interface& ui = b.ui;
        int friends = 0, crafting = 0;
        ui.windowCalls.refreshFriendList = [&] { ++friends; };
        ui.windowCalls.refreshCraftingLists = [&] { ++crafting; };
        // Whatever was open before, the choice alone remains.
        for (quoral::Widget* screen : std::initializer_list<quoral::Widget*>{
                 ui.inventoryWidget, ui.craftingWidget, ui.multiplayerWidget})
            nodeOf(screen)->setVisible(true);
        ui.openWindow(c.choice);
        EXPECT_EQ(ui.lastWindow, c.choice);
        EXPECT_EQ(shown(ui.inventoryWidget), c.inventory) << c.choice;
        EXPECT_EQ(shown(ui.craftingWidget), c.crafting) << c.choice;
        EXPECT_EQ(shown(ui.multiplayerWidget), c.multiplayer) << c.choice;
        EXPECT_EQ(friends, c.friendRefreshes) << c.choice;
        EXPECT_EQ(crafting, c.craftingRefreshes) << c.choice;
    }
}

TEST(InterfaceWindows, TogglesFlipTheirScreenWithTheirSideEffects)
{
    BuiltInterface b;
    ASSERT_TRUE(b.built) << b.output;
    zarn::Interface& ui = b.ui;
    std::vector<std::string> calls;
    ui.windowCalls.refreshFriendList = [&] { calls.push_back("friends"); };
    ui.windowCalls.refreshCraftingLists = [&] { calls.push_back("crafting lists"); };
    // Both item screens report through this one callback, so the address tells which was shown.
    ui.windowCalls.itemScreenShown = [&](zarn::InventoryWidget& screen) {
        calls.push_back(&screen == ui.inventoryWidget ? "inventory limits" : "crafting limits");
    };

    // The system menu closes the inventory, and the inventory the system menu.
    ui.toggleInventory();
    ui.toggleSystemMenu();
    EXPECT_TRUE(shown(ui.systemWidget));
    EXPECT_FALSE(shown(ui.inventoryWidget));
    ui.toggleInventory();
    EXPECT_TRUE(shown(ui.inventoryWidget));
    EXPECT_FALSE(shown(ui.systemWidget));

    // By key, the inventory leaves an open crafting screen open.
    ui.toggleCrafting();
    EXPECT_TRUE(shown(ui.craftingWidget));
    EXPECT_TRUE(shown(ui.inventoryWidget));
    // Closing crafting still rebuilds its lists; only showing sets limits.
    ui.toggleCrafting();
    EXPECT_FALSE(shown(ui.craftingWidget));
    ui.toggleMultiplayer();
    ui.toggleMultiplayer();
    EXPECT_FALSE(shown(ui.multiplayerWidget));
    // The inventory is shown twice and reports its limits each time; its closing by the system
    // menu logs nothing. Crafting logs limits and lists when shown but only lists when closed, and
    // multiplayer refreshes the friends both times.
    EXPECT_EQ(calls, (std::vector<std::string>{"inventory limits", "inventory limits", "crafting limits",
                                                "crafting lists", "crafting lists", "friends", "friends"}));

    // The casts bring the three pairs to one type, which a braced list in a range-based loop
    // needs.
    for (auto [toggle, screen] : {std::pair{&Interface::toggleHelp, static_cast<quoral::Widget*>(ui.helpWidget)},
                                  std::pair{&Interface::toggleOptions, static_cast<quoral::Widget*>(ui.optionsWidget)},
                                  std::pair{&Interface::toggleControls,
                                            static_cast<quoral::Widget*>(ui.controlsWidget)}}) {
        (ui.*toggle)();
        EXPECT_TRUE(shown(screen));
        (ui.*toggle)();
        EXPECT_FALSE(shown(screen));
    }
    ui.toggleWorldMap();
    EXPECT_TRUE(ui.worldMapOpen);
    ui.toggleWorldMap();
    EXPECT_FALSE(ui.worldMapOpen);
}

TEST(InterfaceWindows, ARightClickOnEmptySpaceClosesTheMenuBarAndItemScreensButNotOverANode)
{
    BuiltInterface b;
    ASSERT_TRUE(b.built) << b.output;
    zarn::Interface& ui = b.ui;
    auto openAll = [&] {
        ui.menuBarOpen = true;
        for (quoral::Widget* screen : std::initializer_list<quoral::Widget*>{
                 ui.inventoryWidget, ui.craftingWidget, ui.formulaDetailsWidget, ui.systemWidget})
            nodeOf(screen)->setVisible(true);
    };

    // Over the inventory screen.
    openAll();
    // The middle is worked out from the laid-out position and size, so the point stays on the
    // screen if the scene's layout changes.
    const quoral::Vector2f at = ui.inventoryWidget->getAbsolutePosition();
    const quoral::Vector2f size = ui.inventoryWidget->getAbsoluteSize();
    ui.mouseMove(int32_t(at.x + size.x / 2), int32_t(at.y + size.y / 2));
    // With no node under the mouse this would be the empty-space case, and the checks below would
    // test the wrong rule.
    ASSERT_NE(b.engine().getNodeUnderMouse(), nullptr);
    ui.mouseDown(1);
    ui.mouseUp(1);
    EXPECT_TRUE(ui.menuBarOpen);
    EXPECT_TRUE(shown(ui.inventoryWidget));
    EXPECT_TRUE(shown(ui.craftingWidget));

    // Over the 3-D view.
    ui.mouseMove(100000, 100000);
    ASSERT_EQ(b.engine().getNodeUnderMouse(), nullptr);
    // The press alone closes the screens. Until the release, button 1 is held in the engine as the
    // bit 1 << 1 = 2.
    ui.mouseDown(1);
    EXPECT_FALSE(ui.menuBarOpen);
    EXPECT_FALSE(shown(ui.inventoryWidget));
    EXPECT_FALSE(shown(ui.craftingWidget));
    EXPECT_FALSE(shown(ui.formulaDetailsWidget));
    // The system menu is no item screen.
    EXPECT_TRUE(shown(ui.systemWidget));
    EXPECT_EQ(b.engine().buttons, 2);
    ui.mouseUp(1);
    EXPECT_EQ(b.engine().buttons, 0);
}

// Codes 0, 1 and 2 become the bits 1, 2 and 4, while 3 and -1 set no bit yet still start the drag.
TEST(InterfaceWindows, ButtonsReachTheEngineByCodeAndAPressStartsTheDragAtTheMouse)
{
    BuiltInterface b;
    ASSERT_TRUE(b.built) << b.output;
    zarn::Interface& ui = b.ui;
    ui.mouseMove(100000, 300);
    const struct {
        int32_t button;
        int32_t bit;
    } cases[] = {{0, 1}, {1, 2}, {2, 4}, {3, 0}, {-1, 0}};
    for (const auto& c : cases) {
        // A value the press must overwrite with the mouse's y of 300; otherwise the 300 left by
        // the round before would satisfy the check.
        ui.smoothedMouseY = -5;
        ui.mouseDown(c.button);
        EXPECT_EQ(b.engine().buttons, c.bit) << c.button;
        EXPECT_FLOAT_EQ(ui.smoothedMouseY, 300) << c.button;
        ui.mouseUp(c.button);
        EXPECT_EQ(b.engine().buttons, 0) << c.button;
    }
}

// The two calls differ in three screens: closeWindows spares adaption but closes options and
// controls, while closeWindowsOnMove does the reverse. Both clear the map and menu-bar flags.
TEST(InterfaceWindows, ClosingAllWindowsAndMovingCloseTheirOwnSets)
{
    BuiltInterface b;
    ASSERT_TRUE(b.built) << b.output;
    zarn::Interface& ui = b.ui;
    const std::initializer_list<quoral::Widget*> screens = {
        ui.inventoryWidget, ui.vendorWidget,  ui.craftingWidget, ui.formulaDetailsWidget, ui.multiplayerWidget,
        ui.voxelWidget,     ui.enchantWidget, ui.systemWidget,   ui.optionsWidget,        ui.controlsWidget,
        ui.adaptionWidget};
    auto openAll = [&] {
        ui.worldMapOpen = ui.menuBarOpen = true;
        for (quoral::Widget* screen : screens)
            nodeOf(screen)->setVisible(true);
    };
    openAll();
    ui.closeWindows();
    EXPECT_FALSE(ui.worldMapOpen || ui.menuBarOpen);
    // The comparison gives the expected visibility: true for the adaption screen alone, false for
    // the other ten.
    for (quoral::Widget* screen : screens)
        EXPECT_EQ(shown(screen), screen == ui.adaptionWidget);

    openAll();
    ui.closeWindowsOnMove();
    EXPECT_FALSE(ui.worldMapOpen || ui.menuBarOpen);
    for (quoral::Widget* screen : screens)
        EXPECT_EQ(shown(screen), screen == ui.optionsWidget || screen == ui.controlsWidget);
}

} // namespace interface_windows_test
