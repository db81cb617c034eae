/*
 * Checks small operations of the game against expected results: texts for distances and numbers,
 * flag bits, easing, the order of the inventory, answers to questions, and the handing over of
 * settings and gifts. The tests of texts and easing call the functions directly; the others start
 * a game on a rig and read the outcome from its world, its screens or its chat. Smoothing is
 * compared with a plain sum worked out here, most other results with values written in tables. The
 * settings test works on the files in the working folder, as the game does.
 */
#include "core/records/creature.h"
#include "game/game.h"
#include "interface/screens/inventory/inventory_widget.h"
#include "quoral/core/engine.h"
#include "tests/game/chat_log.h"
#include "tests/game/game_rig.h"
#include "tests/game/question_box.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using zarn::Game;

// Lets game texts be compared with plain literals and printed on failure. A character beyond ASCII
// becomes "?", so it cannot pass for the letter expected.
std::string narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 128 ? char(c) : '?';
    return out;
}

TEST(GameTexts, DistanceText)
{
    // Values are cut, never rounded up: 499 gives 490, 999 gives 900 and 9999 gives 9.9 km. A
    // tenth of zero is dropped, so 1050 is "1 km", and from 10 km on there are no tenths. A
    // negative distance is written as it is.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "0 m"},       {9, "9 m"},         {10, "10 m"},      {499, "490 m"},      {500, "500 m"},
        {999, "900 m"},   {1000, "1 km"},     {1050, "1 km"},    {1250, "1.2 km"},    {9999, "9.9 km"},
        {10000, "10 km"}, {12345, "12 km"},   {-3, "-3 m"},
    };
    for (const auto& [metres, text] : cases)
        EXPECT_EQ(narrow(zarn::distanceText(metres)), text) << metres;
}

TEST(GameTexts, ShortNumberText)
{
    // Shortening starts at 10000, and here a tenth of zero stays: "10.0K". Cutting instead of
    // rounding keeps 999999 at "999.9K" rather than "1000.0K". The last large case is the greatest
    // int32_t.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "0"},           {9999, "9999"},       {10000, "10.0K"},       {12345, "12.3K"},
        {999999, "999.9K"}, {1000000, "1.0M"},    {1234567, "1.2M"},      {2147483647, "2147.4M"},
        {-5, "-5"},
    };
    for (const auto& [number, text] : cases)
        EXPECT_EQ(narrow(zarn::shortNumberText(number)), text) << number;
}

TEST(GameTexts, NumbersFlagsAndBlocks)
{
    // The argument's type picks the overload: int32_t gives a narrow string, uint64_t a wide one.
    // The long number lies above 2 to the power 53, so a detour through double could lose its last
    // digit.
    EXPECT_EQ(zarn::numberToText(int32_t(-42)), "-42");
    EXPECT_EQ(narrow(zarn::numberToText(uint64_t(76561198000000001ull))), "76561198000000001");
    EXPECT_EQ(narrow(Game::featText()), "FEAT!");

    zarn::EntityData entity;
    entity.actionVariant = 0x0101;
    // Setting adds to the bits already there, 0x0101 with 0x4004 giving 0x4105; clearing 0x0100
    // then takes that one bit only and leaves 0x4005.
    zarn::setFlagBits(entity, 0x4004, true);
    EXPECT_EQ(entity.actionVariant, 0x4105);
    zarn::setFlagBits(entity, 0x0100, false);
    EXPECT_EQ(entity.actionVariant, 0x4005);

    zarn::Block block;
    EXPECT_FALSE(zarn::isInteriorBlock(block));
    // Bit 0x20 alone decides: 0xDF has every other bit of the byte set and still does not count.
    block.flags = 0x20;
    EXPECT_TRUE(zarn::isInteriorBlock(block));
    block.flags = 0xDF;
    EXPECT_FALSE(zarn::isInteriorBlock(block));
}

// The sum written out: one weighted step per hundredth of a millisecond.
double sailingWeight(double elapsed, float rate)
{
    // Cut to whole steps: 0.009 gives 0.9 and so none. The loop is then skipped, which also avoids
    // the division by zero, and the weight is 0.
    const int steps = int(elapsed * 100);
    double s = 0;
    // Each step moves s towards a target that itself climbs from 1 / steps to 1, by the share rate
    // / 100. With a share of 1, s lands on the target each time and ends at 1. The division is
    // done in float and widened afterwards.
    for (int i = 0; i < steps; ++i)
        s += ((i + 1.0) / steps - s) * double(rate / 100.0f);
    return s;
}

