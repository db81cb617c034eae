#pragma once

#include "core/math/held_values.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/promises.h"
#include "net/host.h"
#include "net/messages.h"

#include <cmath>
#include <mutex>
#include <set>

// What a host keeps of its players, whatever they sent: one connection per
// friend with its own creature id, bounded queues, and creatures that are
// players, bound to nobody, of their own user, with values the world can
// hold.
namespace fuzz {

// A received creature after a few steps of the world: its numbers finite,
// its speeds near what it was held to (a short fall adds a little) and its
// position near the world's range.
inline void checkHeldState(const zarn::EntityData& e)
{
    for (const zarn::Vec3f* v : {&e.velocity, &e.acceleration, &e.pushVelocity, &e.rotation})
        for (float c : *v)
            FUZZ_CHECK(std::isfinite(c));
    for (const zarn::Vec3f* v : {&e.velocity, &e.acceleration, &e.pushVelocity})
        FUZZ_CHECK(std::hypot((*v)[0], (*v)[1], (*v)[2]) <= 2 * zarn::fastestHeldSpeed);
    FUZZ_CHECK(std::isfinite(e.health));
    constexpr int64_t margin = int64_t{1} << 32; // 65,536 blocks
    for (int64_t c : {e.position.x, e.position.y, e.position.z})
        FUZZ_CHECK(c >= zarn::lowestHeldCoordinate - margin && c <= zarn::highestHeldCoordinate + margin);
}

inline void checkHost(zarn::Host& host, platform::PeerId stranger)
{
    zarn::ScopedLock lock(host.connectionsLock);
    std::set<int64_t> ids;
    for (const auto& [peer, connection] : host.connections) {
        FUZZ_CHECK(peer != stranger);
        FUZZ_CHECK(connection->creatureId >= 1 && connection->creatureId <= zarn::Host::maxPlayers);
        FUZZ_CHECK(ids.insert(connection->creatureId).second);
        FUZZ_CHECK(connection->requestedZones.size() <= zarn::Host::maxQueuedZoneRequests);
        FUZZ_CHECK(std::set<int64_t>(connection->requestedZones.begin(), connection->requestedZones.end()).size()
                   == connection->requestedZones.size());
        for (const zarn::ChatMessage& line : connection->pendingChat)
            FUZZ_CHECK(!line.text.empty() && line.text.size() <= static_cast<size_t>(zarn::maxChatLength));
        std::lock_guard worldLock(host.world.mainMutex());
        if (const zarn::Creature* c = host.world.getCreature(connection->creatureId)) {
            checkEntity(c->entity);
            checkHeldState(c->entity);
            FUZZ_CHECK(c->entity.kind == zarn::creature_kind::kPlayer);
            FUZZ_CHECK(c->carrierId() == 0 && c->linkId() == 0);
            FUZZ_CHECK(c->accountId() == static_cast<int64_t>(peer));
            for (const zarn::Interaction& request : c->interactions)
                checkItem(request.item);
        }
    }
    FUZZ_CHECK(host.world.creatures.size() <= static_cast<size_t>(zarn::Host::maxPlayers));
}

} // namespace fuzz
