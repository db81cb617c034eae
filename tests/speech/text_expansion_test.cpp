#include "core/random/position_hash.h"
#include "tests/speech/speech_fixture.h"

#include <gtest/gtest.h>

namespace zarn {
namespace {

using speech_test::fixtureSpeech;
using speech_test::Words;
using speech_test::wordsOf;

constexpr SpeechColor white{1.0f, 1.0f, 1.0f, 1.0f};

// Seeds whose first xorshift step is even and odd.
constexpr int32_t evenSeed = 0;
constexpr int32_t oddSeed = 1;

std::vector<SpeechPage> appended(std::u16string_view id, SpeechBindings bindings, int32_t seed,
                                 const std::u16string& label = {})
{
    std::vector<SpeechPage> pages;
    fixtureSpeech().appendText(id, bindings, seed, pages, label);
    return pages;
}

Words firstPage(std::u16string_view id, SpeechBindings bindings = {}, int32_t seed = 0)
{
    const auto pages = appended(id, std::move(bindings), seed);
    return pages.empty() ? Words{u"<no page>"} : wordsOf(pages.front());
}

TEST(SpeechExpansion, ChoicesTakeTheFirstActiveTagElseAnUntaggedAlternativeBySeed)
{
    ASSERT_EQ(xorshift32(uint32_t(evenSeed)) % 2u, 0u);
    ASSERT_EQ(xorshift32(uint32_t(oddSeed)) % 2u, 1u);
    struct Case {
        SpeechTags tags;
        int32_t seed;
        Words words;
    };
    const Case cases[] = {
        {{u"#b"}, oddSeed, {u"no"}},
        {{u"#a", u"#b"}, oddSeed, {u"yes"}},
        {{}, evenSeed, {u"maybe"}},
        {{}, oddSeed, {u"perhaps"}},
        {{u"#other"}, oddSeed, {u"perhaps"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstPage(u"choice", {c.tags, {}, {}}, c.seed), c.words) << c.seed;

    // Every child of a node gets the same seed: equal choices pick alike.
    for (int32_t seed = 0; seed < 20; ++seed) {
        const Words w = firstPage(u"two_choices", {}, seed);
        ASSERT_EQ(w.size(), 2u);
        EXPECT_EQ(w[0][0] - u'a', w[1][0] - u'x') << seed;
    }
}

TEST(SpeechExpansion, OptionalPartsFollowTheSeedAndCarryTheirStyle)
{
    EXPECT_EQ(firstPage(u"optional", {}, evenSeed), (Words{u"here"}));
    const auto pages = appended(u"optional", {}, oddSeed);
    ASSERT_EQ(wordsOf(pages[0]), (Words{u"look", u"here"}));
    EXPECT_EQ(pages[0].words[0].color, (SpeechColor{0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(pages[0].words[1].color, white);

    // Of two colour words the later in code-unit order wins ("$green" after
    // "$blue"); "$shake" holds for its part.
    const auto styled = appended(u"styled", {}, oddSeed);
    ASSERT_EQ(wordsOf(styled[0]), (Words{u"look", u"now"}));
    EXPECT_EQ(styled[0].words[0].color, (SpeechColor{0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(styled[0].words[0].shake);
    EXPECT_TRUE(styled[0].words[1].shake);
}

TEST(SpeechExpansion, AnActiveTaggedChildIsTheLastOfItsGroup)
{
    EXPECT_EQ(firstPage(u"tagged_last", {{u"#a"}, {}, {}}, oddSeed), (Words{u"x", u"one"}));
    EXPECT_EQ(firstPage(u"tagged_last", {}, oddSeed), (Words{u"x", u"y"}));
    // Dropped by the seed, the matched part still ends the group.
    EXPECT_EQ(firstPage(u"tagged_last", {{u"#a"}, {}, {}}, evenSeed), (Words{u"x"}));
}

TEST(SpeechExpansion, VariablesWriteTheirTextInTheirColour)
{
    const SpeechColor red{1.0f, 0.3f, 0.3f, 1.0f};
    const auto pages = appended(u"mob", {{}, {{u"@mob", u"Goblin"}}, {{u"@mob", red}}}, 0);
    ASSERT_EQ(wordsOf(pages[0]), (Words{u"Goblin"}));
    EXPECT_EQ(pages[0].words[0].color, red);
    // An unbound variable writes nothing, but the sentence's page is open.
    const auto unbound = appended(u"mob", {}, 0);
    ASSERT_EQ(unbound.size(), 1u);
    EXPECT_TRUE(unbound[0].words.empty());
}

TEST(SpeechExpansion, CallWordsExpandTheBoundTextWithTheirOwnTags)
{
    const SpeechValues elf{{u"@mob", u"ElfFemale"}, {u"!@mob", u"Ariel"}, {u"@q", u"Quill"}};
    struct Case {
        const char16_t* id;
        SpeechTags callerTags;
        Words words;
    };
    const Case cases[] = {
        {u"call_plain", {}, {u"F", u"Ariel"}},
        {u"call_empty", {}, {u"D", u"Ariel"}},
        // "*" passes the caller's tags along with "#default".
        {u"call_caller", {u"#caller"}, {u"C", u"Ariel"}},
        {u"call_caller", {u"#nothing"}, {u"D", u"Ariel"}},
        // p=q binds "@p" to the caller's "@q".
        {u"call_mapped", {}, {u"F", u"Ariel", u"Quill"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstPage(c.id, {c.callerTags, elf, {}}), c.words) << std::string(c.id, c.id + 5);

    // A variable that names no dictionary text, or none at all, writes nothing.
    EXPECT_EQ(firstPage(u"call_plain", {{}, {{u"@mob", u"Nobody"}}, {}}), Words{});
    EXPECT_EQ(firstPage(u"call_plain"), Words{});
}

TEST(SpeechExpansion, PercentSignsBreakPagesOrStandForThemselves)
{
    const auto pages = appended(u"percent", {}, 0);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(wordsOf(pages[0]), (Words{u"100%%", u"%", u"a"}));
    EXPECT_EQ(wordsOf(pages[1]), (Words{u"b"}));

    // A label opens every page the sentence writes on.
    const auto labelled = appended(u"percent", {}, 0, u"Bob");
    ASSERT_EQ(labelled.size(), 2u);
    EXPECT_EQ(wordsOf(labelled[0]), (Words{u"Bob:", u"100%%", u"%", u"a"}));
    EXPECT_EQ(wordsOf(labelled[1]), (Words{u"Bob:", u"b"}));
}

TEST(SpeechExpansion, MacrosExpandAndLoopsStop)
{
    const Words words = firstPage(u"macro_user", {}, oddSeed);
    EXPECT_EQ(words, (Words{u"hey", u"there"}));
    EXPECT_EQ(firstPage(u"macro_user", {}, evenSeed), (Words{u"hi", u"there"}));

    // A macro that calls itself ends after a bounded depth.
    const Words loop = firstPage(u"loop_user");
    EXPECT_FALSE(loop.empty());
    EXPECT_LE(loop.size(), 64u);
}

TEST(SpeechExpansion, MultiplyingMacrosStopAtAVisitBudget)
{
    // Twelve macros, each calling the next four times: 4^12 words unless
    // the expansion stops.
    std::string xml = "<d><speech id=\"burst\">*m0</speech>";
    for (int i = 0; i < 12; ++i) {
        const std::string next = "*m" + std::to_string(i + 1);
        xml += "<macro id=\"m" + std::to_string(i) + "\">" + next + " " + next + " " + next + " " + next + "</macro>";
    }
    xml += "<macro id=\"m12\">word</macro></d>";
    const Speech speech(Speech::DictionaryText{xml});
    SpeechBindings none;
    std::vector<SpeechPage> pages;
    speech.appendText(u"burst", none, 0, pages, {});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_GT(pages[0].words.size(), 1000u);
    EXPECT_LT(pages[0].words.size(), 100000u);
}

TEST(SpeechAppendText, VariantsAreChosenBySeedAndExpandedWithTheNextSeed)
{
    EXPECT_EQ(firstPage(u"varied", {}, evenSeed), (Words{u"first"}));
    // Seed 1 picks the second variant (x(1) is odd), expanded with seed 2,
    // whose first step is even: the optional part is dropped.
    ASSERT_EQ(xorshift32(2u) % 2u, 0u);
    EXPECT_EQ(firstPage(u"varied", {}, oddSeed), (Words{u"second"}));
}

TEST(SpeechAppendText, OpensPagesForMarkersActionsAndFullPages)
{
    SpeechBindings none;
    std::vector<SpeechPage> pages;
    const Speech& speech = fixtureSpeech();

    speech.appendText(u"missing", none, 0, pages, {});
    EXPECT_TRUE(pages.empty());

    speech.appendText(u"ten", none, 0, pages, {});
    speech.appendText(u"goodbye", none, 0, pages, {});
    ASSERT_EQ(pages.size(), 1u); // 10 entries still take a sentence
    EXPECT_EQ(pages[0].words.size(), 12u);
    speech.appendText(u"goodbye", none, 0, pages, {});
    ASSERT_EQ(pages.size(), 2u);

    speech.appendText(u"!alert", none, 0, pages, {});
    ASSERT_EQ(pages.size(), 3u);
    ASSERT_EQ(wordsOf(pages[2]), (Words{u"!alert"}));
    EXPECT_EQ(pages[2].words[0].color, (SpeechColor{1.0f, 0.0f, 0.0f, 1.0f}));

    speech.appendText(u"*waves = and ' smiles", none, 0, pages, {});
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(wordsOf(pages[3]), (Words{u"*waves", u"=", u"and", u"'", u"smiles"}));
    EXPECT_EQ(pages[3].words[0].color, (SpeechColor{0.5f, 1.0f, 1.0f, 1.0f}));

    // A marker on an empty page stays there.
    std::vector<SpeechPage> fresh(1);
    speech.appendText(u"!love", none, 0, fresh, {});
    EXPECT_EQ(fresh.size(), 1u);
}

TEST(SpeechGenerate, JoinsTheFirstPageIntoOneLine)
{
    const Speech& speech = fixtureSpeech();
    struct Case {
        const char16_t* id;
        const char16_t* line;
    };
    const Case cases[] = {
        {u"greeting_line", u"Hello, world!"},
        {u"half_elf", u"half-elf"},
        {u"glued", u"Krober"},
        {u"two_pages", u"one"},
        {u"missing", u""},
        {u"hello", u"Hello!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(speech.generate(c.id, {}, {}, 0), c.line);
    EXPECT_EQ(speech.generate(u"hello", {u"#inn"}, {}, 0), u"Welcome!");

    EXPECT_EQ(speech.generateTagged(u"farm", u"named", u"Bob"), u"Bob's Farm");
    EXPECT_EQ(speech.generateTagged(u"farm", u"default", u"Bob"), u"Bob the Brave");
    // With variants the first is taken and expanded with seed 1.
    EXPECT_EQ(speech.generateTagged(u"varied", u"default", u""), u"first");
}

} // namespace
} // namespace zarn