TEST(GameTexts, SailingWeight)
{
    EXPECT_EQ(zarn::smoothingFactorDouble(0.0, 0.5f), 0.0);
    EXPECT_EQ(zarn::smoothingFactorDouble(0.009, 0.5f), 0.0);
    for (double elapsed : {0.01, 1.0, 16.0, 33.3})
        EXPECT_DOUBLE_EQ(zarn::smoothingFactorDouble(elapsed, 0.01f), sailingWeight(elapsed, 0.01f)) << elapsed;
    // A rate of 100 covers every step whole: the weight reaches 1.
    EXPECT_DOUBLE_EQ(zarn::smoothingFactorDouble(2.0, 100.0f), 1.0);
}

TEST(GameEasing, PositionsAndCoordinatesMoveByTheWeight)
{
    zarn::WorldPosition p{0, 65536 * 10, -65536};
    Game::smoothTowardsPosition(p, {65536 * 100, 65536 * 10, 65536}, 0.0, 0.5f);
    EXPECT_EQ(p, (zarn::WorldPosition{0, 65536 * 10, -65536})); // no time, no move

    // A weight of 1 reaches the target, however far it is.
    zarn::WorldPosition far{-(int64_t(1) << 40), 0, 0};
    // The way along x is 2 to the power 41, more than 32 bits hold, so a difference narrowed on
    // the way would miss the target.
    Game::smoothTowardsPosition(far, {int64_t(1) << 40, 5, -7}, 1000.0, 100.0f);
    EXPECT_EQ(far, (zarn::WorldPosition{int64_t(1) << 40, 5, -7}));

    int64_t value = 100;
    Game::smoothTowardsCoordinate(value, 300, 1000.0, 100.0f);
    EXPECT_EQ(value, 300);

    quoral::Vector2f v{0, 10};
    // The weight that is returned must be the one used for the move: x goes from 0 to 10 * f, and
    // y from 10 down to 10 - 10 * f.
    const float f = Game::smoothTowardsVector2(v, {10, 0}, 16.0, 0.01f);
    EXPECT_GT(f, 0.0f);
    EXPECT_LT(f, 1.0f);
    EXPECT_FLOAT_EQ(v.x, 10 * f);
    EXPECT_FLOAT_EQ(v.y, 10 - 10 * f);

    std::vector<int32_t> key{9};
    zarn::Item item;
    item.type = 3;
    item.subtype = 4;
    item.modifier = -5;
    item.material = 6;
    item.rarity = 2;
    // The five values go behind what the key already holds, here the 9, in the order type,
    // subtype, modifier, material, rarity. All differ, so a swapped pair would show.
    Game::appendItemKey(item, key);
    EXPECT_EQ(key, (std::vector<int32_t>{9, 3, 4, -5, 6, 2}));
}

TEST(GameOrdering, InventoryOrderPutsTheSelectedCellFirstAndEmptyLast)
{
    // The selected land is the inventory screen's.
    quoral::Engine engine;
    // Declared after the engine it starts on, so it is destroyed first, while the engine still
    // exists.
    GameRig rig;
    rig.startOnEngine(engine);
    Game& game = *rig.game;
    ASSERT_NE(game.interface.inventoryWidget, nullptr);
    game.interface.inventoryWidget->shownBiomeCell = {2, 3};
    auto stack = [](int type, int subtype, int cellX, int cellY, int count = 1) {
        zarn::ItemStack s;
        s.count = count;
        s.item.type = uint8_t(type);
        s.item.subtype = subtype;
        s.item.cellX = cellX;
        s.item.cellY = cellY;
        return s;
    };
    // The two stacks with a count of 0 lie in the selected cell, so they show that being empty
    // outweighs the cell. Type 7 in that cell must come before type 5 elsewhere, so the cell
    // outweighs the type.
    std::vector<zarn::ItemStack> list = {stack(0, 0, 2, 3, 0), stack(5, 1, 0, 0), stack(7, 0, 2, 3),
                                         stack(5, 0, 0, 0),    stack(4, 9, 2, 3), stack(1, 0, 2, 3, 0)};
    std::stable_sort(list.begin(), list.end(),
                     [&](const auto& a, const auto& b) { return game.compareInventoryOrder(a, b); });
    std::vector<std::pair<int, int>> order;
    for (const auto& s : list)
        order.push_back({s.item.type, s.item.subtype});
    // Inside each group the type decides and then the subtype: 4 before 7, and (5, 0) before (5,
    // 1), although the list had them the other way round.
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{4, 9}, {7, 0}, {5, 0}, {5, 1}, {0, 0}, {1, 0}}));
}

