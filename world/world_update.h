#pragma once
#include "core/records/status_effect.h"
#include "core/records/zone_records.h"
#include "world/combat/hit_record.h"
#include "world/projectiles/projectile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zarn {

// A status effect given to a creature during a tick, as the world's batch
// carries it to the peers.
struct StatusEffectEvent {
    int64_t creatureId = 0;
    int64_t subjectId = 0; // the same creature again
    uint8_t type = 0;
    float value = 0.0f;
    float time = 0.0f;
    uint8_t bytes[4] = {0, 0, 0, 0};
    int64_t sourceId = 0; // the creature that caused it
    uint8_t replace = 0;
};

// A sound some process plays at a place.
struct SoundEvent {
    WorldPosition position{};
    int32_t soundId = 0; // index of the game's sound table
    float pitch = 1.0f;  // frequency ratio
    float volume = 1.0f;
    uint8_t padding[4] = {};
    int64_t emitterId = 0; // 0: no creature
};
static_assert(sizeof(SoundEvent) == 48);

// A burst of particles the receivers draw.
struct ParticleBurst {
    WorldPosition position{};
    float velocity[3] = {0.0f, 0.0f, 0.0f}; // added to each particle's own
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float size = 0.0f;
    int32_t count = 0;
    int32_t kind = 0; // 1: random fire colours
    float spread = 3.0f;
    uint8_t padding[4] = {};
};
static_assert(sizeof(ParticleBurst) == 72);

// A changed block as the batch carries it: where, before, after, and the
// world's day count when it changed.
using BlockChange = BlockEdit;

// The whole ground-item or object list of a zone whose list changed.
struct ZoneGroundItemsUpdate {
    int32_t zoneX = 0;
    int32_t zoneY = 0;
    std::vector<GroundItem> groundItems;
};

struct ZoneObjectsUpdate {
    int32_t zoneX = 0;
    int32_t zoneY = 0;
    std::vector<ZoneObject> objects;
};

// The world's batch of one tick's events.
// One item a creature took from the ground, as the peers learn of it.
struct ItemPickup {
    int64_t creatureId = 0;
    Item item;
    uint16_t amount = 1;
    uint8_t padding0[6] = {};
    WorldPosition position{}; // where the item lay
    int32_t flags = 0;        // the ground item's flag byte
    uint8_t padding1[4] = {};
};
static_assert(sizeof(ItemPickup) == 208);
static_assert(offsetof(ItemPickup, item) == 8);
static_assert(offsetof(ItemPickup, amount) == 168);
static_assert(offsetof(ItemPickup, position) == 176);
static_assert(offsetof(ItemPickup, flags) == 200);

struct WorldUpdate {
    std::vector<HitRecord> hits;
    std::vector<SoundEvent> sounds;
    std::vector<ParticleBurst> particleBursts;
    std::vector<ThreatRecord> threats;
    std::vector<KillRecord> kills;
    std::vector<StatusEffectEvent> statusEffects;
    std::vector<BlockChange> blockChanges;
    // How many of blockChanges the world has already written into their
    // zones' edits. A frame runs several steps before it empties the batch,
    // and each change must be recorded once; a batch that is replaced or
    // swapped carries its own count.
    size_t blockChangesRecorded = 0;
    std::vector<ZoneGroundItemsUpdate> groundItemUpdates;
    std::vector<ZoneObjectsUpdate> objectUpdates;
    // Copies of the projectiles fired in the tick, so that every process
    // flies the same ones.
    std::vector<Projectile> projectiles;
    // An entry 0 marks a new day.
    std::vector<int32_t> newDays;
    // Creatures that have just noticed a player.
    std::vector<int64_t> noticedPlayers;
    // Items taken from the ground.
    std::vector<ItemPickup> itemPickups;
};

} // namespace zarn
