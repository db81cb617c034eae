// The action slots' labels and texts, and the quick-item ring.
#include "tests/game/effects/effects_rig.h"

#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/text_shape.h"
#include "world/world.h"

namespace zarn {
namespace {

// Checks the values that the HUD's updates leave in the game's play state: the quick-item ring,
// the action slots and the land panel. The ring tests share a rig that fills the inventory with
// potions of subtypes 2, 3, 4 and so on, each in as many copies as its subtype number, so a shown
// subtype or count tells which item was picked. They set the index, a button or the stick, run
// frames of 20 ms and read the result back. The slot and land tests change the player or the game
// directly and then call the refresh under test. State carries over from call to call, so the
// order of steps within a test matters.
struct RingRig : EffectsRig {
    explicit RingRig(int32_t usable = 3)
    {
        for (int32_t i = 0; i < usable; ++i) {
            Item potion;
            potion.type = 1;
            potion.subtype = uint8_t(2 + i);
            player().inventory.add(potion, 2 + i);
        }
    }
    void frame(double dt = 20) { game->updateQuickItemRing(dt); }
    void open() { game->ringMenuVisible = true; }
    int32_t shownSubtype() const { return game->play.quickItem.subtype; }
};

TEST(QuickItemRing, TheIndexWrapsIntoTheUsableItems)
{
    // With three potions the shown item is the index modulo 3, brought back to 0..2 when negative:
    // 5 gives 2, so subtype 4; -1 gives 2, so subtype 4 again; -3 gives 0, so subtype 2.
    struct Case {
        int32_t index;
        int32_t subtype;
    } cases[] = {{0, 2}, {2, 4}, {3, 2}, {5, 4}, {-1, 4}, {-3, 2}, {-4, 4}};
    for (const Case& c : cases) {
        RingRig rig;
        rig.game->quickItemIndex = c.index;
        rig.frame();
        EXPECT_EQ(rig.shownSubtype(), c.subtype) << c.index;
        EXPECT_EQ(rig.game->quickItemIndex, c.index) << "never wrapped in place";
    }
}

TEST(QuickItemRing, TheQuickSlotShowsCountAndTypeName)
{
    RingRig rig;
    // Index 1 is the second potion, added with subtype 3 and three copies, hence the count of "3".
    rig.game->quickItemIndex = 1;
    rig.frame();
    EXPECT_EQ(rig.game->play.slots[0].count, u"3");
    EXPECT_EQ(rig.game->play.slots[0].info, u"Essence of Wisdom") << "the dictionary's name of the kind";
    // With nothing usable there is no item to take an index into, so the slot falls back to empty
    // texts and an item of type 0.
    RingRig none(0);
    none.frame();
    EXPECT_TRUE(none.game->play.slots[0].count.empty());
    EXPECT_TRUE(none.game->play.slots[0].info.empty());
    EXPECT_EQ(none.game->play.quickItem.type, 0);
}

TEST(QuickItemRing, AHeldDirectionStepsEvery200ms)
{
    RingRig rig;
    rig.open();
    rig.frame(); // arms
    // Fifty frames of 20 ms make 1000 ms, which at one step per 200 ms is five steps. The index
    // ends at 5 although there are three items, since wrapping happens where the item is looked
    // up.
    rig.game->actionStates[ButtonRight] = 1;
    for (int32_t t = 0; t < 1000; t += 20)
        rig.frame(20);
    EXPECT_EQ(rig.game->quickItemIndex, 5);
    rig.game->actionStates[ButtonRight] = 0;
    // Two frames are 40 ms, well inside one 200 ms interval, so the stick can move the index by a
    // single step, from 5 to 4.
    rig.game->moveStick = {-0.5f, 0};
    rig.frame();
    rig.frame();
    EXPECT_EQ(rig.game->quickItemIndex, 4) << "the stick steers it too";
}

TEST(QuickItemRing, ADirectionHeldWhileTheRingOpensWaitsForItsRelease)
{
    RingRig rig;
    rig.game->actionStates[ButtonLeft] = 1;
    rig.frame();
    rig.open();
    // Thirty frames are 600 ms, time enough for three steps if the held button counted. The index
    // has to stay at 0 until the button has been seen up once with the ring open.
    for (int32_t i = 0; i < 30; ++i)
        rig.frame();
    EXPECT_EQ(rig.game->quickItemIndex, 0);
    rig.game->actionStates[ButtonLeft] = 0;
    rig.frame();
    rig.game->actionStates[ButtonLeft] = 1;
    rig.frame();
    EXPECT_EQ(rig.game->quickItemIndex, -1);
}

TEST(QuickItemRing, TheRingTurnsTowardItsItemAndSnapsAcrossTheWholeCircle)
{
    // Five items stand 72 degrees apart and the ring turns the negative way, so item n rests at
    // -72 · n: item 1 at -72, item 2 at -144, item 4 at -288.
    RingRig rig(5);
    rig.open();
    rig.game->quickItemIndex = 1;
    rig.frame();
    EXPECT_EQ(rig.game->play.ringAngle, -72.0f) << "a closed ring jumps";
    EXPECT_GT(rig.game->play.ringRadius, 0.0f);
    rig.game->quickItemIndex = 2;
    rig.frame();
    EXPECT_GT(rig.game->play.ringAngle, -144.0f);
    EXPECT_LT(rig.game->play.ringAngle, -72.0f) << "turns a little";
    rig.game->quickItemIndex = 4;
    // Ten seconds of frames let the gradual turn settle; the tolerance of one degree allows for an
    // approach that never quite lands on -288.
    for (int i = 0; i < 500; ++i)
        rig.frame();
    EXPECT_NEAR(rig.game->play.ringAngle, -288.0f, 1.0f);
    // The way from -288 to 0 is 288 degrees, past the 270 at which the ring stops turning
    // gradually, so one frame is enough to reach exactly 0.
    rig.game->quickItemIndex = 0; // from the last item back to the first
    rig.frame();
    EXPECT_EQ(rig.game->play.ringAngle, 0.0f) << "270 degrees or more away: it snaps";
    EXPECT_NEAR(rig.game->play.ringRadius, 200.0f * rig.game->interface.guiScale, 1.0f);
    EXPECT_TRUE(rig.game->play.ringBrackets);
    EXPECT_EQ(rig.game->play.ringItems.size(), 5u);

    rig.game->ringMenuVisible = false;
    rig.frame();
    EXPECT_EQ(rig.game->play.ringAngle, 0.0f);
    EXPECT_EQ(rig.game->play.ringRadius, 0.0f);
}

TEST(QuickItemRing, AnEmptyRingSaysSo)
{
    RingRig rig(0);
    rig.open();
    rig.frame();
    EXPECT_EQ(rig.game->play.ringName, u"You don't have any usable items.");
    EXPECT_FALSE(rig.game->play.ringBrackets);
    EXPECT_EQ(rig.game->play.ringRadius, 0.0f);
}

TEST(ActionSlots, AnUltimateSkillShowsItsNameOrItsCooldownInWholeSeconds)
{
    // Cooldowns are in milliseconds and round up to whole seconds: 1 shows "1 s", 2000 still "2
    // s", and 2001 already "3 s". A skill that is cooling down therefore never shows "0 s".
    struct Case {
        float cooldown;
        std::u16string info; // empty: the skill's name
    } cases[] = {{0, u""}, {1500, u"2 s"}, {1, u"1 s"}, {2000, u"2 s"}, {2001, u"3 s"}};
    for (const Case& c : cases) {
        EffectsRig rig;
        Creature& me = rig.player();
        const int32_t ultimate = me.ultimateSkillAction();
        ASSERT_NE(ultimate, 0);
        if (c.cooldown > 0)
            me.cooldowns[ultimate] = c.cooldown;
        rig.game->refreshSkillSlots();
        // The expected name is made by the same speech calls on the same skill, so the test does
        // not depend on which ultimate skill the player has.
        const std::u16string expected =
            c.info.empty() ? rig.game->speech.generateTagged(rig.game->speech.skillName(ultimate), u"default", u"")
                           : c.info;
        EXPECT_EQ(rig.game->play.slots[2].info, expected) << c.cooldown;
    }
}

TEST(ActionSlots, KeyLabelsFollowTheBindingsOrThePad)
{
    EffectsRig rig;
    rig.game->refreshSlotLabels();
    // A reference, not a copy: the checks after the second refresh read the pad's labels through
    // it.
    const auto& slots = rig.game->play.slots;
    EXPECT_EQ(slots[1].name, rig.game->keyNames.shortBindingText(rig.game->bindings[ButtonUse]));
    EXPECT_EQ(slots[0].nameColour, (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(rig.game->play.menuLabels[5], u"F1");
    EXPECT_EQ(rig.game->play.menuLabels[1],
              rig.game->keyNames.shortBindingText(rig.game->bindings[ButtonInventory]));

    rig.game->padInUse = true;
    rig.game->refreshSlotLabels();
    EXPECT_EQ(slots[0].name, u"X");
    EXPECT_EQ(slots[1].name, u"A");
    EXPECT_EQ(slots[2].name, u"Y");
    EXPECT_EQ(slots[1].nameColour, (std::array<float, 4>{0.4f, 0.8f, 0.3f, 1}));
}

TEST(LandPanel, AFlightCountsDownToItsArrivalInWholeSeconds)
{
    EffectsRig rig;
    Creature& me = rig.player();
    me.flightStart() = EffectsRig::at(0, 0, 10);
    me.flightDestination() = {8000, 0};
    me.entity.action = 156;
    const int32_t total = World::flightDuration(0, 0, 8000, 0);
    // Leaves 12500 ms of the flight. The panel rounds the rest down to 12 s, unlike the cooldowns,
    // which round up.
    me.entity.actionTime = float(total - 12500);
    rig.game->updateLandPanel();
    EXPECT_EQ(rig.game->play.locationLine, u"Arrival in 12 s");
    EXPECT_TRUE(rig.game->play.landNameLine.empty());
    EXPECT_TRUE(rig.game->play.bannerText.empty()) << "no banner on the way";

    me.entity.action = 0;
    rig.game->updateLandPanel();
    EXPECT_FALSE(rig.game->play.landNameLine.empty());
    EXPECT_FALSE(rig.game->play.bannerText.empty());
}

// Until the world being entered has come, the land left behind is not told,
// and the first banner is the land the player arrives in.
TEST(LandPanel, NothingIsToldUntilTheWorldBeingEnteredHasCome)
{
    EffectsRig rig;
    rig.game->updateLandPanel();
    const PlayState& play = rig.game->play;
    // A copy, because play refers to the live state that the next updates change. The panel fills
    // either the location line or the land's name, and the banner takes the location line when
    // there is one.
    const std::u16string told = play.locationLine.empty() ? play.landNameLine : play.locationLine;
    ASSERT_FALSE(told.empty());
    ASSERT_EQ(play.bannerText, told);

    // A wanted seed that differs from the loaded world's is what marks a world as still to come.
    // The banner text is emptied too, so that the return to the old seed counts as a new
    // announcement.
    rig.game->wantedWorldSeed += 1;
    rig.game->updateLandPanel();
    EXPECT_TRUE(play.landNameLine.empty());
    EXPECT_TRUE(play.locationLine.empty());
    EXPECT_TRUE(play.bannerText.empty());

    rig.game->wantedWorldSeed -= 1;
    rig.game->updateLandPanel();
    EXPECT_EQ(play.bannerText, told) << "announced anew on arrival";
}

TEST(LandPanel, TheBannerWaitsUntilItsLastAnnouncementHasPlayed)
{
    EffectsRig rig;
    // A small scene of its own stands in for the banner, with the two children the panel writes to
    // by name. Both start as "old", so an untouched text can be told from a rewritten one.
    quoral::Engine engine;
    quoral::Node* banner = engine.createNode(nullptr, nullptr, nullptr, engine.root, u"location");
    for (const char16_t* part : {u"name", u"detail"})
        engine.createNode(nullptr, engine.createTextShape(part, u"old"), nullptr, banner, part);
    rig.game->interface.locationNode = banner;

    rig.game->play.bannerText = u"somewhere else";
    // While the node is marked as changed the update must leave both the stored text and the node
    // alone. Storing the new text early would make the next update see nothing new, and the banner
    // would never announce it.
    banner->changed = true; // still animating
    rig.game->updateLandPanel();
    EXPECT_EQ(rig.game->play.bannerText, u"somewhere else");
    EXPECT_EQ(banner->getText(u"name", false), u"old");

    banner->changed = false;
    rig.game->updateLandPanel();
    const PlayState& play = rig.game->play;
    const std::u16string announced = play.locationLine.empty() ? play.landNameLine : play.locationLine;
    ASSERT_FALSE(announced.empty());
    EXPECT_EQ(play.bannerText, announced);
    EXPECT_EQ(banner->getText(u"name", false), announced);
    EXPECT_EQ(banner->getText(u"detail", false), u"");
}

} // namespace
} // namespace zarn
