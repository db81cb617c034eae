#include "render/creatures/creature_frame.h"

#include "tests/render/creatures/creature_drawer_fixture.h"

#include "render/creatures/creature_roll.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace {

using quoral::Vector3f;

// The root frame's scale along its own x, y and z axes, in blocks per unit.
Vector3f axisLengths(const quoral::Matrix& m)
{
    const auto length = [&](Vector3f d) {
        const Vector3f v = m.transformDirection(d);
        return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    };
    return {length({1, 0, 0}), length({0, 1, 0}), length({0, 0, 1})};
}

// The root frame takes the larger of the widths, never the height, and a
// few races scale and pulse further.
TEST_F(DrawnCreature, TheRootScalesByTheLargerWidthAndPulses)
{
    const zarn::CreatureRoll still;
    const struct {
        const char* what;
        int32_t race;
        zarn::Vec3f size;
        float mana;
        uint32_t clock;
        Vector3f lengths;
    } cases[] = {
        {"wider than deep", 0, {2, 1, 9}, 0, 0, {2 / 11.2f, 2 / 11.2f, 2 / 11.2f}},
        {"deeper than wide", 0, {1, 3, 9}, 0, 0, {3 / 11.2f, 3 / 11.2f, 3 / 11.2f}},
        {"sized by mana, pulse at its widest", 285, {1, 1, 1}, 2, 1000,
         {2 * 0.9f / 11.2f, 2 * 0.9f / 11.2f, 2 * 1.1f / 11.2f}},
        {"pulse through its middle", 38, {1, 1, 1}, 0, 250, {1 / 11.2f, 1 / 11.2f, 1 / 11.2f}},
        {"pulse at its narrowest", 293, {1, 1, 1}, 0, 500, {1.05f / 11.2f, 1.05f / 11.2f, 0.95f / 11.2f}},
        {"a small pulse", 240, {1, 1, 1}, 0, 0, {0.97f / 11.2f, 0.97f / 11.2f, 1.03f / 11.2f}},
    };
    for (const auto& c : cases) {
        creature.entity.race = c.race;
        creature.entity.appearance.scale = c.size;
        creature.entity.mana = c.mana;
        const quoral::Matrix root = zarn::creatureRootMatrix(creature, drawer, display, still, 0, 0, c.clock);
        expectNearPoint(axisLengths(root), c.lengths, 1e-5f, c.what);
    }
}

// The root stands at the display position plus the offsets, lowered by the
// vertical draw offset and raised by the smoothed root offset; it turns
// about the pivot height, and the roll turns it about its axis first.
TEST_F(DrawnCreature, TheRootStandsAtTheDisplayPositionAndTurnsAboutItsPivot)
{
    const zarn::CreatureRoll still;
    display.verticalOffset = 0.25f;
    drawer.rootOffset.set(1.0f, 0.0f, 2.0f);
    quoral::Matrix root = zarn::creatureRootMatrix(creature, drawer, display, still, originX + kBlock, originY, 0);
    expectNearPoint(root.transformPoint({0, 0, 0}), {1 + 1, 0, 30 - 0.25f + 2}, 1e-5f, "moved");

    drawer.rootOffset.set(0.0f, 0.0f, 0.0f);
    display.verticalOffset = 0.0f;
    drawer.pivotHeight = 0.5f;
    drawer.rootTurn.set(90.0f, 0.0f, 0.0f);
    root = zarn::creatureRootMatrix(creature, drawer, display, still, originX, originY, 0);
    // Tipped forward about a point half a block up: the feet swing back
    // beneath it and up toward it.
    expectNearPoint(root.transformPoint({0, 0, 0}), {0, 0.5f, 30.5f}, 1e-5f, "turned about the pivot");

    drawer.pivotHeight = 0.0f;
    drawer.rootTurn.set(0.0f, 0.0f, 0.0f);
    zarn::CreatureRoll rolling;
    rolling.rolling = rolling.turns = true;
    rolling.angle = 90.0f;
    rolling.axis.set(1.0f, 0.0f, 0.0f);
    display.yaw = 90.0f;
    root = zarn::creatureRootMatrix(creature, drawer, display, rolling, originX, originY, 0);
    // The roll is about the world's axis, before the yaw: forward (+y) in
    // the creature is −x after the yaw, which the roll about x leaves.
    expectNearPoint(root.transformDirection({0, 11.2f, 0}), {-1, 0, 0}, 1e-5f, "yawed, then rolled");
    expectNearPoint(root.transformDirection({11.2f, 0, 0}), {0, 0, 1}, 1e-5f, "its right side up");
}

