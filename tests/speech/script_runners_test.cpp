/*
 * Runs speech scripts in their two forms, text tokens and integer codes, against the fixture
 * dictionary and checks the pages that come out. Input is read from left to right: commands bind
 * variables or attach items and places, markers and choices take pages of their own, and sentences
 * add words to the current page. Small helpers run a script and reduce its pages to their words,
 * so that page breaks can be compared as nested lists. The later tests check that both forms bind
 * alike and which codes stand for a sentence.
 */
#include "speech/creature_names.h"
#include "tests/speech/speech_fixture.h"

#include <gtest/gtest.h>

namespace zarn {
namespace {

using speech_test::fixtureSpeech;
using speech_test::Words;
using speech_test::wordsOf;

// Starts with no pages, so the result holds just what the script itself opened.
std::vector<SpeechPage> run(std::vector<std::string> tokens, int32_t seed = 0)
{
    SpeechScript script;
    script.tokens = std::move(tokens);
    std::vector<SpeechPage> pages;
    fixtureSpeech().runScript(script, seed, pages, {});
    return pages;
}

std::vector<SpeechPage> runCoded(std::vector<int32_t> codes, std::vector<SpeechPage> pages = {})
{
    fixtureSpeech().runCodedScript(codes, 0, pages, {});
    return pages;
}

// An empty page stays in the result as an empty list, so comparing the lists also checks the
// number of pages.
std::vector<Words> pageWords(const std::vector<SpeechPage>& pages)
{
    std::vector<Words> all;
    for (const auto& page : pages)
        all.push_back(wordsOf(page));
    return all;
}

TEST(SpeechRunScript, PagesFollowCommandsMarkersChoicesAndTags)
{
    struct Case {
        std::vector<std::string> script;
        std::vector<Words> pages;
    };
    // Distances below 500 are told in metres and from 500 on in kilometres with at most one
    // decimal: 1234 gives 1.2, and 2000 gives 2. A page opened by a break before an unknown
    // sentence is still the current one, so in new_page, missing, hello the greeting fills it and
    // one page results. A tag such as #inn stays in force for the sentences after it, here for
    // both greetings.
    const Case cases[] = {
        {{}, {}},
        {{"hello", "goodbye"}, {{u"Hello", u"!", u"Farewell", u"."}}},
        {{"hello", "new_page", "goodbye"}, {{u"Hello", u"!"}, {u"Farewell", u"."}}},
        {{"!alert", "hello"}, {{u"!alert"}, {u"Hello", u"!"}}},
        {{"hello", "!alert", "!sweat"}, {{u"Hello", u"!"}, {u"!alert"}, {u"!sweat"}}},
        {{"#inn", "hello", "hello"}, {{u"Welcome", u"!", u"Welcome", u"!"}}},
        // A choice always opens its own page; a missing sentence after a
        // page break leaves the page, empty.
        {{"hello", "do_you_want_to_rest?"}, {{u"Hello", u"!"}, {u"Rest", u"here", u"?"}}},
        {{"missing_choice?"}, {{}}},
        {{"new_page", "missing", "hello"}, {{u"Hello", u"!"}}},
        {{"hello", "new_page", "missing"}, {{u"Hello", u"!"}, {}}},
        {{"define_distance", "1234", "how_far"}, {{u"It", u"is", u"1.2", u"km", u"away", u"."}}},
        {{"define_distance", "30", "how_far"}, {{u"It", u"is", u"30", u"m", u"away", u"."}}},
        {{"define_distance", "499", "how_far"}, {{u"It", u"is", u"499", u"m", u"away", u"."}}},
        {{"define_distance", "500", "how_far"}, {{u"It", u"is", u"0.5", u"km", u"away", u"."}}},
        {{"define_distance", "2000", "how_far"}, {{u"It", u"is", u"2", u"km", u"away", u"."}}},
        {{"define_distance", "12345", "how_far"}, {{u"It", u"is", u"12.3", u"km", u"away", u"."}}},
        // A malformed number drops its command; the run goes on after it.
        {{"define_distance", "far", "how_far"}, {{u"It", u"is", u"away", u"."}}},
        {{"define_level", "3000000000", "hello"}, {{u"Hello", u"!"}}},
        {{"define_mob", "abc", "3", "hello"}, {{u"Hello", u"!"}}},
        // Arguments cut off by the end of the script read as nothing.
        {{"hello", "define_location", "1"}, {{u"Hello", u"!"}}},
    };
    for (const Case& c : cases) {
        // Calling front() on an empty vector is undefined, so the empty script needs a label of
        // its own.
        SCOPED_TRACE(c.script.empty() ? std::string("<empty>") : c.script.front() + "…" + c.script.back());
        EXPECT_EQ(pageWords(run(c.script)), c.pages);
    }
}

TEST(SpeechRunScript, DefinitionsBindBeforeTheSentence)
{
    // The two numbers serve as name seed and creature kind: 12 and 3 give the name
    // generateCreatureName(12, 3), and kind 3 supplies the word woman for @mob().
    const auto pages = run({"define_mob", "12", "3", "my_name_is"});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(wordsOf(pages[0]), (Words{u"I", u"am", generateCreatureName(12, 3), u",", u"woman", u"."}));

    const auto choice = run({"do_you_want_to_rest?"});
    ASSERT_EQ(choice.size(), 1u);
    // The page keeps the id of the question beside its words, so the choice can be recognised
    // without comparing text.
    EXPECT_EQ(choice[0].choice, "do_you_want_to_rest?");

    const auto marked = run({"mark_location", "5", "-7"});
    ASSERT_EQ(marked.size(), 1u);
    // A marked place opens a page even though no sentence has been spoken.
    EXPECT_EQ(marked[0].markedPlaces, (std::vector<SpeechCell>{{5, -7}}));
    EXPECT_TRUE(marked[0].words.empty());

    // The marker is white when the runner writes it.
    const auto alert = run({"!alert"});
    EXPECT_EQ(alert[0].words[0].color, (SpeechColor{1.0f, 1.0f, 1.0f, 1.0f}));

    // Pages are appended to those the caller already holds.
    SpeechScript script;
    script.pushText("hello");
    // Two empty pages stand in for earlier output. The runner writes to the last one and must
    // leave the first alone.
    std::vector<SpeechPage> held(2);
    fixtureSpeech().runScript(script, 0, held, {});
    // The current page is empty, so the sentence goes onto it.
    ASSERT_EQ(held.size(), 2u);
    EXPECT_TRUE(held[0].words.empty());
    EXPECT_EQ(wordsOf(held[1]), (Words{u"Hello", u"!"}));
}

TEST(SpeechRunCodedScript, CodesBindAttachAndPage)
{
    // The item (3, 1, 77, 2, 4) is bound, then "you_received_the_item".
    const auto received = runCoded({5, 3, 1, 77, 2, 4, 133});
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(wordsOf(received[0]), (Words{u"You", u"received", u"axe", u"."}));

    // Code 9 takes only an amount. The runner itself fills in type 12 and material 11 for the
    // item.
    const auto gold = runCoded({9, 250});
    ASSERT_EQ(gold.size(), 1u);
    EXPECT_EQ(gold[0].giveItem.type, 12);
    EXPECT_EQ(gold[0].giveItem.material, 11);
    EXPECT_EQ(gold[0].giveCount, 250);

    // Code 8 takes the five item fields and gives one piece. Code 10 takes five fields and then a
    // count, so the closing 6 is how many pieces of item (11, 2) are taken.
    const auto given = runCoded({8, 3, 1, 77, 2, 4, 10, 11, 2, 0, 0, 0, 6});
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].giveItem.modifier, 77);
    EXPECT_EQ(given[0].giveCount, 1);
    EXPECT_EQ(given[0].takeItem.type, 11);
    EXPECT_EQ(given[0].takeItem.subtype, 2);
    EXPECT_EQ(given[0].takeCount, 6);

