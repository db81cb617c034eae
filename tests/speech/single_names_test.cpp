/*
 * Checks how single names of items, places, realms and factions are put together, and the colour
 * of a land. A private dictionary holds texts that print a different word for each alternative, so
 * the finished string shows which rule, tag and variable took part. Expected owners are computed
 * with the same name generator that the engine's results are held against, and owners of places
 * come from the world's own seed and race. A second, empty dictionary shows what is left of item
 * names without texts.
 */
#include "core/random/position_hash.h"
#include "speech/creature_names.h"
#include "speech/speech.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarn {
namespace {

// Texts that echo which text was chosen and with which tags and values, so a
// name shows the rule that made it.
const Speech& namesSpeech()
{
    // A group such as {#blade blade|other} prints its first part if the tag is set and otherwise
    // the plain one: the tag word on Sword yields blade, while ChestArmor lacks it and yields
    // other.
    static const Speech speech(Speech::DictionaryText{R"(<dictionary>
  <name id="Sword" tags="blade">Sword</name>
  <name id="ChestArmor" tags="armor">Chestguard</name>
  <name id="Cookie">{#default Cookie|cookies}</name>
  <name id="Coin" tags="money">Coin</name>
  <name id="ArtifactVase">Vase of @</name>
  <name id="HangGlider">Glider of @name</name>
  <name id="MaterialIron">iron {#item item|bare} {#money coin|thing} @item @name</name>
  <name id="item:shabby">shabby {#blade blade|other} @item @materialitem @name</name>
  <name id="item:magic">magic @item</name>
  <name id="item:famous">famous @item</name>
  <name id="SkillSmash">{#default Smash|smashing}</name>
  <name id="Farm">{#named owner @|farm}</name>
  <name id="OrderOfTheLight">{#default order @|light}</name>
  <name id="RealmFactionKingdom" tags="kingdom of">Kingdom</name>
  <name id="realmname">{#realm_of @realm of @prefix @suffix|@prefix @suffix @realm}</name>
</dictionary>)"});
    return speech;
}

Item makeItem(uint8_t type, int32_t subtype, uint8_t material, uint8_t rarity, int32_t modifier, int32_t extra = 0)
{
    Item item;
    item.type = type;
    item.subtype = subtype;
    item.material = material;
    item.rarity = rarity;
    item.modifier = modifier;
    item.extra = extra;
    return item;
}

// An owner's race is derived from the modifier, so 10 gives 70 % 11 = 4. The unsigned product
// wraps instead of turning negative: for -6 it is 4294967254, and the race is 6.
std::u16string owner(uint32_t modifier) { return generateCreatureName(modifier, int32_t((modifier * 7u) % 11u)); }

TEST(ItemName, FollowsTheFirstMatchingRule)
{
    struct Case {
        const char* what;
        Item item;
        std::u16string name;
    };
    // For gear up to rarity 4, rarity and the modifier's last digit together choose the wrapping
    // text: 0 with 10 is shabby, 2 with 18 is magic, 4 with 1237 is famous. A formula takes the
    // type of its product from the extra field and keeps the rest, so extra 3 turns it into the
    // magic sword. If extra names a formula again, the recursion has to end after that inner one.
    // The modifier -6 reads as 4294967290, whose last digit 0 makes the sword shabby.
    const std::vector<Case> cases = {
        {"gear of rarity 0 with the modifier's last digit 0", makeItem(3, 0, 1, 0, 10),
         u"shabby blade Sword MaterialIron " + owner(10)},
        {"gear of rarity 2 with the last digit 8", makeItem(3, 0, 1, 2, 18), u"magic Sword"},
        {"gear of rarity 4 with the last digit 7", makeItem(3, 0, 1, 4, 1237), u"famous Sword"},
        {"gear above rarity 4 is named by its material", makeItem(3, 0, 1, 5, 18),
         u"iron item thing Sword " + owner(18)},
        {"a consumable whatever its rarity", makeItem(1, 0, 1, 3, 18), u"Cookie"},
        {"any item of material 0", makeItem(3, 0, 0, 2, 18), u"Sword"},
        {"a quest item of subtype 64 shows as chest armour", makeItem(22, 64, 1, 0, 10),
         u"shabby other ChestArmor MaterialIron " + owner(10)},
        {"a formula names the item it makes", makeItem(2, 0, 1, 2, 18, 3), u"Formula: magic Sword"},
        {"a formula of a formula ends at an empty item", makeItem(2, 0, 0, 0, 0, 2), u"Formula: Formula: "},
        {"a glyph", makeItem(29, 55, 0, 0, 0), u"Glyph of Smash"},
        {"a pet shows its kind's key", makeItem(20, 0, 0, 0, 0), u"Pet: ElfMale"},
        {"an artifact carries a personal name", makeItem(23, 0, 3, 0, 5), u"Vase of " + owner(5)},
        {"a tool's maker comes from its extra field", makeItem(24, 1, 2, 0, 5, 99),
         u"Glider of " + generateCreatureName(99, int32_t((5u * 7u) % 11u))},
        {"other items are wrapped by their material", makeItem(12, 0, 1, 0, 4), u"iron item coin Coin " + owner(4)},
        {"gear without a text is unknown", makeItem(3, 1, 1, 0, 10), u"unknown"},
        {"a type without a key is unknown", makeItem(200, 0, 1, 0, 0), u"unknown"},
        {"a type without a key and material 0 is empty", makeItem(200, 0, 0, 0, 0), u""},
        {"a negative modifier is read unsigned", makeItem(3, 0, 1, 0, -6),
         u"shabby blade Sword MaterialIron " + owner(uint32_t(-6))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(namesSpeech().itemName(c.item), c.name) << c.what;
}

TEST(ItemName, WithoutADictionaryOnlyThePrefixesRemain)
{
    // Gear falls back to unknown, but a consumable comes out empty. The pet still shows ElfMale
    // because that is a built-in key and not a dictionary text, whereas the glyph needs the
    // skill's text and ends after its prefix.
    const Speech empty(Speech::DictionaryText{"<dictionary/>"});
    EXPECT_EQ(empty.itemName(makeItem(3, 0, 1, 0, 10)), u"unknown");
    EXPECT_EQ(empty.itemName(makeItem(1, 0, 0, 0, 0)), u"");
    EXPECT_EQ(empty.itemName(makeItem(20, 0, 0, 0, 0)), u"Pet: ElfMale");
    EXPECT_EQ(empty.itemName(makeItem(29, 55, 0, 0, 0)), u"Glyph of ");
}

TEST(PlaceName, TheOriginIsUnnamedAndGroupsAreNamedByTheirEvenCorner)
{
    const Speech& speech = namesSpeech();
    constexpr int32_t farm = 2;
    EXPECT_EQ(speech.placeName(0, 0, farm, false), u"???");
    // With the group flag set, (1, 1) is rounded down to (0, 0) and so counts as the origin.
    EXPECT_EQ(speech.placeName(1, 1, farm, true), u"???");

    // The owner is the world's own owner of the place.
    const World world;
    for (auto [x, y] : {std::pair{1, 0}, {-2, 4}, {-7, 13}}) {
        const std::u16string expected =
            u"owner " + generateCreatureName(uint32_t(world.placeNameSeed(x, y)),
                                             world.placeNameRace(x, y, PlaceKind::Farm));
        EXPECT_EQ(speech.placeName(x, y, farm, false), expected) << x << "," << y;
    }
    // Rounding goes down and not towards zero: -1 becomes -2 and -3 becomes -4. Cutting towards
    // zero would join places on both sides of an axis into one group.
    EXPECT_EQ(speech.placeName(-1, 5, farm, true), speech.placeName(-2, 4, farm, false));
    EXPECT_EQ(speech.placeName(-3, -3, farm, true), speech.placeName(-4, -4, farm, false));
    // Without the flag the exact cell counts, so neighbours within one group keep separate owners.
    EXPECT_NE(speech.placeName(-1, 5, farm, false), speech.placeName(-2, 4, farm, false));
    EXPECT_EQ(speech.placeName(1, 0, 999, false), u""); // a kind without a key
}

TEST(RealmName, IsAssembledFromTheRealmVariablesAndNamesRealmFactions)
{
    const Speech& speech = namesSpeech();
    SpeechBindings b;
    speech.bindRealmName(12, 12345u, b);
    // The realm part appears as its key RealmFactionKingdom, not as the dictionary's text Kingdom.
    // The word of comes from the first alternative of realmname, chosen through the faction's
    // tags.
    EXPECT_EQ(speech.realmName(12, 12345u), u"RealmFactionKingdom of " + b.values[u"@prefix"] + u" " + b.values[u"@suffix"]);
    // For a realm faction the third argument has no effect on the name. The seed 4000000000
    // doesn't fit a signed 32-bit integer, so it shows that the wider parameter is brought back to
    // the same unsigned seed.
    for (uint32_t seed : {0u, 12345u, 4000000000u})
        EXPECT_EQ(speech.factionName(12, int64_t(seed), 3), speech.realmName(12, seed));
    EXPECT_EQ(speech.factionName(1, 77, 2), u"order " + generateCreatureName(77, 2));
    EXPECT_EQ(speech.factionName(-1, 77, 2), u""); // no such faction
}

TEST(LandColor, FollowsTheBiomeTableAndIsWhiteOutsideIt)
{
    const Speech& speech = namesSpeech();
    EXPECT_EQ(speech.landColor(1), SpeechColor(0.4f, 0.65f, 1.0f, 1.0f));
    // 13 is the last biome with a colour, so 14 and -1 test the white default just past both ends.
    EXPECT_EQ(speech.landColor(13), SpeechColor(0.7f, 0.2f, 0.2f, 1.0f));
    EXPECT_EQ(speech.landColor(14), SpeechColor(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(speech.landColor(-1), SpeechColor(1.0f, 1.0f, 1.0f, 1.0f));
}

} // namespace
} // namespace zarn
