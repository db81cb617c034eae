/*
 * Checks the methods that fill a SpeechBindings with the values, tags and colours of a variable. A
 * dictionary key is stored under "@" and the variable's name, a generated personal name under
 * "!@", and tags mostly start with "#", the name and an underscore. Expected values come from the
 * fixture's dictionary or are worked out again with generateCreatureName, nameColor and World.
 * Several tests bind into the same object repeatedly to see what an earlier binding leaves behind,
 * so the order of their calls matters.
 */
#include "core/rules/item_rules.h"
#include "speech/creature_names.h"
#include "tests/speech/speech_fixture.h"
#include "world/world.h"

#include <gtest/gtest.h>

namespace zarn {
namespace {

using speech_test::fixtureSpeech;

// Type, material and rarity are narrowed to 8 bits, while subtype and modifier keep their full
// width, so a modifier of -1 arrives unchanged.
Item makeItem(int type, int subtype, int modifier, int material, int rarity)
{
    Item item;
    item.type = uint8_t(type);
    item.subtype = subtype;
    item.modifier = modifier;
    item.material = uint8_t(material);
    item.rarity = uint8_t(rarity);
    return item;
}

// Looks the key up without inserting it and keeps a missing key apart from one bound to an empty
// string. Both occur below: an unknown creature kind binds "", while a tool leaves "@name"
// unbound.
std::u16string valueOr(const SpeechBindings& b, const std::u16string& key, const std::u16string& missing = u"<none>")
{
    auto found = b.values.find(key);
    return found == b.values.end() ? missing : found->second;
}

TEST(SpeechBinding, ABindingReplacesOnlyItsOwnVariablesTags)
{
    const Speech& speech = fixtureSpeech();
    SpeechBindings b;
    // Only tags that start with "#mob_" belong to the variable "mob". The bare "#mob_" must
    // therefore go, while "#mob2_female" and "#mobile" share its letters but not the underscore
    // and stay.
    b.tags = {u"#mob2_female", u"#mob_", u"#mobile", u"#inn"};
    speech.bindCreature(u"mob", 1, 12, b); // ElfFemale: female elf
    EXPECT_EQ(b.tags, (SpeechTags{u"#inn", u"#mob2_female", u"#mob_elf", u"#mob_female", u"#mobile"}));
    EXPECT_EQ(valueOr(b, u"@mob"), u"ElfFemale");
    // The argument order differs: bindCreature takes the kind before the seed,
    // generateCreatureName the seed before the kind.
    EXPECT_EQ(valueOr(b, u"@mob_name"), generateCreatureName(12, 1));

    speech.bindCreature(u"mob", 2, 13, b); // HumanMale: male
    // The elf and female tags of the first binding are gone rather than merged with the new one.
    EXPECT_EQ(b.tags, (SpeechTags{u"#inn", u"#mob2_female", u"#mob_male", u"#mobile"}));
    EXPECT_EQ(valueOr(b, u"@mob"), u"HumanMale");
    EXPECT_EQ(valueOr(b, u"@mob_name"), generateCreatureName(13, 2));

    // A kind without a key binds the empty key and no tags.
    speech.bindCreatureKind(u"mob", 95, b);
    EXPECT_EQ(valueOr(b, u"@mob"), u"");
    EXPECT_FALSE(b.tags.contains(u"#mob_male"));
    // The name uses the seed's low 32 bits.
    speech.bindCreature(u"mob2", 2, (int64_t(5) << 32) | 13, b);
    EXPECT_EQ(valueOr(b, u"@mob2_name"), generateCreatureName(13, 2));
    // This tag was set at the start and survived every binding of "mob"; only binding "mob2"
    // itself removes it.
    EXPECT_EQ(b.tags.count(u"#mob2_female"), 0u);
    EXPECT_TRUE(b.tags.contains(u"#mob2_male"));
}

TEST(SpeechBinding, DirectionsAreTheNearestOfEight)
{
    struct Case {
        int32_t dx, dy;
        const char16_t* tag;
    };
    // Positive dx is east and positive dy is north. For (2, -1) the angle is about 26.6 degrees
    // below east, past the 22.5 degrees where east ends, so the nearest direction is southeast.
    const Case cases[] = {
        {1, 1, u"#northeast"}, {0, -5, u"#south"}, {-3, 0, u"#west"},     {1, 0, u"#east"},
        {0, 7, u"#north"},     {-1, 1, u"#northwest"}, {-2, -2, u"#southwest"}, {2, -1, u"#southeast"},
        {0, 0, u""},
    };
    for (const Case& c : cases) {
        SpeechBindings b;
        fixtureSpeech().directionTag(u"zone", c.dx, c.dy, b);
        // A zero offset still adds an entry, the empty string, so the expected set has exactly one
        // element in every row.
        EXPECT_EQ(b.tags, SpeechTags{c.tag}) << c.dx << "," << c.dy;
    }
    // Earlier direction tags stay.
    SpeechBindings both;
    // Direction tags do not contain the variable's name, so an empty name works, and a second call
    // has no prefix by which to drop the first tag.
    fixtureSpeech().directionTag(u"", 1, 0, both);
    fixtureSpeech().directionTag(u"", 0, 1, both);
    EXPECT_EQ(both.tags, (SpeechTags{u"#east", u"#north"}));
}

TEST(SpeechBinding, GearGetsMaterialCompletenessAndAnAdjective)
{
    const Speech& speech = fixtureSpeech();
    struct Case {
        int rarity, modifier;
        const char16_t* adjective; // null: none bound
    };
    // Rarity and modifier both take part in the choice: modifiers 10 and 13 give different
    // adjectives at the same rarity 0. The last row has no adjective, yet the tags and colour of
    // "completeitem" are still expected for it.
    const Case cases[] = {
        {0, 10, u"item:shabby"}, {0, 13, u"item:artless"}, {4, 7, u"item:famous"},
        {1, 9, u"item:flawless"}, {3, -1, u"item:unique2"}, // -1 is 4294967295 unsigned
        {5, 7, nullptr},
    };
    for (const Case& c : cases) {
        SpeechBindings b;
        const Item sword = makeItem(3, 0, c.modifier, 0, c.rarity);
        speech.bindItem(u"item", sword, b);
        SCOPED_TRACE(c.modifier);
        EXPECT_EQ(valueOr(b, u"@completeitem"), c.adjective ? std::u16string(c.adjective) : u"<none>");
        // The race is worked out in unsigned arithmetic. Modifier 13 gives 91 % 11 = 3. For -1 the
        // product wraps to 4294967289, which leaves 8, where signed arithmetic would give -7.
        const std::u16string personal =
            generateCreatureName(uint32_t(c.modifier), int32_t((uint32_t(c.modifier) * 7u) % 11u));
        EXPECT_EQ(valueOr(b, u"!@item"), personal);
        EXPECT_EQ(valueOr(b, u"@name"), personal);
        EXPECT_EQ(valueOr(b, u"@item"), u"Sword");
        // Material 0 binds no material variable, but gear still names the
        // generic material.
        EXPECT_EQ(valueOr(b, u"@materialitem"), u"Material");
        EXPECT_FALSE(b.tags.contains(u"#materialitem"));
        // The item's own tags are repeated under the "materialitem" and "completeitem" prefixes.
        // "completeitem" also gets a bare tag, while the bare "#materialitem" needs a material
        // other than 0.
        SpeechTags expected{u"#item_blade", u"#item_sharp", u"#materialitem_blade", u"#materialitem_sharp",
                            u"#completeitem", u"#completeitem_blade", u"#completeitem_sharp"};
        // Among these rows only "famous" brings in a tag of its own adjective.
        if (c.adjective && std::u16string(c.adjective) == u"item:famous")
            expected.insert(u"#completeitem_glory");
        EXPECT_EQ(b.tags, expected);
        const SpeechColor color = nameColor(sword, 0, 0);
        EXPECT_EQ(b.colors.at(u"@item"), color);
        EXPECT_EQ(b.colors.at(u"@completeitem"), color);
        EXPECT_EQ(b.colors.contains(u"@itemrarity"), c.rarity != 0);
        // The expected text is built from a single digit, which holds only for rarities up to 9;
        // rarity 4 gives "+4".
        EXPECT_EQ(valueOr(b, u"@itemrarity"), c.rarity != 0 ? u"+" + std::u16string(1, char16_t(u'0' + c.rarity)) : u"<none>");
    }
}

TEST(SpeechBinding, ToolsAndConsumablesStopEarly)
{
    const Speech& speech = fixtureSpeech();
    SpeechBindings tool;
    speech.bindItem(u"item", makeItem(24, 1, 5, 1, 2), tool); // a glider of iron
    EXPECT_EQ(valueOr(tool, u"@item"), u"HangGlider");
    EXPECT_EQ(valueOr(tool, u"@itemrarity"), u"+2");
    EXPECT_NE(valueOr(tool, u"!@item"), u"<none>");
    EXPECT_EQ(tool.tags, SpeechTags{u"#item_wing"});
    // The glider has material 1, yet no material variable is bound: for this item binding ends
    // after its tags, personal name and rarity.
    EXPECT_EQ(valueOr(tool, u"@materialitem"), u"<none>");
    EXPECT_EQ(valueOr(tool, u"@name"), u"<none>");

    SpeechBindings potion;
    speech.bindItem(u"item", makeItem(1, 1, 5, 2, 0), potion); // of wood
    // The potion gets further than the tool, as its material is bound, but it stops before the
    // adjective and its colour.
    EXPECT_EQ(valueOr(potion, u"@materialitem"), u"MaterialWood");
    EXPECT_EQ(potion.tags, (SpeechTags{u"#item_drink", u"#material_wooden", u"#materialitem"}));
    EXPECT_FALSE(potion.colors.contains(u"@itemrarity"));
    EXPECT_FALSE(potion.colors.contains(u"@completeitem"));
    EXPECT_EQ(valueOr(potion, u"@completeitem"), u"<none>");
}

TEST(SpeechBinding, LandsPlacesCountsAndFactions)
{
    const Speech& speech = fixtureSpeech();
    SpeechBindings b;
    speech.bindLandName(u"land", 0, b);
    EXPECT_EQ(valueOr(b, u"@land"), u"Ocean");
    speech.bindLandName(u"land", int64_t(1) << 32, b); // not 0, though its low half is
    EXPECT_EQ(valueOr(b, u"@land"), u"Lands");
    // The full 64-bit seed decides between ocean and land, but the name uses its low 32 bits. For
    // 1 << 32 those are 0, so this is land with the name of seed 0.
    EXPECT_EQ(valueOr(b, u"!@land"), generateCreatureName(0, -1));
    EXPECT_TRUE(b.tags.contains(u"#land_dry"));

    speech.bindLand(u"land2", 1, 77, b);
    EXPECT_EQ(valueOr(b, u"@land2"), u"Ocean");
    EXPECT_EQ(b.colors.at(u"@land2"), (SpeechColor{0.4f, 0.65f, 1.0f, 1.0f}));
    EXPECT_EQ(speech.landColor(14), (SpeechColor{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(speech.landColor(-1), (SpeechColor{1.0f, 1.0f, 1.0f, 1.0f}));

    // Binding a count under "land" replaces everything the land binding left: the empty key
    // overwrites "Lands", the "#land_dry" tag goes, and the colour is set anew.
    speech.bindCount(u"land", 9, 77, b);
    EXPECT_EQ(valueOr(b, u"@land"), u"");
    EXPECT_EQ(valueOr(b, u"!@land"), generateCreatureName(77, -1));
    EXPECT_FALSE(b.tags.contains(u"#land_dry"));
    EXPECT_EQ(b.colors.at(u"@land"), (SpeechColor{1.0f, 0.5f, 0.25f, 1.0f}));

    speech.bindFaction(u"faction", 3, 21, 4, b);
    EXPECT_EQ(valueOr(b, u"@faction"), u"BloodaxeClan");
    // Of the three numbers passed to bindFaction, 3 selects the faction's key, while 21 and 4 go
    // to the name generator as seed and race.
    EXPECT_EQ(valueOr(b, u"!@faction"), generateCreatureName(21, 4));

    speech.bindSpecialization(u"specialization", 4, 1, b);
    EXPECT_EQ(valueOr(b, u"@specialization"), u"SpecializationNinja");
}

TEST(SpeechBinding, APlacesOwnerIsNamedAsTheWorldNamesIt)
{
    const Speech& speech = fixtureSpeech();
    // The binding call receives no World, so agreement with this one means both derive the same
    // owner from the coordinates and the place.
    const World world;
    for (int32_t place : {1, 2, 3, 7, 22, 5, 13}) {
        // The steps cover negative, zero and positive coordinates on both axes, 20 positions for
        // each place.
        for (int32_t rx = -6; rx <= 6; rx += 3) {
            for (int32_t ry = -4; ry <= 8; ry += 4) {
                SpeechBindings b;
                speech.bindPlace(u"zone", rx, ry, place, b);
                // The seed depends on the position alone, the race on the place as well. If either
                // were derived differently in speech, a place would have one owner in dialogue and
                // another in the world.
                const std::u16string owner =
                    generateCreatureName(uint32_t(world.placeNameSeed(rx, ry)),
                                         world.placeNameRace(rx, ry, static_cast<PlaceKind>(place)));
                EXPECT_EQ(valueOr(b, u"!@zone"), owner) << place << " " << rx << "," << ry;
                EXPECT_EQ(valueOr(b, u"@zone"), speech.placeKindName(place));
            }
        }
    }
    SpeechBindings house;
    speech.bindPlace(u"zone", 1, 0, 1, house);
    EXPECT_EQ(house.tags, SpeechTags{u"#zone_home"});
}

TEST(SpeechBinding, RealmNamesTakeTheirSyllablesFromTheSeed)
{
    const Speech& speech = fixtureSpeech();
    SpeechBindings b;
    speech.bindRealmName(13, 0, b);
    EXPECT_EQ(valueOr(b, u"@realm"), u"RealmFactionKingdomOf");
    EXPECT_EQ(valueOr(b, u"@prefix"), u"Krono");
    EXPECT_EQ(valueOr(b, u"@suffix"), u"suffix:t");
    speech.bindRealmName(12, 1, b);
    EXPECT_EQ(valueOr(b, u"@prefix"), u"Vartar");
    // For seed 1 the suffix comes from one xorshift step on 3, whose low two bits pick one of the
    // four entries below.
    const uint32_t suffix = xorshift32(3u) & 3u;
    const char16_t* suffixes[] = {u"suffix:ia", u"suffix:a", u"suffix:t", u"suffix:ar"};
    EXPECT_EQ(valueOr(b, u"@suffix"), suffixes[suffix]);
}

TEST(SpeechBinding, RulersBindOnlyWithADictionaryText)
{
    const Speech& speech = fixtureSpeech();
    SpeechBindings b;
    // The preset tag serves both calls. The first binds nothing for lack of a text and must leave
    // it alone; the second succeeds and still keeps it, unlike bindCreature, which drops older
    // tags of its variable.
    b.tags = {u"#ruler_old"};
    speech.bindRuler(2, b); // RulerCultistMale: no text here
    EXPECT_EQ(b.tags, SpeechTags{u"#ruler_old"});
    EXPECT_TRUE(b.values.empty());
    speech.bindRuler(0, b);
    EXPECT_EQ(b.tags, (SpeechTags{u"#ruler_male", u"#ruler_old", u"#ruler_royal"}));
    EXPECT_EQ(valueOr(b, u"@ruler"), u"RulerKing");
}

} // namespace
} // namespace zarn
