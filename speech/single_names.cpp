/*
 * Chooses a dictionary text for an item, place, realm or faction, binds the values it needs and
 * has generate or generateTagged expand it to one line. Owner and maker names are seeded from the
 * arguments, such as an item's modifier or a region's coordinates, while the expansion itself runs
 * with a fixed seed. itemName tests its cases from the most special to the most general, so their
 * order decides which rule names an item.
 */
#include "core/rules/item_rules.h"
#include "speech/creature_names.h"
#include "speech/speech.h"
#include "speech/speech_rules.h"

namespace zarn {
namespace {

bool isAdjectiveGear(int type) { return (type >= 3 && type <= 9) || type == 26; }

// The tags of a name text's words, each with its "#".
SpeechTags tagsOfText(const SpeechText& text)
{
    SpeechTags tags;
    for (const auto& word : text.tagWords)
        tags.insert(u"#" + word);
    return tags;
}

// The even number at or below v (two's complement: clearing the low bit
// rounds toward minus infinity).
int32_t floorEven(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) & ~1u); }

} // namespace

std::u16string Speech::itemName(const Item& item) const
{
    const Item shown = displayItem(item);
    const std::u16string key = itemTypeName(shown.type, shown.subtype);
    const uint32_t modifier = static_cast<uint32_t>(shown.modifier);
    // The product wraps at 32 bits and the remainder lies in 0 … 10: modifier 5 gives 35 % 11 = 2.
    const int32_t race = static_cast<int32_t>((modifier * 7u) % 11u);

    switch (shown.type) {
    case 2: {
        // A formula is named after what it makes; that item's extra field is
        // cleared, so a formula of a formula ends at an empty item.
        Item made = shown;
        // The low byte of the extra field is the type, so 0x0103 gives 3; the other fields stay
        // those of the formula.
        made.type = static_cast<uint8_t>(static_cast<uint32_t>(shown.extra) & 0xFFu);
        made.extra = 0;
        return u"Formula: " + itemName(made);
    }
    case 29:
        return u"Glyph of " + generateTagged(skillName(shown.subtype), u"default", u"");
    case 20:
        return u"Pet: " + creatureKindName(shown.subtype);
    case 22:
    case 23:
        return generate(key, {}, {{u"@", generateCreatureName(modifier, race)}}, 0);
    default:
        break;
    }

    // This test must precede the material rules: material 0 ends here even for gear, with a name
    // made from the key alone.
    if (shown.type == 1 || shown.type == 15 || shown.type == 19 || shown.material == 0)
        return generateTagged(key, u"default", u"");

    // The adjective's text is the template here and the item's key just a value in it. Gear of
    // rarity 5 or more, or whose key has no text, goes on to the rules below.
    if (isAdjectiveGear(shown.type) && shown.rarity <= 4)
        if (const SpeechText* text = findText(key)) {
            const std::u16string_view adjective = speech_rules::completenessAdjective(shown.rarity, modifier);
            const SpeechValues values{{u"@name", generateCreatureName(modifier, race)},
                                      {u"@item", key},
                                      {u"@materialitem", materialName(shown.material)}};
            return generate(adjective, tagsOfText(*text), values, 0);
        }

    if (shown.type == 24) {
        // A tool's maker is seeded by its extra field: tools of one kind
        // share their modifier.
        const SpeechValues values{
            {u"@name", generateCreatureName(static_cast<uint32_t>(shown.extra), race)}};
        return generate(key, {}, values, 0);
    }

    const SpeechText* text = findText(key);
    if (text == nullptr)
        return u"unknown";
    SpeechTags tags = tagsOfText(*text);
    tags.insert(u"#item");
    const SpeechValues values{{u"@name", generateCreatureName(modifier, race)}, {u"@item", key}};
    // The material's text is the template; the item enters it as a value and through its tags.
    return generate(materialName(shown.material), tags, values, 0);
}

std::u16string Speech::placeName(int32_t regionX, int32_t regionY, int32_t place, bool grouped) const
{
    if (grouped) {
        regionX = floorEven(regionX);
        regionY = floorEven(regionY);
    }
    if (regionX == 0 && regionY == 0)
        return u"???";
    const std::u16string owner =
        generateCreatureName(static_cast<uint32_t>(speech_rules::placeOwnerSeed(regionX, regionY)),
                             speech_rules::placeOwnerRace(regionX, regionY, place));
    return generateTagged(placeKindName(place), u"named", owner);
}

std::u16string Speech::realmName(int32_t factionKind, uint32_t realmSeed) const
{
    SpeechBindings b;
    bindRealmName(factionKind, realmSeed, b);
    return generate(u"realmname", b.tags, b.values, 0);
}

std::u16string Speech::factionName(int32_t faction, int64_t nameSeed, int32_t race) const
{
    // Keeps the low 32 bits, so 0x100000005 and 5 give the same seed.
    const uint32_t seed = static_cast<uint32_t>(static_cast<uint64_t>(nameSeed));
    if (faction >= 12)
        return realmName(faction, seed);
    return generateTagged(factionKey(faction), u"default", generateCreatureName(seed, race));
}

} // namespace zarn
