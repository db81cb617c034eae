#pragma once
#include "core/math/world_position.h"
#include "core/records/entity_data.h"

#include <cstdint>

namespace zarn {

// Where the host believes a player's creature to be. A player's client
// states its own position, so a claimed move is taken as the host's belief
// only when the game could have made it in the time since the last one it
// believed; blows and effects the player reports are measured from here.
struct VouchedPlace {
    WorldPosition position{};
    uint32_t at = 0; // the host's clock (ms) when it was believed
    bool known = false;
};

// After `claimed` replaced `before` (the creature's state as the host held
// it; null for a creature that has just appeared), at `now`.
void vouchClaimedMove(VouchedPlace& place, const EntityData* before, const EntityData& claimed, uint32_t now);

} // namespace zarn