// The upper body bends with twice the look pitch, not while climbing a wall
// or in animations 2, 3 and 38, and by 60 more when prone.
TEST_F(DrawnCreature, TheUpperBodyBendsWithTheLook)
{
    display.lookPitch = 10.0f;
    const struct {
        const char* what;
        std::function<void()> set;
        float pitch;
    } cases[] = {
        {"looking up", [] {}, 20},
        {"climbing a wall", [&] { creature.entity.action = 122, creature.entity.physicsFlags = 4; }, 0},
        {"climbing off the wall", [&] { creature.entity.action = 122, creature.entity.physicsFlags = 1; }, 20},
        {"animation 3", [&] { drawer.animation = 3; }, 0},
        {"animation 38", [&] { drawer.animation = 38; }, 0},
        {"prone", [&] { creature.entity.actionVariant = 0x400; }, 80},
    };
    const quoral::Matrix root;
    for (const auto& c : cases) {
        creature.entity.action = 0;
        creature.entity.physicsFlags = 1;
        creature.entity.actionVariant = 0;
        drawer.animation = 0;
        c.set();
        const quoral::Matrix upper = zarn::creatureUpperBodyMatrix(creature, drawer, display, root, 0.0f);
        const Vector3f forward = upper.transformDirection({0, 1, 0});
        const float pitch = std::atan2(forward.z, forward.y) * 180.0f / std::numbers::pi_v<float>;
        EXPECT_NEAR(pitch, c.pitch, 1e-3f) << c.what;
        const quoral::Matrix body = zarn::creatureBodyMatrix(creature, drawer, root, 0.0f);
        EXPECT_NEAR(body.transformDirection({0, 1, 0}).z, 0.0f, 1e-6f) << c.what << ": the body does not look";
    }
}

// A chest's lid and a cage's door are their head models, placed from an
// edge and turned by the head angles; a plain head turns about its chin.
// Head model 8 × 7 × 6, scale 1, based at the body's origin.
TEST_F(DrawnCreature, LidsAndDoorsArePlacedFromTheirEdges)
{
    creature.entity.appearance.partScales[zarn::kScaleHead] = 1.0f;
    creature.entity.appearance.partOffsets[zarn::kOffsetHead] = {0, 0, 0};
    creature.entity.appearance.partOffsets[zarn::kOffsetBody] = {0, 0, 0};
    const struct {
        const char* what;
        int32_t race;
        uint8_t kind;
        float pitch, yaw;
        Vector3f modelPoint, want;
    } cases[] = {
        {"a head turns about its chin", 0, 1, 90, 0, {4, 3.5f, 0}, {0, 0, -3}},
        {"and its middle swings", 0, 1, 90, 0, {4, 3.5f, 3}, {0, -3, -3}},
        {"a lid turns about its back edge", 181, 1, 90, 0, {4, 0, 0}, {0, -1.75f, -3}},
        {"closed lid's top", 181, 1, 0, 0, {4, 0, 3}, {0, -1.75f, 0}},
        {"open lid's top", 181, 1, 90, 0, {4, 0, 3}, {0, -1.75f - 3, -3}},
        {"a door turns about its side", 194, 8, 0, 120, {0, 7, 3}, {-4, 3.5f, 0}},
        {"its far edge swings round", 194, 8, 0, 90, {8, 7, 3}, {-4, 3.5f + 8, 0}},
        {"a long face hangs forward", 101, 1, 0, 0, {4, 1.4f, 0}, {0, 0, -3}},
    };
    for (const auto& c : cases) {
        creature.entity.race = c.race;
        creature.entity.kind = c.kind;
        drawer.headPitch = c.pitch;
        drawer.headYaw = c.yaw;
        draw(); // no time passes: the angles stay as set
        expectNearPoint(drawer.headMatrix.transformPoint(c.modelPoint), bodyPoint(c.want.x, c.want.y, c.want.z), 1e-4f,
                        c.what);
    }
}

} // namespace
