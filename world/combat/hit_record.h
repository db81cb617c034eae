#pragma once
#include "core/math/world_position.h"

#include <cstddef>
#include <cstdint>

// The combat records that travel unchanged in the world's batch and in the
// client's hit message. Their layouts are wire formats: fields stand at
// fixed offsets with explicit padding.
namespace zarn {

// How a hit ended.
namespace hit_kind {
inline constexpr uint8_t normal = 0;
inline constexpr uint8_t blocked = 1;
inline constexpr uint8_t evaded = 3;
inline constexpr uint8_t specialisationBonus = 4; // no damage; the receiver gets its bonus
inline constexpr uint8_t absorbed = 5;            // taken by a mana shield
inline constexpr uint8_t taming = 6;              // damage carries the taming progress
} // namespace hit_kind

struct HitRecord {
    int64_t attackerId = 0; // 0 when nothing dealt it
    int64_t targetId = 0;
    float damage = 0.0f; // negative heals
    uint8_t critical = 0;
    uint8_t padding0[3] = {};
    int32_t stunTime = 0;      // ms
    int32_t knockbackTime = 0; // ms
    WorldPosition position{};  // the target's (a self-heal: the attacker's)
    float impulse[3] = {0.0f, 0.0f, 0.0f}; // blocks per second
    uint8_t strong = 0;
    uint8_t kind = hit_kind::normal;
    uint8_t channel = 0; // the attacker was channelling mana (action 29)
    uint8_t padding1 = 0;
};
static_assert(sizeof(HitRecord) == 72);
static_assert(offsetof(HitRecord, stunTime) == 24);
static_assert(offsetof(HitRecord, position) == 32);
static_assert(offsetof(HitRecord, impulse) == 56);
static_assert(offsetof(HitRecord, strong) == 68);

// A creature's current threat towards an attacker.
struct ThreatRecord {
    int64_t attackerId = 0;
    int64_t holderId = 0;
    float threat = 0.0f;
    uint8_t padding[4] = {};
};
static_assert(sizeof(ThreatRecord) == 24);

// One creature that had the victim in its threat map (0: nobody had).
struct KillRecord {
    int64_t holderId = 0;
    int64_t victimId = 0;
};
static_assert(sizeof(KillRecord) == 16);

} // namespace zarn
