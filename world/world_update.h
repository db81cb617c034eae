#pragma once
#include "core/records/status_effect.h"
#include "core/records/zone_records.h"
#include "world/combat/hit_record.h"
#include "world/projectiles/projectile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zarn {

class Zone;

// The batch's names for the combat records the world's rules define.
using HitEvent = HitRecord;
using ThreatEvent = ThreatRecord;
using KillCredit = KillRecord;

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
    uint8_t padding[7] = {};
};
static_assert(sizeof(StatusEffectEvent) == 48);
static_assert(offsetof(StatusEffectEvent, type) == 16);
static_assert(offsetof(StatusEffectEvent, value) == 20);
static_assert(offsetof(StatusEffectEvent, bytes) == 28);
static_assert(offsetof(StatusEffectEvent, sourceId) == 32);
static_assert(offsetof(StatusEffectEvent, replace) == 40);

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

// The whole ground-item or object list of a zone whose list changed, or
// whose contents a peer asked for.
struct ZoneGroundItemsUpdate {
    int32_t zoneX = 0;
    int32_t zoneY = 0;
    std::vector<GroundItem> groundItems;

    ZoneGroundItemsUpdate() = default;
    ZoneGroundItemsUpdate(int32_t x, int32_t y, std::vector<GroundItem> items)
        : zoneX(x), zoneY(y), groundItems(std::move(items)) {}
    // The zone's coordinates and a copy of its list.
    explicit ZoneGroundItemsUpdate(const Zone& zone);
};

struct ZoneObjectsUpdate {
    int32_t zoneX = 0;
    int32_t zoneY = 0;
    std::vector<ZoneObject> objects;

    ZoneObjectsUpdate() = default;
    ZoneObjectsUpdate(int32_t x, int32_t y, std::vector<ZoneObject> list)
        : zoneX(x), zoneY(y), objects(std::move(list)) {}
    explicit ZoneObjectsUpdate(const Zone& zone);
};

// A creature's feat; receivers read only the id.
struct FeatEvent {
    int64_t creatureId = 0;
    uint8_t bytes[32] = {};
};
static_assert(sizeof(FeatEvent) == 40);

// One item a creature took from the ground, as the peers learn of it.
struct ItemPickup {
    int64_t creatureId = 0;
    Item item;
    uint16_t amount = 1;
    uint8_t padding0[6] = {};
    WorldPosition position{}; // where the item lay
    int32_t flags = 0;        // the ground item's flag byte
    uint8_t padding1[4] = {};

    ItemPickup() = default;
    ItemPickup(const ItemPickup& other) = default;
    ItemPickup& operator=(const ItemPickup& other) = default;
};
static_assert(sizeof(ItemPickup) == 208);
static_assert(offsetof(ItemPickup, item) == 8);
static_assert(offsetof(ItemPickup, amount) == 168);
static_assert(offsetof(ItemPickup, position) == 176);
static_assert(offsetof(ItemPickup, flags) == 200);

// The batch of one tick's world events that the world's owner hands on: to
// the players' connections, to the wire, to the game's frame. Lists keep
// their order of arrival.
struct WorldUpdate {
    std::vector<HitRecord> hits;
    std::vector<SoundEvent> sounds;
    std::vector<ParticleBurst> particleBursts;
    std::vector<BlockEdit> blockChanges;
    // How many of blockChanges the world has already written into their
    // zones' edits. A frame runs several steps before it empties the batch,
    // and each change must be recorded once; a batch that is replaced or
    // swapped carries its own count.
    size_t blockChangesRecorded = 0;
    // Copies of the projectiles fired in the tick, so that every process
    // flies the same ones.
    std::vector<Projectile> projectiles;
    std::vector<ZoneGroundItemsUpdate> groundItemUpdates;
    std::vector<ZoneObjectsUpdate> objectUpdates;
    // Zones whose asked-for contents travel in this same batch.
    std::vector<int64_t> syncedZones;
    // Items taken from the ground.
    std::vector<ItemPickup> itemPickups;
    std::vector<KillRecord> kills;
    std::vector<FeatEvent> feats;
    std::vector<ThreatRecord> threats;
    std::vector<StatusEffectEvent> statusEffects;
    // An entry 0 marks a new day: receivers send every creature whole again.
    std::vector<int32_t> newDays;
    // Characters that greet a player who came near.
    std::vector<int64_t> greetings;
    // Lines for this process's own chat box; never handed to a peer.
    std::vector<std::u16string> notices;

    // Takes over every list of the other batch, which is left empty; what
    // this batch held is discarded.
    void swap(WorldUpdate& other);
};

} // namespace zarn
