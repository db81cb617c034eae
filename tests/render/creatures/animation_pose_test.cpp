/*
 * Checks the pose rules, which turn an animation id and a time into targets for a creature's
 * limbs, turns and smoothing rate. The AnimationPose fixture bundles a creature, its drawer, a
 * pose and a sprite manager, and play runs the rules once on them. A table of cases compares
 * single targets at chosen moments. The tests after it cover what the rules also change, such as
 * the drawer's animation and item models or the walk weight, and the order of the rule tables. The
 * rules write into the fixture in place, so repeated plays on one fixture see what earlier ones
 * left.
 */
#include "render/creatures/animation_pose.h"

#include "core/records/creature.h"
#include "core/rules/creature_classification.h"
#include "render/creatures/creature_drawer.h"
#include "render/creatures/creature_pose.h"
#include "render/models/sprite_manager.h"
#include "tests/render/models/last_mesh_graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <utility>
#include <algorithm>
#include <string>
#include <tuple>

namespace animation_pose_test {

using zarn::PoseField;
using F = zarn::PoseField;

constexpr float kPi = std::numbers::pi_v<float>;

// An action of 300 ms wind-up, 200 ms strike and 100 ms recovery; the base
// pose's hands at distinct points so that a copied hand shows.
struct AnimationPose {
    // Members are built in the order they are declared: the sprite manager takes the address of
    // graphics and the drawer refers to the creature, so each must stay below what it uses.
    LastMeshGraphics graphics;
    zarn::SpriteManager models{&graphics, "/dev/null/no-models"};
    zarn::Creature creature{1};
    zarn::CreatureDrawer drawer{creature};
    zarn::CreaturePose pose;
    // The wind-up runs to 300, the strike to 500 and the recovery to 600. The duration is a field
    // of its own and does not follow when a test changes one phase.
    int32_t firstPhase = 300, secondPhase = 200, recovery = 100, duration = 600;
    int32_t comboStep = 0;
    bool twoHanded = false;

    AnimationPose() {
        pose.rightHandPosition.set(6.0f, 3.0f, -2.0f);
        pose.leftHandPosition.set(-6.0f, 3.0f, -2.0f);
    }