    // The record and the marked place attach to the same page, and neither needs a sentence to
    // open it.
    const auto record = runCoded({11, 1, 2, 3, 4, 0, 5, 6, 7, 12, 4, -2, 1});
    ASSERT_EQ(record.size(), 1u);
    ASSERT_EQ(record[0].extraRecords.size(), 1u);
    EXPECT_EQ(record[0].extraRecords[0].wide, 5);
    EXPECT_EQ(record[0].markedPlaces, (std::vector<SpeechCell>{{4, -2}}));

    // Above 10000 a sentence code opens a page even without a text, as does
    // a pending page break; markers stand alone.
    EXPECT_EQ(pageWords(runCoded({67, 10001, 10016})),
              (std::vector<Words>{{u"Hello", u"!"}, {u"Claim", u"rewards", u"?"}, {}}));
    EXPECT_EQ(pageWords(runCoded({67, 61, 69})), (std::vector<Words>{{u"Hello", u"!"}, {u"Farewell", u"."}}));
    EXPECT_EQ(pageWords(runCoded({67, 69})), (std::vector<Words>{{u"Hello", u"!", u"Farewell", u"."}}));
    EXPECT_EQ(pageWords(runCoded({65, 67, 62})), (std::vector<Words>{{u"!alert"}, {u"Hello", u"!"}, {u"!love"}}));
    // The break from code 61 is still pending when a code without a text arrives, which leaves one
    // empty page. Code 5 has too few numbers after it and binds nothing.
    EXPECT_EQ(pageWords(runCoded({61, 23, 5, 9999})), (std::vector<Words>{{}}));

