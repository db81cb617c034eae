// The game's dictionary read by the speech engine itself: every template
// parses, every name key gives a name, and every sentence says something with
// nothing of the template language left in it. Compiled once the engine is
// part of the tree.
#if __has_include("speech/speech.h")

#include "platform/files/content_folder.h"
#include "core/random/position_hash.h"
#include "speech/lore_texts.h"
#include "speech/name_key_tables.h"
#include "speech/speech.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace dictionary_engine_test {

// Decodes by lead byte and does not validate: a stray continuation byte counts as a character of
// its own. The bytes C3 A9 give (0xC3 & 0x1F) = 3, then (3 << 6) | 0x29 = 0xE9, which is é.
std::u16string fromUtf8(const std::string& s)
{
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t code = c;
        size_t length = 1;
        if (c >= 0xF0) {
            code = c & 0x07;
            length = 4;
        } else if (c >= 0xE0) {
            code = c & 0x0F;
            length = 3;
        } else if (c >= 0xC0) {
            code = c & 0x1F;
            length = 2;
        }
        // The bound on i + k keeps a sequence cut off at the end of the string from reading past
        // it; i then steps beyond the size and the outer loop ends.
        for (size_t k = 1; k < length && i + k < s.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        // Code points past 0xFFFF need two UTF-16 units. For 0x1F600 the rest is 0xF600, whose
        // upper ten bits 0x3D and lower ten bits 0x200 give D83D DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
        i += length;
    }
    return out;
}

// Cuts each UTF-16 unit down to one char, so text outside ASCII comes out garbled. The checks
// themselves compare the u16string.
std::string toNarrow(const std::u16string& s)
{
    return std::string(s.begin(), s.end()); // for messages only
}

const std::string& dictionaryPath()
{
    static const std::string path = platform::contentPath("dict_en.xml");
    return path;
}

// One engine serves the tests of this file that need one, so the dictionary is loaded once, at the
// first call. It is const, so no test can change what the next one sees.
const zarn::Speech& speech()
{
    static const zarn::Speech s(dictionaryPath());
    return s;
}

// Walks the XML itself instead of asking the engine, so a template that fails to parse is reported
// with its id and its text.
TEST(DictionaryEngine, EveryTemplateParses)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(dictionaryPath().c_str()));
    int templates = 0;
    for (pugi::xml_node e : doc.first_child().children()) {
        const std::string id = e.attribute("id").value();
        // child_value() is the first text directly inside the element, and an empty string if
        // there is none. An entry with text only in its children therefore also checks that the
        // empty template parses.
        std::vector<std::string> texts = {e.child_value()};
        // Only direct child elements are variants; text nodes and comments are passed over, and
        // deeper elements are not looked at.
        for (pugi::xml_node v : e.children())
            if (v.type() == pugi::node_element)
                texts.push_back(v.child_value());
        for (const std::string& t : texts) {
            zarn::SpeechText text;
            EXPECT_TRUE(text.parse(fromUtf8(t))) << id << ": " << t;
            ++templates;
        }
    }
    // Guards against passing on nothing: with an empty root the loop above would check no template
    // at all.
    EXPECT_GT(templates, 1500);
}

TEST(DictionaryEngine, EveryNameKeyGivesADefaultName)
{
    const zarn::Speech& s = speech();
    std::vector<std::u16string> keys;
    // A braced list in a range-for needs one element type, so only tables of the same type can
    // share a loop.
    for (const auto& table : {s.creatureKindKeys, s.skillKeys, s.factionKeys, s.rulerKeys})
        for (const auto& [id, key] : table)
            keys.push_back(key);
    for (const auto& table : {s.specializationKeys, s.itemTypeKeys})
        for (const auto& [id, key] : table)
            keys.push_back(key);
    // The generic "Material" of ids without a material of their own adds no
    // word to an item's name on purpose.
    for (int32_t material = 1; material < 132; ++material)
        if (s.materialName(material) != u"Material")
            keys.push_back(s.materialName(material));
    // Shrine names depend on the object they stand on, so these three ids are asked for one by
    // one.
    for (int32_t object : {53, 58, 59})
        keys.push_back(s.shrineName(object));
    // The load test counts 310 creature kinds and 502 item types, 812 keys together; the other
    // tables and the materials must bring the total past 900. Fewer means a table was lost, and
    // the loop below would not notice.
    ASSERT_GT(keys.size(), 900u);
    for (const std::u16string& key : keys) {
        const std::u16string name = s.generateTagged(key, u"default", u"Ravik");
        EXPECT_FALSE(name.empty()) << toNarrow(key);
        EXPECT_EQ(name.find_first_of(u"#$@*%{}[]|"), std::u16string::npos) << toNarrow(key) << ": " << toNarrow(name);
    }
}

