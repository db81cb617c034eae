#pragma once
#include "core/math/world_position.h"

#include <cstddef>
#include <cstdint>

namespace zarn {

class ByteBuffer;

// What a projectile is and how it flies (see updateProjectiles).
namespace projectile_kind {
inline constexpr int32_t arrow = 0;
inline constexpr int32_t heavyArrow = 1; // shot by creatures of class 149
inline constexpr int32_t shuriken = 2;
inline constexpr int32_t bolt = 3;       // explodes with radius 5
inline constexpr int32_t missile = 4;    // steers to its anchor, explodes with radius 10
inline constexpr int32_t boomerang = 5;
inline constexpr int32_t area = 6;       // lingers on the ground
inline constexpr int32_t heavyBolt = 7;
inline constexpr int32_t flyer = 8;      // flies straight through everything
inline constexpr int32_t terrainFlyer = 9; // follows the terrain far above it
inline constexpr int32_t poisonVial = 10;  // steers to its anchor, leaves an area
} // namespace projectile_kind

// Damage types of a projectile's hits; for areas, what the ground is.
namespace projectile_damage {
inline constexpr uint8_t physical = 0;
inline constexpr uint8_t fire = 1; // lava
inline constexpr uint8_t healing = 2;
inline constexpr uint8_t quicksand = 4;
inline constexpr uint8_t flames = 5; // a trail left behind a creature
inline constexpr uint8_t poison = 6;
} // namespace projectile_damage

// One arrow, bolt, spell, boomerang or lingering area in flight. The same
// 128 bytes are an element of the world's list, of a batch's list and the
// payload of the projectile message, so the layout is a wire format: the
// fields stand at fixed offsets and the padding is always zero.
struct Projectile {
    int64_t ownerId = -1;     // the creature that fired it; it may be gone
    WorldPosition position{}; // 1/65,536 block units
    WorldPosition anchor{};   // where missiles and vials steer to
    float carried[3] = {0.0f, 0.0f, 0.0f}; // travels along, the flight ignores it
    float velocity[3] = {0.0f, 0.0f, 0.0f}; // blocks per second
    float damage = 0.0f;
    // Half edge of the hit box in blocks; also how far away the projectile
    // can be seen.
    float size = 0.5f;
    float drawSize = 1.0f; // how large its model is drawn
    float push = 1.0f;     // knock-back strength; also the stun chance of its hits
    float trail = 0.0f;    // strength of the trail drawn behind it, 0 for none
    uint8_t strong = 0;    // explodes on contact; its hits are strong hits
    uint8_t padding0[3] = {0, 0, 0};
    int32_t kind = projectile_kind::arrow;
    uint8_t damageType = projectile_damage::physical;
    uint8_t padding1[3] = {0, 0, 0};
    float age = 0.0f;       // ms since it was fired
    int32_t lifetime = 5000; // ms
    int32_t slowTime = 0;    // ms: what a touched creature's slow timer rises to at least
    uint8_t padding2[4] = {0, 0, 0, 0};

    static constexpr int32_t byteSize = 128;
};
static_assert(sizeof(Projectile) == Projectile::byteSize);
static_assert(offsetof(Projectile, anchor) == 32);
static_assert(offsetof(Projectile, carried) == 56);
static_assert(offsetof(Projectile, velocity) == 68);
static_assert(offsetof(Projectile, damage) == 80);
static_assert(offsetof(Projectile, drawSize) == 88);
static_assert(offsetof(Projectile, trail) == 96);
static_assert(offsetof(Projectile, strong) == 100);
static_assert(offsetof(Projectile, kind) == 104);
static_assert(offsetof(Projectile, damageType) == 108);
static_assert(offsetof(Projectile, age) == 112);
static_assert(offsetof(Projectile, slowTime) == 120);

// The 128-byte little-endian form, field by field; the padding is written as
// zeros whatever the record holds. A short read leaves the record as it was.
void writeProjectile(ByteBuffer& buffer, const Projectile& projectile);
bool readProjectile(ByteBuffer& buffer, Projectile& projectile);

} // namespace zarn
