// A friend's status effects, through the host's message dispatch and tick.
#include "core/rules/status_effect_types.h"
#include "net/record_codecs.h"
#include "tests/net/host_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zarn;
using nettest::HostFixture;
using nettest::playerAt;

using HostEffects = HostFixture;

// The shout's encouragement heals a share of the bearer's largest health
// each second; a friend that sends it with any other share heals no more
// than the shout, and harms no one.
TEST_F(HostEffects, AFriendsEncouragementHealsNoMoreThanTheShout)
{
    const int64_t a = joined(*friendPeer);
    appears(*friendPeer, a, playerAt(0));
    const int64_t b = joined(*secondFriendPeer);
    appears(*secondFriendPeer, b, playerAt(1));
    constexpr int64_t foeId = 500;
    {
        std::lock_guard lock(host->world.mainMutex());
        auto* foe = new Creature(foeId);
        foe->entity.kind = creature_kind::kHostile;
        foe->entity.position = playerAt(2).position;
        host->world.addCreature(std::unique_ptr<Creature>(foe));
    }
    tick();
    Creature* other = creature(b);
    Creature* foe = creature(foeId);
    ASSERT_TRUE(other && foe);
    {
        std::lock_guard lock(host->world.mainMutex());
        other->entity.health = 0.5f * other->maxHitPoints();
        foe->entity.health = 1.0f;
    }
    const float otherBefore = other->entity.health;
    const float foeMost = foe->maxHitPoints();

    for (const auto& [bearer, value] : {std::pair{b, -1.0e30f}, std::pair{foeId, 3.0e38f}}) {
        StatusEffectEvent encouraged;
        encouraged.creatureId = a;
        encouraged.subjectId = bearer;
        encouraged.type = effectEncouraged;
        encouraged.value = value;
        encouraged.time = 10000.0f;
        encouraged.sourceId = a;
        peerSends(*friendPeer, statusEffectMessage(encouraged));
    }
    for (int step = 0; step < 125; ++step) // two seconds of ticks
        tick();

    std::lock_guard lock(host->world.mainMutex());
    EXPECT_TRUE(std::isfinite(other->entity.health));
    EXPECT_GE(other->entity.health, otherBefore);
    EXPECT_TRUE(std::isfinite(foe->entity.health));
    EXPECT_LE(foe->entity.health, 1.0f + 2.0f * 0.05f * foeMost + 0.001f);
}

} // namespace
