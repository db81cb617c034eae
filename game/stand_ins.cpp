#include "game/stand_ins.h"

#include "game/game.h"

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

std::u16string SpeechStandIn::skillName(int32_t skill) const
{
    const std::string key = "skill " + std::to_string(skill);
    return std::u16string(key.begin(), key.end());
}

std::u16string SpeechStandIn::creatureKindName(int32_t kind) const
{
    const std::string key = "kind " + std::to_string(kind);
    return std::u16string(key.begin(), key.end());
}

std::u16string SpeechStandIn::generateTagged(std::u16string_view id, std::u16string_view, std::u16string_view) const
{
    return std::u16string(id);
}

std::u16string SpeechStandIn::biomeName(int32_t biome) const
{
    const std::string key = "biome " + std::to_string(biome);
    return std::u16string(key.begin(), key.end());
}

std::u16string SpeechStandIn::realmName(int32_t factionKind, uint32_t realmSeed) const
{
    const std::string key = "realm " + std::to_string(factionKind) + "." + std::to_string(realmSeed);
    return std::u16string(key.begin(), key.end());
}

std::u16string SpeechStandIn::factionName(int32_t faction, int64_t, int32_t) const
{
    const std::string key = "faction " + std::to_string(faction);
    return std::u16string(key.begin(), key.end());
}

void InterfaceStandIn::init(const DisplayModeList& modes)
{
    displayModes = modes;
    initialised = true;
    if (game.engine && !gui.init(modes))
        game.requestQuit();
}

void InterfaceStandIn::relayout(int32_t newWidth, int32_t newHeight)
{
    width = newWidth;
    height = newHeight;
    gui.guiScale = scale;
    gui.relayout(newWidth, newHeight);
}

void InterfaceStandIn::buildCraftingTabs()
{
    gui.buildCraftingTabs();
}

void InterfaceStandIn::addChatMessage(const std::u16string& text, float red, float green, float blue)
{
    chatLines.push_back({text, {red, green, blue}});
}

} // namespace zarn