// Each key is generated twice for the same owner. The "named" form has to contain the owner's
// name, and it has to differ from the "default" form, or the tag would have had no effect.
TEST(DictionaryEngine, BiomesAndPlacesAreNamedByTheirOwner)
{
    const zarn::Speech& s = speech();
    std::vector<std::u16string> keys;
    for (int32_t biome = 0; biome < 14; ++biome)
        keys.push_back(s.biomeName(biome));
    // Ids 1 to 47 are 47 places, but 45 are expected below, so exactly two of them have no name.
    // Giving one of those a name, or adding a biome, changes the sum 14 + 45 + 1 = 60.
    for (int32_t place = 1; place < 48; ++place)
        if (!s.placeKindName(place).empty())
            keys.push_back(s.placeKindName(place));
    keys.push_back(u"Lands");
    ASSERT_EQ(keys.size(), 14u + 45u + 1u);
    for (const std::u16string& key : keys) {
        const std::u16string named = s.generateTagged(key, u"named", u"Ravik");
        EXPECT_NE(named.find(u"Ravik"), std::u16string::npos) << toNarrow(key) << ": " << toNarrow(named);
        EXPECT_NE(named, s.generateTagged(key, u"default", u"Ravik")) << toNarrow(key);
    }
}

TEST(DictionaryEngine, RealmNamesAreWholeWords)
{
    const zarn::Speech& s = speech();
    for (int32_t kind = 12; kind <= 22; ++kind)
        for (uint32_t seed = 0; seed < 200; ++seed) {
            // Fresh bindings for each seed, so no word of the previous name can stay bound. The
            // other arguments of generate are fixed, which leaves the bindings as the only source
            // of variety.
            zarn::SpeechBindings b;
            s.bindRealmName(kind, seed, b);
            const std::u16string name = s.generate(u"realmname", b.tags, b.values, 0);
            EXPECT_GE(name.size(), 8u) << kind << " " << seed;
            EXPECT_EQ(name.find_first_of(u"#$@*=:"), std::u16string::npos) << toNarrow(name);
        }
}

// Every sentence, with everything a script can bind bound, says something
// and leaves no sign of the template language on its pages.
TEST(DictionaryEngine, EverySentenceSpeaksWithEverythingBound)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(dictionaryPath().c_str()));
    const zarn::Speech& s = speech();
    int sentences = 0;
    for (pugi::xml_node e : doc.first_child().children()) {
        // Names, macros and quests are not sentences to be said, so only "speech" elements are
        // run.
        if (std::string(e.name()) != "speech")
            continue;
        ++sentences;
        const std::string id = e.attribute("id").value();
        // Six seeds for each sentence, since a template with alternatives can fail in one of them
        // and not in another.
        for (int32_t seed = 0; seed < 6; ++seed) {
            // The operand counts match the scripts of the lore builders: define_realm takes two
            // numbers, define_location three and define_item five. A new define_ word that
            // sentences rely on has to be added here too.
            zarn::SpeechScript script;
            script.pushText("define_realm").pushNumber(13).pushNumber(777);
            script.pushText("define_ruler").pushNumber(5);
            script.pushText("define_mob").pushNumber(12).pushNumber(3);
            script.pushText("define_mob2").pushNumber(99).pushNumber(9);
            script.pushText("define_item").pushNumber(3).pushNumber(1).pushNumber(77).pushNumber(2).pushNumber(2);
            script.pushText("define_location").pushNumber(5).pushNumber(-7).pushNumber(5);
            script.pushText("define_land").pushNumber(4).pushNumber(1234);
            script.pushText("define_land2").pushNumber(9).pushNumber(4321);
            script.pushText("define_direction").pushNumber(3).pushNumber(-4);
            script.pushText("define_distance").pushNumber(1234);
            script.pushText("define_skill").pushNumber(38);
            script.pushText("define_level").pushNumber(7);
            script.pushText("define_number").pushNumber(812).pushText("define_number2").pushNumber(901);
            script.pushText("define_name").pushText("Kagunia");
            script.pushText("define_faction").pushNumber(2);
            script.pushText("define_specialization").pushNumber(3).pushNumber(1);
            // The sentence comes last, after everything it may refer to has been defined.
            script.pushText(id);
            std::vector<zarn::SpeechPage> pages;
            s.runScript(script, seed, pages, u"");
            // Words are counted over all pages together, so an empty page passes here as long as
            // another one has words; expectSpoken below is stricter.
            size_t words = 0;
            for (const zarn::SpeechPage& page : pages)
                for (const zarn::SpeechWord& w : page.words) {
                    ++words;
                    EXPECT_EQ(w.word.find_first_of(u"#$@*{}[]|"), std::u16string::npos)
                        << id << " says " << toNarrow(w.word);
                }
            EXPECT_GT(words, 0u) << id << " says nothing with seed " << seed;
        }
    }
    EXPECT_GT(sentences, 300);
}

