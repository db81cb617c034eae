/*
 * Runs speech pages through the game's overlays by queueing them with showSpeech, or in the
 * dialogue box, and then stepping drawSpeechBubbles by hand with chosen milliseconds. Time turns
 * the pages, while items and lore are dealt with as a page starts, so one frame is enough to see
 * them. Talk supplies the game, a speaker and a chat log; results are read from the bubbles, the
 * player's inventory and records, and the transcript.
 */
#include "core/records/creature.h"
#include "game/game.h"
#include "tests/game/chat_log.h"
#include "tests/game/game_rig.h"
#include "tests/game/question_box.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <mutex>

namespace game_overlays_test {

// Takes the words by value so their strings can be moved into the page. Choice, items and lore
// stay at their defaults for the test to fill in.
zarn::SpeechPage page(std::vector<std::u16string> words)
{
    zarn::SpeechPage p;
    for (std::u16string& word : words)
        p.words.push_back({std::move(word), quoral::Vector4f(1, 1, 1, 1), false});
    return p;
}

// Joins the lines with nothing between them, since a logged line brings its own line break.
std::u16string chat(ChatLog& log)
{
    std::u16string all;
    for (const ChatLog::Line& line : log.lines())
        all += line.text;
    return all;
}

// A game with a character standing near the player to talk.
struct Talk {
    GameRig rig;
    // A borrowed pointer: addCreature hands the speaker's ownership to the world, so it must not
    // be deleted here or used after the game is gone.
    zarn::Creature* speaker = nullptr;
    zarn::Creature* me = nullptr;
    // Declared after the rig and therefore destroyed before it, while the game it was made from
    // still exists.
    std::unique_ptr<ChatLog> said;

