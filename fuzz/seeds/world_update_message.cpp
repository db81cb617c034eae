/*
 * Supplies an empty and a busy world update, each in two forms: the body as writeWorldUpdateBody
 * writes it, and the full message with its id cut off. busyBatch puts at least one entry into each
 * list it touches.
 */
#include "fuzz/seeds/seed_items.h"
#include "fuzz/seeds/seed_registry.h"
#include "net/payloads.h"
#include "net/record_codecs.h"

namespace {

zarn::WorldUpdate busyBatch()
{
    zarn::WorldUpdate u;
    zarn::HitRecord hit;
    hit.attackerId = 1;
    hit.targetId = 2;
    hit.damage = 30.0f;
    u.hits.push_back(hit);
    zarn::SoundEvent sound;
    sound.soundId = 27;
    u.sounds.push_back(sound);
    u.particleBursts.emplace_back();
    zarn::BlockEdit change;
    change.x = 100;
    change.newBlock.type = 1;
    u.blockChanges.push_back(change);
    u.projectiles.emplace_back();
    zarn::GroundItem ground;
    ground.item = fuzz::seedItems()[0];
    u.groundItemUpdates.emplace_back(3, 4, std::vector<zarn::GroundItem>{ground, ground});
    zarn::ZoneObject chest;
    chest.kind = 21;
    chest.item = fuzz::seedItems()[1];
    u.objectUpdates.emplace_back(3, 4, std::vector<zarn::ZoneObject>{chest});
    // An update for a zone with no objects, beside the one above that has a chest.
    u.objectUpdates.emplace_back(5, 4, std::vector<zarn::ZoneObject>{});
    // Packs zone (3, 4) into one number, 4 in the high 32 bits and 3 in the low. The 4 must be 64
    // bits wide before the shift.
    u.syncedZones.push_back((int64_t{4} << 32) | 3);
    zarn::ItemPickup pickup;
    pickup.item = fuzz::seedItems()[2];
    u.itemPickups.push_back(pickup);
    u.kills.push_back({1, 2});
    u.feats.emplace_back();
    u.threats.push_back({1, 2, 4.0f, {}});
    u.statusEffects.emplace_back();
    u.newDays.push_back(0);
    u.greetings.push_back(9);
    return u;
}

std::vector<uint8_t> body(const zarn::WorldUpdate& u)
{
    zarn::ByteBuffer b;
    zarn::writeWorldUpdateBody(b, u);
    return b.data;
}

// The message without its id: what the reader is handed.
std::vector<uint8_t> payload(const zarn::WorldUpdate& u)
{
    const zarn::ByteBuffer m = zarn::worldUpdateMessage(u);
    // The id takes the first four bytes.
    return {m.data.begin() + 4, m.data.end()};
}

} // namespace

FUZZ_SEEDS(world_update_message)
{
    const zarn::WorldUpdate busy = busyBatch();
    return {body(zarn::WorldUpdate{}), body(busy), payload(zarn::WorldUpdate{}), payload(busy)};
}
