/*
 * Checks the game's menus at two levels. Start menu layout, hovering and help rows are tested as
 * plain functions: a hand-filled subject or item list goes in, and positioned, coloured texts or a
 * hovered index come out. The later tests start a game through MenuGame, whose engine records
 * drawn glyphs as quads, so a test sets up state, clears the quads, renders and counts glyphs by
 * colour. The front end tests change which root is visible and then call followFrontEnd before
 * they read the buttons and the HUD.
 */
#include "interface/menus/menu_widgets.h"

#include "interface/menus/front_end.h"

#include "core/records/creature.h"
#include "game/game.h"
#include "interface/interface.h"
#include "interface/screens/screen_widgets.h"
#include "speech/speech.h"
#include "tests/game/game_rig.h"
#include "tests/quoral/fonts/glyph_recording.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using quoral::Vector2f;
using quoral::Vector4f;
using zarn::HelpText;
using zarn::MenuItem;

// An index names an entry, not its place: Continue has 3 yet stands second, and Options and Exit
// keep 1 and 2 with or without it. Places are 50 apart, and the other figures hang on the
// baseline: the band starts 20 above it and ends 10 below, and the cursor point lies 5 above. Exit
// after Continue therefore has 180, 160, 190 and 175.
TEST(StartMenuLayout, ContinueTakesTheSecondPlaceAndMovesTheRestDownByFifty)
{
    struct Row {
        int32_t index;
        std::u16string text;
        float baseline, top, bottom;
        int32_t point;
    };
    const std::vector<Row> without = {
        {0, u"Start Game", 30, 10, 40, 25}, {1, u"Options", 80, 60, 90, 75}, {2, u"Exit", 130, 110, 140, 125}};
    const std::vector<Row> with = {{0, u"Start Game", 30, 10, 40, 25},
                                   {3, u"Continue", 80, 60, 90, 75},
                                   {1, u"Options", 130, 110, 140, 125},
                                   {2, u"Exit", 180, 160, 190, 175}};
    for (bool withContinue : {false, true}) {
        const std::vector<MenuItem> items = zarn::startMenuItems(withContinue);
        const std::vector<Row>& expected = withContinue ? with : without;
        // This must be fatal, because the loop below indexes the expected rows by the number of
        // items returned and would read past their end if there were more.
        ASSERT_EQ(items.size(), expected.size());
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].index, expected[i].index);
            EXPECT_EQ(items[i].text, expected[i].text);
            EXPECT_EQ(items[i].baseline, expected[i].baseline);
            EXPECT_EQ(items[i].bandTop, expected[i].top);
            EXPECT_EQ(items[i].bandBottom, expected[i].bottom);
            EXPECT_EQ(items[i].pointY, expected[i].point);
        }
    }
    EXPECT_EQ(zarn::versionText(), u"1.0.0-1");
}

TEST(StartMenuLayout, TheMouseHoversAnEntryOnlyInsideItsBandAndTheWidth)
{
    struct Case {
        bool withContinue;
        Vector2f mouse;
        int32_t hovered;
    };
    // Band and width include their lower edge and exclude the upper one: y 10 and 39.9 hit entry 0
    // but 40 gives -1, and x 0 and 199.9 hit but 200 misses. The result is the entry's index, so y
    // 75 gives 1 without Continue and 3 with it.
    const Case cases[] = {
        {false, {100, 10}, 0},   {false, {100, 39.9f}, 0}, {false, {100, 40}, -1},  {false, {0, 75}, 1},
        {false, {199.9f, 75}, 1}, {false, {200, 75}, -1},  {false, {-0.1f, 75}, -1}, {false, {100, 125}, 2},
        {true, {100, 75}, 3},    {true, {100, 125}, 1},    {true, {100, 175}, 2},    {true, {100, 95}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zarn::hoveredMenuItem(zarn::startMenuItems(c.withContinue), c.mouse, 200), c.hovered)
            << c.withContinue << " " << c.mouse.x << "," << c.mouse.y;
    // Entries stand 30 apart here instead of 50. The loop probes y 10, 40, 70 and 100, each 20
    // above its baseline, so y 40 must already count for entry 1 and no longer for entry 0.
    const std::vector<MenuItem>& system = zarn::systemMenuItems();
    ASSERT_EQ(system.size(), 4u);
    const std::u16string names[4] = {u"Options", u"Controls", u"Start Menu", u"Exit Game"};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(system[size_t(i)].text, names[i]);
        EXPECT_EQ(system[size_t(i)].baseline, 30.0f + 30.0f * float(i));
        EXPECT_EQ(system[size_t(i)].pointY, 25 + 30 * i);
        EXPECT_EQ(zarn::hoveredMenuItem(system, {75, 10.0f + 30.0f * float(i)}, 150), i);
    }
}

