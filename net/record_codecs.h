#pragma once
#include "core/records/interaction.h"
#include "core/storage/byte_buffer.h"
#include "world/world_update.h"

#include <cstdint>
#include <vector>

// The wire images of the event records and the list codecs of a world
// update. Every record is written field by field with its padding as zeros,
// so nothing of this process's memory travels; every record read from a peer
// goes through the checked readers of its items, objects and names.
//
// A list is an int32 count and that many images. A decoder appends to its
// list: each element starts from the record's defaults and is overwritten by
// the next image. A count is cut to the images the remaining bytes hold;
// when it had to be cut, the rest of the buffer is treated as lost (the
// cursor moves to the end) so later lists read nothing.
namespace zarn {

// Image sizes.
inline constexpr int32_t hitImageSize = 72;
inline constexpr int32_t soundImageSize = 48;
inline constexpr int32_t particleBurstImageSize = 72;
inline constexpr int32_t blockChangeImageSize = 28;
inline constexpr int32_t projectileImageSize = 128;
inline constexpr int32_t itemPickupImageSize = 208;
inline constexpr int32_t killImageSize = 16;
inline constexpr int32_t featImageSize = 40;
inline constexpr int32_t threatImageSize = 24;
inline constexpr int32_t statusEffectImageSize = 48;
inline constexpr int32_t zoneRecordImageSize = 224;
inline constexpr int32_t interactionImageSize = 200;

// ---- Encoders: each appends at the end --------------------------------

void writeIntList(ByteBuffer& out, const std::vector<int32_t>& values);
void writeIds(ByteBuffer& out, const std::vector<int64_t>& values);
void writeRecords16(ByteBuffer& out, const std::vector<KillRecord>& records);
void writeRecords24(ByteBuffer& out, const std::vector<ThreatRecord>& records);
void writeRecords28(ByteBuffer& out, const std::vector<BlockEdit>& records);
void writeRecords40(ByteBuffer& out, const std::vector<FeatEvent>& records);
void writeRecords48(ByteBuffer& out, const std::vector<SoundEvent>& records);
void writeRecords48(ByteBuffer& out, const std::vector<StatusEffectEvent>& records);
void writeRecords72(ByteBuffer& out, const std::vector<HitRecord>& records);
void writeRecords72(ByteBuffer& out, const std::vector<ParticleBurst>& records);
void writeRecords128(ByteBuffer& out, const std::vector<Projectile>& records);
void writeRecords208(ByteBuffer& out, const std::vector<ItemPickup>& records);
void writeRecords224(ByteBuffer& out, const std::vector<ZoneObject>& records);
void writeRecords224(ByteBuffer& out, const std::vector<GroundItem>& records);
// One request, no count.
void writeInteraction(ByteBuffer& out, const Interaction& request);

// Single images, as the client's event messages carry them.
void writeHit(ByteBuffer& out, const HitRecord& hit);
void writeSoundEvent(ByteBuffer& out, const SoundEvent& sound);
void writeStatusEffectEvent(ByteBuffer& out, const StatusEffectEvent& event);

// ---- List decoders ---------------------------------------------------

void readIntList(ByteBuffer& in, std::vector<int32_t>& into);
void readIdList(ByteBuffer& in, std::vector<int64_t>& into);  // zone keys
void readIdList2(ByteBuffer& in, std::vector<int64_t>& into); // creature ids
void readPairRecords(ByteBuffer& in, std::vector<KillRecord>& into);
void readThreats(ByteBuffer& in, std::vector<ThreatRecord>& into);
void readTinyRecords(ByteBuffer& in, std::vector<BlockEdit>& into);
void readMediumRecords(ByteBuffer& in, std::vector<FeatEvent>& into);
void readSounds(ByteBuffer& in, std::vector<SoundEvent>& into);
void readStatusEffects(ByteBuffer& in, std::vector<StatusEffectEvent>& into);
void readHits(ByteBuffer& in, std::vector<HitRecord>& into);
void readAreaRecords(ByteBuffer& in, std::vector<ParticleBurst>& into);
void readProjectiles(ByteBuffer& in, std::vector<Projectile>& into);
void readLargeRecords(ByteBuffer& in, std::vector<ItemPickup>& into);
// A zone object whose scale no rule produces stays a default object, so
// the indexes of the objects after it still name the same objects. In a
// world-update body a zone whose list is cut short is left out whole: its
// list would replace the receiver's.
void readZoneObjects(ByteBuffer& in, std::vector<ZoneObject>& into);
void readGroundItems(ByteBuffer& in, std::vector<GroundItem>& into);

// ---- Single-record decoders ------------------------------------------
// Each reads one image over the target; when the image is cut short the
// target is left as it was, the cursor moves to the end and the result is
// false. (Projectiles: readProjectile.)

bool readInteraction(ByteBuffer& in, Interaction& request);
bool readHit(ByteBuffer& in, HitRecord& hit);
bool readSoundEvent(ByteBuffer& in, SoundEvent& sound);
bool readStatusEffectEvent(ByteBuffer& in, StatusEffectEvent& event);

// ---- The world-update body -------------------------------------------
// Fifteen lists in a fixed order (block changes, hits, particle bursts,
// sounds, projectiles, object updates, ground-item updates, synced zones,
// pick-ups, kills, feats, threats, status effects, new days, greetings);
// notices stay home. An empty batch is fifteen zero counts, 60 bytes.

void writeWorldUpdateBody(ByteBuffer& out, const WorldUpdate& update);
// Appends what it reads to the lists of `into`.
void readWorldUpdateBody(ByteBuffer& in, WorldUpdate& into);

// Appends every sent list of `from` to the end of the same list of `into`.
void appendWorldUpdate(WorldUpdate& into, const WorldUpdate& from);

} // namespace zarn
