#include "game/stand_ins.h"

#include "game/game.h"
#include "interface/menus/front_end.h"

namespace zarn {

void SpeechStandIn::runScript(const SpeechScriptTokens& script, int32_t /*seed*/,
                              std::vector<SpeechScriptTokens>& pages, const std::string& /*name*/)
{
    pages.push_back(script);
}

std::u16string SpeechStandIn::itemName(const Item& item) const
{
    std::u16string name = u"item ";
    for (char c : std::to_string(int(item.type)) + "." + std::to_string(item.subtype))
        name += char16_t(c);
    return name;
}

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
    placeFrontEnd(gui, newWidth, newHeight);
}

void InterfaceStandIn::addChatMessage(const std::u16string& text, float red, float green, float blue)
{
    chatLines.push_back({text, {red, green, blue}});
}

} // namespace zarn
