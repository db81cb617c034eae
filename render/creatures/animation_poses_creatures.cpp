/*
 * Defines the poses of creature animations numbered between 38 and 102 through two constant
 * tables: one cuts an animation into phases by time or creature state, the other lists what a
 * phase does to the pose. Both are keyed by the same animation and phase numbers, so a phase added
 * or renumbered in one has to be matched in the other. Conditions pick phases or gate single rows,
 * and factors turn time or creature data into a number that scales a row. Steps cover what
 * constant rows cannot express: they write to the pose directly or swap the models held by the
 * drawer. The two functions at the end hand the tables out as read-only spans.
 */
#include "core/rules/action_ids.h"
#include "render/creatures/animation_pose_rules.h"
#include "render/creatures/animation_pose_steps.h"
#include "render/creatures/creature_drawer.h"
#include "render/creatures/creature_pose.h"
#include "render/creatures/pose_rule_builders.h"

#include "core/records/creature.h"
#include "core/rules/creature_classification.h"
#include "core/rules/item_rules.h"
#include "render/models/sprite_manager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace zarn {

namespace creature_poses {

using namespace pose_rules;
namespace s = pose_steps;

// Passed to getSprite by liftLump; no other code here uses it.
constexpr int32_t kIronDepositModel = 2820;

// Returns a reference into the context's creature, so nothing is copied and the result must not
// outlive that creature.
const EntityData& entityOf(C c) { return c.creature.entity; }
const Vec3f& sizeOf(C c) { return entityOf(c).appearance.scale; }
// Only bit 0 of the appearance flags counts; other bits may be set without changing the answer.
bool fourLegged(C c) { return (entityOf(c).appearance.flags & 0x1u) != 0; }

// Phase tests.
constexpr PoseCondition before200 = [](C c) { return c.t < 200.0f; };
// The lambdas capture nothing and read only their argument, which lets them stand as constants
// inside the constexpr tables. The fixed limits are in milliseconds and ignore the creature's own
// phase lengths.
constexpr PoseCondition before1000 = [](C c) { return c.t < 1000.0f; };
constexpr PoseCondition before2000 = [](C c) { return c.t < 2000.0f; };
constexpr PoseCondition before5000 = [](C c) { return c.t < 5000.0f; };
// Strictly greater, so at exactly 2000 the animation that uses it, 97, is still in its other
// phase.
constexpr PoseCondition after2000 = [](C c) { return c.t > 2000.0f; };
// False at exactly firstPhase. Animation 86 has no other phase, so during its wind-up none of its
// rows applies.
constexpr PoseCondition afterP1 = [](C c) { return c.t > float(c.firstPhase); };
// The division is on integers and rounds down. With firstPhase 300 and secondPhase 500 the first
// third ends at 300 + 166 = 466.
constexpr PoseCondition beforeThirdP2 = [](C c) { return c.t < float(c.firstPhase + c.secondPhase / 3); };
// Doubles before dividing to lose less in rounding: with secondPhase 500 this gives 1000 / 3 =
// 333, where doubling the rounded third would give 332.
constexpr PoseCondition beforeTwoThirdsP2 = [](C c) {
    return c.t < float(c.firstPhase + (2 * c.secondPhase) / 3);
};
// Measured on actionTime, a different clock from the t used by the tests above. Animations 71 and
// 77 choose their phases by this clock alone.
constexpr PoseCondition actionBeforeP1 = [](C c) { return c.actionTime < float(c.firstPhase); };
constexpr PoseCondition actionBeforeP2 = [](C c) { return c.actionTime < float(c.firstPhase + c.secondPhase); };
constexpr PoseCondition actionBeforeD = [](C c) { return c.actionTime < float(c.duration); };
constexpr PoseCondition actionBefore1000 = [](C c) { return c.actionTime < 1000.0f; };
// Limits the instrument animations 90 to 96 by actionTime, while the waves inside playInstrument
// run on t. The two clocks must not be swapped for each other.
constexpr PoseCondition actionBefore5000 = [](C c) { return c.actionTime < 5000.0f; };
// The length comes from the item in use, not from the animation's duration. When it has run out,
// 52 has no phase left, while 53 falls back to a phase that keeps only its shared rows.
constexpr PoseCondition eating = [](C c) { return c.actionTime < float(healDuration(entityOf(c).itemInUse)); };
// Compares with exact zero, so even the slightest velocity on one axis counts as moving. Animation
// 55 has this as its only phase and therefore poses nothing while the creature stands still.
constexpr PoseCondition moving = [](C c) {
    const Vec3f& v = entityOf(c).velocity;
    return v[0] != 0.0f || v[1] != 0.0f || v[2] != 0.0f;
};
// Gates single rows of 55, whereas onFours below selects whole phases of 56, 57 and 62. Both rest
// on the same flag, so they can never hold together.
constexpr PoseCondition twoLegged = [](C c) { return !fourLegged(c); };
constexpr PoseCondition onFours = [](C c) { return fourLegged(c); };
// Gates the two rows of 61 that add to the pose, so a rider does not get them on top of the riding
// posture.
constexpr PoseCondition notRiding = [](C c) { return entityOf(c).action != actionRiding; };
// In 43 this gates a row that follows an unconditional one for the same channel. The value is -30
// while the test holds and 30 afterwards, which works only in that row order.
constexpr PoseCondition recoiling = [](C c) { return c.t < float(c.firstPhase + c.secondPhase); };
// Must be asked before the two tests below, which would go on alternating without end. The phase
// it selects has no rows, so 69 adds nothing to the pose from then on.
constexpr PoseCondition doneAlternating = [](C c) { return c.t >= float(c.firstPhase + c.secondPhase + 400); };
// The hands swap every 500 ms from 100 ms before the end of the wind-up,
// and inside the other half every 1000 ms.
int32_t alternation(C c, int32_t period) { return ((int32_t(c.t) - c.firstPhase + 100) / period) % 2; }
// With firstPhase 1000: at t 1200 the count is 300 / 500 = 0, so one hand is down; at 1400 it is
// 500 / 500 = 1, so both are up; at 1900 it is 1000 / 500 = 2, even again, so the other hand
// drops. The first test also keeps the early wind-up, where the sum is negative, away from the
// remainder.
constexpr PoseCondition bothHandsUp = [](C c) { return c.t <= float(c.firstPhase) || alternation(c, 500) != 0; };
// Meaningful only once bothHandsUp has failed. With firstPhase 1000, t 1200 gives 300 / 1000 = 0
// and leaves the left hand down, while t 1900 gives 1000 / 1000 = 1 and puts the right hand down.
constexpr PoseCondition rightHandDown = [](C c) { return alternation(c, 1000) != 0; };

// Factors.
constexpr PoseFactor sideLying = [](C c) { return (sizeOf(c)[1] - sizeOf(c)[2]) / 2.0f; };
// Swings between -1 and 1 about every 2.1 seconds. The rows that use it have base 0.8 and swing
// 0.2, so the result stays between 0.6 and 1.0 and never reaches the ground level of 0.
constexpr PoseFactor hover = [](C c) { return std::cos(0.003f * c.t); };
constexpr PoseFactor rock = [](C c) { return std::cos(0.005f * c.t); };
// One cycle takes about 314 ms. The eating rows use base 45 and swing 5, which keeps the angle
// between 40 and 50.
constexpr PoseFactor chew = [](C c) { return std::cos(0.02f * c.t); };
// Grows with both the body part's rest height and the creature's size. A part offset of 9 and a
// size of 2 give (14 / 140 + 0.075) * 2 = 0.35, which 62 applies with a factor of -1.
constexpr PoseFactor crouch = [](C c) {
    return ((entityOf(c).appearance.partOffsets[kOffsetBody][2] + 5.0f) / 140.0f + 0.075f) * sizeOf(c)[2];
};
constexpr PoseFactor sizeZ = [](C c) { return sizeOf(c)[2]; };
// The raw charge value, not clamped here. Animation 73 scales it by -90, so a charge of 0.5 turns
// the pose by -45 degrees.
constexpr PoseFactor charge = [](C c) { return entityOf(c).chargeValue; };
// The factor 1.5 completes the turn after two thirds of the second phase: with secondPhase 600,
// full spin comes 400 ms in and is then held. The lower bound of 0 rules out a backward turn
// should t be less than firstPhase.
constexpr PoseFactor spinUp = [](C c) { return std::max(upTo1(1.5f * share(c.t - float(c.firstPhase), float(c.secondPhase))), 0.0f); };
// Runs over the first and second phase together, so the full turn of 75 starts at once instead of
// waiting for the wind-up to end.
constexpr PoseFactor whirlwind = [](C c) { return share(c.t, float(c.firstPhase + c.secondPhase)); };
constexpr PoseFactor cos3 = [](C c) { return std::cos(0.003f * c.t); };
// One cycle lasts about 628 ms. The cosine and the sine below peak a quarter cycle apart, about
// 157 ms, so the two rows of 97 that use them do not move in step.
constexpr PoseFactor cos10 = [](C c) { return std::cos(0.01f * c.t); };
constexpr PoseFactor sin10 = [](C c) { return std::sin(0.01f * c.t); };
constexpr PoseFactor sin2 = [](C c) { return std::sin(0.002f * c.t); };
constexpr PoseFactor sin5 = [](C c) { return std::sin(0.005f * c.t); };
constexpr PoseFactor cos20 = [](C c) { return std::cos(0.02f * c.t); };
// Shifted by half a cycle from cos20, so one is at 1 when the other is at -1. Animation 99 uses
// the pair to move its two sides against each other.
constexpr PoseFactor cos20Opposite = [](C c) { return std::cos(0.02f * c.t + kPi); };
constexpr PoseFactor nod = [](C c) { return std::cos(0.003f * c.t); };

// Steps.
void lieOnSide(AnimationPoseContext& c) {
    // Rolls the creature by a quarter turn, so its width takes the place of its height.
    c.pose.rootTurnTarget.set(0.0f, 90.0f, 0.0f);
    // Corrects the height for the roll by half the difference between width and height: a creature
    // 2 wide and 1 high is raised by 0.5. It assigns rather than adds, so an earlier value on this
    // axis is lost.
    c.pose.rootOffsetTarget.z = (sizeOf(c)[0] - sizeOf(c)[2]) / 2.0f;
}

void reins(AnimationPoseContext& c) {
    CreaturePose& p = c.pose;
    // The right hand gets the mirrored values of the left: the signs of y and z flip here, and the
    // sign of x flips in the offsets.
    p.rightHandTurnTarget.set(60.0f, -90.0f, -60.0f);
    p.leftHandTurnTarget.set(60.0f, 90.0f, 60.0f);
    p.rightHandOffsetTarget.set(-4.0f, 6.0f, -3.0f);
    p.leftHandOffsetTarget.set(4.0f, 6.0f, -3.0f);
    // Only x is touched, so the y and z that 63 and 64 set for the head in their own rows survive
    // this step.
    p.headOffsetTarget.x = 0.0f;
    p.bodyTurnTarget.x = 20.0f;
}

void castCircle(AnimationPoseContext& c) {
    CreaturePose& p = c.pose;
    // In radians; one circle takes about 1257 ms.
    const float a = 0.005f * c.t;
    p.bodyTurnTarget.x = 20.0f;
    p.headPitchTarget = 20.0f;
    p.leftHandOffsetTarget.set(3.0f * std::cos(a) - 1.0f, 5.0f, 5.0f * std::sin(a) + 5.0f);
    // The added kPi puts this hand opposite the left one on the ellipse. At t 0 the left hand is
    // at x 3 - 1 = 2 and the right at -3 + 1 = -2, both at height 5; later one rises towards 10
    // while the other sinks towards 0.
    p.rightHandOffsetTarget.set(3.0f * std::cos(a + kPi) + 1.0f, 5.0f, 5.0f * std::sin(a + kPi) + 5.0f);
}

// Withdrawing into the shell: head, hands, feet and tail move along straight
// lines into the body, vanish while inside, and come back out the same way.
void withdrawBy(AnimationPoseContext& c, float share) {
    // Inside this function the name share means the float parameter and hides the function of that
    // name, which withdraw and emerge call to compute it.
    CreaturePose& p = c.pose;
    const Vec3f& body = entityOf(c).appearance.partOffsets[kOffsetBody];
    const quoral::Vector3f b(body[0], body[1], body[2]);
    // Moves a part by a fraction of the way from where it now stands: 0 leaves it, 1 puts it on
    // the goal. It changes positions and not targets, so the parts must be at their rest positions
    // beforehand; running it on its own result would move them further than the share says.
    const auto toward = [share](quoral::Vector3f& part, const quoral::Vector3f& goal) {
        part.x += share * (goal.x - part.x);
        part.y += share * (goal.y - part.y);
        part.z += share * (goal.z - part.z);
    };
    // The head aims 2 below the body's origin and the tail 4 further along y and z, while hands
    // and feet share the origin itself.
    toward(p.headPosition, quoral::Vector3f(b.x, b.y, b.z - 2.0f));
    for (quoral::Vector3f* part : {&p.leftHandPosition, &p.rightHandPosition, &p.leftFootPosition,
                                   &p.rightFootPosition})
        toward(*part, b);
    toward(p.tailPosition, quoral::Vector3f(b.x, b.y + 4.0f, b.z + 4.0f));
}
void withdraw(AnimationPoseContext& c) { withdrawBy(c, share(c.t, float(c.firstPhase))); }
// Only the drawer's pointers are cleared; the models themselves are not released. Animation 42
// does this between withdraw and emerge, while the parts are inside the body.
void hideLimbs(AnimationPoseContext& c) {
    c.drawer.headModel = c.drawer.handModel = c.drawer.footModel = c.drawer.tailModel = nullptr;
}
void emerge(AnimationPoseContext& c) {
    // The share counts down, so the path is run in reverse. With recovery 400, the parts are still
    // 0.75 of the way in after 100 ms. It starts at 1, exactly where withdraw ended, so nothing
    // jumps when the limbs reappear.
    withdrawBy(c, 1.0f - share(c.t - float(c.firstPhase + c.secondPhase), float(c.recovery)));
}

void sitOnMount(AnimationPoseContext& c) {
    // Without a mount the seat height stays as it was, but the other rows of 63, reins included,
    // still apply.
    if (c.mount == nullptr)
        return;
    quoral::Vector3f& ro = c.pose.rootOffsetTarget;
    ro.y -= 0.25f;
    // Height follows the size of the mount, and the rider's leftFootLift adds a small bob. On a
    // mount of size 2 with no lift this adds 1.5 before the seat correction.
    ro.z += 0.75f * c.mount->entity.appearance.scale[2] + 0.3f * c.pose.leftFootLift;
    // The offset depends on the race of the mount, not on that of the rider.
    const quoral::Vector3f seat = mountSeatOffset(c.mount->entity.race);
    ro.x += seat.x;
    ro.y += seat.y;
    ro.z += seat.z;
    if (c.mount->entity.race == 22 || c.mount->entity.race == 23)
        ro.z -= 0.75f;
    // Has to come last, since it negates the finished height; a later change to ro.z would leave
    // the two out of step.
    c.pose.pivotHeightTarget = -ro.z;
}

void riseOnBoat(AnimationPoseContext& c) {
    // Adds to the height already in the target. Bit 0 of the physics flags selects the smaller
    // rise.
    c.pose.rootOffsetTarget.z += (entityOf(c).physicsFlags & 1u) != 0 ? 0.85f : 1.25f;
}

// A power of exactly 0 counts as none. The result decides which of two separate sets of phases
// animation 72 runs through: 0 and 1 without mana, 2 to 4 with it.
bool spentMana(C c) { return c.creature.actionPower() > 0.0f; }
constexpr PoseCondition withMana = [](C c) { return spentMana(c); };
constexpr PoseCondition manaBeforeP1 = [](C c) { return spentMana(c) && beforeP1(c); };
// Covers the 300 ms after the wind-up in which only the left hand still shows the item. It is also
// true during the wind-up, so manaBeforeP1 has to be tested first.
constexpr PoseCondition manaBeforeHandover = [](C c) { return spentMana(c) && c.t < float(c.firstPhase + 300); };
constexpr PoseCondition manaBeforeD = [](C c) { return spentMana(c) && beforeD(c); };
constexpr PoseCondition plainBeforeP1 = [](C c) { return !spentMana(c) && beforeP1(c); };
constexpr PoseCondition plainBeforeD = [](C c) { return !spentMana(c) && beforeD(c); };
constexpr PoseCondition flying = [](C c) { return betweenP1D(c); };
// Spins at 1.8 degrees per millisecond: 200 ms after the wind-up it has turned 360 degrees, and
// after about 389 ms it stops at 700, which is 20 short of two full turns. It is negative before
// firstPhase, so its row is gated by flying.
constexpr PoseFactor throwSpin = [](C c) { return std::min(1.8f * (c.t - float(c.firstPhase)), 700.0f); };
// Leaves the right hand's model in place, so the same model is shown in both hands.
void itemToLeftHand(AnimationPoseContext& c) { c.drawer.leftItemModel = c.drawer.rightItemModel; }
void itemLeftOnly(AnimationPoseContext& c) {
    // The copy must come before the clearing below, or the left hand would end up with nothing as
    // well.
    c.drawer.leftItemModel = c.drawer.rightItemModel;
    c.drawer.rightItemModel = nullptr;
}
void rightItemGone(AnimationPoseContext& c) { c.drawer.rightItemModel = nullptr; }
void itemsGone(AnimationPoseContext& c) { c.drawer.leftItemModel = c.drawer.rightItemModel = nullptr; }
void chargedItemToLeftHand(AnimationPoseContext& c) {
    // At zero charge, whatever the left hand already holds stays visible.
    if (entityOf(c).chargeValue > 0.0f)
        itemToLeftHand(c);
}

void liftLump(AnimationPoseContext& c) {
    // Replaces the left hand's model for as long as phase 0 of 77 lasts; the later phases do not
    // set it.
    c.drawer.leftItemModel = c.models.getSprite(kIronDepositModel);
    // Multiplies the scale already in the pose, so the result depends on the value it finds.
    c.pose.leftItemScale *= 1.5f;
}

void flurry(AnimationPoseContext& c) {
    CreaturePose& p = c.pose;
    // An angle of 32 pi over the second phase makes 16 full swings. With secondPhase 1600, one
    // swing takes 100 ms.
    const float s = std::sin(32.0f * kPi * share(c.t - float(c.firstPhase), float(c.secondPhase)));
    p.bodyTurnTarget.z = -50.0f - 40.0f * s;
    // The hands go opposite ways on x: at s = 1 the right is at 5 and the left at -13, at s = -1
    // they are at -11 and 3. On y both move the same way.
    p.rightHandOffsetTarget.x = 8.0f * s - 3.0f;
    p.rightHandOffsetTarget.y = 7.0f - 5.0f * s;
    p.leftHandOffsetTarget.x = -5.0f - 8.0f * s;
    p.leftHandOffsetTarget.y = 5.0f - 5.0f * s;
    p.rootTurnTarget.z = -20.0f - 10.0f * s;
    // With subtype 4 in the right hand the hands keep their own turn and the root is not pitched;
    // the swinging offsets above apply either way.
    if (entityOf(c).equipment[kSlotRightHand].subtype != 4) {
        p.rightHandTurnTarget.x = p.leftHandTurnTarget.x = -90.0f;
        p.rightHandTurnTarget.z = p.leftHandTurnTarget.z = 50.0f + 40.0f * s;
        p.rootTurnTarget.x = -50.0f;
    }
    // Sets the pose's smoothing rate for the whole flurry, whatever the item in hand.
    p.smoothingRate = 0.02f;
}

void flourish(AnimationPoseContext& c) {
    CreaturePose& p = c.pose;
    const float a = 0.01f * c.t;
    // A quarter circle ahead of the right hand, so the two do not reach their highest points
    // together.
    const float b = a + kPi / 2.0f;
    p.bodyTurnTarget.z = -60.0f;
    p.rootTurnTarget.z = 0.0f;
    p.rightHandTurnTarget.set(60.0f, 40.0f, 20.0f);
    p.rightHandOffsetTarget.set(0.0f, std::sin(a) + 2.0f, std::cos(a));
    // A quick tremble of about 13 ms per cycle, added to the position itself rather than to a
    // target like the lines around it.
    p.rightHandPosition.z += 0.5f * std::cos(0.5f * c.t);
    p.leftHandTurnTarget.set(60.0f, 20.0f, -20.0f);
    p.leftHandOffsetTarget.set(0.0f, std::sin(b) + 2.0f, std::cos(b) + 4.0f);
    p.bodyOffsetTarget.z += 0.5f * std::sin(a);
}

// Playing an instrument: each instrument its own nod, sway and hands.
void playInstrument(AnimationPoseContext& c) {
    // The switch below reads the drawer's animation number, so seven table rows can share this one
    // step. A new instrument needs its own phase and row there and, unless the default hands suit
    // it, a case here.
    CreaturePose& p = c.pose;
    const float t = c.t;
    p.rootTurnTarget.set(0.0f, 0.0f, 0.0f);
    // These two nod twice as wide and half as fast again as the others: 10 against 5 degrees, at
    // 0.003 against 0.002 per millisecond.
    const bool lively = c.drawer.animation == 90 || c.drawer.animation == 93;
    p.headPitchTarget = 0.0f;
    p.headRollTarget = lively ? 10.0f * std::cos(0.003f * t) : 5.0f * std::cos(0.002f * t);
    p.headYawTarget = 0.0f;
    if (lively)
        p.bodyTurnTarget.set(5.0f * std::cos(0.002f * t), 5.0f * std::sin(0.002f * t), 0.0f);
    else
        p.bodyTurnTarget.set(2.0f * std::cos(0.0015f * t), 10.0f * std::sin(0.002f * t), 0.0f);
    quoral::Vector3f& lho = p.leftHandOffsetTarget;
    quoral::Vector3f& rho = p.rightHandOffsetTarget;
    // Comes after the shared body sway because two cases alter it: 92 replaces all three angles
    // and 93 only z. Cases 94 and the default leave the left hand's offset as they found it.
    switch (c.drawer.animation) {
    case 90:
        lho.set(12.0f, 5.0f, 5.0f);
        rho.set(7.0f, 5.0f, 5.0f);
        break;
    case 91:
        lho.set(-5.0f, 7.0f, 4.0f);
        rho.set(2.0f * std::cos(0.0075f * t) - 7.0f, 2.0f * std::sin(0.0075f * t) + 10.0f, 3.0f);
        break;
    case 92:
        p.bodyTurnTarget.set(2.0f * std::cos(0.0015f * t), 3.0f * std::sin(0.002f * t), 15.0f * std::sin(0.0015f * t));
        lho.set(7.0f, 21.0f, 3.0f);
        rho.set(0.5f * std::cos(0.0075f * t) + 5.0f, 11.0f, 4.0f);
        break;
    case 93:
        p.bodyTurnTarget.z = 15.0f * std::sin(0.003f * t);
        lho.set(4.0f, 9.0f, 3.5f);
        rho.set(-4.0f, 13.0f, 3.5f);
        break;
    case 94:
        rho.set(2.0f * std::cos(0.0075f * t) - 5.0f, 2.0f * std::sin(0.0075f * t) + 10.0f, 5.0f);
        p.rightHandTurnTarget.y = 40.0f * std::sin(0.01f * t);
        break;
    case 95:
        lho.set(-10.0f, 6.0f, 1.0f);
        rho.set(std::cos(0.0075f * t) - 10.0f, 9.0f, 2.0f * std::sin(0.0075f * t) + 1.0f);
        break;
    // Reached by 96, the one animation in the instrument rows without a case of its own. The right
    // hand is held still, so only head and body move.
    default:
        rho.set(-5.0f, 10.0f, 6.0f);
        break;
    }
}

void sway100(AnimationPoseContext& c) {
    // The side bend in degrees, at most 10 either way.
    const float bend = 10.0f * std::sin(0.0075f * c.t);
    c.pose.bodyTurnTarget.set(10.0f, bend, 0.0f);
    // Ties the hand to the bend instead of giving it a wave of its own, so they cannot drift
    // apart. At a bend of 10 it is 8 * sin(20 degrees), about 2.7 to the side.
    c.pose.rightHandOffsetTarget.set(8.0f * std::sin(2.0f * bend * kPi / 180.0f), 2.0f, 15.0f);
}

void dance(AnimationPoseContext& c) {
    CreaturePose& p = c.pose;
    const float t = c.t;
    const float w = 30.0f * std::sin(0.005f * t);
    p.bodyTurnTarget.set(10.0f * std::cos(0.003f * t), w, 10.0f * std::sin(0.002f * t));
    // The body shifts sideways with its lean: at the full 30 degrees the shift is 5 * sin(30
    // degrees) = 2.5.
    p.bodyOffsetTarget.x = 5.0f * std::sin(w * kPi / 180.0f);
    p.rightHandOffsetTarget.set(4.0f * std::sin(0.01f * t) + 2.0f, 6.0f, 5.0f);
    // Uses the same wave as the right hand with a shift of 4, so the hands swing side by side at a
    // constant distance.
    p.leftHandOffsetTarget.set(4.0f * std::sin(0.01f * t) - 2.0f, 6.0f, 5.0f);
    // The 4 taken off keeps the pitch between -8 and 0, so the feet tip one way only.
    const float q = 4.0f * std::cos(0.0045f * t) - 4.0f;
    p.footPitchTarget = q;
    // Lifts the root by the amount that belongs to the foot pitch: 0 when the feet are flat and
    // about 0.01 at -8 degrees.
    p.rootOffsetTarget.z = 1.0f - std::cos(q * kPi / 180.0f);
}

// The two callers share the roll and the width of the yaw and differ in pitch and yaw speed.
// Animation 97 runs dazedShort up to 2000 ms and dazedLong after that, which takes the pitch from
// 40 to -30.
void dazedHead(AnimationPoseContext& c, float pitch, float yawRate) {
    c.pose.headPitchTarget = pitch;
    c.pose.headRollTarget = 5.0f * std::cos(0.003f * c.t);
    c.pose.headYawTarget = 10.0f * std::sin(yawRate * c.t);
}
void dazedLong(AnimationPoseContext& c) { dazedHead(c, -30.0f, 0.003f); }
void dazedShort(AnimationPoseContext& c) { dazedHead(c, 40.0f, 0.005f); }

// The five poses shared by 45 and 80, one group of rows for each phase of the macro below. The
// last group nearly repeats the first, which brings the movement back to where it began. There is
// no trailing comma, so the table has to supply one after each use.
#define ZARN_SHAKE_AND_SETTLE(a)                                                                               \
    set(a, 0, BT, V(-20, 0, 0)), set(a, 0, Head, V(10, 0, 0)), set(a, 0, HO, V(0, 1, 1)),                      \
        set(a, 0, BO, V(0, -1, 0)), set(a, 0, TX, X, 30), set(a, 0, TZ, X, 10), set(a, 0, LHt, X, 20),          \
        set(a, 0, RHt, X, 20), set(a, 0, LHo, Z, 2), set(a, 0, RHo, Z, 2),                                     \
        set(a, 1, BT, V(50, 0, 0)), set(a, 1, Head, V(-30, 0, 0)), set(a, 1, HO, V(0, -4, 2)),                 \
        set(a, 1, BO, V(0, 0, 1)), set(a, 1, TX, X, -30), set(a, 1, TZ, X, 0), set(a, 1, LHt, X, 60),          \
        set(a, 1, RHt, X, 70),                                                                                 \
        set(a, 2, BT, V(40, 0, 0)), set(a, 2, Head, V(-30, 0, 0)), set(a, 2, HO, V(0, -2, 2)),                 \
        set(a, 2, BO, V(0, 1, 1)), set(a, 2, TX, X, -30), set(a, 2, TZ, X, -10), set(a, 2, LHt, X, 70),        \
        set(a, 2, RHt, X, -30), set(a, 2, RHo, V(0, 3, -2)),                                                   \
        set(a, 3, BT, V(10, 0, 0)), set(a, 3, Head, V(-30, 0, 0)), set(a, 3, HO, V(0, -2, 2)),                 \
        set(a, 3, BO, V(0, 1, 1)), set(a, 3, TX, X, -30), set(a, 3, TZ, X, -10), set(a, 3, LHt, X, -30),       \
        set(a, 3, RHt, X, -40), set(a, 3, LHo, V(0, 3, -2)),                                                   \
        set(a, 4, BT, V(-20, 0, 0)), set(a, 4, Head, V(10, 0, -10)), set(a, 4, HO, V(0, 1, 1)),                \
        set(a, 4, BO, V(0, 1, 0)), set(a, 4, TX, X, 30), set(a, 4, TZ, X, 10), set(a, 4, LHt, X, 20),           \
        set(a, 4, RHt, X, 20), set(a, 4, LHo, Z, 2), set(a, 4, RHo, Z, 2)

// Phases 1 to 3 cut the second phase into thirds. With firstPhase 300 and secondPhase 600, phase 0
// ends at 300, phase 1 at 500 and phase 2 at 700. The limits must stay in rising order, since an
// early time also passes the later tests.
#define ZARN_SHAKE_PHASES(a)                                                                                   \
    PosePhase{a, 0, beforeP1}, PosePhase{a, 1, beforeThirdP2}, PosePhase{a, 2, beforeTwoThirdsP2},              \
        PosePhase{a, 3, beforeP2}, PosePhase{a, 4, beforeD}

// Expects three phases: the hands circle, are then held in a fixed pose, and in the last phase
// move on with a higher smoothing rate. Animations 66 and 67 both use it; 67 adds hovering rows of
// its own.
#define ZARN_SPELL(a)                                                                                          \
    step(a, 0, castCircle),                                                                                    \
        set(a, 1, BT, X, -20), set(a, 1, BT, Z, 10), set(a, 1, LHo, V(2, 4, 0)), set(a, 1, RHo, V(-2, 6, 0)),  \
        set(a, 1, LHt, V(0, 45, 0)), set(a, 1, RHt, V(0, -45, 0)),                                             \
        set(a, 2, LHo, V(-3, -6, 0)), set(a, 2, RHo, V(3, -6, 0)), set(a, 2, LHt, V(-90, 0, 130)),             \
        set(a, 2, RHt, V(-90, 0, -130)), rate(a, 2, 0.03f)

// Covers a short first phase of 200 ms and a long one up to 5000 ms, the same limits for 78 and
// 79.
#define ZARN_SHOW_ITEM(a)                                                                                      \
    set(a, 0, BT, X, -20), set(a, 0, HP, X, -10), set(a, 0, LHo, V(4, 5, 0)), set(a, 0, RHo, V(-4, 5, 0)),      \
        set(a, 1, BT, X, 20), set(a, 1, HP, X, 30), set(a, 1, LHo, V(0, 0, 16)), set(a, 1, RHo, V(0, 0, 16))

// Rows of one animation run from the narrowest test to the widest, because the tests overlap: a
// time within the wind-up also passes beforeD. Moving the wide test up would hide the phases after
// it. An entry with nullptr has no test and takes whatever is left, so it must be last in its
// group. Groups without one, such as 39, 76 or 82, pose nothing once their last test fails. The
// numbers 70 and 83 have no entries.
constexpr std::array kPhases{
    PosePhase{38, 0, beforeP1}, PosePhase{38, 1, beforeD}, PosePhase{38, 2, nullptr},
    PosePhase{39, 0, beforeHalfP2}, PosePhase{39, 1, beforeD},
    PosePhase{40, 0, beforeHalfP2}, PosePhase{40, 1, beforeD},
    PosePhase{41, 0, beforeP1}, PosePhase{41, 1, beforeD},
    PosePhase{42, 0, beforeP1}, PosePhase{42, 1, beforeP2}, PosePhase{42, 2, beforeD},
    PosePhase{43, 0, beforeHalfP2}, PosePhase{43, 1, beforeD},
    PosePhase{44, 0, beforeHalfP2}, PosePhase{44, 1, beforeD},
    ZARN_SHAKE_PHASES(45),
    PosePhase{46, 0, beforeP1}, PosePhase{46, 1, beforeP2}, PosePhase{46, 2, beforeD},
    PosePhase{47, 0, beforeP1}, PosePhase{47, 1, beforeP2}, PosePhase{47, 2, beforeD},
    PosePhase{48, 0, beforeP1}, PosePhase{48, 1, beforeP2}, PosePhase{48, 2, beforeD},
    PosePhase{49, 0, beforeP1}, PosePhase{49, 1, beforeRc}, PosePhase{49, 2, nullptr},
    PosePhase{50, 0, beforeP1}, PosePhase{50, 1, beforeD}, PosePhase{50, 2, nullptr},
    PosePhase{51, 0, beforeP1}, PosePhase{51, 1, beforeP2}, PosePhase{51, 2, nullptr},
    PosePhase{52, 0, eating},
    PosePhase{53, 0, eating}, PosePhase{53, 1, nullptr},
    PosePhase{54, 0, nullptr},
    PosePhase{55, 0, moving},
    PosePhase{56, 0, onFours}, PosePhase{56, 1, nullptr},
    PosePhase{57, 0, onFours}, PosePhase{57, 1, nullptr},
    PosePhase{58, 0, nullptr},
    PosePhase{59, 0, nullptr},
    PosePhase{60, 0, nullptr},
    PosePhase{61, 0, nullptr},
    PosePhase{62, 0, onFours}, PosePhase{62, 1, nullptr},
    PosePhase{63, 0, nullptr},
    PosePhase{64, 0, nullptr},
    PosePhase{65, 0, beforeD}, PosePhase{65, 1, nullptr},
    PosePhase{66, 0, beforeP1}, PosePhase{66, 1, beforeP2}, PosePhase{66, 2, beforeD},
    PosePhase{67, 0, beforeP1}, PosePhase{67, 1, beforeP2}, PosePhase{67, 2, beforeD},
    PosePhase{68, 0, nullptr},
    PosePhase{69, 0, doneAlternating}, PosePhase{69, 1, bothHandsUp}, PosePhase{69, 2, rightHandDown},
    PosePhase{69, 3, nullptr},
    PosePhase{71, 0, actionBeforeP1}, PosePhase{71, 1, actionBeforeD},
    PosePhase{72, 0, plainBeforeP1}, PosePhase{72, 1, plainBeforeD}, PosePhase{72, 2, manaBeforeP1},
    PosePhase{72, 3, manaBeforeHandover}, PosePhase{72, 4, manaBeforeD},
    PosePhase{73, 0, nullptr},
    PosePhase{74, 0, beforeP1}, PosePhase{74, 1, nullptr},
    PosePhase{75, 0, beforeP2}, PosePhase{75, 1, nullptr},
    PosePhase{76, 0, beforeP1}, PosePhase{76, 1, beforeP2},
    PosePhase{77, 0, actionBeforeP1}, PosePhase{77, 1, actionBeforeP2}, PosePhase{77, 2, nullptr},
    PosePhase{78, 0, before200}, PosePhase{78, 1, before5000},
    PosePhase{79, 0, before200}, PosePhase{79, 1, before5000},
    ZARN_SHAKE_PHASES(80),
    PosePhase{81, 0, nullptr},
    PosePhase{82, 0, before1000},
    PosePhase{84, 0, nullptr},
    PosePhase{85, 0, beforeD}, PosePhase{85, 1, nullptr},
    PosePhase{86, 0, afterP1},
    PosePhase{87, 0, beforeP1}, PosePhase{87, 1, beforeD}, PosePhase{87, 2, nullptr},
    PosePhase{88, 0, nullptr},
    PosePhase{89, 0, beforeHalfP2}, PosePhase{89, 1, beforeD},
    PosePhase{90, 0, actionBefore5000}, PosePhase{91, 0, actionBefore5000}, PosePhase{92, 0, actionBefore5000},
    PosePhase{93, 0, actionBefore5000}, PosePhase{94, 0, actionBefore5000}, PosePhase{95, 0, actionBefore5000},
    PosePhase{96, 0, actionBefore5000},
    PosePhase{97, 0, after2000}, PosePhase{97, 1, nullptr},
    PosePhase{98, 0, actionBefore1000},
    PosePhase{99, 0, before2000},
    PosePhase{100, 0, beforeD},
    PosePhase{101, 0, beforeD},
    PosePhase{102, 0, beforeD},
};

// Order matters within an animation. Later rows override earlier ones on the same channel: 51
// first sets hand values for every phase, then replaces some of them in phases 0 and 1. The copy
// rows of 38 follow the rows of its single phases so that they pick up what those have changed.
// The hovering rows of 67 apply to every phase but carry beforeD, which ends them with the spell.
// The spin row of 72 needs both mana and flight, so its condition is combined in place.
constexpr PoseRule kRules[] = {
    // 38.
    set(38, 0, RHt, V(-90, -90, 80)), set(38, 0, BT, Z, -80),
    set(38, 1, RHt, V(-90, 0, -90)), set(38, 1, BT, Z, 90), add(38, 1, RH, X, 4), add(38, 1, LF, Y, -4),
    add(38, 1, RF, Y, 4), step(38, 1, s::kick), rate(38, 1, 0.05f),
    step(38, 2, s::end), add(38, 2, RH, Y, 4), add(38, 2, RH, X, -8), set(38, 2, RHt, X, -60), set(38, 2, RHt, Z, 20),
    set(38, 2, BT, Z, -20), add(38, 2, LU, Y, 10), add(38, 2, LU, Z, -4),
    copy(38, every, LH, RH), add(38, every, LH, X, 2), add(38, every, LU, Y, 10), add(38, every, LU, Z, -4),
    copy(38, every, LHt, RHt),

    // 39: bite.
    set(39, 0, Head, V(-30, 10, 90)), set(39, 0, BT, V(0, 0, 60)), set(39, 0, HO, V(-3, -2, 0)),
    set(39, 1, Head, V(30, -10, -30)), set(39, 1, BT, V(10, 0, -20)), set(39, 1, HO, V(3, 0, 2)),

    // 40: head butt.
    set(40, 0, Head, V(-70, 0, 0)), set(40, 0, BT, V(-10, 0, 0)), set(40, 0, HO, V(0, -3, -1)),
    set(40, 0, RHt, X, 20), set(40, 0, LHt, X, 20),
    set(40, 1, Head, V(50, 0, 0)), set(40, 1, TX, X, -10), set(40, 1, TZ, X, 0), set(40, 1, BT, V(20, 0, 0)),
    set(40, 1, BO, V(0, -3, 1)), set(40, 1, HO, V(0, 0, 2)), set(40, 1, RHt, X, -20), set(40, 1, LHt, X, -20),

    // 41: tail sweep.
    set(41, 0, HY, X, -60), set(41, 0, TZ, X, -70), set(41, 0, TX, X, 0), set(41, 0, RT, Z, 90),
    set(41, 0, HP, X, 0), set(41, 0, HR, X, 10), rate(41, 0, 0.002f),
    set(41, 1, RT, Z, 200), set(41, 1, TZ, X, 70), set(41, 1, TX, X, 0), set(41, 1, HP, X, 0),
    set(41, 1, HR, X, -20), set(41, 1, HY, X, 60), set(41, 1, HO, V(-3, 0, -2)),

    // 42: withdrawing into the body.
    step(42, 0, withdraw),
    step(42, 1, hideLimbs), set(42, 1, BO, V(0, 0, -3)),
    step(42, 2, emerge),

    // 43.
    set(43, 0, HR, X, 10), set(43, 0, HY, X, 30), set(43, 0, HP, X, -10), set(43, 0, BT, V(-10, 0, 0)),
    set(43, 0, HO, V(-3, 0, -1)), set(43, 0, RHt, X, 20), set(43, 0, LHt, X, 20), rate(43, 0, 0.005f),
    set(43, 1, HP, X, 50), set(43, 1, HR, X, 30), set(43, 1, HR, X, -30, recoiling), set(43, 1, HY, X, 0),
    set(43, 1, RHt, X, -60), set(43, 1, LHt, X, -20), set(43, 1, TX, X, -20), set(43, 1, TZ, X, 0),
    set(43, 1, BT, V(30, 0, 0)), set(43, 1, BO, V(0, -1, 2)), set(43, 1, HO, V(0, 0, 2)), rate(43, 1, 0.005f),

    // 44.
    set(44, 0, BT, V(50, 0, 0)), set(44, 0, HO, V(0, -6, -2)), set(44, 0, TX, X, -50), set(44, 0, TZ, X, 0),
    set(44, 0, Head, V(-20, 0, 0)), set(44, 0, BO, V(0, -2, 2)), set(44, 0, LHt, X, 20), set(44, 0, RHt, X, 30),
    set(44, 1, BT, V(0, 0, 0)), set(44, 1, HO, V(0, 0, 1)), set(44, 1, RHt, X, 0), set(44, 1, LHt, X, 0),
    set(44, 1, Head, V(-10, 0, 0)), rate(44, 1, 0.02f),

    // 45: shaking off, settling.
    ZARN_SHAKE_AND_SETTLE(45),

    // 46 to 48: flip and rolls.
    set(46, 0, TX, X, -60), set(46, 0, BT, X, -10), set(46, 0, HP, X, 10),
    set(46, 1, RHt, X, 80), set(46, 1, LHt, X, 80), set(46, 1, HO, V(0, -3, 0)), set(46, 1, HP, X, -60),
    set(46, 1, RT, X, 0, -360, whirl),
    set(46, 2, BT, X, 20), set(46, 2, HP, X, -10), set(46, 2, HO, V(0, -2, 0)),
    set(47, 0, BT, Y, 30), set(47, 0, BT, Z, -10), set(47, 0, RHt, Y, -30), set(47, 0, LHt, Y, -30),
    set(47, 0, HY, X, 60),
    set(47, 1, RHt, Y, 80), set(47, 1, LHt, Y, 80), set(47, 1, RT, Y, 0, -360, whirl),
    set(47, 2, BT, Y, -30), set(47, 2, RHt, Y, 30), set(47, 2, LHt, Y, 30),
    set(48, 0, HY, X, -60), set(48, 0, BT, Z, 10), set(48, 0, BT, Y, -30), set(48, 0, RHt, Y, 30),
    set(48, 0, LHt, Y, 30),
    set(48, 1, RHt, Y, -80), set(48, 1, LHt, Y, -80), set(48, 1, RT, Y, 0, 360, whirl),
    set(48, 2, BT, Y, 30), set(48, 2, RHt, Y, -30), set(48, 2, LHt, Y, -30),

    // 49: two-handed thrust.
    set(49, 0, RHt, V(-40, 60, -90)), set(49, 0, RHo, V(-5, 8, 4)), set(49, 0, BT, V(10, 30, -55)),
    set(49, 0, RT, Z, 0, -20, inP1), add(49, 0, RT, Z, 0, 360, inP1, comboTurn), set(49, 0, RO, X, 0),
    set(49, 1, FY, X, 0, 10, lunge), set(49, 1, RO, X, 0, -0.8f, lunge), set(49, 1, RHt, V(-60, 60, 60)),
    blend(49, 1, RHo, V(-12, 4, 2), V(-10, 8, 4), lunge), set(49, 1, BT, X, -20), set(49, 1, HP, X, -10),
    set(49, 1, BT, Z, -45, 95, lunge), set(49, 1, RT, Z, 0, 30, lunge), rate(49, 1, 0.05f),
    ZARN_TWO_HANDED_REST(49),

    // 50.
    set(50, 0, RHt, V(30, -60, 0)), set(50, 0, RHo, V(-14, 5, 5)), set(50, 0, RO, X, 0), set(50, 0, HP, X, -10),
    set(50, 0, HY, X, 30), set(50, 0, BT, Z, 45), set(50, 0, RT, Z, 20), add(50, 0, RT, Z, 0, -360, inP1, comboTurn),
    ZARN_DOWNWARD_SWEEP(50, 1, lunge),
    ZARN_TWO_HANDED_REST(50),

    // 51: spinning strike.
    set(51, every, RHt, V(60, -20, 20)), set(51, every, RHo, V(0, 2, 4)), set(51, every, LHt, V(60, 20, -20)),
    set(51, every, LHo, V(0, 2, 4)),
    set(51, 0, BT, Z, 50), set(51, 0, LHt, X, -90), set(51, 0, LHt, Z, 90), set(51, 0, RHt, X, -90),
    set(51, 0, LHo, V(-4, -4, -2)), set(51, 0, RHo, V(0, 4, 1)),
    set(51, 1, LHt, X, -90), set(51, 1, LHt, Z, 90), set(51, 1, RHt, X, -90), set(51, 1, RT, Z, 0, -270, spinUp),
    set(51, 1, RT, Y, 0, -40, spinUp), set(51, 1, FY, X, 0, 40, spinUp), add(51, 1, BO, Z, 4),
    set(51, 1, LHo, V(-4, -4, -2)), set(51, 1, RHo, V(0, 4, 1)), set(51, 1, HY, X, -60), set(51, 1, HP, X, -30),
    rate(51, 1, 0.03f),
    set(51, 2, BT, Z, 0), set(51, 2, RT, Z, 0), step(51, 2, s::idleHands), add(51, 2, BO, Z, 0, 0.5f, idleBob5),

    // 52 and 53: eating or drinking, 53 bent over it.
    set(52, 0, HR, X, 0), set(52, 0, HY, X, 0), set(52, 0, BT, V(10, 0, 0)), set(52, 0, RT, V(10, 0, 0)),
    set(52, 0, LHo, V(1, 7, 8)), set(52, 0, RHo, V(-1, 7, 8)), set(52, 0, HP, X, 45, 5, chew),
    set(52, 0, LHt, V(100, 0, 0)), set(52, 0, RHt, V(100, 0, 0)),
    set(53, every, RO, Z, -0.14f), set(53, every, BT, X, 10), set(53, every, LHo, V(0, 4, 0)),
    set(53, every, RHo, V(0, 4, 0)), set(53, every, HO, V(0, 2, -2)),
    set(53, 0, HR, X, 0), set(53, 0, HY, X, 0), set(53, 0, BT, V(10, 0, 0)), set(53, 0, RT, V(10, 0, 0)),
    set(53, 0, LHo, V(1, 7, 8)), set(53, 0, RHo, V(-1, 7, 8)), set(53, 0, HP, X, 45, 5, chew),
    set(53, 0, LHt, V(100, 0, 0)), set(53, 0, RHt, V(100, 0, 0)),

    // 54 and 55.
    set(54, 0, BT, V(-30, 0, 0)), set(54, 0, LHo, V(4, 6, 6)), set(54, 0, RHo, V(-4, 6, 6)), set(54, 0, BO, Y, 3),
    set(55, 0, RT, X, 20), set(55, 0, BT, X, -10), add(55, 0, LHo, Y, 4), add(55, 0, RHo, Y, 4),
    set(55, 0, HP, X, -20), set(55, 0, RHt, X, -20), set(55, 0, LHt, X, -20), set(55, 0, FP, X, -40, twoLegged),
    add(55, 0, LF, Y, 4, twoLegged), add(55, 0, RF, Y, 4, twoLegged), add(55, 0, LF, Z, 3, twoLegged),
    add(55, 0, RF, Z, 3, twoLegged),

    // 56 to 60: lying and sitting.
    step(56, 0, lieOnSide),
    set(56, 1, RT, V(-90, 0, 0)), set(56, 1, HO, V(0, -1, 0)), set(56, 1, HP, X, 20), set(56, 1, LHo, V(0, 0, 3)),
    set(56, 1, RHo, V(0, 0, 3)), set(56, 1, RO, Z, -0.15f, 1, sideLying),
    step(57, 0, lieOnSide),
    set(57, 1, RT, V(90, 0, 0)), set(57, 1, RO, Z, -0.1f, 1, sideLying),
    set(58, 0, RT, V(90, 0, 0)), add(58, 0, LF, Y, 4), add(58, 0, RF, Y, 4), set(58, 0, LHo, V(0, -4, 11)),
    set(58, 0, RHo, V(0, -4, 11)), set(58, 0, RO, Z, 0, 1, sideLying),
    set(59, 0, FP, X, -30), set(59, 0, LH, V(-1, -3, -3)), set(59, 0, RH, V(1, -3, -3)), set(59, 0, RO, Z, 0.3f),
    add(59, 0, LF, Y, 4), add(59, 0, RF, Y, 4),
    set(60, 0, FP, X, -30), set(60, 0, RT, X, 178), set(60, 0, LH, V(-4, 0, 12)), set(60, 0, RH, V(4, 0, 12)),
    add(60, 0, LF, Y, 4), add(60, 0, RF, Y, 4), set(60, 0, BT, Y, 0, 10, rock),

    // 61: exhausted.
    add(61, 0, RT, X, 20, notRiding), add(61, 0, BT, X, 30, notRiding), set(61, 0, LHo, V(-2, 0, 0)),
    set(61, 0, RHo, V(2, 0, 0)), set(61, 0, LHt, V(-10, -10, 90)), set(61, 0, RHt, V(-10, 10, -90)),

    // 62: crouching.
    set(62, every, HO, X, 0),
    set(62, 0, BT, X, 30), set(62, 0, LHo, V(-1, -7, 0)), set(62, 0, RHo, V(1, -7, 0)), add(62, 0, HO, Y, 1),
    set(62, 0, HO, Z, -4), add(62, 0, LF, Z, 2), add(62, 0, RF, Z, 2), set(62, 0, LHt, X, -100),
    set(62, 0, RHt, X, -100),
    set(62, 1, HO, V(0, 2, -2)), set(62, 1, BT, X, 10), set(62, 1, LHo, V(0, 4, 0)), set(62, 1, RHo, V(0, 4, 0)),
    set(62, 1, RO, Z, 0, -1, crouch),

    // 63 and 64: riding and sailing.
    step(63, 0, sitOnMount), set(63, 0, HO, Y, 2), set(63, 0, HO, Z, -2), step(63, 0, reins),
    set(64, 0, RT, Z, -50), step(64, 0, riseOnBoat), set(64, 0, HO, Y, 1), set(64, 0, HO, Z, 0),
    set(64, 0, HP, X, 0), set(64, 0, HR, X, 0), set(64, 0, HY, X, 30), step(64, 0, reins),

    // 65.
    set(65, 0, BT, Z, 0), set(65, 0, LHt, V(0, -90, 0)), set(65, 0, RHt, V(0, 90, 0)),
    set(65, 1, BT, Z, 80), set(65, 1, RT, Z, 0), set(65, 1, LHt, V(90, 90, 270)), set(65, 1, RHt, V(0, 90, 90)),

    // 66 to 68: spells.
    ZARN_SPELL(66),
    ZARN_SPELL(67),
    set(67, every, RO, Z, 0.8f, 0.2f, hover, beforeD), set(67, every, FP, X, -30, beforeD),
    add(67, every, LF, Y, 4, beforeD), add(67, every, RF, Y, 4, beforeD),
    step(68, 0, castCircle),

    // 69: hands up, then one after the other.
    set(69, 1, LHo, V(2, -2, 12)), set(69, 1, RHo, V(-2, -2, 12)), set(69, 1, BT, X, 20), set(69, 1, RT, X, 10),
    set(69, 2, LHo, V(2, -2, 12)), set(69, 2, RHo, V(0, 0, -5)), set(69, 2, BT, V(-10, 0, 20)),
    set(69, 2, RT, V(-5, 0, 10)), rate(69, 2, 0.03f),
    set(69, 3, LHo, V(0, 0, -5)), set(69, 3, RHo, V(-2, -2, 12)), set(69, 3, BT, V(-10, 0, -20)),
    set(69, 3, RT, V(-5, 0, -10)), rate(69, 3, 0.03f),

    // 71.
    set(71, 0, BT, Z, 60), set(71, 0, RT, Z, 60), set(71, 0, RT, X, -25), set(71, 0, RHo, V(-6, -3, 0)),
    set(71, 0, LHo, V(-1, -4, -1)), set(71, 0, HP, X, -10),
    set(71, 1, BT, Z, -30), set(71, 1, RT, Z, -30), set(71, 1, RT, X, 10), set(71, 1, RHo, V(3, -4, 0)),
    set(71, 1, LHo, V(0, 2, -1)),

    // 72: throwing the right item; with mana it flies round and back.
    set(72, 0, BT, Z, -90), set(72, 0, RHo, V(2, -2, 1)), set(72, 0, RHt, V(0, 10, 0)),
    set(72, 1, BT, Z, 90), step(72, 1, rightItemGone),
    rate(72, every, 0.03f, withMana),
    set(72, 2, BT, Z, -90), set(72, 2, RHo, V(2, -2, 1)), set(72, 2, RHt, V(0, 10, 0)), step(72, 2, itemToLeftHand),
    set(72, 3, BT, Z, 10), set(72, 3, LHo, V(-2, -2, 1)), set(72, 3, LHt, V(0, -10, 0)), step(72, 3, itemLeftOnly),
    set(72, 4, BT, Z, 90), step(72, 4, itemsGone),
    set(72, every, RT, Z, 0, 1, throwSpin, [](C c) { return withMana(c) && flying(c); }),

    // 73: charging a throw.
    set(73, 0, BT, Z, 0, -90, charge), set(73, 0, RHo, V(2, -2, 1)), set(73, 0, RHt, V(0, 10, 0)),
    add(73, 0, RH, Z, 0, 0.5f, zSway), add(73, 0, LH, Z, 0, 0.5f, zSway), step(73, 0, chargedItemToLeftHand),

    // 74 to 77.
    set(74, 0, BT, X, -20), set(74, 0, LHt, V(-90, 0, 0)), set(74, 0, RHt, V(-90, 0, 0)), set(74, 0, RHo, V(1, -2, 0)),
    set(74, 0, LHo, V(-1, -2, 0)),
    set(74, 1, BT, X, 0), set(74, 1, LHt, V(0, 45, 0)), set(74, 1, RHt, V(0, -45, 0)), set(74, 1, RHo, V(-2, 5, 0)),
    set(74, 1, LHo, V(2, 6, 0)),
    set(75, 0, RT, Z, 0, -360, whirlwind), set(75, 0, BT, Z, 0, -60, whirlwind), set(75, 0, RHt, V(-90, -90, -90)),
    set(75, 0, RHo, V(4, 3, 0)), set(75, 0, LHt, V(0, 0, 90)), rate(75, 0, 0.03f),
    set(75, 1, LHt, V(0, 0, 90)), set(75, 1, RHt, V(-60, -60, -60)),
    set(76, 0, RT, X, -30), set(76, 1, RT, X, 120),
    set(77, 0, RHo, V(-3, -2, 10)), set(77, 0, LHo, V(3, -2, 10)), step(77, 0, liftLump), set(77, 0, BT, X, 40),
    set(77, 0, RT, X, 10),
    set(77, 1, RHo, V(0, 5, 0)), set(77, 1, LHo, V(0, 5, 0)), set(77, 1, BT, X, -20), set(77, 1, RT, X, -40),
    set(77, 2, RHo, V(2, -1, 0)), set(77, 2, LHo, V(-2, -1, 0)),

    // 78 and 79: showing an item.
    ZARN_SHOW_ITEM(78),
    ZARN_SHOW_ITEM(79),
    set(79, 1, RO, Z, 0.8f, 0.2f, hover), set(79, 1, FP, X, -30), add(79, 1, LF, Y, 4), add(79, 1, RF, Y, 4),

    // 80: as 45.
    ZARN_SHAKE_AND_SETTLE(80),

    // 81 to 85.
    set(81, 0, BT, X, 20), set(81, 0, LHo, V(0, 0, 12)), set(81, 0, RHo, V(0, 0, 12)),
    set(82, 0, BT, X, -30), set(82, 0, LHo, V(0, 8, 3)), set(82, 0, RHo, V(0, 8, 3)),
    set(84, 0, RO, Z, 0, -0.65f, sizeZ),
    set(85, 0, BT, X, -30), set(85, 0, RHt, V(-90, 0, -60)), set(85, 0, LHt, V(-90, 0, 60)),
    set(85, 0, RHo, V(3, -3, 1)), set(85, 0, LHo, V(-3, -3, 1)),
    set(85, 1, RHt, V(-60, 0, 0)), set(85, 1, RHo, V(3, 0, 1)),

    // 86: flurry of blows.
    step(86, 0, flurry),

    // 87 and 88.
    rate(87, every, 0.03f),
    step(87, 0, flourish),
    set(87, 1, BT, Z, 45), set(87, 1, RT, Z, 45), set(87, 1, RHt, V(0, -60, -90)), set(87, 1, RHo, V(8, 0, 4)),
    set(87, 1, LHt, V(0, -90, -30)), set(87, 1, LHo, V(-1, -4, -1)), set(87, 1, HP, X, -10), set(87, 1, BO, Y, 3),
    step(87, 1, s::kick),
    set(87, 2, BT, Z, 0), set(87, 2, RT, Z, 0), step(87, 2, s::idleHands),
    step(88, 0, flourish),

    // 89.
    rate(89, every, 0.005f),
    set(89, 0, BT, V(-10, 0, 0)), set(89, 0, LHo, V(-3, 2, 0)), set(89, 0, RHo, V(3, 2, 0)),
    set(89, 0, Head, V(-10, 0, 0)),
    set(89, 1, Head, V(50, 0, 0)), set(89, 1, BT, V(30, 0, 0)), set(89, 1, LHo, V(-4, 3, 5)),
    set(89, 1, RHo, V(4, 3, 5)), set(89, 1, LHt, Y, -10), set(89, 1, RHt, Y, 10),

    // 90 to 96: instruments.
    step(90, 0, playInstrument), step(91, 0, playInstrument), step(92, 0, playInstrument),
    step(93, 0, playInstrument), step(94, 0, playInstrument), step(95, 0, playInstrument),
    step(96, 0, playInstrument),

    // 97: dazed.
    set(97, 0, RHo, V(1, 0, 0), V(0, 0, 5), cos10), set(97, 0, LHo, V(-1, 0, 0), V(0, 0, 5), sin10),
    step(97, 0, dazedLong), set(97, 0, BT, V(-15, 0, 0), V(0, 10, 0), sin2),
    step(97, 1, dazedShort), set(97, 1, BT, V(10, 0, 0), V(0, 10, 0), sin5), set(97, 1, RHo, V(-4, 2, 14)),

    // 98 to 102.
    set(98, 0, Head, V(0, 0, 0), V(0, 10, 0), nod), set(98, 0, BT, V(10, 0, 20)), set(98, 0, RHt, Z, -20),
    set(98, 0, RT, V(0, 0, 0)), set(98, 0, LHo, V(-3, -2, 0)), set(98, 0, RHo, V(0, 8, 2.5f)),
    set(99, 0, BT, X, -40), set(99, 0, HP, X, -30), add(99, 0, BO, Z, -3), add(99, 0, BO, Y, 2),
    set(99, 0, BT, Z, 0, 5, cos10), set(99, 0, LHo, V(4, 8, 6), V(0, 0, 2), cos20),
    set(99, 0, RHo, V(-4, 8, 6), V(0, 0, 2), cos20Opposite),
    step(100, 0, sway100),
    set(101, 0, BT, X, -25, 5, cos3), set(101, 0, BT, Y, 0, 6, sin5), set(101, 0, BT, Z, 0), set(101, 0, BO, Y, 5),
    set(101, 0, RHo, V(0, 6, 10), V(4, 0, 0), sin10), set(101, 0, RHt, X, 20),
    step(102, 0, dance),
};

#undef ZARN_SHAKE_AND_SETTLE
#undef ZARN_SHAKE_PHASES
#undef ZARN_SPELL
#undef ZARN_SHOW_ITEM

} // namespace creature_poses

// The span refers to a constant at namespace scope, so it stays valid for the whole run and
// callers may keep it.
std::span<const PosePhase> creaturePosePhases() { return creature_poses::kPhases; }
// Rows refer to phases by number only, so these rules make sense only together with the phases
// returned above.
std::span<const PoseRule> creaturePoseRules() { return creature_poses::kRules; }

} // namespace zarn
