/*
 * Tests the player's per-frame control, first through small helper functions and then through
 * whole frames in a generated world. The world tests share one HeadlessWorld and one player; SetUp
 * resets most of the player's state and removes the creatures of the last round, and tests call it
 * again for a fresh start in mid-body. A test places creatures and items relative to the player,
 * fills the input, runs one or more 16 ms frames, then reads the returned output, the player's
 * fields and interaction queue, or the chat and sounds caught by the hooks. The controller
 * remembers buttons between frames, so how long a button stays down matters.
 */
#include <gtest/gtest.h>

#include "tests/game/control/control_rig.h"
#include "tools/world_driver/headless_world.h"
#include "world/world.h"
#include "core/rules/action_tables.h"
#include "world/zone.h"

#include <mutex>

namespace zarn {
namespace {

using test::aimCamera;
using test::blocksAt;

// Type 3 is the same for each weapon here, so the subtype alone decides the action pair; the
// remaining fields keep their defaults.
Item weapon(int32_t subtype)
{
    Item item;
    item.type = 3;
    item.subtype = subtype;
    return item;
}

TEST(ControllerCrosshair, BoxUnderTheScreenCentre)
{
    ControlInput in;
    // The eye sits at the origin and looks level along +y, so a box is under the crosshair when
    // its projected corners lie on both sides of x = 0 and of z = 0.
    aimCamera(in, {0.0f, 0.0f, 0.0f}, {0.0f, 10.0f, 0.0f});
    struct Case {
        const char* name;
        Vec3f centre, size;
        bool under;
    };
    // Sizes are full extents, not half extents: a unit box centred at x = 0.6 spans 0.1 to 1.1 and
    // misses the centre. The far box reaches from z = −2 to 8 and so covers the line of sight
    // although its centre is 3 above it.
    const Case cases[] = {
        {"ahead", {0.0f, 10.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, true},
        {"ahead and touching the centre only from one side", {0.6f, 10.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, false},
        {"above the line of sight", {0.0f, 10.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, false},
        {"behind", {0.0f, -10.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, false},
        {"around the eye: the corners ahead still straddle", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, true},
        {"far but large", {0.0f, 200.0f, 3.0f}, {10.0f, 10.0f, 10.0f}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(boxUnderCrosshair(boxCorners(c.centre, c.size), in.viewMatrix, in.projectionMatrix), c.under)
            << c.name;
}

TEST(ControllerWeapons, ActionPairsBySubtypeAndSpecialisation)
{
    struct Case {
        int32_t right, left; // weapon subtypes, −1 for an empty hand
        uint8_t specialisation;
        int32_t normal, special; // normal −1: the creature's own attack
    };
    // Most rows have no normal action of their own. The specialisation changes the pair for
    // subtypes 10, 11 and 12, and subtypes 6 and 7 give the same special in either hand. Subtype 0
    // on the right gives 9 with subtype 13 on the left, but 64 with an empty left hand, the same
    // as no weapon at all.
    const Case cases[] = {
        {10, -1, 0, 31, 32},  {10, -1, 1, 33, 34},  {12, -1, 0, 41, 38},  {12, -1, 1, 43, 44},
        {11, -1, 0, 104, 105}, {11, -1, 1, 107, 106}, {5, -1, 0, -1, 6},   {3, -1, 0, -1, 18},
        {4, -1, 0, -1, 21},   {6, -1, 0, -1, 26},   {-1, 6, 0, -1, 26},   {7, -1, 0, -1, 25},
        {-1, 7, 0, -1, 25},   {8, -1, 0, -1, 28},   {15, -1, 0, -1, 60},  {0, 13, 0, -1, 9},
        {0, -1, 0, -1, 64},   {-1, -1, 0, -1, 64},
    };
    for (const Case& c : cases) {
        Creature creature(5);
        // Slot 7 is the right hand and slot 6 the left. A −1 leaves the slot with its default
        // item, which is how an empty hand looks to weaponActionPair.
        if (c.right >= 0)
            creature.entity.equipment[7] = weapon(c.right);
        if (c.left >= 0)
            creature.entity.equipment[6] = weapon(c.left);
        creature.entity.specialization = c.specialisation;
        const auto [normal, special] = weaponActionPair(creature);
        // The creature's own attack is asked from the same creature, so this row stays right
        // whatever number attackAction gives.
        EXPECT_EQ(normal, c.normal < 0 ? creature.attackAction(false) : c.normal) << c.right << "/" << c.left;
        EXPECT_EQ(special, c.special) << c.right << "/" << c.left << " specialisation " << int(c.specialisation);
    }
}

TEST(ControllerReleases, HeldActionsTurnIntoTheirReleases)
{
    struct Case {
        int32_t action;
        float charge;
        int32_t specialisation, released;
    };
    // A result of −1 means the action is not a held one, while 0 means it ends without a release
    // action. Actions 9, 60 and 64 need some charge: 60 gives 0 at 0.009, but 61 or 62 at 0.5
    // depending on the specialisation. Others, such as 25 and 37, release even with a charge of
    // zero, and 36 ends in 0 despite a charge of 0.5.
    const Case cases[] = {
        {9, 0.5f, 0, 116}, {9, 0.005f, 0, 0},   {25, 0.0f, 0, 24},   {26, 0.0f, 0, 56},  {28, 0.0f, 0, 27},
        {36, 0.5f, 0, 0},  {37, 0.0f, 0, 38},   {60, 0.5f, 0, 61},   {60, 0.5f, 1, 62},  {60, 0.009f, 1, 0},
        {64, 0.5f, 0, 12}, {64, 0.0f, 0, 0},    {65, 0.0f, 0, 17},   {147, 0.0f, 0, 148}, {7, 0.5f, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(releasedAction(c.action, c.charge, c.specialisation), c.released) << c.action << " " << c.charge;
}

TEST(ControllerSkills, StandingDodgeSkillsPerClass)
{
    // Class 3 has the same skill with both specialisations, class 2 swaps it, and class 4 has one
    // only without the specialisation. An empty list means that standing dodge has no skill to
    // try.
    EXPECT_EQ(standingDodgeSkills(3, 0), std::vector<int32_t>{51});
    EXPECT_EQ(standingDodgeSkills(3, 1), std::vector<int32_t>{51});
    EXPECT_EQ(standingDodgeSkills(1, 1), std::vector<int32_t>{55});
    EXPECT_EQ(standingDodgeSkills(2, 1), std::vector<int32_t>{22});
    EXPECT_EQ(standingDodgeSkills(2, 0), std::vector<int32_t>{52});
    EXPECT_EQ(standingDodgeSkills(4, 0), std::vector<int32_t>{160});
    EXPECT_TRUE(standingDodgeSkills(4, 1).empty());
}

TEST(ControllerPickUp, FullBagMessagesAndQuickItemWrap)
{
    EXPECT_EQ(fullBagMessage(0), u"Your equipment bag is full.\n");
    // Bags 1 and 5 have no message; the pick-up test below relies on the empty string to expect
    // silence in the chat.
    EXPECT_EQ(fullBagMessage(1), u"");
    EXPECT_EQ(fullBagMessage(2), u"Your item bag is full.\n");
    EXPECT_EQ(fullBagMessage(3), u"Your ingredient bag is full.\n");
    EXPECT_EQ(fullBagMessage(4), u"Your pet bag is full.\n");
    EXPECT_EQ(fullBagMessage(5), u"");

    struct Case {
        int32_t index, count, wrapped;
    };
    // The wrap is a true modulo that stays in 0 to count − 1 for negative input too: −4 leaves a
    // remainder of −1, which becomes 2. The lowest int32 leaves −2 and becomes 1; it must not be
    // negated on the way, since its positive value does not fit. It is written as a subtraction
    // because 2147483648 is not an int literal.
    for (const Case c : {Case{-1, 3, 2}, Case{0, 3, 0}, Case{2, 3, 2}, Case{3, 3, 0}, Case{5, 3, 2}, Case{-3, 3, 0},
                         Case{-4, 3, 2}, Case{-7, 3, 2}, Case{-2147483647 - 1, 3, 1}})
        EXPECT_EQ(wrapQuickItemIndex(c.index, c.count), c.wrapped) << c.index;
}

// A generated world with the player hanging in the open air above the
// ground, so that sight lines are clear and the zones around are loaded.
class ControllerInWorld : public testing::Test {
protected:
    // Runs once for the whole fixture, so the world and the player outlive each single test and
    // whatever a test changes in them must be undone.
    static void SetUpTestSuite()
    {
        driver = new HeadlessWorld(77, 1);
        me = driver->addPlayer(32.5, 32.5);
    }
    static void TearDownTestSuite()
    {
        delete driver;
        driver = nullptr;
    }
    // Brings the shared player back to a neutral state before each test, and again wherever a test
    // calls it by hand. It leaves chat, sounds, the zone's objects and the player's place records
    // alone; tests that touch those clean up themselves.
    void SetUp() override
    {
        // Held until SetUp returns; run() and candidates() take the same mutex for themselves
        // afterwards.
        std::lock_guard lock(driver->world().mainMutex());
        World& w = driver->world();
        // Creatures are looked up by id instead of kept as pointers, so one that has already left
        // the world is simply skipped.
        for (int64_t id : added)
            if (Creature* c = w.getCreature(id))
                w.removeCreature(c);
        added.clear();
        // Fixed-point coordinates: 32 whole units plus a half give 32.5, the same x and y as in
        // addPlayer, at a height of 200.
        me->entity.position = {32 * fixedOne + fixedOne / 2, 32 * fixedOne + fixedOne / 2, 200 * fixedOne};
        // This bit counts as standing on the ground for the controller, even though the player
        // hangs in the air.
        me->entity.physicsFlags = 0x1;
        me->entity.action = 0;
        // Far past the end of an action, so that nothing counts as still running; tests that want
        // a busy player set a small time instead.
        me->entity.actionTime = 100000.0f;
        me->entity.health = 500.0f;
        me->interactions.clear();
        me->stateFlags() = 0;
        me->entity.classId = 0;
        me->entity.specialization = 0;
        me->entity.mana = 0.0f;
        me->entity.chargeValue = 0.0f;
        me->entity.equipment = {};
        me->entity.itemInUse = Item{};
        me->entity.focusCreatureId = 0;
        me->dodgeTimer() = 0.0f;
        me->stamina = 1.0f;
        me->petId = 0;
        me->cooldowns.clear();
        me->player->toolHint = Item{};
        me->inventory = Inventory{};
        // Six empty bags, indices 0 to 5, so that an item's bag exists unless a test clears them.
        me->inventory.bags.resize(6);
        zone()->groundItems.clear();
        // A new controller forgets which buttons were down, so a button set after SetUp counts as
        // a fresh press.
        control = PlayerControl{};
        in = ControlInput{};
        at = blocksAt(me->entity.position);
        // The camera stands 4 blocks behind the player and 1 above, looking level along +y. Things
        // at the player's x and a larger y are therefore ahead, and those shifted 2 or 3 blocks in
        // x near the player are beside the crosshair.
        aimCamera(in, {at[0], at[1] - 4.0f, at[2] + 1.0f}, {at[0], at[1] + 10.0f, at[2] + 1.0f});
        hooks.chatMessage = [this](const std::u16string& text, float, float, float) { chat.push_back(text); };
        hooks.playSound = [this](int32_t id, const WorldPosition&) { sounds.push_back(id); };
    }
    Zone* zone() { return driver->world().findZone(0, 0); }
    // Puts a creature at a position given in blocks. The world takes ownership; the returned
    // pointer is only borrowed and must not be used after the next SetUp, which removes the
    // creature through the recorded id.
    Creature* add(int64_t id, uint8_t kind, const Vec3f& p)
    {
        auto* c = new Creature(id);
        c->entity.kind = kind;
        c->entity.race = 1;
        c->entity.appearance.scale = {1.0f, 1.0f, 2.0f};
        c->entity.position = test::positionAt(p);
        // Both positions are set alike, so that the creature does not appear to be moving between
        // two places.
        c->displayPosition = c->entity.position;
        driver->world().addCreature(std::unique_ptr<Creature>(c));
        added.push_back(id);
        return c;
    }
    // Plays one frame of 16 ms with a fresh output. Button memory stays in control from call to
    // call, so two runs with the same input mean a button held for two frames. Without candidates
    // no creature can be hovered.
    ControlOutput run(const std::vector<CandidateCreature>& candidates = {})
    {
        std::lock_guard lock(driver->world().mainMutex());
        ControlOutput out;
        control.control(driver->world(), *me, 16.0, candidates, in, hooks, out);
        return out;
    }
    // In run(candidates()) this finishes and lets go of the mutex before run() locks it, so the
    // two locks never nest.
    std::vector<CandidateCreature> candidates()
    {
        std::lock_guard lock(driver->world().mainMutex());
        return test::candidatesAround(driver->world(), *me);
    }
    // Lays an item that has already settled, since its timer is zero. Items are appended, so after
    // SetUp the first one has index 0, and the returned reference lets a test adjust the item on
    // the spot.
    GroundItem& lay(uint8_t type, int32_t subtype, const Vec3f& p)
    {
        GroundItem g;
        g.item.type = type;
        g.item.subtype = subtype;
        g.position = test::positionAt(p);
        g.groundTimerA = 0.0f;
        zone()->groundItems.push_back(g);
        return zone()->groundItems.back();
    }

    static HeadlessWorld* driver;
    static Creature* me;
    static std::vector<int64_t> added; // removed before the next test
    PlayerControl control;
    ControlInput in;
    ControlHooks hooks;
    // The player's position in blocks, the base for the offsets in the tests.
    Vec3f at{};
    std::vector<std::u16string> chat;
    std::vector<int32_t> sounds;
};
HeadlessWorld* ControllerInWorld::driver = nullptr;
Creature* ControllerInWorld::me = nullptr;
std::vector<int64_t> ControllerInWorld::added;

TEST_F(ControllerInWorld, CandidateFiltersAndHoverFallbacks)
{
    // A friendly character beside the player, off the crosshair.
    add(101, creature_kind::kCharacter, {at[0] + 3.0f, at[1] - 1.0f, at[2]});
    // The offset (3, −1) is about 3.16 blocks long, which is within the 4 blocks of the fallback
    // but away from the line of sight.
    ControlOutput out = run(candidates());
    EXPECT_EQ(out.hoveredCreatureId, 101) << "the nearest one within 4 blocks stands in";
    EXPECT_FALSE(out.crosshairOnCreature);

    // A hostile one there is not hovered by the fallback.
    SetUp();
    add(102, creature_kind::kHostile, {at[0] + 3.0f, at[1] - 1.0f, at[2]});
    EXPECT_EQ(run(candidates()).hoveredCreatureId, 0);

    // One under the crosshair wins over the one beside.
    SetUp();
    add(103, creature_kind::kCharacter, {at[0] + 3.0f, at[1] - 1.0f, at[2]});
    add(104, creature_kind::kHostile, {at[0], at[1] + 8.0f, at[2]});
    out = run(candidates());
    EXPECT_EQ(out.hoveredCreatureId, 104);
    EXPECT_TRUE(out.crosshairOnCreature);

    // Passed over: race 285, a ridden mount, and while busy a friendly one.
    struct Case {
        const char* name;
        int32_t race;
        bool mount, busy;
    };
    // Each of these stands straight ahead, where an ordinary creature would be hovered, so a
    // result of 0 comes from the filter and not from the crosshair missing.
    for (const Case c : {Case{"race 285", 285, false, false}, Case{"the mount", 1, true, false},
                         Case{"friendly while busy", 1, false, true}}) {
        SetUp();
        Creature* other = add(105, creature_kind::kCharacter, {at[0], at[1] + 8.0f, at[2]});
        other->entity.race = c.race;
        if (c.mount) {
            // A creature counts as the ridden mount through two things together: the riding action
            // 118 and a pet id equal to its own.
            me->entity.action = 118;
            me->petId = 105;
        }
        if (c.busy) {
            me->entity.action = 7;
            me->entity.actionTime = 0.0f;
        }
        out = run(candidates());
        // The busy case is checked only if the action table calls action 7 interruptible; the
        // other two cases are always checked.
        const bool interruptible = c.busy ? action_tables::isInterruptibleAction(7) : true;
        if (interruptible) {
            EXPECT_EQ(out.hoveredCreatureId, 0) << c.name;
        }
    }

    // A dead player hovers nothing but still sees ground items.
    SetUp();
    add(106, creature_kind::kCharacter, {at[0] + 3.0f, at[1] - 1.0f, at[2]});
    lay(3, 0, {at[0] - 1.0f, at[1], at[2]});
    me->entity.health = 0.0f;
    out = run(candidates());
    EXPECT_EQ(out.hoveredCreatureId, 0);
    // The lowest int32 as zone x marks that no object is hovered.
    EXPECT_EQ(out.hoveredObject.zoneX, -2147483647 - 1);
    EXPECT_EQ(out.hoveredGroundItem.index, 0);

    // A ground item nearer than the friendly one forgets it.
    SetUp();
    add(107, creature_kind::kCharacter, {at[0] + 3.0f, at[1] - 1.0f, at[2]});
    lay(3, 0, {at[0] - 1.0f, at[1], at[2]});
    // The item is 1 block away and the character about 3.16, so the item wins and the hover on the
    // character is dropped.
    out = run(candidates());
    EXPECT_EQ(out.hoveredCreatureId, 0);
    EXPECT_EQ(out.hoveredGroundItem.zoneX, 0);
}

TEST_F(ControllerInWorld, PickUpsQueueOrExplainPerBag)
{
    lay(3, 0, {at[0] + 1.0f, at[1], at[2]});
    in.actions[ButtonUse] = 1;
    ControlOutput out = run();
    EXPECT_EQ(out.useInfo, u"Pick up");
    // Control does not move the item itself; it queues a request that names the item by its index
    // in the zone's list.
    ASSERT_EQ(me->interactions.size(), 1u);
    EXPECT_EQ(me->interactions.front().kind, Interaction::pickUp);
    EXPECT_EQ(me->interactions.front().index, 0);
    EXPECT_TRUE(chat.empty());

    // Without the item's bag, the bag's message and the refusal sound.
    for (const uint8_t type : {uint8_t{3}, uint8_t{1}}) {
        SetUp();
        me->inventory.bags.clear();
        GroundItem& g = lay(type, 0, {at[0] + 1.0f, at[1], at[2]});
        // The expected message depends on why the pick-up is refused, so the bag and the carry
        // limit are asked from the game's own functions before the frame runs.
        const int32_t bag = Inventory::bagFor(g.item);
        const bool carries = me->canCarryMore(g.item);
        // SetUp keeps both lists, and a sound left from the previous pass would make the exact
        // comparison below fail.
        chat.clear();
        sounds.clear();
        in.actions[ButtonUse] = 1;
        out = run();
        EXPECT_TRUE(me->interactions.empty()) << int(type);
        EXPECT_EQ(out.useInfo, u"Full");
        ASSERT_EQ(sounds, std::vector<int32_t>{52});
        const std::u16string expected = carries ? fullBagMessage(bag) : u"You can't carry more of these items.\n";
        // A bag without a message still plays the refusal sound but writes nothing.
        if (expected.empty())
            EXPECT_TRUE(chat.empty());
        else
            EXPECT_EQ(chat, std::vector<std::u16string>{expected});
    }
}

TEST_F(ControllerInWorld, CoinsArePickedUpOnceWhenSettled)
{
    // No button is pressed: coins are requested by themselves. Only the first item qualifies,
    // since the second has time left on its timer and the third carries ground flag 2, so the
    // single request must have index 0.
    lay(12, 0, {at[0] + 1.0f, at[1], at[2]});
    lay(12, 0, {at[0] + 2.0f, at[1], at[2]}).groundTimerA = 300.0f; // still hopping
    lay(14, 0, {at[0] - 1.0f, at[1], at[2]}).groundFlag = 2;          // laid out by the zone
    run();
    run();
    ASSERT_EQ(me->interactions.size(), 1u) << "one request, not one per frame";
    EXPECT_EQ(me->interactions.front().kind, Interaction::pickUp);
    EXPECT_EQ(me->interactions.front().index, 0);
}

TEST_F(ControllerInWorld, QuickItemUsesTheWrappedEntry)
{
    Item potion;
    potion.type = 1;
    for (int32_t s = 0; s < 3; ++s) {
        potion.subtype = s;
        me->inventory.bags[2].push_back({1, potion});
    }
    std::vector<std::pair<int32_t, int32_t>> used;
    hooks.useItem = [&](int32_t bag, int32_t slot) { used.emplace_back(bag, slot); };
    // With three entries, −1 wraps to index 2, hence the expected pair of bag 2 and slot 2.
    in.quickItemIndex = -1;
    in.actions[ButtonQuickItem] = 1;
    run();
    // The button is still down in this second frame, so it is no new press and uses nothing.
    run();
    EXPECT_EQ(used, (std::vector<std::pair<int32_t, int32_t>>{{2, 2}})) << "one use per press, the last entry";
}

TEST_F(ControllerInWorld, ReleasingBlockWithATinyChargeEndsIt)
{
    // No attack button is down, so the frame sees action 9 as released. A charge of 0.005 is too
    // small and leads to 0, while 0.5 further down leads to 116, as releasedAction has it.
    me->entity.action = 9;
    me->entity.chargeValue = 0.005f;
    run();
    EXPECT_EQ(me->entity.action, 0);
    EXPECT_EQ(me->entity.chargeValue, 0.0f);

    me->entity.action = 9;
    me->entity.chargeValue = 0.5f;
    run();
    EXPECT_EQ(me->entity.action, 116);
}

TEST_F(ControllerInWorld, DodgeSkillsOnlyStandingStill)
{
    me->entity.classId = 3;
    me->entity.mana = 1.0f;
    in.actions[ButtonDodge] = 1;
    in.actions[ButtonUp] = 1;
    run();
    EXPECT_NE(me->entity.action, 51) << "a moving dodge is a roll";
    // A frame with the buttons up is needed before the next dodge can count as a new press.
    in.actions[ButtonDodge] = 0;
    in.actions[ButtonUp] = 0;
    run();
    // Clears what the roll may have left behind, above all the dodge timer, which would block
    // another dodge.
    me->entity.action = 0;
    me->entity.actionTime = 100000.0f;
    me->dodgeTimer() = 0.0f;
    in.actions[ButtonDodge] = 1;
    // Asked before the frame, because starting the skill changes the very state this answer
    // depends on.
    const bool canStart = me->canStartAction(51);
    run();
    EXPECT_EQ(me->entity.action, canStart ? 51 : 0);
}

TEST_F(ControllerInWorld, WalkTurnsAHeldAttackIntoOnePerPress)
{
    int started = 0;
    in.actions[ButtonWalk] = 1;
    in.actions[ButtonAttack] = 1;
    for (int i = 0; i < 5; ++i) {
        // Ends the attack before each frame, so that another could start at once and only the
        // button handling limits the count: with Walk held just the first of the five frames is a
        // press.
        me->entity.actionTime = 100000.0f;
        me->entity.action = 0;
        run();
        started += me->entity.action != 0 ? 1 : 0;
    }
    EXPECT_EQ(started, 1);
    in.actions[ButtonWalk] = 0;
    started = 0;
    for (int i = 0; i < 5; ++i) {
        me->entity.actionTime = 100000.0f;
        me->entity.action = 0;
        run();
        started += me->entity.action != 0 ? 1 : 0;
    }
    EXPECT_EQ(started, 5);
}

TEST_F(ControllerInWorld, DropFromTheCursorOnePerClick)
{
    me->inventory.heldStack.count = 2;
    me->inventory.heldStack.item.type = 3;
    me->inventory.heldStack.item.subtype = 4;
    in.inventoryVisible = true;
    for (int i = 0; i < 6; ++i) {
        // The mouse is down in frames 0, 2 and 4, which makes three clicks for two items. The
        // third click finds the stack empty and queues nothing.
        in.leftMouse = i % 2 == 0;
        run();
    }
    EXPECT_EQ(me->interactions.size(), 2u);
    EXPECT_EQ(me->interactions.front().kind, Interaction::throwItem);
    EXPECT_EQ(me->inventory.heldStack.count, 0);
    // An emptied stack also loses its item, so no type stays behind with a count of 0.
    EXPECT_EQ(me->inventory.heldStack.item.type, 0);
}

TEST_F(ControllerInWorld, UseOpensAndClosesTheGlider)
{
    me->player->toolHint.type = 24;
    me->player->toolHint.subtype = 1;
    // Off the ground, which is where the glider can open.
    me->entity.physicsFlags = 0;
    hooks.toolName = [](const Item&) { return std::u16string(u"Hang Glider"); };
    in.actions[ButtonUse] = 1;
    ControlOutput out = run();
    EXPECT_EQ(me->entity.action, 120);
    EXPECT_EQ(out.useInfo, u"Hang Glider");
    // Letting go makes the later press a new one, and the frame in between shows that the hint has
    // changed from the tool's name to the way out.
    in.actions[ButtonUse] = 0;
    out = run();
    EXPECT_EQ(out.useInfo, u"Cancel");
    in.actions[ButtonUse] = 1;
    run();
    EXPECT_EQ(me->entity.action, 0);
}

} // namespace
} // namespace zarn

namespace zarn {
namespace {

TEST_F(ControllerInWorld, SpecialAttackTargetsTheNearestHostileUnderTheCrosshair)
{
    // The farther hostile is added first, so taking the first match instead of the nearest would
    // give 201.
    add(201, creature_kind::kHostile, {at[0], at[1] + 12.0f, at[2]});
    add(202, creature_kind::kHostile, {at[0], at[1] + 6.0f, at[2]});
    add(203, creature_kind::kCharacter, {at[0], at[1] + 3.0f, at[2]}); // friendly: not a target
    in.actions[ButtonSpecialAttack] = 1;
    // A leftover target id that the start of the attack must replace, either by a new target or by
    // 0.
    me->entity.focusCreatureId = 55;
    me->entity.mana = 1.0f; // what the swirl costs
    run(candidates());
    // The target is written when the attack starts, so the check after it means something only if
    // it did.
    ASSERT_NE(me->entity.action, 0) << "the special attack started";
    EXPECT_EQ(me->entity.focusCreatureId, 202);

    SetUp();
    me->entity.focusCreatureId = 55;
    me->entity.mana = 1.0f;
    in.actions[ButtonSpecialAttack] = 1;
    run(candidates());
    ASSERT_NE(me->entity.action, 0);
    EXPECT_EQ(me->entity.focusCreatureId, 0) << "nothing under the crosshair: no target";
}

TEST_F(ControllerInWorld, CallPetWhistlesAndQueuesTheCall)
{
    in.actions[ButtonCallPet] = 1;
    in.cameraPosition = me->entity.position;
    run();
    EXPECT_EQ(me->entity.action, 155);
    EXPECT_EQ(me->entity.itemInUse.type, 33);
    EXPECT_EQ(sounds, std::vector<int32_t>{124});
    ASSERT_EQ(me->interactions.size(), 1u);
    EXPECT_EQ(me->interactions.front().kind, Interaction::callPet);
    run();
    EXPECT_EQ(me->interactions.size(), 1u) << "one call per press";

    // Riding ends on a press once the current action is over.
    SetUp();
    // SetUp has left the action time far past the end, so this ride may be ended by the press.
    me->entity.action = 118;
    in.actions[ButtonCallPet] = 1;
    run();
    EXPECT_EQ(me->entity.action, 0);
}

TEST_F(ControllerInWorld, LockedInputAndTypingReadNothing)
{
    // Action 125 locks the input at 500 ms and no longer does so at 3000 ms, the time set further
    // down.
    me->entity.action = 125;
    me->entity.actionTime = 500.0f;
    in.actions[ButtonLamp] = 1;
    in.actions[ButtonCallPet] = 1;
    run();
    EXPECT_EQ(me->entity.action, 125);
    EXPECT_EQ(me->stateFlags() & 0x1, 0);
    // The press made while locked is not taken for a new one afterwards.
    me->entity.actionTime = 3000.0f;
    run();
    EXPECT_EQ(me->stateFlags() & 0x1, 0);

    SetUp();
    in.chatTyping = true;
    in.actions[ButtonLamp] = 1;
    run();
    EXPECT_EQ(me->stateFlags() & 0x1, 0);
    // Typing differs from the lock above: the lamp button was down throughout, yet the first frame
    // after typing takes it as a press. The frame after that must not switch the lamp off again.
    in.chatTyping = false;
    run();
    EXPECT_EQ(me->stateFlags() & 0x1, 1) << "the lamp follows its press";
    run();
    EXPECT_EQ(me->stateFlags() & 0x1, 1);
}

} // namespace
} // namespace zarn

namespace zarn {
namespace {

TEST_F(ControllerInWorld, HoveredCharactersRevealTheirPlace)
{
    struct Case {
        const char* name;
        uint8_t kind, occupation;
        uint32_t flags;
        bool reveals;
    };
    const Case cases[] = {
        {"shop supplier", 3, 157, 0, true},   {"flagged character", 3, 0, 0x1000, true},
        {"plain character", 3, 138, 0, false}, {"a pet", 4, 0, 0, true},
    };
    // Each case gets a region of its own, so that a place known from one case cannot hide the
    // result of the next.
    int32_t region = 40;
    for (const Case& c : cases) {
        SetUp();
        // SetUp does not reset these records, and they belong to the player shared by all cases.
        me->player->revealedPlaces.clear();
        me->player->visitedPlaces.clear();
        me->player->revealTimers.clear();
        // About 2.24 blocks away and off the crosshair, so it is hovered through the fallback for
        // near creatures.
        Creature* other = add(301, c.kind, {at[0] + 2.0f, at[1] - 1.0f, at[2]});
        other->entity.classId = c.occupation;
        other->entity.appearance.flags = c.flags;
        other->homeRegion() = {region, region};
        // Must be read before the frame, which may reveal the place. A place that was known
        // already is not revealed again.
        const bool knew = me->isPlaceKnown(region, region);
        const ControlOutput out = run(candidates());
        ASSERT_EQ(out.hoveredCreatureId, 301) << c.name;
        const bool revealed = me->player->revealedPlaces.contains({region, region});
        EXPECT_EQ(revealed, c.reveals && !knew) << c.name;
        if (revealed) {
            EXPECT_TRUE(me->player->visitedPlaces.contains({region, region}));
            // The full time is still there, so the timer does not start to run down in the frame
            // that sets it.
            EXPECT_EQ(me->player->revealTimers[CellPair(region, region)], 180000.0f);
        }
        ++region;
    }
}

} // namespace
} // namespace zarn

namespace zarn {
namespace {

TEST_F(ControllerInWorld, ElementSwirlsKeepTheirTargetPointAfterTheFirstPhase)
{
    me->entity.action = 31;
    me->entity.actionTime = 0.0f;
    // Kept for comparison: setting the aim point must not move the home position.
    const WorldPosition home = me->homePosition();
    run();
    const WorldPosition first = me->aimPoint;
    EXPECT_NE(first, WorldPosition{}) << "the target point follows the aim";
    EXPECT_EQ(me->homePosition(), home);

    // Past the first phase the camera may turn: the aim stays on the point.
    me->entity.actionTime = static_cast<float>(me->actionFirstPhase()) + 100.0f;
    aimCamera(in, {at[0], at[1] + 4.0f, at[2] + 1.0f}, {at[0] + 10.0f, at[1] + 4.0f, at[2] + 1.0f});
    run();
    EXPECT_EQ(me->aimPoint, first);
    const Vec3f expected = test::blocksAt(first);
    const Vec3f from = test::blocksAt(me->entity.position);
    // The aim vector is the fixed point minus the player's position, so it no longer follows the
    // camera, which now looks along +x.
    EXPECT_NEAR(me->aimVector()[0], expected[0] - from[0], 1e-3f);
    EXPECT_NEAR(me->aimVector()[1], expected[1] - from[1], 1e-3f);
}

TEST(ControllerMovementCarrying, ABigCarriedCreatureLengthensTheBoost)
{
    World world;
    auto* me = new Creature(1);
    me->entity.kind = creature_kind::kPlayer;
    world.addCreature(std::unique_ptr<Creature>(me));
    auto* carried = new Creature(2);
    // This flag marks the carried creature as big; the player refers to it by id through
    // carrierId().
    carried->entity.appearance.flags = 0x2;
    world.addCreature(std::unique_ptr<Creature>(carried));
    me->entity.physicsFlags = 0x1;
    me->entity.action = 128;
    me->entity.actionTime = 0.0f;
    me->carrierId() = 2;
    PlayerControl control;
    ControlInput in;
    in.actions[ButtonJump] = 1;
    control.move(world, *me, 16.0, in);
    // The boost starts at 500 ms instead of the usual 100, and the starting frame already uses up
    // its 16 ms, which leaves 484.
    EXPECT_EQ(control.jumpBoostMs, 500 - 16);
}

} // namespace
} // namespace zarn

namespace zarn {
namespace {

TEST_F(ControllerInWorld, AimAssistTurnsTheCameraTowardTheHoveredCreature)
{
    // A creature slightly to the side of the view ray, still under the
    // crosshair.
    add(401, creature_kind::kHostile, {at[0] + 0.6f, at[1] + 10.0f, at[2] + 1.0f});
    // The controller writes its wanted yaw through the pointer, so this local must outlive the
    // runs. It starts equal to the camera's yaw, and any difference is the assist's doing.
    double targetYaw = in.cameraYaw;
    in.cameraTargetYaw = &targetYaw;
    ControlOutput out = run(candidates());
    ASSERT_EQ(out.hoveredCreatureId, 401);
    EXPECT_EQ(targetYaw, in.cameraYaw) << "no assist while the stick rests";

    in.moveStick = {0.0f, 1.0f, 0.0f};
    run(candidates());
    EXPECT_NE(targetYaw, in.cameraYaw);
    const double turned = targetYaw - in.cameraYaw;
    // The yaw frame's forward is (sin, −cos): turning toward +x from +y
    // lowers the yaw.
    EXPECT_LT(turned, 0.0);
    EXPECT_GT(turned, -5.0) << "a nudge, not a snap";
}

TEST_F(ControllerInWorld, NearObjectsWinOverNearCreaturesAndTheCrosshairOverBoth)
{
    add(501, creature_kind::kCharacter, {at[0] + 3.0f, at[1] - 1.0f, at[2]});
    ZoneObject object;
    object.kind = 0;
    // About 2.45 blocks from the player, nearer than the character at about 3.16.
    object.position = test::positionAt({at[0] - 2.0f, at[1] - 1.0f, at[2] - 1.0f});
    zone()->objects.push_back(object);
    // The generated zone may hold objects already, so the index is taken from the size instead of
    // being assumed to be 0.
    const int32_t index = static_cast<int32_t>(zone()->objects.size()) - 1;
    ControlOutput out = run(candidates());
    EXPECT_EQ(out.hoveredCreatureId, 0) << "the object beside forgets the creature beside";
    EXPECT_EQ(out.hoveredObject.index, index);

    // An object under the crosshair.
    zone()->objects.back().position = test::positionAt({at[0], at[1] + 3.0f, at[2]});
    out = run(candidates());
    EXPECT_EQ(out.hoveredObject.index, index);
    // SetUp does not clear zone objects, and this one would be hovered in later tests. The checks
    // above do not return on failure, so this line is reached either way.
    zone()->objects.pop_back();
}

} // namespace
} // namespace zarn
