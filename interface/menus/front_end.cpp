/*
 * Keeps the visible screens in step with the front end and carries out the choice made on the
 * start menu. No separate record of the current screen is kept here: frontEndVisible reads the
 * five screen roots, and followFrontEnd derives the other visibilities from them.
 * carryOutStartMenuChoice relies on the entry the start menu stored when it last rendered.
 */
#include "interface/menus/front_end.h"

#include "core/records/creature.h"
#include "game/game.h"
#include "interface/interface.h"
#include "interface/menus/menu_widgets.h"
#include "interface/screens/screen_widgets.h"
#include "quoral/nodes/node.h"
#include "world/world.h"

#include <mutex>
#include <string>

namespace zarn {

namespace front_end {

void show(quoral::Node* node, bool visible)
{
    // The setter runs only on a change, so calling this every frame costs no repeated setVisible;
    // a null node is skipped.
    if (node && node->isVisible() != visible)
        node->setVisible(visible);
}

} // namespace front_end

using namespace front_end;

bool frontEndVisible(const Interface& ui)
{
    return isShown(ui.startMenuRoot) || isShown(ui.characterSelectionRoot) || isShown(ui.characterCreationRoot) ||
           isShown(ui.worldSelectionRoot) || isShown(ui.newWorldRoot);
}

void followFrontEnd(Interface& ui)
{
    const bool frontEnd = frontEndVisible(ui);
    show(ui.hudRoot, !frontEnd);
    if (ui.mapOverlayWidget)
        show(ui.mapOverlayWidget->node, !frontEnd);
    show(ui.backButton, isShown(ui.characterSelectionRoot) || isShown(ui.characterCreationRoot) ||
                            isShown(ui.worldSelectionRoot) || isShown(ui.newWorldRoot));
    show(ui.worldListToggleButton, isShown(ui.worldSelectionRoot));
}

bool carryOutStartMenuChoice(Game& game)
{
    Interface& ui = game.interface;
    StartMenuWidget* menu = ui.startMenuWidget;
    // hoveredItem keeps its value from the last render, so without these visibility tests a hidden
    // menu would still answer a release.
    if (!menu || !isShown(ui.startMenuRoot) || !isShown(menu->node))
        return false;
    switch (menu->hoveredItem) {
    case 0:
        ui.startMenuRoot->setVisible(false);
        show(ui.characterSelectionRoot, true);
        return true;
    case 1:
        if (ui.optionsWidget)
            show(ui.optionsWidget->node, true);
        return true;
    case 2:
        game.requestQuit();
        return true;
    case 3:
        game.continuePlaying();
        return true;
    default:
        return false;
    }
}

void placeFrontEnd(Interface& ui, int32_t w, int32_t h)
{
    if (!ui.startMenuNode || !ui.startMenuWidget)
        return;
    // Sizes are the widgets' as they stand now.
    const quoral::Vector2f size = ui.startMenuWidget->getSize();
    const float width = float(w), height = float(h);
    // In a window 1,000 pixels high, a menu 200 high gets y = (1,600 − 200) × 0.5 = 700.
    ui.startMenuNode->setPosition(quoral::Vector2f((width - size.x) * 0.5f, (1.6f * height - size.y) * 0.5f),
                                  quoral::Vector2f(0, 0));
    if (ui.backButton)
        ui.backButton->setPosition(quoral::Vector2f(0, 0), quoral::Vector2f(20, 20));
}

} // namespace zarn
