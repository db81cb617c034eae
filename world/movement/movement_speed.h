#pragma once
#include "core/records/creature.h"

#include <algorithm>
#include <initializer_list>

// The speed rules of one movement step, apart from the world: each reads
// the creature as the previous step left it (its physics flags included).
namespace zarn::movement {

namespace physics {
inline constexpr uint32_t onGround = 0x1;
inline constexpr uint32_t inWater = 0x2;
inline constexpr uint32_t atWall = 0x4;
inline constexpr uint32_t atWaterSurface = 0x10;
inline constexpr uint32_t stuck = 0x20;
inline constexpr uint32_t insideCovered = 0x40;
inline constexpr uint32_t onLava = 0x80;
inline constexpr uint32_t climbableWall = 0x100;
inline constexpr uint32_t onSwamp = 0x200;
inline constexpr uint32_t slowGround = 0x400;
inline constexpr uint32_t slowerGround = 0x800;
inline constexpr uint32_t tallWall = 0x1000;
inline constexpr uint32_t fastGround = 0x2000;
inline constexpr uint32_t objectWall = 0x4000;
inline constexpr uint32_t groundKinds = onLava | onSwamp | slowGround | slowerGround | fastGround;
} // namespace physics

namespace state {
inline constexpr uint16_t heldInPlace = 0x2;
inline constexpr uint16_t acting = 0x4;
inline constexpr uint16_t passesWalls = 0x10;
inline constexpr uint16_t running = 0x40;
inline constexpr uint16_t freeFlight = 0x1000;
inline constexpr uint16_t seated = 0x2000;
} // namespace state

inline bool isOneOf(int action, std::initializer_list<int> ids)
{
    return std::find(ids.begin(), ids.end(), action) != ids.end();
}

// Kinds 7 and 8: things rather than beings.
inline bool isWorldObject(const Creature& c) { return c.entity.kind == 7 || c.entity.kind == 8; }

// The box the creature moves and touches with (width, depth, height):
// seated in action 87 it takes less room.
Vec3f movementBox(const Creature& creature);

// Blocks per second before any factor: walking, sprinting on stamina, a
// boss's stride, a leap, or the crawl of action 154.
float baseSpeed(const Creature& creature);
// The ground and water the creature is on, the steps it climbed and the
// fast ground; bosses wade through lava and swamp untouched.
float speedFactor(const Creature& creature);
// Running and the speed effects on top of the base speed times the factor
// (riding and gliding need the world and are left to the step).
float boostedSpeed(const Creature& creature, float u);
// The limit on horizontal speed for this step; dodging is the dodge timer.
float speedLimit(const Creature& creature, float u);
// Adds this step's charge for the charging actions (step in ms).
void addCharge(Creature& creature, float dt);
// A glider long aloft that meets a wall fast and head-on.
bool gliderHitsWall(const Creature& creature);

} // namespace zarn::movement
