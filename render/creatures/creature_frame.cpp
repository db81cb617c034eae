/*
 * Builds the nested frames that a creature's parts are placed in. The root matrix carries body
 * units into render-space blocks; the body and upper-body matrices start as copies of it and add
 * the bob, the drawer's eased body offset and the body turn. Each transform call works in the
 * frame left by the calls before it, so their order is part of the result. The functions read the
 * drawer without changing it, so its fields must already be smoothed for this frame.
 */
#include "render/creatures/creature_frame.h"

#include "core/math/float_to_int.h"
#include "core/math/position_units.h"
#include "core/records/creature.h"
#include "core/rules/action_ids.h"
#include "render/creatures/creature_drawer.h"
#include "render/creatures/creature_pose.h"
#include "render/creatures/creature_roll.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zarn {

namespace {

constexpr float kBodyUnitsPerBlock = 11.2f;
constexpr int32_t kManaSizedRace = 285;
constexpr uint16_t kFrameProne = 0x400;

// Gives the share by which a race's scale swings, or 0 for races that do not pulse.
float pulseAmplitude(int32_t race) {
    if (race == kManaSizedRace || (race >= 37 && race <= 40))
        return 0.1f;
    if (race == 293 || race == 294)
        return 0.05f;
    if (race >= 239 && race <= 241)
        return 0.03f;
    return 0.0f;
}

float blocksOf(int64_t fixed) { return static_cast<float>(fixedToDouble(fixed)); }

void translateUpByBob(quoral::Matrix& m, const CreatureDrawer& drawer, float bob) {
    m.translate(0.0f, 0.0f, bob);
    m.translateBy(drawer.bodyOffset);
}

void turnByBody(quoral::Matrix& m, const quoral::Vector3f& turn, float pitch) {
    m.rotateZ(turn.z);
    m.rotateY(turn.y);
    m.rotateX(pitch + turn.x);
}

} // namespace

quoral::Matrix creatureRootMatrix(const Creature& creature, const CreatureDrawer& drawer,
                                  const CreatureDisplay& display, const CreatureRoll& roll, int64_t originOffsetX,
                                  int64_t originOffsetY, uint32_t clockMs) {
    const EntityData& entity = creature.entity;
    const WorldPosition& p = creature.displayPosition;
    const int64_t z = p.z - fixedFromDouble(display.verticalOffset) +
                      fixedFromDouble(drawer.rootOffset.z);
    quoral::Matrix m;
    // The origin offsets are added while still in fixed point: where one cancels most of a large
    // world position, the small remainder converts to float with little loss.
    m.translate(blocksOf(p.x + originOffsetX), blocksOf(p.y + originOffsetY), blocksOf(z));
    if (roll.turns)
        m.rotateAroundAxis(roll.angle, roll.axis);
    m.rotateZ(display.yaw);
    // Raising by pivotHeight here and lowering by it after the turns makes the tilt and the root
    // turn rotate about a point that far above the feet. The yaw can stay outside the pair because
    // it turns about the same vertical line.
    m.translate(0.0f, 0.0f, drawer.pivotHeight);
    m.rotateY(display.roll);
    m.rotateX(display.pitch);
    // These two follow the creature's facing and tilt, whereas rootOffset.z was added to the world
    // height above and so stays vertical.
    m.translate(drawer.rootOffset.x, drawer.rootOffset.y, 0.0f);
    m.rotateZ(drawer.rootTurn.z);
    m.rotateY(drawer.rootTurn.y);
    m.rotateX(drawer.rootTurn.x);
    m.translate(0.0f, 0.0f, -drawer.pivotHeight);
    const Vec3f& size = entity.appearance.scale;
    // The larger of the two horizontal sizes spans 11.2 units: a size of 0.8 gives 0.8 / 11.2,
    // about 0.071 blocks per unit.
    float k = std::max(size[1], size[0]) / kBodyUnitsPerBlock;
    if (entity.race == kManaSizedRace)
        k *= entity.mana;
    m.scale(k, k, k);
    const float amplitude = pulseAmplitude(entity.race);
    if (amplitude != 0.0f) {
        // One cycle lasts 1000 ms. With amplitude 0.1 the creature is 0.9 wide and 1.1 tall at 0
        // ms, then 1.1 wide and 0.9 tall at 500 ms.
        const float a = amplitude * std::cos(2.0f * std::numbers::pi_v<float> *
                                             static_cast<float>(clockMs % 1000u) / 1000.0f);
        m.scale(1.0f - a, 1.0f - a, 1.0f + a);
    }
    return m;
}

float creatureBob(const Creature& creature, const CreaturePose& pose) {
    // The absolute value lifts the body on forward and backward swings alike: a swing of -0.5
    // gives 2 units, or 8 while sneaking.
    const float bob = 4.0f * std::fabs(pose.legSwingRaw);
    return creature.entity.action == actionSneak ? bob * 4.0f : bob;
}

quoral::Matrix creatureBodyMatrix(const Creature& creature, const CreatureDrawer& drawer, const quoral::Matrix& root,
                                  float bob) {
    quoral::Matrix m = root;
    translateUpByBob(m, drawer, bob);
    // The body angle from the looks tilts this frame alone; the upper body passes 0 instead, so
    // the arms do not inherit it.
    turnByBody(m, drawer.bodyTurn, creature.entity.appearance.partAngles[kAngleBody]);
    return m;
}

quoral::Matrix creatureUpperBodyMatrix(const Creature& creature, const CreatureDrawer& drawer,
                                       const CreatureDisplay& display, const quoral::Matrix& root, float bob) {
    const EntityData& entity = creature.entity;
    quoral::Matrix m = root;
    translateUpByBob(m, drawer, bob);
    const bool climbingWall = entity.action == actionClimbing && (entity.physicsFlags & 4u) != 0;
    const int32_t animation = drawer.animation;
    if (!climbingWall && animation != 2 && animation != 3 && animation != 38)
        m.rotateX(2.0f * display.lookPitch);
    // Adds to the look bend, which turns about the same axis: a look pitch of 15 bends by 30
    // degrees, and being prone makes it 90.
    if ((entity.actionVariant & kFrameProne) != 0)
        m.rotateX(60.0f);
    turnByBody(m, drawer.bodyTurn, 0.0f);
    return m;
}

} // namespace zarn