TEST(GameQuestions, AnswersOfTrainerAndInnkeeper)
{
    GameRig rig;
    rig.start();
    Game& game = *rig.game;
    zarn::Creature* player = rig.world.localPlayer;
    // The id needs more than 32 bits, so the comparison with the queued rest's target below fails
    // if it is shortened anywhere.
    zarn::Creature trainer(0x1234567800000042);

    // The question box empties whatever the answer.
    QuestionBox question(game);
    // One answer is put in first, as otherwise there would be nothing to see emptied. With no one
    // asking, the specialization must stay as it is.
    question.box->answers.resize(1);
    game.answerQuestion(nullptr, "change_specialization?");
    EXPECT_TRUE(question.box->answers.empty());
    EXPECT_EQ(player->entity.specialization, 1);

    // Asked twice, the specialisation comes back.
    const uint8_t before = player->entity.specialization;
    game.answerQuestion(&trainer, "change_specialization?");
    EXPECT_NE(player->entity.specialization, before);
    // The trainer says so in the dictionary's words, naming the new path.
    ASSERT_EQ(game.overlays.dialogue.pages.size(), 1u);
    std::u16string said;
    for (const zarn::SpeechWord& word : game.overlays.dialogue.pages[0].words)
        said += word.word + u" ";
    // Looked up after the change, so it is the name of the new specialization that the speech has
    // to contain.
    const std::u16string path = game.speech.generateTagged(
        game.speech.specializationName(1, player->entity.specialization), u"default", u"");
    // An empty name would be found in any text, and the check below would prove nothing.
    ASSERT_FALSE(path.empty());
    EXPECT_NE(said.find(path), std::u16string::npos) << std::string(said.begin(), said.end());
    game.answerQuestion(&trainer, "change_specialization?");
    EXPECT_EQ(player->entity.specialization, before);
    // The same key without its question mark must do nothing: the whole text has to match.
    game.answerQuestion(&trainer, "change_specialization");
    EXPECT_EQ(player->entity.specialization, before);

    struct Case {
        float hour;
        int32_t money;
        int32_t moneyAfter;
        bool queued;
    };
    // A rest costs 10 and is to be had from 18 to 6 o'clock, both hours included: 6 is served and
    // 6.01 is not. With 9 in the purse nothing is taken and nothing queued.
    const Case cases[] = {
        {12, 100, 100, false}, {20, 10, 0, true}, {20, 9, 9, false}, {18, 50, 40, true},
        {6, 10, 0, true},      {6.01f, 10, 10, false}, {0, 1000, 990, true},
    };
    for (const Case& c : cases) {
        player->inventory.money = c.money;
        // The rest queued by the case before would otherwise be counted again.
        player->interactions.clear();
        // The world keeps the time of day in milliseconds, 3600000 to the hour.
        rig.world.worldState.timeOfDay = c.hour * 3600000.0f;
        game.answerQuestion(&trainer, "rest_inn?");
        EXPECT_EQ(player->inventory.money, c.moneyAfter) << c.hour;
        ASSERT_EQ(player->interactions.size(), c.queued ? 1u : 0u) << c.hour;
        if (c.queued) {
            const zarn::Interaction& rest = player->interactions.front();
            EXPECT_EQ(rest.kind, 5);
            EXPECT_EQ(rest.targetCreatureId, trainer.id);
            EXPECT_EQ(rest.zoneX, -1);
            EXPECT_EQ(rest.index, -1);
            EXPECT_EQ(rest.flag, 1);
        }
    }
}