// ---- Help rows ------------------------------------------------------------------

std::u16string skill(int32_t id)
{
    // Decimal digits are ASCII, so widening them one by one gives the same text in UTF-16.
    const std::string digits = std::to_string(id);
    return u"skill " + std::u16string(digits.begin(), digits.end());
}

// The keys are different single letters, so a text such as "Hold C" or "Tap D" shows which binding
// it was built from.
zarn::HelpSubject subjectOf(int32_t classId, int32_t specialization, int32_t attack = 1, int32_t special = 2,
                            bool ninjutsu = false)
{
    zarn::HelpSubject s;
    s.attackKey = u"A";
    s.specialKey = u"S";
    s.classSkillKey = u"C";
    s.dodgeKey = u"D";
    s.petKey = u"P";
    s.classId = classId;
    s.specialization = specialization;
    s.attackAction = attack;
    s.specialAction = special;
    s.ninjutsu = ninjutsu;
    return s;
}

// Stubs replace the dictionary and the font: a skill's name carries its id, and a text is 7 wide
// per character. Expected positions can then be worked out by hand and don't depend on an
// installed font.
std::vector<HelpText> rowsOf(const zarn::HelpSubject& s)
{
    return zarn::helpTexts(s, skill, [](const std::u16string& text) { return float(text.size()) * 7; });
}

// The texts of one row, left to right as drawn.
std::vector<HelpText> row(const std::vector<HelpText>& texts, float y)
{
    // Comparing floats exactly works because the rows stand at whole numbers such as 20 or 100,
    // which a float holds without rounding. Texts keep the order helpTexts gave them, so comparing
    // two rows also checks their order.
    std::vector<HelpText> out;
    for (const HelpText& t : texts)
        if (t.y == y)
            out.push_back(t);
    return out;
}

TEST(HelpRows, EachClassShowsItsSkillsCostsAndThePetRowBelow)
{
    using namespace zarn::help_colour;
    struct Case {
        int32_t classId, specialization;
        int32_t classSkill;
        std::u16string classCost; // empty: none
        int32_t dodgeSkill;       // 0: no row
        std::u16string dodgeCost;
        Vector4f dodgeColour;
    };
    // Specialization changes the skills of classes 2 and 4 but makes no difference for 1 and 3.
    // Only class 4 with specialization 1 lacks a dodge skill here, and class 3 alone pays for it
    // in mana.
    const Case cases[] = {
        {1, 0, 95, u"[STAMINA]", 55, u"[100 STAMINA]", stamina},
        {1, 1, 95, u"[STAMINA]", 55, u"[100 STAMINA]", stamina},
        {2, 1, 81, u"[STAMINA]", 22, u"[50 STAMINA]", stamina},
        {2, 0, 80, u"", 52, u"[100 STAMINA]", stamina},
        {3, 0, 83, u"", 51, u"[100 MANA]", mana},
        {3, 1, 83, u"", 51, u"[100 MANA]", mana},
        {4, 1, 81, u"[STAMINA]", 0, u"", stamina},
        {4, 0, 80, u"", 160, u"[100 STAMINA]", stamina},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.classId) + "/" + std::to_string(c.specialization));
        const std::vector<HelpText> texts = rowsOf(subjectOf(c.classId, c.specialization));
        // A row has three columns: the key at 0, the name at 180 and the cost at 320. A skill
        // without a cost must leave the third out altogether, not add an empty text, since the
        // vectors are compared whole.
        std::vector<HelpText> classRow = {{0, 40, u"Hold C", key}, {180, 40, skill(c.classSkill), name}};
        if (!c.classCost.empty())
            classRow.push_back({320, 40, c.classCost, stamina});
        EXPECT_EQ(row(texts, 40), classRow);
        EXPECT_EQ(row(texts, 60), (std::vector<HelpText>{{0, 60, u"Move + D", key},
                                                         {180, 60, u"Dodge", name},
                                                         {320, 60, u"[25 STAMINA]", stamina}}));
        // Rows are 20 apart and leave no gap: without a dodge skill the pet row takes 80,
        // otherwise it follows at 100.
        const float petY = c.dodgeSkill ? 100 : 80;
        if (c.dodgeSkill) {
            EXPECT_EQ(row(texts, 80), (std::vector<HelpText>{{0, 80, u"Tap D", key},
                                                             {180, 80, skill(c.dodgeSkill), name},
                                                             {320, 80, c.dodgeCost, c.dodgeColour}}));
        }
        EXPECT_EQ(row(texts, petY), (std::vector<HelpText>{{0, petY, u"P", key}, {180, petY, u"Call/Ride Pet", name}}));
        // Looking one row further down catches a surplus row, and for the class without a dodge
        // skill it also catches a pet row left at 100.
        EXPECT_TRUE(row(texts, petY + 20).empty());
    }
    // Another class has the key of its class skill and nothing more there.
    const std::vector<HelpText> other = rowsOf(subjectOf(7, 0));
    EXPECT_EQ(row(other, 40), (std::vector<HelpText>{{0, 40, u"Hold C", key}}));
    // Two texts, a key and a name, are the shape of the pet row; a dodge skill row would have a
    // cost as its third.
    EXPECT_EQ(row(other, 80).size(), 2u) << "the pet row moves up";
}

