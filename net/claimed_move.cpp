#include "net/claimed_move.h"

#include "core/rules/action_ids.h"

#include <algorithm>

namespace zarn {
namespace {

// The fastest the game moves a creature by its own rules: a dodge sets 60
// blocks/s, a blow's push adds up to 100 blocks/s, and a fall from the
// 500-block cruise of a long flight reaches about 175 blocks/s under the
// 30 blocks/s² of gravity. 200 blocks/s covers each of them.
constexpr double topSpeed = 200.0; // blocks per second
// Besides speed: a teleport's jump to its aim, a pet's mount or a carrier
// setting the creature down, and the jitter between the client's updates
// and the host's clock.
constexpr double slack = 100.0; // blocks
// Past this the allowance is wider than anything a player could be asked to
// reach; keeping it bounded keeps the arithmetic plain.
constexpr uint32_t longestWait = 60000; // ms

// Actions that carry a player farther than its legs, at a pace the host
// cannot bound: the recall to the home town lands at once, a flight's speed
// grows with its length.
bool travels(uint8_t action) { return action == actionPortCity || action == actionWhistleFlight || action == actionFlightToPoint || action == actionMenuPose; }

// A dead creature is revived at a respawn point its own player chooses from
// the places it knows.
bool movesAnywhere(const EntityData& before) { return before.health <= 0.0f || travels(before.action); }

} // namespace

void vouchClaimedMove(VouchedPlace& place, const EntityData* before, const EntityData& claimed, uint32_t now)
{
    bool believed = !place.known || !before || movesAnywhere(*before);
    if (!believed) {
        const uint32_t waited = std::min(now - place.at, longestWait);
        const double allowance = slack + topSpeed * waited / 1000.0;
        believed = !fixedIsFartherThan(place.position, claimed.position, static_cast<float>(allowance));
    }
    // A claim too far is not believed yet, and the believed place keeps its
    // time: the allowance grows until the player's own side has caught up
    // with the game, so a player that lagged behind is believed again.
    if (believed)
        place = {claimed.position, now, true};
}

} // namespace zarn
