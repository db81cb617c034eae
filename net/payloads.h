#pragma once
#include "core/records/entity_data.h"
#include "core/records/interaction.h"
#include "core/records/inventory.h"
#include "core/storage/byte_buffer.h"
#include "net/messages.h"
#include "world/world_update.h"

#include <cstdint>
#include <string>

// Building and reading whole messages. Readers take a message whose id has
// been read already and leave it as a reader of a ByteBuffer would: a field
// cut short keeps its default.
namespace zarn {

// A message holding only its id.
ByteBuffer messageOf(int32_t id);

// Compressed payloads: int32 length and the zlib stream. The length must be
// positive and present whole, and the stream must inflate cleanly to at
// most maxInflated bytes; otherwise the result is false and the message is
// to be dropped. `payload` then holds the inflated bytes at cursor 0.
bool appendCompressed(ByteBuffer& message, ByteBuffer payload);
bool readCompressed(ByteBuffer& message, ByteBuffer& payload, size_t maxInflated);

// MessageCreatureUpdate: the creature's id and its delta from `previous` to
// `current` (every field with `full`).
ByteBuffer creatureUpdateMessage(int64_t creatureId, const EntityData& previous,
                                 const EntityData& current, bool full);
// The inflated payload at the delta, with the creature's id (0 when cut
// short); false when the message must be dropped.
bool readCreatureUpdate(ByteBuffer& message, int64_t& creatureId, ByteBuffer& delta);

// MessageWorldUpdate with the fifteen sent lists of the batch.
ByteBuffer worldUpdateMessage(const WorldUpdate& update);
// Appends the received lists to `into`; false when the message must be
// dropped (nothing is appended then).
bool readWorldUpdate(ByteBuffer& message, WorldUpdate& into);

// MessageChat: from a client, the text alone; from the host, its sender's
// creature id first.
ByteBuffer chatRequestMessage(const std::u16string& text);
ByteBuffer chatMessage(int64_t senderId, const std::u16string& text);
// An int32 length and that many UTF-16 code units. False for a length below
// 1 or a text cut short; a longer text than maxChatLength is cut to it.
bool readChatText(ByteBuffer& message, std::u16string& text);

// MessageWorldClock: the day and the time of day, truncated to whole ms.
ByteBuffer worldClockMessage(int32_t day, float timeOfDay);

// MessageInventory: money, the second counter, the held stack and every bag
// of stacks, compressed.
ByteBuffer inventoryMessage(const Inventory& inventory);
// False when the message must be dropped (too many bags or stacks, cut
// short, or not inflating); `into` is then unchanged.
bool readInventory(ByteBuffer& message, Inventory& into);

ByteBuffer inviteMessage();                   // MessageInvite with our protocol version
ByteBuffer versionMismatchMessage();          // likewise
ByteBuffer joinAcceptedMessage(int64_t creatureId);
ByteBuffer zoneRequestMessage(int32_t zoneX, int32_t zoneY);
ByteBuffer interactionMessage(const Interaction& request);
ByteBuffer hitMessage(const HitRecord& hit);
ByteBuffer soundMessage(const SoundEvent& sound);
ByteBuffer statusEffectMessage(const StatusEffectEvent& event);
ByteBuffer projectileMessage(const Projectile& projectile);

} // namespace zarn
