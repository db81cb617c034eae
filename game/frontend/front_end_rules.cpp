/*
 * Turns typed text, class numbers and peer ids into checked values and lists. The functions share
 * no changing state and work from their arguments; worldFileInside also asks the file system. For
 * a new world, a typed name passes through narrowText and then isAcceptableWorldName, while
 * worldFileInside makes its own check on the finished path, because the names it gets may not have
 * been through the first one. The lists from classKit and startingRecipes are handed out in the
 * order they are built here.
 */
#include "game/frontend/front_end_rules.h"

#include "world/state/world_save_file.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string_view>

namespace zarn {

namespace {

constexpr uint8_t materialIron = 1, materialWood = 2, materialGold = 11, materialSilver = 12, materialSilk = 26,
                  materialLinen = 27, materialCotton = 28;

bool isBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == u'\v' || unit == u'\f';
}

} // namespace

int32_t parseWorldSeed(const std::u16string& text)
{
    size_t at = 0;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    // The limit is a magnitude, and the negative side reaches one further: 2147483648 against
    // 2147483647. It needs 64 bits for that reason.
    const int64_t limit = negative ? -int64_t(std::numeric_limits<int32_t>::min())
                                   : int64_t(std::numeric_limits<int32_t>::max());
    int64_t value = 0;
    // Clamping after each digit keeps value at 2^31 or less before the next multiplication, so
    // text of any length cannot overflow 64 bits. "99999999999" stops at 2147483647, and "-12abc"
    // ends at the letter and gives -12.
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
        value = std::min(value * 10 + (text[at] - u'0'), limit);
    return int32_t(negative ? -value : value);
}

std::string narrowText(const std::u16string& text)
{
    std::string narrow;
    narrow.reserve(text.size());
    // Units above 0xFF lose their high byte, so different texts can give the same bytes: U+012F
    // becomes 0x2F, a slash. Checks on a name therefore have to look at the narrowed text, as
    // createWorld does.
    for (char16_t unit : text)
        narrow += char(uint8_t(unit));
    return narrow;
}

bool isAcceptableWorldName(const std::string& name, std::string* why)
{
    // The first rule that fails gives the reason; later rules are not tried. A null why just drops
    // the text.
    const auto refuse = [why](const char* reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (name.size() < 2)
        return refuse("it is shorter than 2 characters");
    if (name.size() > longestWorldName)
        return refuse("it is longer than 32 characters");
    constexpr std::string_view marks = "/\\:*?\"<>|";
    // Read as unsigned, bytes from 0x80 up stay above 32 and pass. As a signed char they would be
    // negative and count as control characters.
    for (unsigned char c : name) {
        if (c < 32 || c == 127)
            return refuse("it holds a control character");
        if (marks.find(char(c)) != std::string_view::npos)
            return refuse("it holds a path separator, drive or wildcard mark");
    }
    if (name.find("..") != std::string::npos)
        return refuse("it holds \"..\"");
    if (name.front() == '.' || name.back() == '.' || name.back() == ' ')
        return refuse("it begins with a dot or ends with a dot or blank");
    return true;
}

std::optional<std::string> worldFileInside(const std::string& folder, const std::string& prefix,
                                           const std::string& name)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // The canonical form resolves links and dot steps in the part of the path that exists, and
    // accepts a tail that does not exist yet. The base and the file both go through it, so the
    // comparison below sees like with like.
    const fs::path base = fs::weakly_canonical(fs::absolute(folder, error), error);
    if (error)
        return std::nullopt;
    const fs::path file = fs::weakly_canonical(base / (prefix + safeFileNamePart(name) + ".db"), error);
    // The parent must be exactly the base, so a file in a subfolder is refused too, and so is a
    // link in the folder that resolves to a place elsewhere.
    if (error || file.parent_path() != base)
        return std::nullopt;
    return file.string();
}

// An entry has no count, so a line given twice means two of that item. outfitNewCharacter uses a
// slot of 0 or more as an index into the equipment and adds the other entries to the bags.
std::vector<KitItem> classKit(int32_t classId)
{
    constexpr int32_t mainHand = 7, otherHand = 6, chest = 2, carried = -1;
    switch (classId) {
    case 1: // Warrior
        return {{mainHand, 3, 17, materialWood},
                {chest, 4, 0, materialIron},
                {carried, 3, 0, materialIron},
                {carried, 3, 0, materialIron},
                {carried, 3, 13, materialIron}};
    case 2: // Ranger
        return {{mainHand, 3, 6, materialWood},
                {chest, 4, 0, materialLinen},
                {carried, 3, 7, materialWood},
                {carried, 3, 8, materialWood}};
    case 3: // Mage
        return {{mainHand, 3, 10, materialWood},
                {chest, 4, 0, materialSilk},
                {carried, 3, 12, materialGold},
                {carried, 3, 12, materialGold},
                {carried, 3, 11, materialWood}};
    case 4: // Rogue
        return {{mainHand, 3, 3, materialIron},
                {otherHand, 3, 3, materialIron},
                {chest, 4, 0, materialCotton},
                {carried, 3, 4, materialIron},
                {carried, 3, 4, materialIron},
                {carried, 3, 5, materialIron}};
    default: return {};
    }
}

std::vector<Item> startingRecipes(int32_t classId, int32_t rarity)
{
    const uint8_t r = uint8_t(rarity);
    std::vector<Item> list;
    for (int32_t subtype : {1, 2, 4, 10, 8, 11, 7})
        list.push_back(Item::make(1, subtype, 0, r));
    // Another rarity ends here with 7 recipes. Rarity 0 goes on to 21 for classes 2, 3 and 4, and
    // to 20 for other classes, which get no yarn.
    if (rarity != 0)
        return list;
    for (int32_t subtype = 0; subtype <= 6; ++subtype)
        list.push_back(Item::make(28, subtype));
    list.push_back(Item::make(11, 26));
    list.push_back(Item::make(11, 22));
    if (classId == 4)
        list.push_back(Item::make(11, 9, materialCotton));
    else if (classId == 2)
        list.push_back(Item::make(11, 9, materialLinen));
    else if (classId == 3)
        list.push_back(Item::make(11, 9, materialSilk));
    for (uint8_t material : {materialIron, materialWood, materialGold, materialSilver})
        list.push_back(Item::make(11, 10, material));
    return list;
}

bool isValidPeerId(uint64_t id)
{
    // From the low end the id holds 32 bits of account, 20 of instance, 4 of type and 8 of
    // universe. 0x0110000100000001 splits into account 1, instance 1, type 1 and universe 1, and
    // is valid; an id of 0 fails on its type.
    const uint32_t account = uint32_t(id);
    const uint32_t instance = uint32_t(id >> 32) & 0xFFFFFu;
    const uint32_t type = uint32_t(id >> 52) & 0xFu;
    const uint32_t universe = uint32_t(id >> 56);
    if (type < 1 || type > 10 || universe < 1 || universe > 4)
        return false;
    if (type == 1)
        return account != 0 && instance <= 4;
    if (type == 7)
        return account != 0 && instance == 0;
    if (type == 3)
        return account != 0;
    // The other types from 1 to 10 pass on type and universe alone, even with account 0.
    return true;
}

} // namespace zarn
