#pragma once

#include <cstdint>

#include "core/records/item.h"

// The square a host keeps around a peer's creature for the interaction
// fuzz target, and what its seeds aim at: the creatures, objects and
// ground items by id or index in zone (0, 0).
namespace fuzz::peer_square {

inline constexpr int64_t peerId = 8;
inline constexpr int64_t peerAccount = 9001;
inline constexpr int64_t otherAccount = 555;
inline constexpr int64_t innkeeperId = 71;
inline constexpr int64_t gateId = 72;
inline constexpr int64_t giverId = 73;
inline constexpr int64_t masterId = 74;
inline constexpr int32_t doorIndex = 0;
inline constexpr int32_t chestIndex = 1;
inline constexpr int32_t seatIndex = 2;
inline constexpr int32_t othersLootIndex = 0;
inline constexpr int32_t freeLootIndex = 1;

inline zarn::Item item(uint8_t type, int32_t subtype)
{
    zarn::Item i;
    i.type = type;
    i.subtype = subtype;
    return i;
}

inline zarn::Item bomb() { return item(1, 9); }
inline zarn::Item harp() { return item(24, 5); }
inline zarn::Item key() { return item(22, 3); }
inline zarn::Item apple() { return item(11, 2); }

} // namespace fuzz::peer_square
