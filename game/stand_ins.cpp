/*
 * Passes the game's interface calls on to the real interface and keeps its own record of sizes,
 * display modes and chat lines.
 */
#include "game/stand_ins.h"

#include "game/game.h"
#include "interface/menus/front_end.h"
#include "interface/widgets/chat_widget.h"

namespace zarn {

void InterfaceStandIn::init(const DisplayModeList& modes)
{
    displayModes = modes;
    initialised = true;
    if (game.engine && !gui.init(modes))
        game.requestQuit(1);
}

void InterfaceStandIn::relayout(int32_t newWidth, int32_t newHeight)
{
    width = newWidth;
    height = newHeight;
    // The scale is handed over first, so it is in place when the layout runs.
    gui.guiScale = scale;
    gui.relayout(newWidth, newHeight);
}

void InterfaceStandIn::buildCraftingTabs()
{
    gui.buildCraftingTabs();
}

void InterfaceStandIn::addChatMessage(const std::u16string& text, float red, float green, float blue)
{
    // Dropping the oldest line first keeps the list at 256 at most.
    if (chatLines.size() >= keptChatLines)
        chatLines.erase(chatLines.begin());
    chatLines.push_back({text, {red, green, blue}});
    ++chatLinesAdded;
    if (gui.chatWidget)
        gui.chatWidget->addMessage(text, red, green, blue);
}

} // namespace zarn
