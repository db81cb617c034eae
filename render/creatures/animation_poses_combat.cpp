/*
 * Describes strikes, blocks, bow poses and similar animations, numbered 1 to 36 with gaps, as
 * data: phase rows that split an animation by time or circumstance, and rules that change pose
 * fields or run a step. The two accessors at the end hand the tables to applyAnimationRules, which
 * takes the first phase that holds and runs its rules from top to bottom. The tests and factors
 * ahead of the tables read the shared context and change nothing, so a rule's result depends on
 * the context and on the rules before it.
 */
#include "core/rules/action_ids.h"
#include "render/creatures/animation_pose_rules.h"
#include "render/creatures/animation_pose_steps.h"
#include "render/creatures/creature_drawer.h"
#include "render/creatures/pose_rule_builders.h"

#include "core/records/creature.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace zarn {

namespace combat_poses {

using namespace pose_rules;
namespace s = pose_steps;



// Phase tests.

// Who and what.
const Item& leftItem(C c) { return c.creature.entity.equipment[kSlotLeftHand]; }
// The tests are lambdas without captures, because PoseCondition is a plain function pointer and a
// capturing lambda would not convert to one. This one reads a flag that poseAnimation fills in
// once per call, so all rules of a call agree on it.
constexpr PoseCondition twoHanded = [](C c) { return c.twoHanded; };
// The exact opposite of twoHanded: animation 1 lists hand rules for both, and just one of the two
// groups applies.
constexpr PoseCondition oneHanded = [](C c) { return !c.twoHanded; };
// Guards an every-phase rule for the left hand in animations 1, 15 and 16. That rule stands last,
// so in 15 and 16 its LHt of (0, 0, 90) replaces what the phase or the guard step wrote.
constexpr PoseCondition shield = [](C c) { return leftItem(c).subtype == 13; };
// Paired with shield in phase 1 of animation 18: LHt becomes (0, 0, 40) with subtype 13 in the
// left hand and (-40, 0, -30) otherwise.
constexpr PoseCondition noShield = [](C c) { return leftItem(c).subtype != 13; };
// Gives this one action an extra RT change in phase 0 of animations 1, 9 and 10. Number 9 is what
// animationForAction returns for the action when the left hand holds a weapon of subtype 13 and
// the right hand no bow.
constexpr PoseCondition action50 = [](C c) { return c.creature.entity.action == actionIntercept; };
// Selects phase 1 of animation 6, but is tried after twoHanded, so a specialist with a two-handed
// weapon still gets phase 0.
constexpr PoseCondition specialist = [](C c) { return c.creature.entity.specialization == 1; };
// Selects the fixed values of phase 1 in animation 4 once beforeHalfP1 fails. Other creatures go
// on to phase 2, which moves with afterHalfP1.
constexpr PoseCondition specialistWarrior = [](C c) {
    return c.creature.entity.classId == 1 && c.creature.entity.specialization == 1;
};
// Asks what the drawer shows, not what is equipped, so it can differ from a test on leftItem:
// drawBow, for one, puts an arrow model into the pulling hand or clears it.
constexpr PoseCondition leftModel = [](C c) { return c.drawer.leftItemModel != nullptr; };
constexpr PoseCondition noLeftModel = [](C c) { return c.drawer.leftItemModel == nullptr; };
// Phases 0 to 2 of animation 8 need a left model. Phases 3 to 5 do not test for its absence and
// rely on phase 2 having taken the remaining cases with one. With a model, t = 50, 300 and 700
// give phases 0, 1 and 2; without one, 3, 4 and 5.
constexpr PoseCondition leftModelBefore100 = [](C c) { return leftModel(c) && before100(c); };
constexpr PoseCondition leftModelBefore500 = [](C c) { return leftModel(c) && before500(c); };
// Mask 0x4 is bit 2. This is the only phase test of animation 11, so with the bit set no phase
// holds and that animation changes nothing.
constexpr PoseCondition notBit2 = [](C c) { return (c.creature.entity.appearance.flags & 0x4u) == 0; };
// Races 96 and 87 fight without a guard between strikes.
constexpr PoseCondition guards = [](C c) { return c.creature.entity.race != 96 && c.creature.entity.race != 87; };
// Holds for hit counts 2 and 3, and again every six hits. Animation 16 spins on this step; on the
// others notStep1 sets RT Z to 0.
constexpr PoseCondition step1 = [](C c) { return c.comboStep == 1; };
constexpr PoseCondition notStep1 = [](C c) { return c.comboStep != 1; };
// Holds for hit counts 4 and 5, where animation 15 spins. Since step2 and notStep2 are exact
// opposites, RT Z is written on each run, either from spin or as 0.
constexpr PoseCondition step2 = [](C c) { return c.comboStep == 2; };
constexpr PoseCondition notStep2 = [](C c) { return c.comboStep != 2; };

// Factors.
constexpr PoseFactor k500 = [](C c) { return c.t / 500.0f; };
// Applied on top of the RT X that a k500 rule has just set, so it must stand after that rule. At t
// = 250, k500 is 0.5 and gives -20; slamTurn is 180 and is subtracted, which leaves -200.
constexpr PoseFactor slamTurn = [](C c) { return std::min(360.0f * c.t / 500.0f, 360.0f); };
// Starts at 0 when before500 stops holding and is full at 750 ms. At t = 625 it is 0.5, so RT X
// stands at -60 + 0.5 × 60 = -30.
constexpr PoseFactor slamRise = [](C c) { return upTo1(2.0f * (c.t - 500.0f) / 500.0f); };
// Full after two thirds of the first phase: with firstPhase 300 it reaches 1 at 200 ms and stays
// there.
constexpr PoseFactor fastP1 = [](C c) { return upTo1(1.5f * share(c.t, float(c.firstPhase))); };
// Progress through secondPhase, counted from the end of firstPhase. Nothing here floors it at 0,
// so it belongs in phases that begin once firstPhase is over.
constexpr PoseFactor afterP1 = [](C c) { return upTo1(share(c.t - float(c.firstPhase), float(c.secondPhase))); };
// A sine over a quarter circle, so the motion starts fast and eases into place: halfway through
// secondPhase the factor is already 0.71, not 0.5.
constexpr PoseFactor quarterTurn = [](C c) { return std::sin(afterP1(c) * kPi / 2.0f); };
constexpr PoseFactor halfP1 = [](C c) { return upTo1(share(c.t, float(c.firstPhase / 2))); };
// Picks up where halfP1 ends, using the same integer half. For firstPhase 300, halfP1 is full at
// 150 ms, and this factor runs from 150 to 250 ms because of the 1.5.
constexpr PoseFactor afterHalfP1 = [](C c) {
    const float half = float(c.firstPhase / 2);
    return upTo1(1.5f * share(c.t - half, half));
};
// Swings between -1 and 1 about every 63 ms, crossing 0 at t = 600; animation 10 adds it to LH X
// in phase 1.
constexpr PoseFactor shieldShake = [](C c) { return std::sin(0.1f * (c.t - 600.0f)); };
// The rules that use this run in every phase, and before firstPhase is over the difference is
// negative, so without the floor at 0 RT Z would first move the wrong way. With firstPhase 200 and
// secondPhase 400, t = 100 gives 0, t = 400 gives 0.5 and an RT Z of -180, and from 600 on it
// stays at -360, a whole turn.
constexpr PoseFactor spin = [](C c) {
    return std::max(upTo1(share(c.t - float(c.firstPhase), float(c.secondPhase))), 0.0f);
};
// Runs at the same rates as pose_steps::sway. Animation 28 sets X with this factor where sway adds
// to it, so an earlier X offset is lost there.
constexpr PoseFactor swayAcross = [](C c) { return std::sin(0.04f * c.t); };
constexpr PoseFactor swayUp = [](C c) { return std::cos(0.05f * c.t); };
// Doubled, so the blow is done halfway through secondPhase: with firstPhase 200 and secondPhase
// 400 it is full at t = 400. RT X in animation 33 goes from 20 to -10 with it.
constexpr PoseFactor chop = [](C c) { return upTo1(2.0f * share(c.t - float(c.firstPhase), float(c.secondPhase))); };

// Rows must ascend by animation number, because they are found by binary search. Within an
// animation the first row that holds wins, so later rows can lean on earlier ones having failed,
// and a row with nullptr takes whatever is left and must come last. Animations 24 and 25 have no
// such row: once beforeD fails, none of their rules run. Numbers without a row here, such as 7 or
// 12, are looked up in the creature table instead.
constexpr std::array kPhases{
    PosePhase{1, 0, before500}, PosePhase{1, 1, beforeD}, PosePhase{1, 2, nullptr},
    PosePhase{2, 0, beforeP1}, PosePhase{2, 1, beforeD}, PosePhase{2, 2, nullptr},
    PosePhase{3, 0, beforeP1}, PosePhase{3, 1, beforeHalfP2}, PosePhase{3, 2, beforeD}, PosePhase{3, 3, nullptr},
    PosePhase{4, 0, beforeHalfP1}, PosePhase{4, 1, specialistWarrior}, PosePhase{4, 2, nullptr},
    PosePhase{5, 0, nullptr},
    PosePhase{6, 0, twoHanded}, PosePhase{6, 1, specialist}, PosePhase{6, 2, nullptr},
    PosePhase{8, 0, leftModelBefore100}, PosePhase{8, 1, leftModelBefore500}, PosePhase{8, 2, leftModel},
    PosePhase{8, 3, before100}, PosePhase{8, 4, before500}, PosePhase{8, 5, nullptr},
    PosePhase{9, 0, beforeP1}, PosePhase{9, 1, nullptr},
    PosePhase{10, 0, beforeP1}, PosePhase{10, 1, beforeD}, PosePhase{10, 2, nullptr},
    PosePhase{11, 0, notBit2},
    PosePhase{15, 0, beforeP1}, PosePhase{15, 1, beforeD}, PosePhase{15, 2, nullptr},
    PosePhase{16, 0, beforeP1}, PosePhase{16, 1, beforeD}, PosePhase{16, 2, nullptr},
    PosePhase{17, 0, beforeP1}, PosePhase{17, 1, beforeD}, PosePhase{17, 2, nullptr},
    PosePhase{18, 0, beforeP1}, PosePhase{18, 1, beforeD}, PosePhase{18, 2, nullptr},
    PosePhase{19, 0, betweenP1D}, PosePhase{19, 1, nullptr},
    PosePhase{20, 0, betweenP1D}, PosePhase{20, 1, nullptr},
    PosePhase{21, 0, nullptr},
    PosePhase{22, 0, nullptr},
    PosePhase{23, 0, beforeP1}, PosePhase{23, 1, nullptr},
    PosePhase{24, 0, beforeP1}, PosePhase{24, 1, beforeD},
    PosePhase{25, 0, beforeP1}, PosePhase{25, 1, beforeD},
    PosePhase{26, 0, beforeP1}, PosePhase{26, 1, beforeD}, PosePhase{26, 2, nullptr},
    PosePhase{27, 0, nullptr},
    PosePhase{28, 0, nullptr},
    PosePhase{29, 0, beforeP1}, PosePhase{29, 1, beforeP2}, PosePhase{29, 2, nullptr},
    PosePhase{30, 0, beforeP1}, PosePhase{30, 1, beforeD}, PosePhase{30, 2, nullptr},
    PosePhase{31, 0, beforeP1}, PosePhase{31, 1, beforeRc}, PosePhase{31, 2, nullptr},
    PosePhase{32, 0, beforeP1}, PosePhase{32, 1, beforeD}, PosePhase{32, 2, nullptr},
    PosePhase{33, 0, beforeP1}, PosePhase{33, 1, beforeRc}, PosePhase{33, 2, nullptr},
    PosePhase{34, 0, beforeP1}, PosePhase{34, 1, beforeP2}, PosePhase{34, 2, nullptr},
    PosePhase{35, 0, nullptr},
    PosePhase{36, 0, beforeP1}, PosePhase{36, 1, beforeD}, PosePhase{36, 2, nullptr},
};

// Sorted by animation like kPhases; within one animation, list order is execution order. A set
// wipes the component it names, so an add belongs after it, and copies from the right hand come
// after the rules that change it. In animation 1, RHo is set first and its X then replaced by the
// negated RH X: 5 becomes -5. Where end comes before guard or ready, the later step still applies,
// because the list runs on. Every-phase rules count by place too: early ones can be overwritten,
// late ones override.
constexpr PoseRule kRules[] = {
    // 1: two-hand overhead slam.
    set(1, 0, RHo, V(0, 0, 14), twoHanded), copy(1, 0, RHo, RH, X, -1.0f, twoHanded),
    set(1, 0, LHo, V(2, 0, 12), twoHanded),
    set(1, 0, RHt, X, 0, 120, k500, twoHanded),
    set(1, 0, RHo, V(1, 0, 14), oneHanded), set(1, 0, LHo, V(-1, 0, 14), oneHanded),
    set(1, 0, RHt, X, -100, oneHanded), set(1, 0, LHt, X, -100, oneHanded),
    set(1, 0, FP, X, 0, -50, k500), set(1, 0, BT, X, 0, -40, k500), set(1, 0, RT, X, 0, -40, k500),
    add(1, 0, RT, X, 0, -1, slamTurn, action50),
    step(1, 0, s::stopWalk),
    set(1, 1, BT, X, -20), set(1, 1, RHt, X, -70), set(1, 1, RT, X, -60, 60, slamRise),
    set(1, 1, RHo, V(0, 4, 0), twoHanded), copy(1, 1, RHo, RH, X, -1.0f, twoHanded),
    set(1, 1, LHo, V(2, 4, 0), twoHanded),
    set(1, 1, RHo, V(1, 3, 8), oneHanded), set(1, 1, LHo, V(-1, 3, 8), oneHanded),
    set(1, 1, RHt, X, -150, oneHanded), set(1, 1, LHt, X, -150, oneHanded),
    rate(1, 1, 0.1f),
    add(1, 2, RH, X, -8, twoHanded), add(1, 2, RH, Y, 4, twoHanded), copy(1, 2, LH, RH, kPoseXYZ, 1.0f, twoHanded),
    add(1, 2, LH, X, -2, twoHanded), add(1, 2, LH, Z, -1, twoHanded),
    set(1, 2, RHt, Z, 20, twoHanded), set(1, 2, RHt, X, -60, twoHanded),
    add(1, 2, LU, Y, 10, twoHanded), add(1, 2, LU, Z, -4, twoHanded),
    set(1, 2, RHo, V(1, 3, 2), oneHanded), set(1, 2, LHo, V(-1, 3, 2), oneHanded),
    set(1, 2, RHt, X, -250, oneHanded), set(1, 2, LHt, X, -250, oneHanded),
    set(1, every, LHt, V(-250, -90, 0), shield),

    // 2.
    set(2, 0, BT, V(10, 10, -60)), set(2, 0, RT, X, 5, 10, fastP1),
    blend(2, 0, RHt, V(60, 0, 60), V(90, 0, 90), fastP1),
    set(2, 0, RHo, V(), V(0, 0, 14), fastP1), set(2, 0, LHo, V(), V(0, 0, 14), fastP1),
    step(2, 0, s::grip), copy(2, 0, LHt, RHt),
    set(2, 1, RT, X, -10), set(2, 1, BT, Y, 10), set(2, 1, BT, Z, 60), set(2, 1, RHt, V(-70, 0, -60)),
    set(2, 1, RHo, V(), V(0, 2, 0), quarterTurn), set(2, 1, LHo, V(), V(0, 2, 0), quarterTurn),
    copy(2, 1, LH, RH), add(2, 1, LH, X, 2), add(2, 1, LH, Y, -1), copy(2, 1, LHt, RHt), rate(2, 1, 0.04f),
    step(2, 2, s::end), step(2, 2, s::ready), copy(2, 2, LHt, RHt),

    // 3.
    set(3, 0, RT, Z, 0), set(3, 0, RHt, V(-90, 0, 0)), set(3, 0, RHo, V(-5, 8, 0)), set(3, 0, LHo, V(-5, 8, 0)),
    step(3, 0, s::grip), rate(3, 0, 0.005f),
    set(3, 1, RT, V(10, 0, -10)), set(3, 1, BT, V(30, 0, -30)), set(3, 1, RHt, V(0, 0, 90)),
    set(3, 1, RHo, V(-8, -4, 20)), set(3, 1, LHo, V(-8, -4, 20)), step(3, 1, s::grip), rate(3, 1, 0.005f),
    set(3, 2, RT, Z, -30), set(3, 2, BT, V(0, 20, -60)), set(3, 2, RHt, V(70, 0, 90)),
    set(3, 2, RHo, V(5, -2, 0)), set(3, 2, LHo, V(5, -2, 0)), step(3, 2, s::grip), rate(3, 2, 0.02f),
    step(3, 3, s::end), copy(3, 3, LH, RH), add(3, 3, LH, X, -2), add(3, 3, LH, Z, -1), set(3, 3, RHt, Y, 90),
    add(3, 3, LU, Y, 10), add(3, 3, LU, Z, -4), set(3, 3, BT, Z, -80),
    copy(3, every, LHt, RHt),

    // 4.
    set(4, 0, RT, X, 0, 5, halfP1), set(4, 0, BT, Y, 0, 10, halfP1), set(4, 0, BT, Z, 0, -20, halfP1),
    blend(4, 0, RHt, V(60, 60, 60), V(0, 120, 0), halfP1), rate(4, 0, 0.005f),
    set(4, 1, RHo, V(2, 7, 4)), set(4, 1, LHo, V(2, 7, 4)), set(4, 1, RHt, V(0, -60, 0)),
    set(4, 2, RT, X, 0), set(4, 2, BT, V(20, 0, 0)), blend(4, 2, RHt, V(30, 0, 0), V(90, 0, 90), afterHalfP1),
    add(4, 2, RH, Z, 0, 0.5f, zSway),
    set(4, 2, RHo, V(-6, 0, 0), V(0, 0, 16), afterHalfP1), set(4, 2, LHo, V(-6, 0, 0), V(0, 0, 16), afterHalfP1),
    rate(4, 2, 0.005f),
    step(4, every, s::grip), copy(4, every, LHt, RHt),

    // 5.
    set(5, 0, RHt, V(-90, 0, -40)), set(5, 0, LHt, V(-90, 0, 40)),
    add(5, 0, RH, Z, 0, 0.5f, zSway), add(5, 0, LH, Z, 0, 0.5f, zSway),
    set(5, 0, RHo, V(1, -7, 0)), set(5, 0, LHo, V(-1, -7, 0)), set(5, 0, BT, Z, -40), rate(5, 0, 0.005f),

    // 6.
    set(6, 0, RHt, V(-40, 60, -90)), set(6, 0, LHt, V(-40, 60, -90)),
    set(6, 0, RHo, V(-5, 8, 4)), set(6, 0, LHo, V(-5, 8, 4)), set(6, 0, BT, V(10, 30, -55)), step(6, 0, s::hold),
    set(6, 1, RHt, V(-50, -60, 40)), set(6, 1, LHt, V(-90, 90, -50)),
    add(6, 1, RH, Z, 0, 0.5f, zSway), add(6, 1, LH, Z, 0, 0.5f, zSway),
    set(6, 1, RHo, V(-3, 7, 3)), set(6, 1, LHo, V(-2, 2, 0)), set(6, 1, BT, Z, -20), rate(6, 1, 0.005f),
    set(6, 2, RHt, V(-90, 0, -40)), set(6, 2, LHt, V(-90, 90, -40)),
    add(6, 2, RH, Z, 0, 0.5f, zSway), add(6, 2, LH, Z, 0, 0.5f, zSway),
    set(6, 2, RHo, V(1, -7, 0)), set(6, 2, LHo, V(-1, 0, 1)), set(6, 2, BT, Z, -40), rate(6, 2, 0.005f),

    // 8: block, with a shield or off-hand item and without.
    set(8, 0, BT, Z, 80), set(8, 0, LHt, V(0, 0, 90)), set(8, 0, RHt, V(-45, 45, 0)),
    set(8, 1, BT, Z, -90), set(8, 1, LHt, V(0, 60, 90)), add(8, 1, LHo, Z, 5), set(8, 1, RHt, V(-90, 0, 45)),
    set(8, 2, BT, Z, -30), set(8, 2, LHt, V(0, 100, 60)), set(8, 2, RHt, V(-45, 45, 0)),
    set(8, 3, BT, Z, -80), set(8, 3, RHt, V(0, 0, 90)),
    set(8, 4, BT, Z, 90), set(8, 4, RHt, V(0, 60, -85)), set(8, 4, RHo, V(2, 3, 3)), set(8, 4, LHo, V(2, 3, 3)),
    step(8, 5, s::ready),
    copy(8, every, LH, RH, kPoseXYZ, 1.0f, noLeftModel), add(8, every, LH, X, -3, noLeftModel),
    add(8, every, LH, Z, -3, noLeftModel), copy(8, every, LHt, RHt, kPoseXYZ, 1.0f, noLeftModel),

    // 9: shield bash.
    set(9, 0, BT, Z, 80), set(9, 0, LHt, V(0, 0, 90)), set(9, 0, RHt, V(-45, 45, 0)),
    set(9, 0, RT, Z, 0, -1.2f, elapsed, action50),
    set(9, 1, BT, Z, -90), set(9, 1, LHt, V(0, 0, 90)), set(9, 1, RHt, V(-90, 0, 45)),

    // 10.
    set(10, 0, BT, Z, 80), set(10, 0, LHt, V(0, 0, 90)), set(10, 0, RHt, V(-45, 45, 0)),
    set(10, 0, RT, Z, 0, -1.2f, elapsed, action50),
    set(10, 1, BT, Z, -90), set(10, 1, LHt, V(0, 0, 90)), set(10, 1, RHt, V(-90, 0, 45)),
    add(10, 1, LH, X, 0, 1, shieldShake), rate(10, 1, 0.03f),
    step(10, 2, s::end), step(10, 2, s::shieldGuard, guards),

    // 11.
    set(11, 0, BT, Z, 60), set(11, 0, RHt, V(0, -45, -60)), set(11, 0, LHt, V(-45, -45, 0)),

    // 15: combo strike, spinning on the third step.
    set(15, every, RT, Z, 0, -360, spin, step2), rate(15, every, 0.03f, step2), set(15, every, RT, Z, 0, notStep2),
    set(15, 0, BT, Z, 40), set(15, 0, LHt, V(0, -90, 30)), add(15, 0, LHo, Y, -4), add(15, 0, LHo, Z, 4),
    set(15, 0, RHt, V(0, -90, -120)), add(15, 0, RHo, Y, -6),
    set(15, 1, RO, X, -0.1f), set(15, 1, BT, Z, -90), set(15, 1, LHt, V(-90, -90, -30)),
    set(15, 1, RHt, V(0, -90, -120)), add(15, 1, RHo, Y, -6),
    step(15, 2, s::end), step(15, 2, s::guard, guards),
    set(15, every, LHt, V(0, 0, 90), shield),

    // 16: combo strike, spinning on the second step.
    set(16, every, RT, Z, 0, -360, spin, step1), rate(16, every, 0.03f, step1), set(16, every, RT, Z, 0, notStep1),
    set(16, 0, BT, Z, 90), set(16, 0, RHt, V(0, -90, 0)), set(16, 0, LHt, V(-90, 0, 90)),
    add(16, 0, RHo, Y, 6), add(16, 0, RHo, Z, 4),
    set(16, 1, BT, Z, 20), set(16, 1, LHt, V(-90, -60, 90)), add(16, 1, LHo, Y, -4), add(16, 1, LHo, Z, 4),
    set(16, 1, RHt, V(0, -90, -220)), set(16, 1, RO, X, 0.1f), add(16, 1, RHo, Y, -6),
    add(16, 1, LF, Y, -4), add(16, 1, RF, Y, 4), step(16, 1, s::kick),
    step(16, 2, s::end), step(16, 2, s::guard, guards),
    set(16, every, LHt, V(0, 0, 90), shield),

    // 17.
    set(17, 0, BT, Z, 40), set(17, 0, RHt, V(-90, 90, 30)), set(17, 0, LHt, V(-90, 0, -20)), add(17, 0, LHo, Y, -6),
    set(17, 1, BT, Z, -90), set(17, 1, RHt, V(-40, 0, 30)), set(17, 1, RHo, V(3, 0, 4)),
    set(17, 1, LHt, V(-90, 90, 90)), set(17, 1, LHo, V(-3, -1, 0)), step(17, 1, s::kick), rate(17, 1, 0.05f),
    step(17, 2, s::end), step(17, 2, s::guard, guards),

    // 18.
    set(18, 0, BT, Z, -40), set(18, 0, LHt, V(-90, -90, -30)), set(18, 0, RHt, V(-90, 0, 20)),
    add(18, 0, RHo, Y, -6),
    set(18, 1, BT, Z, 90), set(18, 1, LHt, V(0, 0, 40), shield), set(18, 1, LHt, V(-40, 0, -30), noShield),
    set(18, 1, LHo, V(-3, 0, 4)), set(18, 1, RHt, V(-90, -90, -90)), set(18, 1, RHo, V(3, -1, 0)),
    step(18, 1, s::kick), rate(18, 1, 0.05f),
    step(18, 2, s::end), step(18, 2, s::shieldGuard, guards),

    // 19 and 20: unarmed strikes.
    rate(19, every, 0.03f),
    set(19, 0, BT, Z, -20), set(19, 0, RT, Z, -20), set(19, 0, LHt, V(0, 90, 40)), set(19, 0, LHo, V(0, 8, 4)),
    set(19, 0, RHt, V(0, 90, 30)), set(19, 0, RHo, V(1, -4, -1)), set(19, 0, HP, X, -10), set(19, 0, BO, Y, 3),
    set(19, 1, BT, Z, 0), set(19, 1, RT, Z, 0), step(19, 1, s::idleHands), add(19, 1, BO, Z, 0, 0.5f, idleBob5),
    rate(20, every, 0.03f),
    set(20, 0, BT, Z, 45), set(20, 0, RT, Z, 45), set(20, 0, RHt, V(0, -90, -90)), set(20, 0, RHo, V(8, 0, 4)),
    set(20, 0, LHt, V(0, -90, -30)), set(20, 0, LHo, V(-1, -4, -1)), set(20, 0, HP, X, -10), set(20, 0, BO, Y, 3),
    set(20, 1, BT, Z, 0), set(20, 1, RT, Z, 0), step(20, 1, s::idleHands), add(20, 1, BO, Z, 0, 0.5f, idleBob10),

    // 21 and 22: bows and crossbows.
    step(21, 0, s::drawBow),
    step(22, 0, s::aimBow),

    // 23 to 26: winding up and striking.
    set(23, 0, BT, Z, -30), set(23, 0, RHt, V(0, -45, -60)), set(23, 0, LHt, V(-45, -45, 0)), step(23, 0, s::sway),
    set(23, 1, BT, Z, 60), set(23, 1, RHt, V(0, -45, -60)), set(23, 1, LHt, V(-45, -45, 0)),
    step(24, 0, s::sway), set(24, 0, BT, Z, 20),
    set(24, 1, BT, Z, -60), set(24, 1, RO, X, 0.5f), set(24, 1, RT, Z, -30), set(24, 1, LHt, V(0, 45, 60)),
    set(24, 1, RHt, V(-45, 45, 0)), set(24, 1, LHo, V(-2, 0, 0)), step(24, 1, s::kick),
    step(25, 0, s::sway), set(25, 0, BT, Z, -20),
    set(25, 1, RO, X, -0.5f), set(25, 1, BT, Z, 60), set(25, 1, RT, Z, 30), set(25, 1, RHt, V(0, -45, -60)),
    set(25, 1, LHt, V(-45, -45, 0)), set(25, 1, RHo, V(2, 0, 0)), step(25, 1, s::kick),
    set(26, 0, BT, Z, -30), set(26, 0, RHt, V(0, -45, -60)), set(26, 0, LHt, V(-45, -45, 0)), step(26, 0, s::sway),
    set(26, 1, BT, Z, 90), set(26, 1, RHt, V(-90, 0, -90)), set(26, 1, LHt, V(-45, -45, 0)),
    set(26, 1, RHo, V(3, 0, 1)), rate(26, 1, 0.03f),
    set(26, 2, RHt, V(-60, 0, 0)), set(26, 2, RHo, V(3, 0, 1)),

    // 27: hovering.
    set(27, 0, RO, Z, 0.8f, 0.2f, [](C c) { return std::cos(0.003f * c.t); }), set(27, 0, FP, X, -30),
    add(27, 0, LF, Y, 4), add(27, 0, RF, Y, 4),

    // 28.
    set(28, 0, BT, Z, -30), set(28, 0, RHt, V(0, -45, -60)), set(28, 0, LHt, V(-45, -45, 0)),
    add(28, 0, RHo, Y, 4), add(28, 0, LHo, Y, 4),
    set(28, 0, RHo, X, 0, 0.5f, swayAcross), set(28, 0, LHo, X, 0, 0.5f, swayAcross),
    add(28, 0, RHo, Z, 0, 0.5f, swayUp), add(28, 0, LHo, Z, 0, 0.5f, swayUp),

    // 29: whirl.
    set(29, 0, BT, Z, -80), set(29, 0, RT, Z, 0), set(29, 0, RHt, V(-90, 90, -90)), set(29, 0, LHt, V(20, 90, 90)),
    set(29, 1, BT, Z, -90), set(29, 1, RT, Z, 0, 360, whirl), set(29, 1, LHt, V(0, 100, 90)),
    set(29, 1, RHt, V(0, 90, 0)), rate(29, 1, 0.2f),
    set(29, 2, BT, Z, 80), set(29, 2, RT, Z, 0), set(29, 2, LHt, V(90, 90, 270)), set(29, 2, RHt, V(0, 90, 90)),

    // 30.
    set(30, 0, RHt, V(-80, -90, 60)), set(30, 0, LHt, V(-80, 90, -60)), add(30, 0, RHo, Y, 3),
    add(30, 0, RHo, X, -5), add(30, 0, LHo, X, 5),
    set(30, 1, BT, V(0, 0, -30)), add(30, 1, LHo, Y, -5), add(30, 1, RHo, Y, -5), set(30, 1, LHt, V(-90, 90, 110)),
    set(30, 1, RHt, V(-90, -90, -110)), set(30, 1, RO, Y, -0.5f), rate(30, 1, 0.04f),
    step(30, 2, s::end), step(30, 2, s::guard),

    // 31: two-handed lunge.
    set(31, 0, RHt, V(-80, 90, -90)), set(31, 0, RHo, V(-10, 8, 8)), set(31, 0, BT, Z, -45),
    set(31, 0, RT, Z, 0, -20, inP1), set(31, 0, RO, X, 0), add(31, 0, RT, Z, 0, 360, inP1, comboTurn),
    rate(31, 0, 0.04f),
    set(31, 1, RO, X, 0, -0.8f, lunge), blend(31, 1, RHt, V(-110, 60, 0), V(-90, 90, 48), lunge),
    blend(31, 1, RHo, V(-12, 0, -1), V(-10, 8, 8), lunge), set(31, 1, HP, X, -10),
    set(31, 1, BT, Z, -45, 135, lunge), set(31, 1, RT, Z, 0, 30, lunge), set(31, 1, FY, X, 0, 10, lunge),
    rate(31, 1, 0.05f),
    ZARN_TWO_HANDED_REST(31),

    // 32.
    set(32, 0, RHt, V(0, -90, 0)), set(32, 0, RHo, V(-8, 6, 6)), set(32, 0, RO, X, 0), set(32, 0, HP, X, -10),
    set(32, 0, HY, X, 30), set(32, 0, BT, Z, 45), set(32, 0, RT, Z, 20),
    add(32, 0, RT, Z, 0, -360, inP1, comboTurn), rate(32, 0, 0.05f),
    ZARN_DOWNWARD_SWEEP(32, 1, lunge),
    ZARN_TWO_HANDED_REST(32),

    // 33.
    set(33, 0, RHo, V(2, 2, 14)), set(33, 0, RHt, V(50, 0, 0)), set(33, 0, BT, Z, -45),
    set(33, 0, RT, Z, 0, -20, inP1), set(33, 0, RO, X, 0, 0.5f, inP1), rate(33, 0, 0.04f),
    set(33, 1, RT, X, 20, -30, chop), blend(33, 1, RHt, V(-90, 0, -45), V(90, 0, 45), chop),
    blend(33, 1, RHo, V(0, 9, 0), V(2, 2, 14), chop), set(33, 1, BT, Z, -45, 90, chop), rate(33, 1, 0.05f),
    ZARN_TWO_HANDED_REST(33),

    // 34.
    set(34, 0, RHo, V(4, 2, 8)), set(34, 0, RHt, V(-90, -180, 90)), set(34, 0, BT, Z, -90), set(34, 0, RO, Y, -1),
    rate(34, 0, 0.02f),
    set(34, 1, RHo, V(6, 0, 0)), set(34, 1, RO, Y, 0.5f), set(34, 1, BT, Z, 90), set(34, 1, RHt, V(-90, 0, -90)),
    step(34, 1, s::kick), rate(34, 1, 0.05f),
    ZARN_TWO_HANDED_REST(34),

    // 35.
    set(35, 0, RHt, V(-90, -90, 80)), set(35, 0, BT, Z, -80),

    // 36.
    set(36, 0, RHt, V(-90, 0, 0)), set(36, 0, LHt, V(-90, 0, 40)), set(36, 0, RHo, V(1, -7, 0)),
    set(36, 0, LHo, V(-1, -7, 0)), set(36, 0, BT, Z, -40), set(36, 0, RO, Y, -0.5f), step(36, 0, s::kick),
    rate(36, 0, 0.005f),
    set(36, 1, RHt, V(-90, -60, -30)), set(36, 1, LHt, V(-90, 60, -50)), set(36, 1, RHo, V(3, 5, 2)),
    set(36, 1, LHo, V(6, 8, 2)), set(36, 1, BT, Z, 40), step(36, 1, s::kick), rate(36, 1, 0.05f),
    step(36, 2, s::end), step(36, 2, s::guard, guards),
};

} // namespace combat_poses

// The spans point at constexpr tables that live as long as the program, so callers may keep them.
// A rule takes effect only if its animation also has a phase row here: applyAnimationRules looks
// at the phases first and passes over the table when there are none.
std::span<const PosePhase> combatPosePhases() { return combat_poses::kPhases; }
std::span<const PoseRule> combatPoseRules() { return combat_poses::kRules; }

} // namespace zarn