    // Cut-off arguments read nothing; what remains is read as codes.
    EXPECT_EQ(runCoded({5, 3, 1}).size(), 0u);
    EXPECT_EQ(runCoded({11, 1, 2}).size(), 1u);
}

TEST(SpeechRunCodedScript, CodesAndCommandsBindTheSameVariables)
{
    // A creature id travels as two integers; its name uses the low half.
    const auto coded = runCoded({0, 0, 12, 3, 73});
    SpeechScript script;
    script.pushText("define_mob").pushNumber(12).pushNumber(3).pushText("my_name_is");
    std::vector<SpeechPage> pages;
    fixtureSpeech().runScript(script, 0, pages, {});
    EXPECT_EQ(pageWords(coded), pageWords(pages));
    // A high half of 1 changes the id but not the name, so the words stay the same.
    EXPECT_EQ(pageWords(runCoded({0, 1, 12, 3, 73})), pageWords(pages));
}

TEST(SpeechKeyForCode, CoversItsRunsOfCodes)
{
    struct Case {
        uint32_t code;
        const char16_t* id;
    };
    // The rows sit on both sides of each run's edges. Codes 61 to 66 lie between two runs and give
    // no text, which leaves room for control codes such as the page break 61 and the marker 65.
    const Case cases[] = {
        {0, u""},
        {23, u""},
        {24, u"realm_kingdom"},
        {60, u"ruler_preacher_f"},
        {61, u""},
        {66, u""},
        {67, u"hello"},
        {133, u"you_received_the_item"},
        {150, u"your_specialization_is_now"},
        {151, u""},
        {10000, u""},
        {10001, u"question_claim_rewards"},
        {10015, u"npc_life_span"},
        {10016, u""},
        {10017, u"here_rests_resident"},
        {10026, u"he_was_poisoned_by_a_creature"},
        {10027, u""},
        {0xFFFFFFFFu, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(speechKeyForCode(c.code), c.id) << c.code;
    int ids = 0;
    for (uint32_t code = 0; code < 20000; ++code)
        ids += speechKeyForCode(code).empty() ? 0 : 1;
    // The runs are 24 to 60, 67 to 150, 10001 to 10015 and 10017 to 10026, which makes 37 + 84 +
    // 15 + 10 = 146.
    EXPECT_EQ(ids, 146);
}

} // namespace
} // namespace zarn
