/*
 * Answers which interface screens are up and copies that state into the game's own flags. The
 * tests build on one another, from isShown on a single node up to the front-end and HUD answers.
 * mirrorInterfaceWindows takes a snapshot, so its copies are only as fresh as its last call.
 */
#include "game/game.h"
#include "interface/screens/screen_widgets.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"

#include <utility>

namespace zarn {


bool Game::isMenuPoseShown() const
{
    return isShown(interface.startMenuRoot) || isShown(interface.characterSelectionRoot);
}

bool Game::isFrontEndShown() const
{
    return isMenuPoseShown() || isShown(interface.characterCreationRoot);
}

bool Game::isInterfaceHidden() const
{
    const quoral::Engine* scene = interface.sceneEngine();
    // Hidden means that a root exists and is switched off; with no engine or no root the answer is
    // false.
    return scene && scene->root && !scene->root->isVisible();
}

bool Game::isHudHidden() const
{
    return isInterfaceHidden() || (interface.hudRoot && !interface.hudRoot->isVisible());
}

void Game::mirrorInterfaceWindows()
{
    const Interface& ui = interface;
    inventoryScreenVisible = isShown(ui.inventoryWidget);
    // Without an engine the flags below keep their last values; inventoryScreenVisible has already
    // been updated.
    if (!ui.sceneEngine())
        return;
    // The game's periodic save waits while the front end is up.
    frontEndShown = isFrontEndShown();

    // What the keyboard, wheel and pad handlers ask of the screens.
    const std::pair<InputScreens::Screen*, quoral::Widget*> inputScreens[] = {
        {&screens.help, ui.helpWidget},         {&screens.inventory, ui.inventoryWidget},
        {&screens.crafting, ui.craftingWidget}, {&screens.vendor, ui.vendorWidget},
        {&screens.controls, ui.controlsWidget}, {&screens.multiplayer, ui.multiplayerWidget},
        {&screens.voxel, ui.voxelWidget},       {&screens.formula, ui.formulaDetailsWidget},
        {&screens.enchant, ui.enchantWidget},   {&screens.system, ui.systemWidget},
        {&screens.options, ui.optionsWidget}};
    for (const auto& [record, screen] : inputScreens) {
        record->visible = isShown(screen);
        // A visible record proves that the screen and its node exist, so the node is reached only
        // after that test.
        record->mouseOver = record->visible && screen->node->isMouseOver();
    }
}

} // namespace zarn
