#pragma once
#include "interface/interface.h"
#include "interface/screens/screen_widgets.h"
#include "quoral/nodes/node.h"

// The operations the menus hand their choices to. The interface's window
// toggles and the game's way back to the start menu are used where the
// interface and the game offer them; where they do not yet, the least that
// the choice means is done here: the screen's visibility flips, or the
// start menu shows again.
namespace zarn::menu_calls {

template <class Ui>
void toggleOptions(Ui& ui)
{
    if constexpr (requires { ui.toggleOptions(); })
        ui.toggleOptions();
    else if (ui.optionsWidget && ui.optionsWidget->node)
        ui.optionsWidget->node->setVisible(!ui.optionsWidget->node->isVisible());
}

template <class Ui>
void toggleControls(Ui& ui)
{
    if constexpr (requires { ui.toggleControls(); })
        ui.toggleControls();
    else if (ui.controlsWidget && ui.controlsWidget->node)
        ui.controlsWidget->node->setVisible(!ui.controlsWidget->node->isVisible());
}

template <class G>
void returnToMenu(G& game)
{
    if constexpr (requires { game.returnToMenu(); })
        game.returnToMenu();
    else if (game.interface.startMenuRoot)
        game.interface.startMenuRoot->setVisible(true);
}

} // namespace zarn::menu_calls
