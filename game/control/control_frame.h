#pragma once

// One frame of the player's controller: what its steps share, and the steps
// themselves, in the order the controller runs them. Only the controller's
// own files include this.

#include "core/records/creature.h"
#include "game/control/player_control.h"
#include "world/surroundings/blocks_apart.h"
#include "worldgen/landscape/grid_point.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace zarn {

class Zone;

// ---- Small vector sums in blocks, as the controller writes them -----------

inline bool held(const ControlInput& in, Action a) { return in.actions[static_cast<size_t>(a)] != 0; }

inline Vec3f add(const Vec3f& a, const Vec3f& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec3f sub(const Vec3f& a, const Vec3f& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec3f mul(const Vec3f& a, float s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline float dot(const Vec3f& a, const Vec3f& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline float lengthSq(const Vec3f& a) { return dot(a, a); }
inline Vec3f cross(const Vec3f& a, const Vec3f& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline Vec3f normalised(const Vec3f& a)
{
    const float l = std::sqrt(lengthSq(a));
    return l > 0.0f ? mul(a, 1.0f / l) : a;
}

// The matrix's axis c (its column).
inline Vec3f axisOf(const quoral::Matrix& m, int c) { return {m.m[4 * c], m.m[4 * c + 1], m.m[4 * c + 2]}; }

inline bool actionRunning(const Creature& c)
{
    return c.entity.actionTime <= static_cast<float>(c.actionDuration());
}

inline bool isRefNone(const ZoneObjectRef& r) { return r.zoneX == 2147483647; }

Interaction makeInteraction(uint8_t kind, const Item& item, const ZoneObjectRef& ref);

// ---- The frame -------------------------------------------------------------

// What the steps of one frame share: the frame's world, player, input and
// output, the camera in blocks, and what the earlier steps found for the
// later ones. The positions are those at the start of the frame.
struct ControlFrame {
    ControlFrame(World& world, Creature& player, PlayerControl& control, double elapsedMs, const ControlInput& in,
                 const ControlHooks& hooks, ControlOutput& out);

    World& world;
    Creature& player;
    EntityData& e;
    PlayerControl& control; // the previous frame of the edge-detected buttons
    const ControlInput& in;
    const ControlHooks& hooks;
    ControlOutput& out;
    double elapsedMs;
    float dt;
    // Every point below is in blocks from the view's origin, the difference
    // taken in fixed point: the frame's view turns points from there.
    WorldPosition origin;
    Vec3f local(const WorldPosition& p) const { return blocksFromTo(origin, p); }
    WorldPosition placed(const Vec3f& v) const
    {
        return fixedPositionSum(origin, {fixedFromDouble(v[0]), fixedFromDouble(v[1]), fixedFromDouble(v[2])});
    }
    Vec3f playerAt, cameraAt, focusAt;
    Vec3f forward; // the camera's forward axis, normalised

    Vec3f aimPoint{};
    // The nearest of each kind within reach; a later kind found forgets the
    // earlier ones.
    Creature* nearestCreature = nullptr;
    ZoneObjectRef nearestObject = noObjectRef;
    ZoneObjectRef nearestItem = noObjectRef;
    float aimDepth = -1.0f; // along the view from the camera; < 0: none
    Creature* specialTarget = nullptr;
    std::vector<std::pair<Zone*, GridPoint>> zonesNear; // around the player
    bool dead = false;
    std::pair<int32_t, int32_t> weapon{}; // (normal, special) action
    bool useQuickItem = false;            // the Use button picked from the ring
};

// ---- The steps, in order ---------------------------------------------------

// Before the movement.
void dropFromCursor(ControlFrame& f);
void endClimbOffTheWall(ControlFrame& f);
void findAimPoint(ControlFrame& f);
void hoverCreatures(ControlFrame& f, const std::vector<CandidateCreature>& candidates);
// Whether the frame reads any input after the movement; while the input is
// locked the edges of the buttons are still followed.
bool readsInput(ControlFrame& f);
// Running, lamp and the idle that ends a finished action.
void runningLampAndIdle(ControlFrame& f);
// Aim: at the creature under the crosshair, the element swirls' target
// point, and the aim vector.
void aimAtDepth(ControlFrame& f);
void startUltimateSkill(ControlFrame& f);
void assistAim(ControlFrame& f);
void faceCarriedCreature(ControlFrame& f);
// What lies within reach, and what is hovered.
void hoverZoneObjects(ControlFrame& f);
void hoverNothingWhenDead(ControlFrame& f);
void hoverGroundItems(ControlFrame& f);
void fallBackToNearest(ControlFrame& f);
void revealHoveredPlace(ControlFrame& f);
// The deeds of the buttons.
void useButton(ControlFrame& f);
void callPet(ControlFrame& f);
void useQuickItem(ControlFrame& f);
void attacksAndSkills(ControlFrame& f);

// The dash of SkillSmash along the aim vector.
void smashDash(Creature& player);

} // namespace zarn
