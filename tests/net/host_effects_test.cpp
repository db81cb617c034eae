// A friend's status effects, through the host's message dispatch and tick.
#include "core/rules/status_effect_types.h"
#include "net/record_codecs.h"
#include "tests/net/host_fixture.h"
#include "world/combat/combat_events.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zarn;
using nettest::HostFixture;

using HostEffects = HostFixture;

// The shout's encouragement heals a share of the bearer's largest health
// each second; a friend that sends it with any other share heals no more
// than the shout, and harms no one.
TEST_F(HostEffects, AFriendsEncouragementHealsNoMoreThanTheShout)
{
    constexpr int64_t foeId = 500;
    const auto [a, b] = friendsBesideAHostile(foeId);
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
        const StatusEffect encouraged = statusEffect(effectEncouraged, value, 10000.0f, a);
        peerSends(*friendPeer, statusEffectMessage(statusEffectEvent(a, bearer, encouraged, false)));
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
