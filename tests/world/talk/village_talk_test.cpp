/*
 * Two tests share a search for a village and one loaded dictionary. The first runs a world through
 * HeadlessWorld, takes the scripts of three characters and checks the finished pages. The second
 * makes no pages: it hands npcSpeech a long row of made-up characters to collect as many sentence
 * ids as it can. In both, each sentence id must be found by Speech::findText.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/files/content_folder.h"
#include "speech/speech.h"
#include "speech/speech_script.h"
#include "tools/world_driver/headless_world.h"
#include "world/world.h"

// The player walks into a generated village and talks to its people: each
// answer is the world's script run through the speech engine with the
// game's dictionary into pages of readable text.
namespace zarn {
namespace {

// Regions are scanned in a fixed order, so the same world gives the same village. {0, 0} doubles
// as the answer for none found, and the first test rejects it before using the point.
GridPoint firstVillage(const World& w)
{
    for (int32_t rx = -6; rx <= 6; ++rx)
        for (int32_t ry = -6; ry <= 6; ++ry)
            if (!(rx == 0 && ry == 0) && w.placeKindOfRegion(rx, ry) == PlaceKind::Village)
                return w.placeCentreOfRegion(rx, ry);
    return {0, 0};
}

const Speech& speech()
{
    // Loaded on the first call and kept for the rest of the run, so the dictionary is read once
    // for both tests.
    static const Speech s(platform::contentPath("dict_en.xml"));
    return s;
}

// Commands and their numbers, markers and tags are not sentences.
bool isSentenceId(const std::string& token)
{
    // The cast matters because std::isdigit is undefined for a negative char.
    if (token.empty() || token[0] == '!' || token[0] == '#' || token[0] == '-'
        || std::isdigit(static_cast<unsigned char>(token[0])))
        return false;
    // rfind with position 0 matches at the start alone, so it is a prefix test.
    return token.rfind("define_", 0) != 0 && token != "mark_location" && token != "new_page";
}

// Each UTF-16 unit is cut down to one char, which is enough to look for ASCII signs and to print a
// message.
std::string narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

TEST(VillageTalk, ThreeCharactersOfAGeneratedVillageAnswerWithPagesOfTheDictionary)
{
    HeadlessWorld driver(123, 3);
    World& w = driver.world();
    const GridPoint village = firstVillage(w);
    ASSERT_FALSE(village.x == 0 && village.y == 0) << "a village near the origin";
    driver.addPlayer(village.x + 0.5, village.y + 0.5);
    driver.advance(16.0f);

    int talkedTo = 0;
    for (Creature* c : driver.nonPlayers()) {
        if (c->entity.kind != creature_kind::kCharacter || talkedTo == 3)
            continue;
        SpeechScript script;
        {
            // The world's lock is held just while the script is written; the speech engine then
            // works on the local script without it.
            std::lock_guard lock(w.mainMutex());
            w.npcSpeech(script, *c);
        }
        ASSERT_FALSE(script.tokens.empty()) << "character " << c->id;
        for (const std::string& token : script.tokens) {
            if (isSentenceId(token)) {
                EXPECT_NE(speech().findText(std::u16string(token.begin(), token.end())), nullptr)
                    << "the dictionary lacks \"" << token << "\"";
            }
        }

        std::vector<SpeechPage> pages;
        speech().runScript(script, static_cast<int32_t>(c->id), pages, u"");
        ASSERT_FALSE(pages.empty()) << c->id;
        size_t words = 0;
        for (const SpeechPage& page : pages)
            for (const SpeechWord& word : page.words) {
                ++words;
                const std::string text = narrow(word.word);
                // One of these signs in a finished word means that an id or a placeholder was
                // passed through instead of being replaced by text.
                EXPECT_EQ(text.find_first_of("_{}@#"), std::string::npos)
                    << "\"" << text << "\" is no text a player reads";
            }
        EXPECT_GT(words, 0u) << c->id;
        ++talkedTo;
    }
    // With too few characters the loop would simply end early and pass, so the count is checked as
    // well.
    EXPECT_EQ(talkedTo, 3) << "the village has people to talk to";
}

// Every sentence a character of the village can choose, over many
// characters, classes and what the player carries, is in the dictionary.
TEST(VillageTalk, EverySentenceChosenHasADictionaryText)
{
    World w;
    w.initialise(123, "");
    const GridPoint village = firstVillage(w);
    // The world takes ownership through addCreature below; me stays as a plain pointer for
    // localPlayer.
    auto* me = new Creature(1);
    me->entity.kind = creature_kind::kPlayer;
    me->entity.classId = 2;
    me->player = std::make_unique<PlayerRecord>();
    me->entity.equipment[2].type = 4;
    me->entity.equipment[10].type = 20;
    me->entity.equipment[10].subtype = 60;
    w.addCreature(std::unique_ptr<Creature>(me));
    w.localPlayer = me;

    std::set<std::string> sentences;
    for (int64_t id = 2; id < 1500; ++id) {
        Creature c(id);
        c.entity.kind = creature_kind::kCharacter;
        c.entity.race = static_cast<int32_t>(id % 8);
        // Id 11 has 11 % 6 = 5 and gets class 138, while id 12 gets 12 % 5 = 2. Race, class and
        // place repeat together every 120 ids, and beyond that the id itself brings the variety.
        c.entity.classId = static_cast<uint8_t>(id % 6 == 5 ? 138 : id % 5);
        c.entity.position = {int64_t{village.x + static_cast<int32_t>(id % 40)} * fixedOne,
                             int64_t{village.y} * fixedOne, 0};
        c.homePosition() = c.entity.position;
        SpeechScript script;
        w.npcSpeech(script, c);
        for (const std::string& token : script.tokens)
            if (isSentenceId(token))
                sentences.insert(token);
    }
    // Guards the loop below, which would pass without checking anything if the set were empty.
    EXPECT_GT(sentences.size(), 60u);
    for (const std::string& id : sentences)
        EXPECT_NE(speech().findText(std::u16string(id.begin(), id.end())), nullptr)
            << "the dictionary lacks \"" << id << "\"";
}

} // namespace
} // namespace zarn