    // Runs the rules for one moment without a mount. The animation time is t in both the drawer
    // and the context, while the action time comes from the creature, so a test can let the two
    // differ. The pose is not reset first.
    void play(int32_t animation, float t) {
        drawer.animation = animation;
        drawer.animationTime = t;
        zarn::AnimationPoseContext c{creature, drawer, pose, nullptr, models, t, creature.entity.actionTime,
                                     firstPhase, secondPhase, recovery, duration, comboStep, twoHanded};
        zarn::applyAnimationRules(c, animation);
    }
    float value(PoseField field, int component) { return zarn::poseValue(pose, field, component); }
};

// One expected number. Fields that hold a single value, such as Rate or HeadPitch, are read
// through component x.
struct Target {
    PoseField field;
    int component;
    float value;
};

// The setup runs on a new fixture before the rules do, and may be null when the defaults will do.
struct PoseCase {
    const char* what;
    int32_t animation;
    float t;
    std::function<void(AnimationPose&)> setup;
    std::vector<Target> targets;
};

// Component indices into a pose field, in the order poseValue takes them.
constexpr int x = 0, y = 1, z = 2;

// Times are read against the fixture's phases: t = 250 is in the wind-up, 400 halfway through the
// strike and 700 past the end. Whirl 29 at 400 is thus (400 - 300) / 200 = 0.5 through its strike
// and expected at 180 degrees. Expected values are often left as sums or products, so that the
// base turn and the share added by the phase stay visible.
const std::vector<PoseCase>& poseCases() {
    // Built on the first call and kept. The setups capture nothing and work only on the fixture
    // passed in, so the cases do not depend on their order.
    static const std::vector<PoseCase> cases{
        {"slam raises a one-handed weapon", 1, 250, nullptr,
         {{F::RightHandOffset, z, 14}, {F::RightHandTurn, x, -100}, {F::BodyTurn, x, -20}, {F::FootPitch, x, -25},
          {F::RootTurn, x, -20}, {F::Rate, x, 0.01f}}},
        {"slam raises a two-handed weapon over the head", 1, 250, [](AnimationPose& f) { f.twoHanded = true; },
         {{F::RightHandOffset, x, -6}, {F::RightHandOffset, z, 14}, {F::LeftHandOffset, x, 2},
          {F::RightHandTurn, x, 60}}},
        {"slam spins once more on action 50", 1, 250,
         [](AnimationPose& f) { f.creature.entity.action = 50; }, {{F::RootTurn, x, -20 - 180}}},
        {"slam strikes", 1, 550, nullptr,
         {{F::RootTurn, x, -60 * 0.8f}, {F::RightHandTurn, x, -150}, {F::LeftHandOffset, z, 8}, {F::Rate, x, 0.1f}}},
        {"slam rests with the left hand on the grip", 1, 700, [](AnimationPose& f) { f.twoHanded = true; },
         {{F::RightHand, x, -2}, {F::RightHand, y, 7}, {F::LeftHand, x, -4}, {F::LeftHand, z, -3},
          {F::RightHandTurn, x, -60}, {F::LeftUpperArm, y, 10}}},
        {"slam keeps a shield's face out", 1, 700,
         [](AnimationPose& f) { f.creature.entity.equipment[zarn::kSlotLeftHand].subtype = 13; },
         {{F::LeftHandTurn, x, -250}, {F::LeftHandTurn, y, -90}, {F::RightHandTurn, x, -250}}},
        {"two-hand swing winds up gripped", 2, 100, nullptr,
         {{F::BodyTurn, z, -60}, {F::RootTurn, x, 10}, {F::RightHandTurn, x, 75}, {F::LeftHandTurn, z, 75},
          {F::LeftHand, x, 8}, {F::LeftUpperArm, z, -4}}},
        {"two-hand swing comes round", 2, 400, nullptr,
         {{F::RightHandOffset, y, 2 * std::sin(kPi / 4)}, {F::LeftHand, y, 2}, {F::Rate, x, 0.04f}}},
        {"wind-up of 4 for a specialist warrior", 4, 200,
         [](AnimationPose& f) {
             f.creature.entity.classId = 1;
             f.creature.entity.specialization = 1;
         },
         {{F::RightHandOffset, y, 7}, {F::RightHandTurn, y, -60}, {F::LeftHandTurn, y, -60}}},
        {"block with a shield, late", 8, 600, [](AnimationPose& f) { f.drawer.leftItemModel = f.models.getSprite(5); },
         {{F::BodyTurn, z, -30}, {F::LeftHandTurn, y, 100}, {F::LeftHand, x, -6}}},
        {"block without a shield keeps the weapon in both hands", 8, 300, nullptr,
         {{F::BodyTurn, z, 90}, {F::RightHandTurn, z, -85}, {F::LeftHand, x, 3}, {F::LeftHand, z, -5},
          {F::LeftHandTurn, y, 60}}},
        {"shield bash spins on action 50", 9, 100, [](AnimationPose& f) { f.creature.entity.action = 50; },
         {{F::RootTurn, z, -120}, {F::LeftHandTurn, z, 90}}},
        {"shield push shakes", 10, 400, nullptr, {{F::LeftHand, x, -6 + std::sin(0.1f * (400 - 600))}}},
        {"combo strike 15 spins on step 2", 15, 400, [](AnimationPose& f) { f.comboStep = 2; },
         {{F::RootTurn, z, -180}, {F::Rate, x, 0.03f}, {F::RootOffset, x, -0.1f}}},
        {"combo strike 15 does not spin on step 1", 15, 400, [](AnimationPose& f) { f.comboStep = 1; },
         {{F::RootTurn, z, 0}, {F::BodyTurn, z, -90}}},
        {"combo strike 16 spins on step 1", 16, 450, [](AnimationPose& f) { f.comboStep = 1; },
         {{F::RootTurn, z, -270}, {F::LeftFoot, y, -4}, {F::RightFoot, y, 4}}},
        {"combo strike 16 does not spin on step 2", 16, 450, [](AnimationPose& f) { f.comboStep = 2; },
         {{F::RootTurn, z, 0}}},
        {"strike 18 turns a shield flat", 18, 400,
         [](AnimationPose& f) { f.creature.entity.equipment[zarn::kSlotLeftHand].subtype = 13; },
         {{F::LeftHandTurn, z, 40}, {F::BodyTurn, z, 90}, {F::Rate, x, 0.05f}}},
        {"punch 19 lands between wind-up and end", 19, 400, nullptr,
         {{F::HeadPitch, x, -10}, {F::BodyOffset, y, 3}, {F::Rate, x, 0.03f}}},
        {"punch 19 rests its fists otherwise", 19, 300, nullptr,
         {{F::RightHandOffset, y, std::sin(3.0f) + 2}, {F::BodyOffset, z, 0.5f * std::sin(1.5f)}}},
        {"whirl 29 turns with the strike", 29, 400, nullptr, {{F::RootTurn, z, 180}, {F::Rate, x, 0.2f}}},
        {"lunge 31 turns once more on step 2", 31, 150, [](AnimationPose& f) { f.comboStep = 2; },
         {{F::RootTurn, z, -10 + 180}, {F::RightHandOffset, x, -10}, {F::LeftHandOffset, x, -10}}},
        {"lunge 31 thrusts", 31, 400, nullptr,
         {{F::RootOffset, x, -0.48f}, {F::BodyTurn, z, -45 + 135 * 0.6f}, {F::FootYaw, x, 6},
          {F::LeftHandTurn, y, 0.6f * 60 + 0.4f * 90}}},
        {"swing 32 shares the downward sweep", 32, 400, nullptr,
         {{F::HeadYaw, x, -30}, {F::RightHandTurn, z, 20 - 150 * 0.6f}, {F::BodyTurn, z, 45 - 90 * 0.6f}}},
        {"bite snaps the head round", 39, 100, nullptr,
         {{F::HeadPitch, x, -30}, {F::HeadRoll, x, 10}, {F::HeadYaw, x, 90}, {F::HeadOffset, x, -3}}},
        {"tail sweep swings the tail back", 41, 400, nullptr, {{F::TailTurnZ, x, 70}, {F::RootTurn, z, 200}}},
        {"the shake settles over thirds of the strike", 80, 400, nullptr,
         {{F::BodyTurn, x, 40}, {F::RightHandOffset, y, 3}, {F::TailTurnZ, x, -10}}},
        {"eating raises the food while the item lasts", 52, 100,
         [](AnimationPose& f) {
             // An action time of 0 lies within those 500 ms, so the item still lasts; the
             // animation time of 100 ms does not decide that.
             f.creature.entity.itemInUse.type = 28; // eaten for 500 ms
             f.creature.entity.actionTime = 0;
         },
         {{F::HeadPitch, x, 45 + 5 * std::cos(2.0f)}, {F::LeftHandTurn, x, 100}}},
        {"a person lies on its back", 56, 0,
         [](AnimationPose& f) { f.creature.entity.appearance.scale = {1.0f, 2.0f, 3.0f}; },
         {{F::RootTurn, x, -90}, {F::RootOffset, z, -0.5f - 0.15f}}},
        {"a four-legged creature lies on its side", 56, 0,
         [](AnimationPose& f) {
             // The case before lies down by turning about x; with this flag set the same animation
             // turns about y instead.
             f.creature.entity.appearance.scale = {2.0f, 1.0f, 1.0f};
             f.creature.entity.appearance.flags = 1;
         },
         {{F::RootTurn, y, 90}, {F::RootOffset, z, 0.5f}}},
        {"sailing stands higher afloat", 64, 0, nullptr,
         {{F::RootOffset, z, 1.25f}, {F::HeadYaw, x, 30}, {F::RightHandTurn, y, -90}}},
        {"spinning strike turns over the strike", 51, 400, nullptr,
         {{F::RootTurn, z, -270 * 0.75f}, {F::FootYaw, x, 30}, {F::BodyOffset, z, 4}}},
        {"charging a throw turns with the charge", 73, 0,
         [](AnimationPose& f) { f.creature.entity.chargeValue = 0.5f; }, {{F::BodyTurn, z, -45}}},
        {"dazed long after 2 s", 97, 3000, nullptr,
         {{F::HeadPitch, x, -30}, {F::HeadYaw, x, 10 * std::sin(9.0f)}, {F::RightHandOffset, z, 5 * std::cos(30.0f)}}},
        {"the swaying hand follows the body", 100, 100, nullptr,
         {{F::RightHandOffset, x, 8 * std::sin(2 * 10 * std::sin(0.75f) * kPi / 180)}}},
        {"two-handed strikes rest with the hands together", 34, 700, nullptr,
         {{F::RightHandOffset, x, 2}, {F::LeftHandOffset, x, 2}, {F::BodyTurn, z, -30}, {F::LeftHand, x, 5.8f},
          {F::LeftHand, z, -3}}},
    };
    return cases;
}

// Checks only the targets a case lists; other fields the rules may set are not looked at.
TEST(AnimationPose, EachAnimationSetsItsTargetsAtEachPhase) {
    for (const PoseCase& c : poseCases()) {
        AnimationPose f;
        // Calling an empty std::function throws, so cases without a setup must skip it.
        if (c.setup)
            c.setup(f);
        f.play(c.animation, c.t);
        // The tolerance leaves room for rounding in the sines and products of the expected values.
        for (const Target& target : c.targets)
            EXPECT_NEAR(f.value(target.field, target.component), target.value, 1e-3f)
                << c.what << ": field " << int(target.field) << " component " << target.component;
    }
}

// These animations end themselves by writing 0 to the drawer's animation and time once t reaches
// the duration: at 599 ms they still play, at 600 they are over.
TEST(AnimationPose, SelfEndingAnimationsResetOncePastTheirLastPhase) {
    for (int32_t animation : {2, 3, 10, 15, 16, 17, 18, 30, 36}) {
        AnimationPose f;
        f.play(animation, 599);
        EXPECT_EQ(f.drawer.animation, animation) << animation << " still plays before its end";
        f.play(animation, 600);
        EXPECT_EQ(f.drawer.animation, 0) << animation;
        EXPECT_EQ(f.drawer.animationTime, 0.0f) << animation;
    }
    // These keep their id however long they run, here 5000 ms against a duration of 600, since the
    // rules leave ending them to the action.
    for (int32_t animation : {1, 19, 26, 29, 31, 34}) {
        AnimationPose f;
        f.play(animation, 5000);
        EXPECT_EQ(f.drawer.animation, animation) << animation << " is ended by its action";
    }
}

TEST(AnimationPose, SlamHoldsTheWalkStillForHalfASecond) {
    AnimationPose f;
    auto& creature = f.creature;
    auto play = [&](int32_t a, float t) { f.play(a, t); };
    creature.walkWeight = 0.8f;
    // The late moment has to come first: the play at 499 ms sets the weight to 0 and nothing here
    // would bring 0.8 back.
    play(1, 700);
    EXPECT_EQ(creature.walkWeight, 0.8f);
    play(1, 499);
    EXPECT_EQ(creature.walkWeight, 0.0f);
}

// The rules put the arrow in place of the left hand's item model. Between 200 and 300 ms of
// animation 21 the hand goes from empty to holding the arrow, and it keeps it at 1300 ms;
// animation 22 shows it from the start.
TEST(AnimationPose, ABowShowsTheArrowFromHalfTheDrawAndWhileAiming) {
    AnimationPose f;
    // std::tie makes a tuple of references, so these names are the fixture's own members and not
    // copies.
    auto [creature, drawer, pose, models] = std::tie(f.creature, f.drawer, f.pose, f.models);
    auto play = [&](int32_t a, float t) { f.play(a, t); };
    // Later checks compare pointers, which relies on the sprite manager giving the same sprite for
    // the same id.
    zarn::Sprite* arrow = models.getSprite(1025);
    zarn::Sprite* held = models.getSprite(40);
    auto& right = creature.entity.equipment[zarn::kSlotRightHand];
    right.type = 3;
    right.subtype = 6;
    drawer.leftItemModel = held;
    play(21, 200);
    EXPECT_EQ(drawer.leftItemModel, nullptr) << "nocking";
    play(21, 300);
    EXPECT_EQ(drawer.leftItemModel, arrow) << "drawn";
    // Put back before the next play, so that an arrow found afterwards was set by that play and
    // not left by the one before.
    drawer.leftItemModel = held;
    play(21, 1300);
    EXPECT_EQ(drawer.leftItemModel, arrow) << "held drawn";
    drawer.leftItemModel = held;
    play(22, 50);
    EXPECT_EQ(drawer.leftItemModel, arrow) << "aiming";
    // The subtype alone marks the bow; an item of another type nocks none.
    right.type = 7;
    drawer.leftItemModel = held;
    play(22, 50);
    EXPECT_EQ(drawer.leftItemModel, held);
    EXPECT_EQ(pose.rightHandTurnTarget.y, -70.0f) << "still aims";
}

// The combat and creature tables are each checked against their own phases, so a rule cannot lean
// on a phase that exists only in the other table. Both lists must be sorted by animation; equal
// neighbours are fine, since one animation has several phases and rules.
TEST(AnimationPose, EveryRuleBelongsToAPhaseOfItsAnimation) {
    for (const auto& [phases, rules] : {std::pair{zarn::combatPosePhases(), zarn::combatPoseRules()},
                                        std::pair{zarn::creaturePosePhases(), zarn::creaturePoseRules()}}) {
        // Holds the animation and phase pairs of this table, filled before the rules are looked up
        // in it.
        std::set<std::pair<int, int>> known;
        for (size_t i = 0; i < phases.size(); ++i) {
            known.insert({phases[i].animation, phases[i].phase});
            if (i > 0) {
                EXPECT_LE(phases[i - 1].animation, phases[i].animation) << "phases in animation order";
            }
        }
        for (size_t i = 0; i < rules.size(); ++i) {
            const zarn::PoseRule& rule = rules[i];
            if (i > 0) {
                EXPECT_LE(rules[i - 1].animation, rule.animation) << "rules in animation order";
            }
            // A rule for every phase names no phase of its own, so it is enough that its animation
            // has a phase 0.
            const int phase = rule.phase == zarn::kEveryPhase ? 0 : rule.phase;
            EXPECT_TRUE(known.contains({rule.animation, phase})) << rule.animation << "/" << int(rule.phase);
        }
    }
}

// Follows animation 42 through its three phases: the limbs move in towards the body during the
// wind-up, their models are taken away during the strike, and the limbs move out again during the
// recovery.
TEST(AnimationPose, WithdrawingHidesTheLimbsInsideAndBringsThemBackTheSameWay) {
    AnimationPose f;
    // With the body at y = 1 and the head at y = 9, halfway is (9 + 1) / 2 = 5. The right hand
    // goes from x = 6 towards 0 and is at 3 halfway.
    f.creature.entity.appearance.partOffsets[zarn::kOffsetBody] = {0.0f, 1.0f, 8.0f};
    f.pose.headPosition.set(0.0f, 9.0f, 10.0f);
    // The rules move the positions themselves here and not just targets, so the pose is put back
    // to this copy before each later play; otherwise the second move would start from already
    // shifted limbs.
    const zarn::CreaturePose start = f.pose;
    zarn::Sprite* head = f.models.getSprite(10);
    f.drawer.headModel = f.drawer.handModel = f.drawer.footModel = f.drawer.tailModel = head;
    f.play(42, 150); // halfway in
    EXPECT_NEAR(f.pose.headPosition.y, 5.0f, 1e-4f);
    EXPECT_NEAR(f.pose.headPosition.z, 8.0f, 1e-4f);
    EXPECT_NEAR(f.pose.rightHandPosition.x, 3.0f, 1e-4f);
    EXPECT_EQ(f.drawer.headModel, head);
    f.pose = start;
    // 400 ms lies in the strike, when all four models must be gone.
    f.play(42, 400);
    EXPECT_EQ(f.drawer.headModel, nullptr);
    EXPECT_EQ(f.drawer.handModel, nullptr);
    EXPECT_EQ(f.drawer.footModel, nullptr);
    EXPECT_EQ(f.drawer.tailModel, nullptr);
    EXPECT_EQ(f.pose.bodyOffsetTarget.z, -3.0f);
    f.pose = start;
    // 50 of the 100 ms of recovery have passed, so the head and hand must be at the same halfway
    // points as on the way in. The models were not put back, so only positions are compared.
    f.play(42, 550); // halfway out
    EXPECT_NEAR(f.pose.headPosition.y, 5.0f, 1e-4f);
    EXPECT_NEAR(f.pose.rightHandPosition.x, 3.0f, 1e-4f);
}

// Without a mount the root and pivot stay at zero while the head, hands and body still take the
// riding pose. With one, the rider is lifted to the seat.
TEST(AnimationPose, RidingWithoutAMountMovesOnlyTheHeadAndTheReins) {
    AnimationPose f;
    f.play(63, 0);
    EXPECT_EQ(f.pose.rootOffsetTarget, quoral::Vector3f());
    EXPECT_EQ(f.pose.pivotHeightTarget, 0.0f);
    EXPECT_EQ(f.pose.headOffsetTarget, quoral::Vector3f(0, 2, -2));
    EXPECT_EQ(f.pose.rightHandOffsetTarget, quoral::Vector3f(-4, 6, -3));
    EXPECT_EQ(f.pose.bodyTurnTarget.x, 20.0f);

    AnimationPose g;
    zarn::Creature mount{2};
    mount.entity.appearance.scale = {1.0f, 2.0f, 2.0f};
    mount.entity.race = 22;
    // Filled in by hand because play passes no mount. The times are 0 and the phases are those of
    // the fixture.
    zarn::AnimationPoseContext c{g.creature, g.drawer, g.pose, &mount, g.models, 0, 0, 300, 200, 100, 600, 0, false};
    zarn::applyAnimationRules(c, 63);
    // The pivot goes down by as much as the root goes up, so the two cancel out.
    EXPECT_NEAR(g.pose.pivotHeightTarget, -g.pose.rootOffsetTarget.z, 1e-6f);
    const quoral::Vector3f seat = zarn::mountSeatOffset(22);
    EXPECT_NEAR(g.pose.rootOffsetTarget.y, -0.25f + seat.y, 1e-5f);
    // With the mount's scale of 2 this is 1.5 - 0.75 = 0.75 above the seat's own offset, which is
    // looked up by race so that the test follows that table.
    EXPECT_NEAR(g.pose.rootOffsetTarget.z, 0.75f * 2.0f + seat.z - 0.75f, 1e-5f);
}

// With power left in the action the thrown item is seen in both hands at 100 ms, in the left alone
// at 350 and in neither at 700. Without it the item just leaves the right hand.
TEST(AnimationPose, AThrowWithManaShowsTheItemInTheLeftHandForAMoment) {
    struct Moment {
        float t;
        bool leftShown, rightShown;
    };
    for (const Moment& m : {Moment{100, true, true}, Moment{350, true, false}, Moment{700, false, false}}) {
        AnimationPose f;
        // Longer than the default 600 ms, so that the last moment at 700 still falls within the
        // action.
        f.duration = 1000;
        zarn::Sprite* axe = f.models.getSprite(50);
        // actionPower gives a reference into the creature, and this value is what sets the first
        // part of the test apart from the plain throw below.
        f.creature.actionPower() = 0.4f;
        f.drawer.rightItemModel = axe;
        f.drawer.leftItemModel = nullptr;
        f.play(72, m.t);
        EXPECT_EQ(f.drawer.leftItemModel == axe, m.leftShown) << m.t;
        EXPECT_EQ(f.drawer.rightItemModel == axe, m.rightShown) << m.t;
        EXPECT_EQ(f.pose.smoothingRate, 0.03f);
        if (m.t > 300) {
            // The spin starts after the wind-up at 1.8 degrees per ms and stops at 700: at 350 ms
            // it is 90, and at 700 ms the product 720 is cut to 700.
            EXPECT_NEAR(f.pose.rootTurnTarget.z, std::min(1.8f * (m.t - 300), 700.0f), 1e-3f) << m.t;
        }
    }
    AnimationPose plain;
    zarn::Sprite* axe = plain.models.getSprite(50);
    plain.drawer.rightItemModel = axe;
    // At the same 350 ms as above, but with no power set, the axe must not appear in the left
    // hand.
    plain.play(72, 350);
    EXPECT_EQ(plain.drawer.rightItemModel, nullptr);
    EXPECT_EQ(plain.drawer.leftItemModel, nullptr);
    EXPECT_EQ(plain.pose.rootTurnTarget.z, 0.0f) << "no spin without mana";
}

TEST(AnimationPose, InstrumentsAndTheWaveFollowTheActionTimeNotTheAnimationTime) {
    for (int32_t animation : {90, 91, 92, 93, 94, 95, 96, 98}) {
        // The pose lasts while the action time is below this limit, which is shorter for animation
        // 98 than for the instruments.
        const float limit = animation == 98 ? 1000.0f : 5000.0f;
        AnimationPose playing;
        playing.creature.entity.actionTime = limit - 1;
        // A turn of 7 that no rule asks for acts as a marker: a rule that is active overwrites it
        // with zero, and one that has ended leaves it alone.
        playing.pose.rootTurnTarget.set(7, 7, 7);
        // The animation time is far past the limit while the action time is 1 ms short of it, so
        // the pose must still be active. The stopped case turns this round, with the animation
        // time at 0 and the action time at the limit.
        playing.play(animation, limit + 5000);
        EXPECT_EQ(playing.pose.rootTurnTarget, quoral::Vector3f()) << animation;
        AnimationPose stopped;
        stopped.creature.entity.actionTime = limit;
        stopped.pose.rootTurnTarget.set(7, 7, 7);
        stopped.play(animation, 0);
        EXPECT_EQ(stopped.pose.rootTurnTarget, quoral::Vector3f(7, 7, 7)) << animation << " leaves the base pose";
    }
}

// A raised hand has a z offset of 12 and a lowered one -5. The left is down at 500 ms, the right
// at 1250 and the left again at 2250, with both up in between, so a full cycle takes 2000 ms.
TEST(AnimationPose, RaisedHandsAlternateEveryHalfSecondAndSwapEverySecond) {
    struct Moment {
        float t;
        float leftZ, rightZ;
    };
    // Wind-up 300 ms: both up until 300, then the halves turn at 700, 1200, 1700 ...
    for (const Moment& m : {Moment{300, 12, 12}, Moment{500, -5, 12}, Moment{650, -5, 12}, Moment{700, 12, 12},
                            Moment{1199, 12, 12}, Moment{1250, 12, -5}, Moment{1700, 12, 12}, Moment{2250, -5, 12}}) {
        AnimationPose f;
        // Keeps the strike going until 5300 ms, well past the last moment tested.
        f.secondPhase = 5000;
        f.play(69, m.t);
        EXPECT_EQ(f.pose.leftHandOffsetTarget.z, m.leftZ) << m.t;
        EXPECT_EQ(f.pose.rightHandOffsetTarget.z, m.rightZ) << m.t;
    }
    AnimationPose done;
    // 900 ms is past the whole 600 ms action, so the rules must leave the new pose's offset at 0.
    done.play(69, 300 + 200 + 400);
    EXPECT_EQ(done.pose.leftHandOffsetTarget.z, 0.0f) << "base pose after the action";
}

} // namespace animation_pose_test
