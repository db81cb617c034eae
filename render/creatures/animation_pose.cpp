/*
 * Runs the data-driven rules that bend a creature's pose to its current animation. poseAnimation
 * gathers the creature, drawer, pose and timings into one context; applyAnimationRules finds the
 * animation's rows, picks one phase and passes the matching rules to applyRule in table order.
 * Rules write straight into the shared CreaturePose through the pointers from partsOf, so a later
 * rule sees and can overwrite what an earlier one did. The base pose has to be in place first,
 * because Add and Copy rules read the fields they build on.
 */
#include "render/creatures/animation_pose.h"

#include "core/records/creature.h"
#include "render/creatures/creature_drawer.h"
#include "render/creatures/creature_pose.h"

#include <algorithm>
#include <array>

namespace zarn {

namespace {

// Null means the field is not a vector, and partsOf then tries Head and the scalars. A new
// PoseField has to be added here, in scalarField or in partsOf: without an entry it has no part 0,
// which Copy and poseValue rely on.
quoral::Vector3f* vectorField(CreaturePose& p, PoseField field) {
    switch (field) {
    case PoseField::RightHandOffset: return &p.rightHandOffsetTarget;
    case PoseField::LeftHandOffset: return &p.leftHandOffsetTarget;
    case PoseField::RightHandTurn: return &p.rightHandTurnTarget;
    case PoseField::LeftHandTurn: return &p.leftHandTurnTarget;
    case PoseField::RightHand: return &p.rightHandPosition;
    case PoseField::LeftHand: return &p.leftHandPosition;
    case PoseField::RightUpperArm: return &p.rightUpperArmPoint;
    case PoseField::LeftUpperArm: return &p.leftUpperArmPoint;
    case PoseField::BodyTurn: return &p.bodyTurnTarget;
    case PoseField::BodyOffset: return &p.bodyOffsetTarget;
    case PoseField::RootTurn: return &p.rootTurnTarget;
    case PoseField::RootOffset: return &p.rootOffsetTarget;
    case PoseField::HeadOffset: return &p.headOffsetTarget;
    case PoseField::LeftFoot: return &p.leftFootPosition;
    case PoseField::RightFoot: return &p.rightFootPosition;
    default: return nullptr;
    }
}

float* scalarField(CreaturePose& p, PoseField field) {
    switch (field) {
    case PoseField::HeadPitch: return &p.headPitchTarget;
    case PoseField::HeadRoll: return &p.headRollTarget;
    case PoseField::HeadYaw: return &p.headYawTarget;
    case PoseField::TailTurnX: return &p.tailTurnXTarget;
    case PoseField::TailTurnZ: return &p.tailTurnZTarget;
    case PoseField::FootPitch: return &p.footPitchTarget;
    case PoseField::FootYaw: return &p.footYaw;
    case PoseField::Pivot: return &p.pivotHeightTarget;
    case PoseField::Rate: return &p.smoothingRate;
    default: return nullptr;
    }
}

// A field's components as 1 to 3 float pointers (scalars have one).
struct FieldParts {
    float* part[3]{};
};

FieldParts partsOf(CreaturePose& p, PoseField field) {
    FieldParts parts;
    if (quoral::Vector3f* v = vectorField(p, field)) {
        parts.part[0] = &v->x;
        parts.part[1] = &v->y;
        parts.part[2] = &v->z;
    } else if (field == PoseField::Head) {
        parts.part[0] = &p.headPitchTarget;
        parts.part[1] = &p.headRollTarget;
        parts.part[2] = &p.headYawTarget;
    } else {
        parts.part[0] = scalarField(p, field);
    }
    return parts;
}

void applyRule(AnimationPoseContext& c, const PoseRule& rule) {
    if (rule.op == PoseOp::Step) {
        rule.step(c);
        return;
    }
    const FieldParts target = partsOf(c.pose, rule.field);
    const float k = rule.factor != nullptr ? rule.factor(c) : 0.0f;
    float source[3]{};
    // The source is read in full before anything is written, so source and target may be the same
    // field. A scalar source has only part 0, which then feeds x, y and z alike.
    if (rule.op == PoseOp::Copy) {
        const FieldParts from = partsOf(c.pose, rule.from);
        for (int i = 0; i < 3; ++i)
            source[i] = from.part[i] != nullptr ? *from.part[i] : *from.part[0];
    }
    for (int i = 0; i < 3; ++i) {
        // Bit i of the mask selects part i, so mask 5 touches x and z. Scalars have no parts 1 and
        // 2, and those bits are skipped for them.
        if ((rule.components & (1u << i)) == 0 || target.part[i] == nullptr)
            continue;
        float& field = *target.part[i];
        switch (rule.op) {
        case PoseOp::Set: field = rule.base[i] + k * rule.scale[i]; break;
        case PoseOp::Add: field += rule.base[i] + k * rule.scale[i]; break;
        case PoseOp::Copy: field = source[i] * rule.base[i]; break;
        case PoseOp::Step: break;
        }
    }
}

struct AnimationTable {
    std::span<const PosePhase> phases;
    std::span<const PoseRule> rules;
};

// Combat comes first: an animation with phase rows there is never looked up in the creature table.
std::array<AnimationTable, 2> animationTables() {
    return {AnimationTable{combatPosePhases(), combatPoseRules()},
            AnimationTable{creaturePosePhases(), creaturePoseRules()}};
}

// Each table lists an animation's phases and rules together, in order.
template <class Row>
std::span<const Row> rowsOf(std::span<const Row> rows, int32_t animation) {
    // Plain iterators: clang 14's ranges do not accept libstdc++ 12's span iterators.
    struct ByAnimation {
        bool operator()(const Row& r, int32_t a) const { return int32_t(r.animation) < a; }
        bool operator()(int32_t a, const Row& r) const { return a < int32_t(r.animation); }
    };
    // This is a binary search, so a table must be sorted by animation number, or rows may not be
    // found. Rows with the same number keep their table order, which is the order the rules run
    // in.
    const auto [first, last] = std::equal_range(rows.begin(), rows.end(), animation, ByAnimation{});
    return {first, last};
}

// Has to differ from kEveryPhase (-1) and from each phase number used in the tables.
constexpr int8_t kNoPhase = -2;

int8_t phaseThatHolds(const AnimationPoseContext& c, std::span<const PosePhase> phases) {
    for (const PosePhase& phase : phases)
        if (phase.holds == nullptr || phase.holds(c))
            return phase.phase;
    return kNoPhase;
}

// The hit counter walks through three combo steps, two hits each.
int32_t comboStep(int32_t hits) { return hits / 2 - 3 * (hits / 6); }

} // namespace

float poseValue(CreaturePose& pose, PoseField field, int component) {
    const FieldParts parts = partsOf(pose, field);
    return parts.part[component] != nullptr ? *parts.part[component] : *parts.part[0];
}

void applyAnimationRules(AnimationPoseContext& context, int32_t animation) {
    for (const AnimationTable& table : animationTables()) {
        const std::span<const PosePhase> phases = rowsOf(table.phases, animation);
        if (phases.empty())
            continue;
        const int8_t phase = phaseThatHolds(context, phases);
        // Leaves the pose as it is: rules for every phase are skipped too, and the next table is
        // not tried.
        if (phase == kNoPhase)
            return;
        for (const PoseRule& rule : rowsOf(table.rules, animation)) {
            if (rule.phase != phase && rule.phase != kEveryPhase)
                continue;
            // The condition is tested just before its own rule, so it sees what earlier steps
            // changed in the drawer, the pose or the creature.
            if (rule.when == nullptr || rule.when(context))
                applyRule(context, rule);
        }
        return;
    }
}

void poseAnimation(Creature& creature, CreatureDrawer& drawer, const SpriteManager& models,
                   const Creature* mount, CreaturePose& pose) {
    const int32_t animation = drawer.animation;
    if (animation == 0)
        return;
    // The times are copied, so a step that resets the drawer's animation time does not alter t for
    // the rules after it. The combo step follows the hit count: 0 and 1 give 0, 2 and 3 give 1, 4
    // and 5 give 2, and 6 starts again at 0.
    AnimationPoseContext context{creature,
                                 drawer,
                                 pose,
                                 mount,
                                 models,
                                 drawer.animationTime,
                                 creature.entity.actionTime,
                                 creature.actionFirstPhase(),
                                 creature.actionSecondPhase(),
                                 creature.actionRecoveryPhase(),
                                 creature.actionDuration(),
                                 comboStep(creature.strikeStartCharge()),
                                 creature.wieldsTwoHandedWeapon()};
    applyAnimationRules(context, animation);
}

} // namespace zarn
