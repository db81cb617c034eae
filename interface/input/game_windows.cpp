#include "game/game.h"
#include "interface/screens/screen_widgets.h"
#include "interface/widgets/chat_widget.h"
#include "quoral/nodes/node.h"

#include <utility>

namespace zarn {

// Named, not anonymous: the folder's sources share translation units.
namespace game_windows {

bool shownScreen(quoral::Widget* screen)
{
    return screen && screen->node && screen->node->isVisible();
}

bool shownRoot(const quoral::Node* root)
{
    return root && root->isVisible();
}

} // namespace game_windows

using namespace game_windows;

void Game::mirrorInterfaceWindows()
{
    const Interface& ui = interface.gui;
    if (!ui.sceneEngine())
        return;
    FrameScreens& f = frameScreens;
    f.startMenu = shownRoot(ui.startMenuRoot);
    f.characterSelection = shownRoot(ui.characterSelectionRoot);
    f.characterCreation = shownRoot(ui.characterCreationRoot);
    f.chatInputActive = ui.chatWidget && ui.chatWidget->typing;
    f.inventoryWindow = shownScreen(ui.inventoryWidget);
    f.craftingWindow = shownScreen(ui.craftingWidget);
    f.formulaDetailsWindow = shownScreen(ui.formulaDetailsWidget);
    f.multiplayerWindow = shownScreen(ui.multiplayerWidget);
    f.systemMenu = shownScreen(ui.systemWidget);
    f.anyOtherWindow = shownScreen(ui.vendorWidget) || shownScreen(ui.voxelWidget) ||
                       shownScreen(ui.enchantWidget) || shownScreen(ui.adaptionWidget);
    // The game's periodic save waits while the front end is up.
    frontEndShown = f.frontEnd();

    // What the keyboard, wheel and pad handlers ask of the screens.
    const std::pair<InputScreens::Screen*, quoral::Widget*> inputScreens[] = {
        {&screens.help, ui.helpWidget},         {&screens.inventory, ui.inventoryWidget},
        {&screens.crafting, ui.craftingWidget}, {&screens.vendor, ui.vendorWidget},
        {&screens.controls, ui.controlsWidget}, {&screens.multiplayer, ui.multiplayerWidget},
        {&screens.voxel, ui.voxelWidget},       {&screens.formula, ui.formulaDetailsWidget},
        {&screens.enchant, ui.enchantWidget},   {&screens.system, ui.systemWidget},
        {&screens.options, ui.optionsWidget}};
    for (const auto& [record, screen] : inputScreens) {
        record->visible = shownScreen(screen);
        record->mouseOver = record->visible && screen->node->isMouseOver();
    }
}

} // namespace zarn