    Talk()
    {
        rig.start();
        said = std::make_unique<ChatLog>(*rig.game);
        zarn::Game& game = *rig.game;
        std::lock_guard guard(game.world->mainMutex());
        me = game.world->localPlayer;
        speaker = new zarn::Creature(4242);
        speaker->entity.kind = 3;
        zarn::setEntityName(speaker->entity.name, "Mira");
        speaker->entity.position = me->entity.position;
        // Set along with the position because these tests do not run the game's update, so nothing
        // here may count on it to bring the two together.
        speaker->displayPosition = me->entity.position;
        game.world->addCreature(std::unique_ptr<zarn::Creature>(speaker));
    }
    // Advances the speech overlays by n times ms and nothing else of the game's frame.
    void frames(int n, double ms)
    {
        for (int i = 0; i < n; ++i)
            rig.game->drawSpeechBubbles(ms);
    }
};

TEST(GameOverlays, BubblePagesTurnWithTheirTimeAndLeaveATranscript)
{
    Talk t;
    zarn::Game& game = *t.rig.game;
    game.showSpeech(t.speaker, t.me, {page({u"Hi", u"!"}), page({u"Bye"})});
    ASSERT_EQ(game.overlays.bubbles.size(), 1u);
    // "Hi !" takes (3 + 2) · 40 = 200 ms; the page stays 350 ms.
    t.frames(35, 10);
    // 35 frames of 10 ms make exactly 350 ms, which still belongs to the page; it turns within the
    // next two.
    EXPECT_EQ(game.overlays.bubbles[0].pageIndex, 0);
    t.frames(2, 10);
    EXPECT_EQ(game.overlays.bubbles[0].pageIndex, 1);
    // The page that has turned is in the log, while "Bye" is not there yet.
    EXPECT_EQ(chat(*t.said), u"Mira: Hi!\n");
    // The last page goes too, and the speaker hears that the talk ended.
    t.frames(60, 10);
    // "Bye" has three letters as well and so the same 350 ms; 600 ms run well past it.
    EXPECT_TRUE(game.overlays.bubbles.empty());
    EXPECT_EQ(chat(*t.said), u"Mira: Hi!\nMira: Bye\n");
    ASSERT_FALSE(t.me->interactions.empty());
    // The notice goes into the player's own interactions and names the speaker by id.
    EXPECT_EQ(t.me->interactions.back().kind, 4);
    EXPECT_EQ(t.me->interactions.back().targetCreatureId, 4242);

    // A choice page goes to the question box instead.
    QuestionBox question(game);
    zarn::SpeechPage choice = page({u"Yes"});
    choice.choice = "yes?";
    game.showSpeech(t.speaker, t.me, {choice});
    EXPECT_EQ(question.box->answers.size(), 1u);
    EXPECT_EQ(question.box->askerId, 4242);
    // A bubble is added even for a choice, but without pages, so back() is valid here.
    EXPECT_TRUE(game.overlays.bubbles.back().pages.empty());
}

TEST(GameOverlays, ALoveEmotePausesTheBubbleForTwoSeconds)
{
    Talk t;
    zarn::Game& game = *t.rig.game;
    game.showSpeech(t.speaker, nullptr, {page({u"!love"}), page({u"Hello", u"there"})});
    t.frames(1, 10);
    // The emote's page is consumed at once; the next one waits.
    ASSERT_EQ(game.overlays.bubbles.size(), 1u);
    EXPECT_EQ(game.overlays.bubbles[0].pageIndex, 1);
    ASSERT_EQ(game.overlays.emotes.size(), 1u);
    // With the first frame this makes 200 frames, exactly 2,000 ms: the emote still stands and the
    // waiting page has not begun to count.
    t.frames(199, 10);
    EXPECT_EQ(game.overlays.bubbles[0].pageTime, 0);
    EXPECT_EQ(game.overlays.emotes.size(), 1u);
    t.frames(2, 10); // past 2,000 ms
    EXPECT_TRUE(game.overlays.emotes.empty());
    // One more frame, because the one that ends the emote need not count towards the page.
    t.frames(1, 10);
    EXPECT_GT(game.overlays.bubbles[0].pageTime, 0);
    EXPECT_EQ(chat(*t.said), u""); // the emote writes no transcript
}

TEST(GameOverlays, PagesGiveAndTakeItemsAsTheyStart)
{
    Talk t;
    zarn::Game& game = *t.rig.game;
    zarn::Item apple;
    apple.type = 11;
    apple.subtype = 2;
    // Three are held and two taken, so one must remain.
    t.me->inventory.add(apple, 3);
    zarn::SpeechPage trade = page({u"Thanks"});
    trade.takeItem = apple;
    trade.takeCount = 2;
    zarn::Item coin;
    coin.type = 11;
    coin.subtype = 5;
    trade.giveItem = coin;
    trade.giveCount = 1;
    game.showSpeech(t.speaker, t.me, {trade});
    t.frames(1, 10);
    EXPECT_EQ(t.me->inventory.count(apple), 1);
    EXPECT_EQ(t.me->inventory.count(coin), 1);
    // The exact value also shows that the frame which sets the timer does not run it down.
    EXPECT_EQ(game.successTimer, 60000);
    // Once per page: the next frame takes nothing more.
    t.frames(1, 10);
    EXPECT_EQ(t.me->inventory.count(apple), 1);
}

TEST(GameOverlays, AnItemThePlayerCannotCarryIsNotGiven)
{
    Talk t;
    zarn::Game& game = *t.rig.game;
    // A second of a one-of-a-kind item cannot be carried: not given, no message.
    zarn::Item unique;
    unique.type = 21;
    t.me->inventory.add(unique, 1);
    const size_t linesBefore = t.said->lines().size();
    // Cleared so that a later value other than 0 could come from this gift alone.
    game.successTimer = 0;
    zarn::SpeechPage gift = page({u"Take"});
    gift.giveItem = unique;
    gift.giveCount = 1;
    game.showSpeech(t.speaker, t.me, {gift});
    t.frames(1, 10);
    EXPECT_EQ(game.overlays.bubbles[0].pageIndex, 0);
    // The refusal does not skip the page, and the page counts as started.
    EXPECT_TRUE(game.overlays.bubbles[0].pageStarted);
    EXPECT_EQ(t.me->inventory.count(unique), 1);
    EXPECT_EQ(game.successTimer, 0);
    EXPECT_EQ(t.said->lines().size(), linesBefore);
}

TEST(GameOverlays, ALoreCellRaisesTheRealmsLoreOnce)
{
    Talk t;
    zarn::Game& game = *t.rig.game;
    std::pair<int32_t, int32_t> lore{0, 0};
    bool found = false;
    // Where lore cells lie depends on the world, so the first one in a bounded area is searched
    // for; found ends both loops.
    for (int32_t x = 0; x < 512 && !found; ++x)
        for (int32_t y = 0; y < 64 && !found; ++y)
            if (game.world->isLoreCell(x, y)) {
                lore = {x, y};
                found = true;
            }
    ASSERT_TRUE(found);
    zarn::SpeechPage told = page({u"Listen"});
    // The same cell twice in one page: the first raises the lore to 10%, and the second must not
    // bring it to 20%.
    told.loreCells = {lore, lore};
    game.showSpeech(t.speaker, t.me, {told});
    t.frames(1, 10);
    const std::u16string text = chat(*t.said);
    EXPECT_NE(text.find(u" lore increased to 10%.\n"), std::u16string::npos) << std::string(text.begin(), text.end());
    EXPECT_EQ(text.find(u"20%"), std::u16string::npos);
    // The cell is kept with the player, so it is known from now on.
    EXPECT_TRUE(t.me->player->knownCells.count(lore));
}

// A single special item handed over is announced in the player's own
// dialogue: from a bubble through its coded script, from the dialogue box
// through the token script. Either way the player shows it.
TEST(GameOverlays, AGivenSpecialItemIsAnnouncedInTheDialogue)
{
    for (const bool inTheBox : {false, true}) {
        Talk t;
        zarn::Game& game = *t.rig.game;
        zarn::Item glider;
        glider.type = 24;
        glider.subtype = 1;
        zarn::SpeechPage gift = page({u"Take", u"this"});
        gift.giveItem = glider;
        gift.giveCount = 1;
        if (inTheBox)
            game.overlays.dialogue.pages = {gift};
        else
            game.showSpeech(t.speaker, t.me, {gift});
        t.frames(1, 10);
        EXPECT_EQ(t.me->inventory.count(glider), 1) << inTheBox;
        const std::vector<zarn::SpeechPage>& told = game.overlays.dialogue.pages;
        // Short pages take the next sentence on: the announcement may join
        // the page shown.
        ASSERT_FALSE(told.empty());
        // The words are joined with spaces so that the search does not depend on which word of the
        // page holds the text.
        std::u16string text;
        for (const zarn::SpeechWord& word : told.back().words)
            text += word.word + u" ";
        EXPECT_NE(text.find(u"received"), std::u16string::npos) << std::string(text.begin(), text.end());
        EXPECT_EQ(text.find(u"_"), std::u16string::npos) << "dictionary words, not ids";
        EXPECT_EQ(t.me->entity.action, 124) << inTheBox;
        EXPECT_EQ(t.me->entity.itemInUse.type, 24) << inTheBox;
    }
}

} // namespace game_overlays_test