TEST(HelpRows, SpecialAttackCostsAndWhatEffectThirteenWaives)
{
    using namespace zarn::help_colour;
    struct Case {
        int32_t attack, special;
        bool ninjutsu;
        std::vector<HelpText> attackCosts; // row 0 beyond key and name
        std::vector<HelpText> specialCosts;
    };
    const HelpText allMana{320, 20, u"[ALL MP]", mana};
    const HelpText chargeCost{320, 20, u"[CHARGE]", charge};
    // A second cost starts where the first ends plus a gap of 20. "[ALL MP]" has 8 characters of
    // width 7, so the stamina text stands at 320 + 56 + 20 = 396.
    const HelpText interceptStamina{320 + 8 * 7 + 20, 20, u"[25 STAMINA]", stamina};
    // The ninjutsu flag waives the stamina cost of actions 50 and 108 but not mana: 50 falls back
    // to "[ALL MP]" alone, 108 to no cost at all, and 21 still asks for its mana. Action 108 is
    // tried in both slots, because the waiver has to work on the attack row as well as on the
    // special row.
    const Case cases[] = {
        {1, 6, false, {}, {allMana}},
        {1, 18, false, {}, {allMana}},
        {1, 21, true, {}, {allMana}},
        {1, 9, false, {}, {chargeCost}},
        {1, 25, false, {}, {chargeCost}},
        {1, 26, false, {}, {chargeCost}},
        {1, 28, false, {}, {chargeCost}},
        {1, 60, false, {}, {chargeCost}},
        {1, 64, false, {}, {chargeCost}},
        {1, 50, false, {}, {allMana, interceptStamina}},
        {1, 50, true, {}, {allMana}},
        {1, 108, false, {}, {{320, 20, u"[25 STAMINA]", stamina}}},
        {1, 108, true, {}, {}},
        {1, 7, false, {}, {}},
        {108, 7, false, {{320, 0, u"[25 STAMINA]", stamina}}, {}},
        {108, 7, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.attack) + "/" + std::to_string(c.special) + (c.ninjutsu ? " ninjutsu" : ""));
        const std::vector<HelpText> texts = rowsOf(subjectOf(1, 0, c.attack, c.special, c.ninjutsu));
        std::vector<HelpText> first = {{0, 0, u"A", key}, {180, 0, skill(c.attack), name}};
        first.insert(first.end(), c.attackCosts.begin(), c.attackCosts.end());
        EXPECT_EQ(row(texts, 0), first);
        std::vector<HelpText> second = {{0, 20, u"S", key}, {180, 20, skill(c.special), name}};
        second.insert(second.end(), c.specialCosts.begin(), c.specialCosts.end());
        EXPECT_EQ(row(texts, 20), second);
        // The dodge itself always costs its stamina.
        EXPECT_EQ(row(texts, 60).back(), (HelpText{320, 60, u"[25 STAMINA]", stamina}));
    }
}