TEST(DictionaryEngine, EveryItemHasAName)
{
    const zarn::Speech& s = speech();
    const auto materials = zarn::name_keys::materials();
    int items = 0;
    for (const auto& entry : zarn::name_keys::itemTypes()) {
        for (int variant = 0; variant < 8; ++variant) {
            zarn::Item item;
            item.type = static_cast<uint8_t>(entry.first);
            item.subtype = entry.second;
            // The draw is fixed by the counters, so a failure can be repeated. The added 1 keeps
            // the first input from being 0, which a xorshift maps to 0.
            const uint32_t draw = zarn::xorshift32(uint32_t(items) * 7919u + uint32_t(variant) + 1u);
            item.modifier = static_cast<int32_t>(draw);
            // Eight variants over six rarities: variants 6 and 7 use rarities 0 and 1 again, with
            // another draw and so mostly another material.
            item.rarity = static_cast<uint8_t>(variant % 6);
            // Material 0 and a few of the named materials.
            item.material = variant == 0 ? 0 : static_cast<uint8_t>(materials[draw % materials.size()].id);
            if (item.type == 2)
                item.extra = 3; // a formula of a weapon
            // The shift leaves at most 0x1FFFFFFF, so the cast cannot turn the value negative.
            if (item.type == 24)
                item.extra = static_cast<int32_t>(draw >> 3);
            const std::u16string name = s.itemName(item);
            ++items;
            EXPECT_FALSE(name.empty()) << toNarrow(std::u16string(entry.key)) << " material " << int(item.material);
            // "unknown" counts as a failure just like an empty name, since every type here comes
            // from the table of named types.
            EXPECT_NE(name, u"unknown") << toNarrow(std::u16string(entry.key)) << " material " << int(item.material);
            EXPECT_EQ(name.find_first_of(u"#$@*{}[]|"), std::u16string::npos) << toNarrow(name);
        }
    }
    EXPECT_GT(items, 1000);
}

// Runs a lore script with the real dictionary: every page it makes has words.
void expectSpoken(const zarn::SpeechScript& script, const char* builder, uint32_t seed)
{
    std::vector<zarn::SpeechPage> pages;
    speech().runScript(script, static_cast<int32_t>(seed), pages, u"");
    // ASSERT leaves only this helper, so the calling loop goes on with its next builder. It also
    // requires the helper to return void.
    ASSERT_FALSE(pages.empty()) << builder << " " << seed;
    for (const zarn::SpeechPage& page : pages)
        EXPECT_FALSE(page.words.empty()) << builder << " gives an empty page with seed " << seed;
}

TEST(DictionaryEngine, EveryLoreBuilderSpeaksOverAThousandSeeds)
{
    zarn::Item artifact;
    artifact.type = 23;
    artifact.subtype = 1;
    artifact.material = 3;
    artifact.rarity = 4;
    for (uint32_t i = 0; i < 1000; ++i) {
        // Starting from i + 1 keeps 0 out of the xorshift. The text seed is derived from the
        // realm, so one i repeats a whole failing case.
        const uint32_t realm = zarn::xorshift32(i + 1u);
        const uint32_t seed = zarn::xorshift32(realm ^ 0x5bd1e995u);
        artifact.modifier = static_cast<int32_t>(seed);
        // Odd rounds take the branch where the artifact is held and even rounds the other, which
        // gives 500 seeds to each.
        const bool holds = (i & 1u) != 0;
        expectSpoken(zarn::artifactSeekerTalk(realm, artifact, seed, holds), "artifactSeekerTalk", i);
        expectSpoken(zarn::artifactLegendTalk(realm, artifact, seed, holds), "artifactLegendTalk", i);
        // The coordinate runs from -500 to 499, so negative ones are covered. The depth i % 48
        // falls on both sides of the step from 39 to 40, where the text changes from location to
        // dungeon.
        expectSpoken(zarn::artifactLegendText(realm, artifact, int32_t(i) - 500, 7, int32_t(i % 48u), seed),
                     "artifactLegendText", i);
        expectSpoken(zarn::gravestoneText(realm, seed), "gravestoneText", i);
        // The land kind stays within 0 to 13, the same 14 biomes that are named above.
        expectSpoken(zarn::realmHistoryTalk(realm, seed, int32_t(i % 14u), seed * 3u), "realmHistoryTalk", i);
        expectSpoken(zarn::realmHistoryText(realm, seed, int32_t(i % 14u), seed * 3u), "realmHistoryText", i);
    }
}

} // namespace dictionary_engine_test

#endif
