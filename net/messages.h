#pragma once
#include <cstddef>
#include <cstdint>

// The messages between a host and its clients. A message is an int32 id and
// a payload, little-endian; a receiver ignores ids it does not handle.
namespace zarn {

inline constexpr int32_t protocolVersion = 100001;

enum MessageId : int32_t {
    MessageInvite = 0,          // host to friend: int32 protocol version
    MessageJoin = 1,            // client to host
    MessageLeave = 2,           // both ways
    MessageCreatureUpdate = 3,  // both ways: compressed {int64 id, creature delta}
    MessageJoinAccepted = 4,    // host to client: int64 creature id
    MessageCreatureListEnd = 6, // host to client
    MessageWorldUpdate = 7,     // host to client: compressed world-update body
    MessageWorldClock = 8,      // host to client: int32 day, int32 ms of the day
    MessageInteraction = 9,     // client to host: one 200-byte request
    MessageHit = 10,            // client to host: one 72-byte hit
    MessageSound = 11,          // client to host: one 48-byte sound
    MessageStatusEffect = 12,   // client to host: one 48-byte status effect
    MessageProjectile = 13,     // client to host: one 128-byte projectile
    MessageChat = 14,           // client to host: text; host to client: int64 sender, text
    MessageZoneRequest = 15,    // client to host: int64 zone key
    MessageInventory = 16,      // client to host: compressed inventory of its player
    MessageVersionMismatch = 24 // client to host: int32 protocol version
};

// Channels of the peer transport: what a host sends travels on 0, what a
// client sends on 1.
inline constexpr int hostChannel = 0;
inline constexpr int clientChannel = 1;

// Limits on what a peer can make us hold. A creature update inflates to the
// id, the mask and every field at most (2,405 bytes); a world update carries
// whole zone lists, which stay far below this bound. A chat line longer
// than the limit is cut.
inline constexpr size_t maxCreatureUpdateSize = 4096;
inline constexpr size_t maxWorldUpdateSize = size_t{16} << 20;
inline constexpr int32_t maxChatLength = 512; // UTF-16 code units
// An inventory: at most this many bags and stacks in all.
inline constexpr int32_t maxInventoryBags = 64;
inline constexpr int32_t maxInventoryStacks = 4096;
inline constexpr size_t maxInventorySize = 16 + 164 + 4 * maxInventoryBags + 164 * size_t{maxInventoryStacks};

} // namespace zarn