TEST(HelpRows, AChargingAttackAsksToHoldTheSpecialKeyOverItsName)
{
    using namespace zarn::help_colour;
    // These are the ids that cost "[CHARGE]" as special actions above. As the attack they change
    // the special row instead: nothing stands at 0, and the hold text comes after the name at the
    // same x of 180, so it is drawn over it. Special 7 has no cost, which leaves exactly two
    // texts.
    for (int32_t attack : {9, 25, 26, 28, 60, 64}) {
        const std::vector<HelpText> texts = rowsOf(subjectOf(1, 0, attack, 7));
        EXPECT_EQ(row(texts, 20),
                  (std::vector<HelpText>{{180, 20, skill(7), name}, {180, 20, u"HOLD S", key}}))
            << attack;
    }
}

TEST(HelpRows, SkillNamesComeFromTheDictionaryWithTheDefaultTag)
{
    const zarn::Speech speech(zarn::Speech::DictionaryText{
        R"(<d><speech id="SkillFloat">{#default Float|Hover}</speech></d>)"});
    // Of the alternatives split by the bar only the first is shown: "Float|Hover" under the
    // default tag gives "Float".
    EXPECT_EQ(zarn::skillDisplayName(speech, 83), u"Float");
    EXPECT_EQ(zarn::skillDisplayName(speech, 51), u"") << "a skill without a text";
}

// ---- The menus in a game ---------------------------------------------------------

// A game on a headless engine that records the glyphs it is asked to draw.
struct MenuGame {
    std::unique_ptr<GlyphRecordingEngine> engine = std::make_unique<GlyphRecordingEngine>();
    GameRig rig;

    MenuGame()
    {
        // The rig's output is kept so that a failed start can be explained. The check is EXPECT
        // because GoogleTest's fatal assertions can't be used in a constructor.
        const std::string output = rig.startOnEngine(*engine);
        EXPECT_NE(ui().startMenuWidget, nullptr) << output;
        game().windowWidth = 1280;
        game().windowHeight = 720;
    }
    ~MenuGame()
    {
        // The game was started on this engine, so it goes first and the engine after it. Both go
        // before the rest of the rig; left to member order, the whole rig would be destroyed ahead
        // of the engine.
        rig.game.reset();
        engine.reset();
    }
    zarn::Game& game() { return *rig.game; }
    zarn::Interface& ui() { return rig.game->interface; }

    size_t glyphs(const Vector4f& colour) const
    {
        size_t n = 0;
        // The comparison yields a bool, which adds 1 for a matching glyph and 0 otherwise.
        for (const GlyphQuad& q : engine->quads)
            n += q.colour == colour;
        return n;
    }
};

TEST(StartMenu, ContinueIsOfferedOnlyForASlotThatHoldsACharacter)
{
    MenuGame g;
    zarn::StartMenuWidget& menu = *g.ui().startMenuWidget;
    g.game().characters.clear();
    struct Case {
        int32_t characters, slot;
        bool shown;
    };
    // The slot must index an existing character: with two of them, 0 and 1 offer Continue, while
    // -1 and 2, one past the end, don't. Slot 0 with no characters is refused too.
    for (const Case& c : {Case{0, -1, false}, Case{0, 0, false}, Case{2, -1, false}, Case{2, 0, true},
                          Case{2, 1, true}, Case{2, 2, false}}) {
        g.game().characters.clear();
        for (int32_t i = 0; i < c.characters; ++i)
            g.game().characters.push_back(std::make_unique<zarn::Creature>(int64_t(100 + i)));
        g.game().characterSlot = c.slot;
        EXPECT_EQ(menu.continueShown(), c.shown) << c.characters << " " << c.slot;
    }
}

