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

namespace {

std::u16string numbersText(const char* key, std::initializer_list<int32_t> values)
{
    std::string text = key;
    for (int32_t value : values)
        text += " " + std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

} // namespace

std::u16string SpeechStandIn::skillName(int32_t skill) const { return numbersText("skill", {skill}); }

std::u16string SpeechStandIn::itemTypeName(int32_t type, int32_t subtype) const
{
    return numbersText("item", {type, subtype});
}

std::u16string SpeechStandIn::biomeName(int32_t biome) const { return numbersText("biome", {biome}); }

std::u16string SpeechStandIn::placeName(int32_t regionX, int32_t regionY, int32_t place, bool /*grouped*/) const
{
    return numbersText("place", {place, regionX, regionY});
}

std::u16string SpeechStandIn::generateTagged(std::u16string_view id, std::u16string_view /*tag*/,
                                             std::u16string_view value) const
{
    std::u16string text(id);
    if (!value.empty())
        text += u" " + std::u16string(value);
    return text;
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
}

void InterfaceStandIn::addChatMessage(const std::u16string& text, float red, float green, float blue)
{
    chatLines.push_back({text, {red, green, blue}});
}

} // namespace zarn