std::string fileText(const char* path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(GameSettings, HandOverOfControlsOptionsAndWorld)
{
    GameRig rig;
    rig.start();
    Game& game = *rig.game;

    zarn::ControlBindings edited;
    edited[zarn::ButtonJump] = {44, 0};
    edited[zarn::ButtonAttack] = {2, 1};
    game.applyControls(edited);
    EXPECT_EQ(game.bindings, edited);
    zarn::ControlBindings reread;
    // Read without a path, from the same default place that applyControls has to have written to.
    reread.read();
    EXPECT_EQ(reread, edited);

    zarn::Options options;
    options.musicVolume = 40;
    options.renderDistance = 70;
    game.applyOptions(options);
    EXPECT_EQ(game.options, options);
    // The option counts in hundredths, the game in a share of 1: 40 becomes 0.4.
    EXPECT_FLOAT_EQ(game.wantedMusicVolume, 0.4f);
    std::ostringstream written;
    options.writeTo(written);
    EXPECT_EQ(fileText("options.cfg"), written.str());

    game.startWorld(777, "elsewhere");
    EXPECT_EQ(game.wantedWorldSeed, 777);
    EXPECT_EQ(game.wantedWorldName, "elsewhere");
    EXPECT_EQ(rig.world.localPlayer->player->worldSeed, 777);
    EXPECT_EQ(rig.world.localPlayer->player->worldName, "elsewhere");
    // Starting another world changes the player's record but must not put another creature in the
    // player's place.
    EXPECT_EQ(rig.world.localPlayer, rig.world.getCreature(1));
}

TEST(GameSettings, GiftMessages)
{
    GameRig rig;
    rig.start();
    Game& game = *rig.game;
    zarn::Creature* player = rig.world.localPlayer;
    zarn::Creature other(5);
    zarn::setEntityName(other.entity.name, "Mira");
    ChatLog chat(game);

    zarn::Item coin;
    coin.type = 12;
    // An item of type 12 gives no line at all, even with a count of 5.
    game.showGiftMessages(coin, 5, player);
    EXPECT_TRUE(chat.lines().empty());

    struct Case {
        int type;
        int count;
        const zarn::Creature* to;
        std::string head;
        float headGreen;
        std::string itemStart;
    };
    // A gift makes three lines: who receives, the item, and the full stop. The count stands before
    // the name, but not when it is 0, and not before a formula even when it is 3. Type 22 lowers
    // the green of the first line to 0.8.
    const Case cases[] = {
        {1, 3, player, "You receive ", 1.0f, "3 X Cookie"},
        {22, 2, player, "You receive ", 0.8f, "2 X Gold Key"},
        {22, 0, player, "You receive ", 0.8f, "Gold Key"},
        {2, 3, &other, "Mira receives ", 1.0f, "Formula: "},
    };
    for (const Case& c : cases) {
        chat.lines().clear();
        zarn::Item item;
        item.type = uint8_t(c.type);
        game.showGiftMessages(item, c.count, c.to);
        // Stops the test if lines are missing, since the checks below index them.
        ASSERT_EQ(chat.lines().size(), 3u) << c.type;
        EXPECT_EQ(narrow(chat.lines()[0].text), c.head);
        EXPECT_FLOAT_EQ(chat.lines()[0].colour.y, c.headGreen);
        EXPECT_EQ(narrow(chat.lines()[1].text), c.itemStart);
        EXPECT_EQ(narrow(chat.lines()[2].text), ".\n");
    }

    // Gear with a modifier that is a multiple of rarity × 10 + 10 is marked
    // "+", and its rarity shown when the option asks for it.
    zarn::Item sword;
    sword.type = 3;
    sword.rarity = 1;
    // With rarity 1 the step is 1 * 10 + 10 = 20, and 40 is a multiple of it.
    sword.modifier = 40;
    game.options.showRarity = 0;
    chat.lines().clear();
    game.showGiftMessages(sword, 1, player);
    ASSERT_EQ(chat.lines().size(), 3u);
    const std::u16string name = game.speech.itemName(sword);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(chat.lines()[1].text, name + u"+");
    // 41 is no multiple of 20, so the "+" must go, while the option now brings in the marks: two
    // of them for rarity 1.
    sword.modifier = 41;
    game.options.showRarity = 1;
    chat.lines().clear();
    game.showGiftMessages(sword, 1, player);
    ASSERT_EQ(chat.lines().size(), 3u);
    const std::u16string line = chat.lines()[1].text;
    // One mark more than the rarity.
    EXPECT_EQ(line, game.speech.itemName(sword) + u" \u00b1\u00b1");
}

} // namespace