TEST(StartMenu, DrawingHoversTheEntryUnderTheMouseAndGivesEachEntryACursorPoint)
{
    MenuGame g;
    zarn::StartMenuWidget& menu = *g.ui().startMenuWidget;
    ASSERT_NE(menu.font, nullptr) << "the interface font";
    const Vector4f white(1, 1, 1, 1), lit(0.2f, 1, 1, 1);
    // The menu's node stands where its root is: local and window points
    // differ by the node's place only.
    const Vector2f origin = menu.getAbsolutePosition();
    // 75 below the menu's origin lies in the second band, 60 to 90, which belongs to Options as
    // long as Continue isn't shown. With Continue the same point would give 3.
    g.engine->mousePosition = Vector2f(origin.x + 100, origin.y + 75);
    // Points and quads from earlier drawing are dropped, so the counts below belong to this one
    // render.
    g.ui().screenPoints.clear();
    g.engine->quads.clear();
    menu.render();
    EXPECT_EQ(menu.hoveredItem, 1);
    EXPECT_EQ(g.glyphs(lit), std::u16string(u"Options").size());
    EXPECT_GT(g.glyphs(white), 0u) << "the other entries and the corner texts";
    ASSERT_EQ(g.ui().screenPoints.size(), 3u);
    // Only differences are compared, so the check holds wherever the menu stands: the points
    // follow the entries at 0, 50 and 100 from the first.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(g.ui().screenPoints[i].y - g.ui().screenPoints[0].y, int32_t(50 * i));

    // The height still matches Options, but x is 5 left of the menu. The second render must
    // therefore take back the earlier hover as well as its colour.
    g.engine->mousePosition = Vector2f(origin.x - 5, origin.y + 75);
    g.engine->quads.clear();
    menu.render();
    EXPECT_EQ(menu.hoveredItem, -1);
    EXPECT_EQ(g.glyphs(lit), 0u);
}

TEST(SystemMenu, ChoosingClosesTheMenuAndCarriesOutTheHoveredEntry)
{
    struct Case {
        int32_t hovered;
        bool options, controls, startMenu, quit;
    };
    for (const Case& c : {Case{-1, false, false, false, false}, Case{0, true, false, false, false},
                          Case{1, false, true, false, false}, Case{2, false, false, true, false},
                          Case{3, false, false, false, true}}) {
        SCOPED_TRACE(c.hovered);
        // A fresh game per case keeps a panel opened or a quit requested by one choice from
        // showing up in the next.
        MenuGame g;
        zarn::Interface& ui = g.ui();
        zarn::SystemWidget& menu = *ui.systemWidget;
        // Hidden first, so that finding it visible afterwards proves the Start Menu entry showed
        // it.
        ui.startMenuRoot->setVisible(false);
        menu.node->setVisible(true);
        // Drawn once, the menu answers a release of the left button.
        menu.render();
        ASSERT_NE(menu.connectionFor(quoral::eventLeftRelease), nullptr);
        // Set by hand after the draw, in place of a mouse position. With -1 the release hits no
        // entry: the menu still closes, but nothing else opens and the game doesn't quit.
        menu.hoveredItem = c.hovered;
        menu.connectionFor(quoral::eventLeftRelease)->invoke();
        EXPECT_FALSE(menu.node->isVisible());
        EXPECT_EQ(ui.optionsWidget->node->isVisible(), c.options);
        EXPECT_EQ(ui.controlsWidget->node->isVisible(), c.controls);
        EXPECT_EQ(ui.startMenuRoot->isVisible(), c.startMenu);
        EXPECT_EQ(g.game().quitRequested(), c.quit);
    }
}

TEST(HelpPanel, ShowsThePlayersBindingsClassAndEffects)
{
    MenuGame g;
    zarn::Creature* player = g.rig.world.localPlayer;
    ASSERT_NE(player, nullptr);
    player->entity.classId = 3;
    player->entity.specialization = 1;
    const zarn::HelpSubject plain = g.ui().helpWidget->subject();
    EXPECT_EQ(plain.classId, 3);
    EXPECT_EQ(plain.specialization, 1);
    EXPECT_FALSE(plain.ninjutsu);
    EXPECT_EQ(plain.attackAction, player->attackAction(false));
    EXPECT_EQ(plain.specialAction, player->specialAttackAction(false));
    EXPECT_EQ(plain.dodgeKey, g.game().keyNames.bindingText(g.game().bindings[zarn::ButtonDodge]));
    EXPECT_EQ(plain.petKey, g.game().keyNames.bindingText(g.game().bindings[zarn::ButtonCallPet]));
    zarn::StatusEffect effect;
    // Type 13 is what turns the subject's ninjutsu flag on; the subject taken before the effect
    // was added had it off.
    effect.type = 13;
    player->statusEffects.push_back(effect);
    EXPECT_TRUE(g.ui().helpWidget->subject().ninjutsu);

    // The panel draws the mage's mana-coloured teleport cost.
    g.engine->quads.clear();
    g.ui().helpWidget->render();
    size_t manaLetters = 0;
    // Blank names and zero widths are enough here, since only mana-coloured cost texts are counted
    // and neither changes their length. The lower bound of 10 characters, "[100 MANA]", keeps the
    // comparison after it from passing as 0 against 0.
    for (const HelpText& t : zarn::helpTexts(g.ui().helpWidget->subject(), [](int32_t) { return u""; },
                                             [](const std::u16string&) { return 0.0f; }))
        if (t.colour == zarn::help_colour::mana)
            manaLetters += t.text.size(); // the interface font draws its spaces too
    EXPECT_GE(manaLetters, std::u16string(u"[100 MANA]").size());
    EXPECT_EQ(g.glyphs(zarn::help_colour::mana), manaLetters);
}

