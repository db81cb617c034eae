// What the Use button offers and what a press of it does.
#include "tests/game/effects/effects_rig.h"

#include "core/random/position_hash.h"
#include "speech/speech.h"
#include "speech/speech_script.h"
#include "world/world.h"

#include <optional>

namespace zarn {
namespace {

// Checks the prompt that the Use button offers for the player's state and for what is pointed at,
// and what a press then does. The rig builds a hovered creature or zone object, passes it to the
// interaction update as the controller would, and keeps the returned flag and the output for the
// checks. The flag tells that something answers to Use, and it can be true while the prompt's text
// is empty. Effects are read from the player, from the game's trade and speech state, and from the
// player's list of interactions, which holds the requests meant for the host. Nothing empties that
// list between frames, so its size counts the requests made so far.
struct PromptRig : EffectsRig {
    ControlOutput out;
    bool shown = false;

    // One frame of the prompt, pressing Use when asked (released first, so
    // that it is a new press).
    void frame(bool pressUse = false)
    {
        game->actionStates[ButtonUse] = 0;
        // This first call runs with Use up and its output is dropped. Two calls of frame(true) in
        // a row are therefore two separate presses, not one long one.
        ControlOutput idle = pointing();
        game->updateInteraction(idle);
        game->actionStates[ButtonUse] = pressUse ? 1 : 0;
        // A fresh output for the call that is checked, so a prompt's text or colour cannot linger
        // from the frame before.
        out = pointing();
        shown = game->updateInteraction(out);
    }
    // What the controller hands over: the hovered creature and object.
    ControlOutput pointing() const
    {
        ControlOutput o;
        o.hoveredCreatureId = hoveredId;
        o.hoveredObject = hoveredRef;
        return o;
    }
    int64_t hoveredId = 0;
    ZoneObjectRef hoveredRef = noObjectRef;
    // Adds a creature a little way along x from the player and makes it the hovered one. The
    // caller can still change its flags or class through the returned reference before the frame
    // runs.
    Creature& hovered(int64_t id, uint8_t kind)
    {
        Creature& c = add(id, kind);
        c.entity.position = player().entity.position;
        c.entity.position.x += 65536;
        hoveredId = id;
        return c;
    }
    // Appends an object to zone (0, 0), which must exist, and points the rig at it by its index,
    // the last one. The position (20.5, 20.5) lies in cell (1, 1) of 16 blocks a side. Finish with
    // the returned reference before adding another object, since growth may move the earlier ones.
    ZoneObject& hoveredObject(uint32_t kind)
    {
        Zone& zone = *world.findZone(0, 0);
        ZoneObject o;
        o.kind = kind;
        o.position = at(20.5, 20.5, 0);
        zone.objects.push_back(o);
        hoveredRef = {0, 0, int32_t(zone.objects.size() - 1)};
        return zone.objects.back();
    }
};

TEST(InteractionPrompt, StateOfThePlayerComesBeforeWhatItPointsAt)
{
    // Each set-up is a plain function pointer, so its lambda captures nothing and reaches the game
    // through the rig it is given.
    struct Case {
        const char* what;
        void (*setUp)(PromptRig&);
        std::u16string prompt;
    };
    const Case cases[] = {
        {"climbing", [](PromptRig& r) { r.player().entity.action = 122; }, u"Fall"},
        {"at a wall",
         [](PromptRig& r) {
             // The climb is offered for a push along x together with physics flag 4; the player's
             // action is left as it was.
             r.player().entity.acceleration = {1, 0, 0};
             r.player().entity.physicsFlags = 4;
         },
         u"Climb"},
        {"dead, pointing at a character",
         [](PromptRig& r) {
             r.player().entity.health = 0;
             r.hovered(7, creature_kind::kCharacter);
         },
         u"Revive"},
        {"carrying",
         [](PromptRig& r) {
             // The carried creature is 9 and the hovered one 7. The carried one decides, otherwise
             // the prompt would be "Talk" as in the plain character case below.
             r.add(9, creature_kind::kHostile);
             r.player().carrierId() = 9;
             r.player().entity.action = 128;
             r.hovered(7, creature_kind::kCharacter);
         },
         u"Throw"},
        {"a carriable thing", [](PromptRig& r) { r.hovered(7, creature_kind::kCharacter).entity.appearance.flags = 0x4000; },
         u"Pick up"},
        {"a petrified one",
         [](PromptRig& r) { r.hovered(7, creature_kind::kCharacter).entity.appearance.flags = 0x400000; }, u"Examine"},
        {"a character", [](PromptRig& r) { r.hovered(7, creature_kind::kCharacter); }, u"Talk"},
        {"a companion", [](PromptRig& r) { r.hovered(7, creature_kind::kCompanion); }, u"Interact"},
        {"a usable one", [](PromptRig& r) { r.hovered(7, creature_kind::kPeaceful).entity.appearance.flags = 0x200000; },
         u"Use"},
        {"an object creature", [](PromptRig& r) { r.hovered(7, creature_kind::kObject); }, u"Examine"},
        {"a door", [](PromptRig& r) { r.hoveredObject(3); }, u"Open"},
        {"climbing past a door", [](PromptRig& r) {
             // Here the object wins over the player's state: the climb alone would offer "Fall".
             // An openState of 0 reads "Close", while the door above, left as it was created,
             // reads "Open".
             r.player().entity.action = 122;
             r.hoveredObject(3).openState = 0;
         },
         u"Close"},
    };
    for (const Case& c : cases) {
        // A new rig for each case, since a set-up leaves creatures, objects and actions behind
        // that would decide the next prompt.
        PromptRig rig;
        c.setUp(rig);
        rig.frame();
        EXPECT_TRUE(rig.shown) << c.what;
        EXPECT_EQ(rig.out.useInfo, c.prompt) << c.what;
    }
}

TEST(InteractionPrompt, TheFramesControllerShowsThePromptOnTheUseButton)
{
    EffectsRig rig;
    rig.player().entity.action = 122;
    // Runs the game's whole update instead of the interaction alone, to show that the prompt
    // travels from the controller's output to the button's text and on to the HUD slot.
    rig.game->update(16);
    EXPECT_EQ(rig.game->useButtonInfo, u"Fall");
    EXPECT_EQ(rig.game->play.slots[1].info, u"Fall") << "on the HUD's Use slot";
}

TEST(InteractionPrompt, WalkDodgeOrTalkingHideEveryPrompt)
{
    for (Action held : {ButtonWalk, ButtonDodge}) {
        PromptRig rig;
        rig.player().entity.action = 122;
        // The climbing player would otherwise be offered "Fall", so an empty prompt comes from the
        // held button. The press is made as well, to show that a hidden prompt cannot be carried
        // out.
        rig.game->actionStates[held] = 1;
        rig.frame(true);
        EXPECT_FALSE(rig.shown);
        EXPECT_TRUE(rig.out.useInfo.empty());
        EXPECT_EQ(rig.player().entity.action, 122) << "no fall either";
    }
    PromptRig rig;
    rig.hovered(7, creature_kind::kCharacter);
    rig.game->overlays.dialogue.pages.resize(1); // the speech window shows a page
    rig.frame();
    EXPECT_FALSE(rig.shown);
    // Once its page is read (a release of Use turns it) the prompt answers
    // again, however long the talk was.
    for (int i = 0; i < 10 && rig.game->isSpeechWindowShown(); ++i) {
        // Even rounds let go of Use and odd rounds press it. The page has no words and so is
        // complete at once: round 1 presses and the release in round 2 turns it, which empties the
        // window. The limit of ten rounds keeps a failure from looping forever.
        rig.game->actionStates[ButtonUse] = uint8_t(i % 2);
        rig.game->drawSpeechBubbles(200);
    }
    rig.game->actionStates[ButtonUse] = 0;
    EXPECT_FALSE(rig.game->isSpeechWindowShown());
    rig.frame();
    EXPECT_TRUE(rig.shown);
    EXPECT_EQ(rig.out.useInfo, u"Talk");
}

TEST(InteractionPrompt, PressesCarryOutThePrompt)
{
    {
        PromptRig rig;
        rig.player().entity.action = 122;
        rig.frame(true);
        EXPECT_EQ(rig.player().entity.action, 0) << "let go of the wall";
    }
    {
        PromptRig rig;
        Creature& me = rig.player();
        me.entity.health = 0;
        // Placed before the press, because the revival records where the player stood; the check
        // compares the death place with this exact position.
        me.entity.position = EffectsRig::at(20.5, 20.5, 5);
        rig.frame(true);
        EXPECT_EQ(me.entity.health, me.maxHitPoints());
        EXPECT_EQ(me.entity.valueA, -0.5f) << "revived weaker for a while";
        EXPECT_EQ(me.player->deathMarkerTime, 300000.0f);
        EXPECT_EQ(me.player->deathPlace, EffectsRig::at(20.5, 20.5, 5));
    }
    {
        PromptRig rig;
        Creature& c = rig.hovered(7, creature_kind::kCharacter);
        // The flag that gives "Pick up" in the prompt table. The press leaves action 128 and the
        // carried creature's id on the player, the very state from which the next prompt is
        // "Throw".
        c.entity.appearance.flags = 0x4000;
        rig.frame(true);
        EXPECT_EQ(rig.player().entity.action, 128);
        EXPECT_EQ(rig.player().carrierId(), 7);
        EXPECT_EQ(rig.game->interactionTargetId, 7);
    }
    {
        PromptRig rig;
        Creature& vendor = rig.hovered(7, creature_kind::kCharacter);
        // Class 129 turns the talk into a trade, opened on the player's own side: the partner and
        // the vendor's kind are set at once and no request is queued.
        vendor.entity.classId = 129;
        rig.frame(true);
        EXPECT_EQ(rig.game->tradePartnerId, 7);
        EXPECT_EQ(rig.game->tradeVendorKind, 129);
        EXPECT_TRUE(rig.player().interactions.empty()) << "trading needs no word to the host";
    }
    {
        PromptRig rig;
        rig.hovered(7, creature_kind::kCharacter);
        rig.frame(true);
        ASSERT_EQ(rig.player().interactions.size(), 1u);
        const Interaction& talk = rig.player().interactions.back();
        EXPECT_EQ(talk.kind, Interaction::talk);
        EXPECT_EQ(talk.targetCreatureId, 7);
        EXPECT_EQ(talk.index, -1);
        // Use is up in both halves of this frame. The count staying at 1 shows that hovering alone
        // repeats nothing.
        rig.frame(false);
        EXPECT_EQ(rig.player().interactions.size(), 1u) << "only a new press acts";
    }
}

TEST(InteractionPrompt, ObjectKindsNameTheirUse)
{
    // A prompt does not imply a request. Kind 28 shows "Sit" and queues one useObject, while kind
    // 83 shows "Campfire" and queues none. Kinds 0 and 57 do neither, even though Use is pressed.
    struct Case {
        uint32_t kind;
        std::u16string prompt; // empty: none
        bool shown;
        bool queues;
    } cases[] = {
        {0, u"", false, false},        {4, u"Open", true, true},           {105, u"Open", true, true},
        {28, u"Sit", true, true},      {96, u"Sleep", true, true},         {58, u"Teleport", true, false},
        {83, u"Campfire", true, false}, {98, u"Furnace", true, false},     {101, u"Loom", true, false},
        {104, u"Customization Bench", true, false}, {118, u"Examine", true, false}, {130, u"Examine", true, false},
        {57, u"", false, false},
    };
    for (const Case& c : cases) {
        PromptRig rig;
        rig.hoveredObject(c.kind);
        rig.frame(true);
        EXPECT_EQ(rig.shown, c.shown) << c.kind;
        EXPECT_EQ(rig.out.useInfo, c.prompt) << c.kind;
        EXPECT_EQ(rig.player().interactions.size(), c.queues ? 1u : 0u) << c.kind;
        if (c.queues) {
            const Interaction& use = rig.player().interactions.back();
            EXPECT_EQ(use.kind, Interaction::useObject);
            // The request names the object by its place in the zone's list, so the index has to
            // match the one the rig pointed at.
            EXPECT_EQ(use.index, rig.hoveredRef.index);
        }
    }
}

TEST(InteractionPrompt, GettingUpQueuesTheSameRequestWithoutAPrompt)
{
    PromptRig rig;
    // The object's value is the player's own id, which marks the player as the one using it. The
    // update still returns true and the press still queues the request, but there is no text to
    // show.
    rig.hoveredObject(30).objectValue = uint64_t(rig.player().id);
    rig.frame(true);
    EXPECT_TRUE(rig.shown);
    EXPECT_TRUE(rig.out.useInfo.empty());
    ASSERT_EQ(rig.player().interactions.size(), 1u);
    EXPECT_EQ(rig.player().interactions.back().kind, Interaction::useObject);
}

TEST(InteractionPrompt, AnObjectAskingForItemsNamesItsPriceAndTakesItOnlyWhenPaid)
{
    Item key;
    key.type = 13;
    key.subtype = 4;
    // The price is 2. Carrying 3, the player pays and keeps 1; carrying 1, nothing is taken and 1
    // is left as well. Both runs end with a count of 1, so the queued request and the colour are
    // what tell them apart.
    for (int32_t carried : {3, 1}) {
        PromptRig rig;
        rig.player().inventory.add(key, carried);
        ZoneObject& gate = rig.hoveredObject(7);
        gate.item = key;
        // How many of the item the object asks for; it becomes the number in the text "2 x" and
        // the amount taken.
        gate.objectTail = 2;
        rig.frame(true);
        const std::u16string text = u"2 x " + rig.game->speech.itemName(key);
        EXPECT_EQ(rig.out.useInfo, text);
        if (carried >= 2) {
            EXPECT_EQ(rig.out.useInfoColour, (std::array<float, 4>{1, 1, 1, 1}));
            EXPECT_EQ(rig.player().inventory.count(key), 1);
            ASSERT_EQ(rig.player().interactions.size(), 1u);
            // The items are already gone from the inventory when the request is queued, so the
            // request carries the item that was paid with.
            EXPECT_TRUE(rig.player().interactions.back().item.equals(key));
            EXPECT_EQ(rig.player().interactions.back().kind, Interaction::useObject);
        } else {
            EXPECT_EQ(rig.out.useInfoColour, (std::array<float, 4>{1.0f, 0.3f, 0.3f, 1.0f}));
            EXPECT_EQ(rig.player().inventory.count(key), 1);
            EXPECT_TRUE(rig.player().interactions.empty());
        }
    }
}

TEST(InteractionPrompt, ATreasureChestOpensOncePerCharacter)
{
    PromptRig rig;
    ZoneObject& chest = rig.hoveredObject(22);
    Item treasure;
    treasure.type = 1;
    treasure.subtype = 4; // a soup, which the dictionary names
    // The contents are kept apart from the object, under its index in the zone, so they can be set
    // only after the rig has added the chest.
    rig.world.findZone(0, 0)->objectItems[rig.hoveredRef.index] = treasure;
    (void)chest;
    rig.frame(true);
    EXPECT_EQ(rig.out.useInfo, u"Open");
    EXPECT_EQ(rig.player().inventory.count(treasure), 1);
    // The chest at (20.5, 20.5) lies in cell (1, 1), as 20.5 / 16 is 1.28. Once that cell is among
    // the player's known ones, a later press gives no second treasure.
    EXPECT_TRUE(rig.player().player->knownCells.contains({1, 1}));
    EXPECT_EQ(rig.player().entity.action, 124);
    EXPECT_EQ(rig.game->successTimer, 60000);
    // The player is told what was found, by its name.
    std::u16string told;
    for (const SpeechPage& page : rig.game->overlays.dialogue.pages)
        for (const SpeechWord& word : page.words)
            told += word.word + u" ";
    const std::u16string name = rig.game->speech.itemName(treasure);
    // An empty name would be found in any text and make the next check pass without proof.
    ASSERT_FALSE(name.empty());
    EXPECT_NE(told.find(name), std::u16string::npos) << std::string(told.begin(), told.end());
    // What was received is told in the speech window, which holds the
    // prompt until it is read.
    EXPECT_TRUE(rig.game->isSpeechWindowShown());
    rig.frame(true);
    EXPECT_FALSE(rig.shown);
    // Dropping the pages by hand stands for reading them; until then the open window would hide
    // the chest's answer and the next press would prove nothing.
    rig.game->overlays.dialogue.clear();

    rig.frame(true);
    EXPECT_TRUE(rig.shown) << "the chest still answers";
    EXPECT_TRUE(rig.out.useInfo.empty()) << "but offers nothing more";
    EXPECT_EQ(rig.player().inventory.count(treasure), 1);
}

TEST(InteractionPrompt, ASignTellsTheLoreOfTheFirstLoreCellAroundIt)
{
    PromptRig rig;
    // A sign beside lore cells (not on one), and one far from any.
    std::optional<CellPair> beside, far;
    CellPair firstLore{};
    for (int32_t cx = -96; cx < 96 && !(beside && far); ++cx)
        for (int32_t cy = -96; cy < 96 && !(beside && far); ++cy) {
            // A lore cell itself is passed over, so that the lore told can come only from a
            // neighbour.
            if (rig.world.isLoreCell(cx, cy))
                continue;
            std::optional<CellPair> first;
            // The order of the search decides which lore counts as first: x offsets outside, y
            // offsets inside, both from -1 to 1. Around cell (10, 10) with lore at (10, 9) and (9,
            // 11), the cell (9, 11) is first, because its x offset of -1 comes before 0.
            for (int32_t i = -1; i <= 1 && !first; ++i)
                for (int32_t j = -1; j <= 1 && !first; ++j)
                    if (rig.world.isLoreCell(cx + i, cy + j))
                        first = CellPair{cx + i, cy + j};
            if (first && !beside) {
                beside = CellPair{cx, cy};
                firstLore = *first;
            } else if (!first && !far && std::abs(cx) > 4) {
                far = CellPair{cx, cy};
            }
        }
    ASSERT_TRUE(beside && far);

    rig.game->tellLoreNear(beside->first, beside->second);
    // One cell is told: the pages its lore makes, and no more.
    std::vector<SpeechPage> lore;
    // Builds the expected pages from that one cell, with the cell's hash as the script's seed. The
    // game has to use the same seed and the same cell for the words to agree.
    rig.game->speech.runScript(rig.world.loreForCell(firstLore.first, firstLore.second),
                               int32_t(positionHash(firstLore.first, firstLore.second)), lore, u"");
    const auto wordsOf = [](const std::vector<SpeechPage>& pages) {
        std::u16string text;
        for (const SpeechPage& page : pages)
            for (const SpeechWord& word : page.words)
                text += word.word + u" ";
        return text;
    };
    // Without this, two empty texts would compare equal and the test would pass with nothing told.
    ASSERT_FALSE(lore.empty());
    EXPECT_EQ(wordsOf(rig.game->overlays.dialogue.pages), wordsOf(lore));

    // Pages still waiting would keep the speech window open, which hides the prompt, and would
    // also spoil the check that the far sign adds none.
    rig.game->overlays.dialogue.pages.clear();
    ZoneObject& sign = rig.hoveredObject(120);
    // Cell times 16 plus 8 is the middle of the far cell. The object stays in the list of zone (0,
    // 0), so the lore is sought by its position and not by the zone that holds it.
    sign.position = EffectsRig::at(far->first * 16 + 8, far->second * 16 + 8, 0);
    rig.frame(true);
    EXPECT_TRUE(rig.shown);
    EXPECT_EQ(rig.out.useInfo, u"Examine");
    EXPECT_TRUE(rig.game->overlays.dialogue.pages.empty()) << "nothing to read so far from any lore";
}

// Talking to a character of the generated world: the world's words for it,
// run through the dictionary, appear over it, and the host hears of the talk.
// Talking again hurries the page already shown.
TEST(InteractionPrompt, TalkingToACharacterPutsItsWordsOverIt)
{
    PromptRig r;
    Creature& villager = r.hovered(7, creature_kind::kCharacter);
    // The character's home is set to where it stands, so that it counts as a resident of this spot
    // when its words are chosen.
    villager.homePosition() = villager.entity.position;
    r.frame(true);
    ASSERT_EQ(r.game->overlays.bubbles.size(), 1u);
    const SpeechBubble& bubble = r.game->overlays.bubbles.front();
    EXPECT_EQ(bubble.speakerId, 7);
    ASSERT_FALSE(bubble.pages.empty());
    size_t words = 0;
    for (const SpeechPage& page : bubble.pages)
        for (const SpeechWord& word : page.words) {
            ++words;
            // None of these signs may be left in a shown word; one that remained would mean that
            // script text reached the bubble without being worked out.
            EXPECT_EQ(word.word.find_first_of(u"_{}@#"), std::u16string::npos)
                << std::string(word.word.begin(), word.word.end());
        }
    EXPECT_GT(words, 2u);
    ASSERT_EQ(r.player().interactions.size(), 1u);
    EXPECT_EQ(r.player().interactions.back().kind, Interaction::talk);
    EXPECT_EQ(r.player().interactions.back().targetCreatureId, 7);

    // The time the page needs to appear in full. No time passes between these presses, as the rig
    // runs the interaction alone, so the page's time changes by the presses and nothing else.
    const float whole = float(speechPageDuration(bubble.pages[size_t(bubble.pageIndex)]));
    r.frame(true);
    EXPECT_FLOAT_EQ(r.game->overlays.bubbles.front().pageTime, whole) << "the page is shown whole";
    // A page stays at most a second beyond its full duration, so adding 100000 ms puts it past its
    // limit whatever its length. The bubble is still in the list because nothing has drawn the
    // bubbles since.
    r.frame(true);
    EXPECT_FLOAT_EQ(r.game->overlays.bubbles.front().pageTime, whole + 100000.0f) << "and then let go";
    EXPECT_EQ(r.player().interactions.size(), 1u) << "no second talk while the words last";
    EXPECT_EQ(r.game->overlays.bubbles.size(), 1u);
}

TEST(InteractionPrompt, TalkingToATraderFillsItsGoods)
{
    PromptRig r;
    Creature& trader = r.hovered(8, creature_kind::kCharacter);
    // Class 128 is another trading class beside the 129 used above. Here the press must also fill
    // the trade's bags, two of them, with the trader's stock in the first.
    trader.entity.classId = 128;
    trader.homePosition() = trader.entity.position;
    r.frame(true);
    EXPECT_EQ(r.game->tradePartnerId, 8);
    ASSERT_EQ(r.game->tradeBags.bags.size(), 2u);
    EXPECT_FALSE(r.game->tradeBags.bags[0].empty()) << "the trader's stock";
}

} // namespace
} // namespace zarn
