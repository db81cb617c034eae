#pragma once
#include <cstdint>

// Which handler of the action update runs for each action id, and the
// skill the action belongs to.
namespace zarn {

enum class ActionHandler : uint8_t {
    none, // only the tail: sleeping, sneaking, riding, gliding, climbing …
    melee,
    block,
    shot,
    charging,
    manaChannel,
    healingChannel,
    spellProjectile,
    dash,
    teleport,
    retreat,
    rapidShots,
    scream,
    floatSound,
    consumeItem,
    puddle,
    summon,
    ray,
    selfBuff,
    returnHome,
    beingTamed,
    carrying,
    lifeEnds,
    healingStream,
    fireBreath,
    toolUse,
    assassinate,
    trap,
    hostRequest,
    whistleFlight,
    digging,
    flightPointFlight,
    rising,
};

struct ActionTableEntry {
    ActionHandler handler;
    const char* skillKey; // the skill table's key, null when the action has none
};

// Every id above the table's last runs no handler and has no skill.
const ActionTableEntry& actionTableEntry(int32_t actionId);

inline constexpr int32_t lastTabledAction = 160;

} // namespace zarn
