/*
 * Checks which animation a creature's current action selects. Most actions map to a fixed
 * animation, which is compared with a table over the whole range of ids. Actions 50, 103 and 137
 * depend on the held items or the item in use and have tests of their own. A last test covers the
 * exhaustion timer, which is decided before the action is looked at. The tests set fields on a
 * creature and go through animationFor, which stores the action and asks for the animation.
 */
#include "render/creatures/animation_for_action.h"

#include "core/records/creature.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <set>

namespace {

// Laid out as the design lists it: an animation and every action playing it.
struct AnimationActions {
    int32_t animation;
    std::initializer_list<int32_t> actions;
};

// Keyed by animation, so one row can hold several actions: actions 4, 10, 20 and 63 all play 18.
// Animations reached only through the items or through exhaustion, such as 35, 61 and 90 to 96,
// have no row.
const AnimationActions kDesignTable[] = {
    {1, {49, 55}},           {2, {58, 61}},   {3, {59}},       {4, {60}},
    {5, {65}},               {6, {64}},       {8, {110}},      {9, {9}},
    {10, {11}},              {11, {29}},      {15, {3}},       {16, {2}},
    {17, {5, 19}},           {18, {4, 10, 20, 63}},            {19, {8}},
    {20, {7}},               {21, {23, 24}},  {22, {25, 26, 56}},
    {23, {38, 44, 47}},      {24, {40, 42}},  {25, {41, 43}},
    {26, {39, 45, 46, 48, 104, 105, 106, 107}},                {27, {83}},
    {28, {37}},              {29, {12, 158}}, {30, {13}},      {31, {14}},
    {32, {15}},              {33, {16}},      {34, {6}},       {36, {17, 18}},
    {38, {68}},              {39, {69}},      {40, {70}},      {41, {71}},
    {42, {72, 73}},          {43, {74}},      {44, {75}},      {45, {76}},
    {46, {77}},              {47, {78}},      {48, {79}},      {49, {66}},
    {50, {62, 67}},          {51, {21, 22}},  {52, {84}},      {53, {85}},
    {54, {86}},              {55, {80}},      {56, {88, 90}},  {57, {89}},
    {58, {91}},              {59, {92}},      {60, {93}},      {62, {87}},
    {63, {118, 119}},        {64, {121}},     {65, {95, 159}},
    {66, {31, 32, 33, 34, 35, 51, 96, 97, 98, 99, 101, 117, 132, 133, 150, 151}},
    {67, {134, 135, 144}},   {68, {36}},      {69, {100}},     {71, {108, 160}},
    {72, {27}},              {73, {28}},      {74, {113, 115}}, {75, {116}},
    {76, {53}},              {77, {123}},     {78, {124}},     {79, {125}},
    {80, {126}},             {81, {128}},     {82, {129}},     {84, {130}},
    {85, {136}},             {86, {140}},     {87, {148}},     {88, {147}},
    {89, {149}},             {97, {152}},     {98, {155}},     {99, {154}},
    {100, {161}},            {101, {162}},    {102, {163}},
};

// Type 3 is what makes an item a weapon here; the subtype then tells a bow (6 or 7) or a shield
// (13) from the rest.
zarn::Item weapon(int32_t subtype) {
    zarn::Item item;
    item.type = 3;
    item.subtype = subtype;
    return item;
}

zarn::Item itemOf(uint8_t type, int32_t subtype) {
    zarn::Item item;
    item.type = type;
    item.subtype = subtype;
    return item;
}

// Leaves the action on the creature but touches nothing else, so a test can change items or timers
// between calls and reuse the same creature.
int32_t animationFor(zarn::Creature& creature, int action) {
    creature.entity.action = static_cast<uint8_t>(action);
    return zarn::animationForAction(creature);
}

// Every action id a creature can carry: listed ones give their animation,
// every other one (the equipment-chosen three aside) gives 0.
TEST(AnimationForAction, EveryActionOfTheTableAndNoOther) {
    // Turns the table round to look up by action. emplace refuses a key it already holds, so an
    // action listed under two animations fails here instead of being overwritten.
    std::map<int32_t, int32_t> expected;
    for (const AnimationActions& row : kDesignTable)
        for (int32_t action : row.actions)
            EXPECT_TRUE(expected.emplace(action, row.animation).second) << "action " << action << " listed twice";
    const std::set<int32_t> byEquipment{50, 103, 137};
    zarn::Creature creature(1);
    // The action is stored in eight bits, so 0 to 255 is the full range, including ids that no row
    // mentions.
    for (int action = 0; action < 256; ++action) {
        if (byEquipment.contains(action))
            continue;
        const auto found = expected.find(action);
        const int32_t want = found == expected.end() ? 0 : found->second;
        EXPECT_EQ(animationFor(creature, action), want) << "action " << action;
        // The lookup by id alone has no creature to consult, yet must agree for every action that
        // does not depend on items.
        EXPECT_EQ(zarn::animationForActionId(action), want) << "action " << action;
    }
}

// The cases fix the order of the checks for action 50: a bow in the right hand wins even over a
// shield in the left, then a shield in the left hand gives 9, another weapon there 36, and
// anything else 35. Type and subtype must both match, so a non-weapon of subtype 6 or 13 counts as
// neither bow nor shield.
TEST(AnimationForAction, AimingFollowsTheHeldItems) {
    struct Case {
        const char* what;
        zarn::Item right, left;
        int32_t animation;
    };
    const Case cases[] = {
        {"bow subtype 6 in the right hand", weapon(6), weapon(13), 22},
        {"bow subtype 7 in the right hand", weapon(7), zarn::Item{}, 22},
        {"non-weapon of subtype 6 in the right hand", itemOf(4, 6), zarn::Item{}, 35},
        {"shield in the left hand", weapon(1), weapon(13), 9},
        {"other weapon in the left hand", zarn::Item{}, weapon(2), 36},
        {"non-weapon in the left hand", zarn::Item{}, itemOf(5, 13), 35},
        {"nothing held", zarn::Item{}, zarn::Item{}, 35},
    };
    for (const Case& c : cases) {
        // A new creature for each case keeps items from the case before out of the result.
        zarn::Creature creature(1);
        creature.entity.equipment[zarn::kSlotRightHand] = c.right;
        creature.entity.equipment[zarn::kSlotLeftHand] = c.left;
        EXPECT_EQ(animationFor(creature, 50), c.animation) << c.what;
    }
}

// Only whether the left slot is empty matters: 50 when it is, 36 when it holds something. The last
// step fills the right hand alone and must still get 50.
TEST(AnimationForAction, Action103ByTheLeftHandSlot) {
    zarn::Creature creature(1);
    EXPECT_EQ(animationFor(creature, 103), 50);
    creature.entity.equipment[zarn::kSlotLeftHand] = itemOf(9, 1); // any item at all
    EXPECT_EQ(animationFor(creature, 103), 36);
    creature.entity.equipment[zarn::kSlotLeftHand] = zarn::Item{};
    creature.entity.equipment[zarn::kSlotRightHand] = weapon(1);
    EXPECT_EQ(animationFor(creature, 103), 50);
}

TEST(AnimationForAction, Action137ByTheItemInUse) {
    // Subtypes 4 to 8 of type 24 give 90 to 94, and 10 and 11 give 95 and 96. Subtype 9 lies in
    // the gap and falls back to 78, as do subtypes outside the range and other types.
    const struct {
        uint8_t type;
        int32_t subtype;
        int32_t animation;
    } cases[] = {
        {24, 4, 90}, {24, 5, 91}, {24, 6, 92}, {24, 7, 93}, {24, 8, 94}, {24, 10, 95}, {24, 11, 96},
        {24, 9, 78}, {24, 3, 78}, {24, 12, 78}, {23, 4, 78}, {0, 0, 78},
    };
    for (const auto& c : cases) {
        zarn::Creature creature(1);
        creature.entity.itemInUse = itemOf(c.type, c.subtype);
        EXPECT_EQ(animationFor(creature, 137), c.animation) << int(c.type) << "/" << c.subtype;
    }
}

TEST(AnimationForAction, ExhaustionOverridesEveryAction) {
    zarn::Creature creature(1);
    // Without the timer these items would make action 50 give 22 and action 137 give 90, so a 61
    // for them shows that the timer comes first.
    creature.entity.equipment[zarn::kSlotRightHand] = weapon(6);
    creature.entity.itemInUse = itemOf(24, 4);
    // A negative timer counts as exhausted just like a positive one; only zero lets the action
    // decide.
    for (float timer : {1.0f, 0.001f, -5.0f}) {
        creature.entity.timerB = timer;
        for (int action : {0, 6, 50, 103, 137, 163, 255})
            EXPECT_EQ(animationFor(creature, action), 61) << "timer " << timer << " action " << action;
    }
    // The bow is still held, so action 50 goes back to 22 as soon as the timer is cleared.
    creature.entity.timerB = 0.0f;
    EXPECT_EQ(animationFor(creature, 0), 0);
    EXPECT_EQ(animationFor(creature, 50), 22);
}

} // namespace
