/*
 * Routes mouse input to the scene engine and opens, closes and tests the interface's windows. Most
 * windows are widgets whose state is their node's visible flag, while the world map and the menu
 * bar are plain booleans kept in Interface. The toggles go through flip, whose answer decides the
 * follow-up work, such as filling an item screen or hiding a competing one. Missing widgets count
 * as hidden, and unset window hooks are skipped.
 */
#include "interface/interface.h"

#include "core/records/creature.h"
#include "game/game.h"
#include "interface/screens/screen_widgets.h"
#include "interface/widgets/chat_widget.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"
#include "world/world.h"

namespace zarn {

// Named, not anonymous: the folder's sources share translation units.
namespace interface_windows {

quoral::Node* nodeOf(quoral::Widget* widget)
{
    return widget ? widget->node : nullptr;
}

void setShown(quoral::Widget* widget, bool shown)
{
    if (quoral::Node* node = nodeOf(widget))
        node->setVisible(shown);
}

// Flips the screen and answers whether it is shown now.
bool flip(quoral::Widget* widget)
{
    // A missing node gives false, the same answer as a screen just hidden, so callers may take
    // true as proof that the widget and its node exist.
    quoral::Node* node = nodeOf(widget);
    if (!node)
        return false;
    node->setVisible(!node->isVisible());
    return node->isVisible();
}

void call(const std::function<void()>& hook)
{
    // Calling an empty std::function throws, so an unset hook is tested for first.
    if (hook)
        hook();
}

} // namespace interface_windows

bool isShown(const quoral::Node* node)
{
    return node && node->isVisible();
}

bool isShown(const quoral::Widget* widget)
{
    return widget && isShown(widget->node);
}

using namespace interface_windows;

quoral::Engine* Interface::sceneEngine() const
{
    // The engine is reached through the start menu's root. Until that is set this is null, and the
    // mouse handlers return without doing anything.
    return startMenuRoot ? startMenuRoot->engine : nullptr;
}

void Interface::mouseDown(int32_t button)
{
    quoral::Engine* engine = sceneEngine();
    if (!engine)
        return;
    // A press may begin a list drag: the smoothing starts where the mouse is.
    smoothedMouseY = engine->mousePosition.y;
    switch (button) {
    case 0:
        engine->leftButtonDown();
        break;
    case 1:
        engine->rightButtonDown();
        // The engine has already had the press when this asks what lies under the mouse. A right
        // click over a node leaves the windows alone.
        if (!engine->getNodeUnderMouse()) {
            menuBarOpen = false;
            setShown(inventoryWidget, false);
            setShown(craftingWidget, false);
            setShown(formulaDetailsWidget, false);
        }
        break;
    case 2:
        engine->middleButtonDown();
        break;
    default:
        break;
    }
}

void Interface::mouseUp(int32_t button)
{
    quoral::Engine* engine = sceneEngine();
    if (!engine)
        return;
    switch (button) {
    case 0:
        engine->leftButtonUp();
        break;
    case 1:
        engine->rightButtonUp();
        break;
    case 2:
        engine->middleButtonUp();
        break;
    default:
        break;
    }
}

void Interface::mouseMove(int32_t x, int32_t y)
{
    quoral::Engine* engine = sceneEngine();
    if (!engine)
        return;
    engine->mouseMove(float(x), float(y));
    dragSelectionLists();
}

// Mixes node visibility with plain flags, and the chat counts only while it is typing, not merely
// by being on screen. A new window that should count here needs its own term.
bool Interface::isAnyWindowOpen() const
{
    // The order is the order the game has always asked in; the first true
    // one ends the test.
    return isShown(startMenuRoot) || isShown(characterSelectionRoot) || isShown(characterCreationRoot) ||
           isShown(worldSelectionRoot) || isShown(newWorldRoot) || worldMapOpen || isShown(inventoryWidget) ||
           isShown(craftingWidget) || isShown(multiplayerWidget) || isShown(vendorWidget) || menuBarOpen ||
           isShown(adaptionWidget) || isShown(voxelWidget) || isShown(enchantWidget) ||
           (chatWidget && chatWidget->typing) || isShown(questionWidget) || isShown(systemWidget) ||
           isShown(controlsWidget) || isShown(optionsWidget);
}

void Interface::openWindow(int32_t choice)
{
    // The choice is stored even when it matches no screen: openWindow(7) hides all three and
    // leaves lastWindow at 7.
    lastWindow = choice;
    setShown(inventoryWidget, false);
    setShown(craftingWidget, false);
    setShown(multiplayerWidget, false);
    // The chosen screen was just hidden, so its toggle shows it.
    switch (choice) {
    case 0:
        toggleInventory();
        break;
    case 1:
        toggleCrafting();
        break;
    case 2:
        call(windowCalls.refreshFriendList);
        // Flips directly instead of calling toggleMultiplayer, so the friend list is refreshed but
        // the widget's rows are not refilled here.
        flip(multiplayerWidget);
        break;
    default:
        break;
    }
}

void Interface::toggleInventory()
{
    // Past this test the screen has just been shown and inventoryWidget is not null, which the
    // lines below rely on.
    if (!flip(inventoryWidget))
        return;
    // It opens on the land the player stands in, whose items come first.
    if (const Creature* player = game && game->world ? game->world->localPlayer : nullptr)
        inventoryWidget->shownBiomeCell = {player->entity.currentLand[0], player->entity.currentLand[1]};
    // The hook runs after the land is set because it expects the inventory to show the player's
    // land already. With no local player the land shown before is kept.
    if (windowCalls.itemScreenShown)
        windowCalls.itemScreenShown(*inventoryWidget);
    setShown(systemWidget, false);
}

void Interface::toggleCrafting()
{
    // The && order keeps a null craftingWidget from being dereferenced, since flip answers false
    // for it.
    if (flip(craftingWidget) && windowCalls.itemScreenShown)
        windowCalls.itemScreenShown(*craftingWidget);
    // The lists follow what the player carries now, shown or hidden.
    call(windowCalls.refreshCraftingLists);
}

void Interface::toggleMultiplayer()
{
    // The hook runs before the rows are filled from the game's friend entries. The flip comes
    // last, so this work is also done when the screen is being closed.
    call(windowCalls.refreshFriendList);
    if (game && multiplayerWidget) {
        multiplayerWidget->refill(game->friendEntries());
        multiplayerWidget->placeScrollButton();
    }
    flip(multiplayerWidget);
}

void Interface::toggleSystemMenu()
{
    // Pairs with toggleInventory, which hides the system menu when it opens: neither toggle leaves
    // both screens shown.
    if (flip(systemWidget))
        setShown(inventoryWidget, false);
}

void Interface::toggleHelp()
{
    flip(helpWidget);
}

void Interface::toggleOptions()
{
    flip(optionsWidget);
}

void Interface::toggleControls()
{
    flip(controlsWidget);
}

void Interface::toggleWorldMap()
{
    worldMapOpen = !worldMapOpen;
}

void Interface::closeWindows()
{
    worldMapOpen = false;
    menuBarOpen = false;
    for (quoral::Widget* screen :
         std::initializer_list<quoral::Widget*>{inventoryWidget, vendorWidget, craftingWidget, formulaDetailsWidget,
                                                multiplayerWidget, voxelWidget, enchantWidget, systemWidget,
                                                optionsWidget, controlsWidget})
        setShown(screen, false);
}

// Unlike closeWindows, this also hides the upgrade screen (adaptionWidget) and leaves the options
// and controls screens as they are.
void Interface::closeWindowsOnMove()
{
    worldMapOpen = false;
    menuBarOpen = false;
    for (quoral::Widget* screen :
         std::initializer_list<quoral::Widget*>{inventoryWidget, vendorWidget, craftingWidget, formulaDetailsWidget,
                                                systemWidget, voxelWidget, enchantWidget, adaptionWidget,
                                                multiplayerWidget})
        setShown(screen, false);
}

} // namespace zarn