namespace front_end_test {

TEST(FrontEnd, ThePlacedBackButtonTakesAPressWhereItStands)
{
    MenuGame g;
    zarn::Interface& ui = g.ui();
    zarn::placeFrontEnd(ui, 1920, 1080);
    ui.startMenuRoot->setVisible(false);
    ui.characterSelectionRoot->setVisible(true);
    zarn::followFrontEnd(ui);
    ASSERT_TRUE(ui.backButton->isVisible());
    // The button's widget is placed at 20, 20, so this point lies 80 right of and 20 below its
    // corner. The press goes through the engine's mouse input and not through a direct call, which
    // tests placement and connection together.
    g.engine->mouseMove(100, 40);
    g.engine->leftButtonDown();
    g.engine->leftButtonUp();
    EXPECT_TRUE(ui.startMenuRoot->isVisible());
    EXPECT_FALSE(ui.characterSelectionRoot->isVisible());
}

TEST(FrontEnd, TheHudAndTheFrontEndButtonsFollowTheScreenShown)
{
    MenuGame g;
    zarn::Interface& ui = g.ui();
    quoral::Node* const roots[] = {ui.startMenuRoot, ui.characterSelectionRoot, ui.characterCreationRoot,
                                   ui.worldSelectionRoot, ui.newWorldRoot, nullptr};
    struct Case {
        int shown; // index into roots; 5: none, in play
        bool hud, back, worldList;
    };
    for (const Case& c : {Case{0, false, false, false}, Case{1, false, true, false}, Case{2, false, true, false},
                          Case{3, false, true, true}, Case{4, false, true, false}, Case{5, true, false, false}}) {
        // For case 5 the chosen root is null, which equals none of the five real ones, so they are
        // all hidden and the game counts as in play.
        for (quoral::Node* root : roots)
            if (root)
                root->setVisible(root == roots[c.shown]);
        zarn::followFrontEnd(ui);
        EXPECT_EQ(ui.hudRoot->isVisible(), c.hud) << c.shown;
        EXPECT_EQ(ui.mapOverlayWidget->node->isVisible(), c.hud) << c.shown;
        EXPECT_EQ(ui.backButton->isVisible(), c.back) << c.shown;
        EXPECT_EQ(ui.worldListToggleButton->isVisible(), c.worldList) << c.shown;
        EXPECT_EQ(zarn::frontEndVisible(ui), c.shown < 5) << c.shown;
    }
}

TEST(FrontEnd, TheStartMenuStandsCentredAcrossAndLowAtAnyWindowSize)
{
    MenuGame g;
    zarn::Interface& ui = g.ui();
    struct Case {
        int32_t w, h;
        Vector2f at;
    };
    // The expected places fit x = (w - 200) / 2 and y = 0.8 h - 50. For 1365 by 767 that gives
    // 582.5 and 613.6 - 50 = 563.6; at a width of 200 the menu starts at 0. The back button stays
    // at 20, 20 whatever the size.
    for (const Case& c : {Case{1920, 1080, {860, 814}}, Case{1365, 767, {582.5f, 563.6f}}, Case{200, 100, {0, 30}}}) {
        zarn::placeFrontEnd(ui, c.w, c.h);
        const Vector2f at = ui.startMenuWidget->getAbsolutePosition();
        EXPECT_NEAR(at.x, c.at.x, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(at.y, c.at.y, 0.01f) << c.w << "x" << c.h;
        const Vector2f back = ui.backButton->widget->getAbsolutePosition();
        EXPECT_NEAR(back.x, 20, 0.01f);
        EXPECT_NEAR(back.y, 20, 0.01f);
    }
}

} // namespace front_end_test

} // namespace
