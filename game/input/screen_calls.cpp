#include "game/game.h"

#include "interface/screens/screen_widgets.h"

#include <string>
#include <string_view>

namespace zarn {

namespace {

InventoryWidget* itemScreenNamed(Interface& gui, std::string_view name)
{
    if (name == "inventory")
        return gui.inventoryWidget;
    if (name == "crafting")
        return gui.craftingWidget;
    if (name == "vendor")
        return gui.vendorWidget;
    return nullptr;
}

} // namespace

// The input handlers write what they ask of the screens as text; once the
// interface is built, each request reaches its widget here. Without an
// interface the record stays for whoever reads it.
void Game::deliverScreenCalls()
{
    Interface& gui = interface;
    if (!gui.sceneEngine())
        return;
    std::vector<std::string> calls;
    calls.swap(screens.calls);
    for (const std::string& call : calls) {
        const size_t space = call.find(' ');
        if (space == std::string::npos)
            continue;
        const std::string_view name(call.data(), space);
        const std::string_view verb(call.data() + space + 1, call.size() - space - 1);
        if (InventoryWidget* screen = itemScreenNamed(gui, name)) {
            if (verb == "scrollUp")
                screen->scrollUp();
            else if (verb == "scrollDown")
                screen->scrollDown();
            else if (verb == "nextBiomeCell")
                screen->nextBiomeCell();
            else if (verb == "previousBiomeCell")
                screen->previousBiomeCell();
            else if (verb == "nextTab") // the screen tells the game of the change
                screen->nextTab();
            else if (verb == "previousTab")
                screen->previousTab();
        } else if (name == "controls" && gui.controlsWidget) {
            if (verb == "scrollUp")
                gui.controlsWidget->scrollUp();
            else if (verb == "scrollDown")
                gui.controlsWidget->scrollDown();
        } else if (name == "multiplayer" && gui.multiplayerWidget) {
            if (verb == "scrollUp")
                gui.multiplayerWidget->scrollUp();
            else if (verb == "scrollDown")
                gui.multiplayerWidget->scrollDown();
        } else if (name == "interface") {
            if (verb == "showNextBiomeCell")
                gui.showNextBiomeCell();
            else if (verb == "showPreviousBiomeCell")
                gui.showPreviousBiomeCell();
        }
    }
}

} // namespace zarn
