// A friend's status effects and hits, through the host's message dispatch
// and tick.
#include "core/rules/action_ids.h"
#include "core/rules/status_effect_types.h"
#include "net/record_codecs.h"
#include "tests/net/host_fixture.h"
#include "world/combat/combat_events.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace zarn;
using nettest::HostFixture;

constexpr int64_t foeId = 500;
constexpr int64_t villagerId = 501;
constexpr uint32_t boss = 0x200; // ten times the largest health

// Two friends (a at block 0, b at 1), the host's own player (block 3) and
// a foe (block 2) and a villager (block 4) of the host's world, all alive.
class HostEffects : public HostFixture {
protected:
    void SetUp() override
    {
        std::tie(a, b) = friendsBesideAHostile(foeId);
        hostPlayer = hostPlayerJoins(3);
        addCreatureAt(villagerId, creature_kind::kCharacter, 4);
        tick();
        ASSERT_TRUE(creature(a) && creature(b) && creature(hostPlayer) && creature(foeId) && creature(villagerId));
        for (int64_t id : {a, b, hostPlayer, foeId, villagerId})
            setHealth(id, 0.5f);
    }

    // The host's own player joins through the in-process queue; its id.
    int64_t hostPlayerJoins(int64_t blockX)
    {
        host->enqueueLocalMessage(nettest::hostId, messageOf(MessageJoin));
        tick();
        int64_t id = 0;
        {
            std::lock_guard lock(client->receiveLock);
            for (ReceivedPacket& packet : client->received) {
                int32_t message = -1;
                packet.message->cursor = 0;
                if (packet.message->readInt32(message) && message == MessageJoinAccepted)
                    packet.message->readInt64(id);
            }
        }
        host->enqueueLocalMessage(nettest::hostId,
                                  creatureUpdateMessage(id, EntityData{}, nettest::playerAt(blockX), true));
        tick();
        return id;
    }

    void addCreatureAt(int64_t id, uint8_t kind, int64_t blockX)
    {
        std::lock_guard lock(host->world.mainMutex());
        auto* c = new Creature(id);
        c->entity.kind = kind;
        c->entity.position = nettest::playerAt(blockX).position;
        host->world.addCreature(std::unique_ptr<Creature>(c));
    }

    // A share of the creature's largest health, optionally as a boss.
    void setHealth(int64_t id, float share, uint32_t flags = 0)
    {
        std::lock_guard lock(host->world.mainMutex());
        Creature* c = host->world.getCreature(id);
        c->entity.appearance.flags |= flags;
        c->entity.health = share * c->maxHitPoints();
    }

    float health(int64_t id)
    {
        std::lock_guard lock(host->world.mainMutex());
        return host->world.getCreature(id)->entity.health;
    }

    float largestHealth(int64_t id)
    {
        std::lock_guard lock(host->world.mainMutex());
        return host->world.getCreature(id)->maxHitPoints();
    }

    bool carries(int64_t id, StatusEffectType type)
    {
        std::lock_guard lock(host->world.mainMutex());
        return host->world.getCreature(id)->findStatusEffect(type) != nullptr;
    }

    void sendEffect(int64_t bearer, StatusEffectType type, float value, float time, int64_t source)
    {
        const StatusEffect effect = statusEffect(type, value, time, source);
        peerSends(*friendPeer, statusEffectMessage(statusEffectEvent(a, bearer, effect, false)));
    }

    // Ticks until the condition holds, for at most a minute of the host's
    // world; whether it came to hold.
    template <typename Condition>
    bool tickUntil(Condition condition)
    {
        for (int step = 0; step < 3750; ++step) {
            if (condition())
                return true;
            tick();
        }
        return condition();
    }

    int64_t a = 0;
    int64_t b = 0;
    int64_t hostPlayer = 0;
};

// The shout's encouragement heals a share of the bearer's largest health
// each second, and only creatures the shouter is not hostile to; a friend
// that sends it with any other share heals no more than the shout, and
// never a foe.
TEST_F(HostEffects, AFriendsEncouragementHealsNoMoreThanTheShout)
{
    setHealth(foeId, 0.01f);
    const float otherBefore = health(b);
    const float foeBefore = health(foeId);
    const float otherMost = largestHealth(b);

    sendEffect(b, effectEncouraged, -1.0e30f, 10000.0f, a);
    sendEffect(foeId, effectEncouraged, 3.0e38f, 10000.0f, a);
    for (int ms = 0; ms < 2000; ms += 16) // two seconds of the host's world
        tick();

    EXPECT_TRUE(std::isfinite(health(b)));
    EXPECT_GE(health(b), otherBefore);
    EXPECT_LE(health(b), otherBefore + 3.0f * 0.05f * otherMost + 0.001f); // crossings at 10 s, 9 s and 8 s
    EXPECT_FALSE(carries(foeId, effectEncouraged));
    EXPECT_EQ(health(foeId), foeBefore);
}

// 48 encouragements in one tick put one on its bearer, and its first
// second heals a twentieth of the largest health; a foe none.
TEST_F(HostEffects, ATicksEncouragementsHealAsOneShout)
{
    for (int64_t bearer : {hostPlayer, foeId}) {
        const float before = health(bearer);
        const float most = largestHealth(bearer);
        for (int i = 0; i < 48; ++i)
            sendEffect(bearer, effectEncouraged, 0.05f, 10000.0f, a);
        tick();
        const float gained = health(bearer) - before;
        EXPECT_LE(gained, bearer == foeId ? 0.0f : 0.05f * most + 0.001f) << "bearer " << bearer;
        EXPECT_GE(gained, 0.0f) << "bearer " << bearer;
    }
}

// An ambush leaves a wound of a fifth of its blow for 3,000 ms, which
// strikes at every 400 ms it crosses: seven times. A friend's wound at the
// largest value harms a foe no more than that, and the host's player not
// at all.
TEST_F(HostEffects, AFriendsWoundHarmsNoMoreThanItsStrongestAmbush)
{
    setHealth(foeId, 1.0f, boss);
    float strongestAmbush = 0.0f;
    {
        std::lock_guard lock(host->world.mainMutex());
        Creature* sender = host->world.getCreature(a);
        sender->entity.stealth = 1.0f; // as an ambush is struck
        // Power 1 (1² × 5 + 1), the widest roll and a critical blow.
        strongestAmbush = sender->actionDamageFactor(actionAmbush) * sender->attackPower(true) * 6.0f * 1.25f * 2.0f;
    }
    const float foeBefore = health(foeId);
    const float hostPlayerBefore = health(hostPlayer);

    const float most = std::numeric_limits<float>::max();
    sendEffect(foeId, effectWound, most, most, a);
    sendEffect(hostPlayer, effectWound, most, most, a);
    tick();
    EXPECT_FALSE(carries(hostPlayer, effectWound));
    ASSERT_TRUE(tickUntil([&] { return !carries(foeId, effectWound); }));

    const float harm = foeBefore - health(foeId);
    EXPECT_GT(harm, 0.0f);
    EXPECT_LE(harm, 7.0f * 0.2f * strongestAmbush * 1.0001f);
    EXPECT_EQ(health(hostPlayer), hostPlayerBefore);
}

// The group bonus comes from the host's world alone: a friend's copies of
// it, from one source or from four, leave every largest health as it was
// and finite.
TEST_F(HostEffects, AFriendsGroupBonusesLeaveLargestHealthAsItWas)
{
    constexpr int64_t summonIds[] = {-9000, -9001};
    for (int64_t id : summonIds) {
        addCreatureAt(id, creature_kind::kCompanion, 0);
        std::lock_guard lock(host->world.mainMutex());
        Creature* summon = host->world.getCreature(id);
        summon->entity.linkedCreatureId = a;
        summon->entity.appearance.flags |= 0x800;
        summon->entity.health = summon->maxHitPoints();
    }
    const float senderMost = largestHealth(a);
    const float summonMost = largestHealth(summonIds[0]);

    for (int i = 0; i < 32; ++i)
        sendEffect(a, effectGroupBonus, 5.5f, 10000.0f, a);
    tick();
    const int64_t sources[] = {0, a, summonIds[0], summonIds[1]};
    for (int i = 0; i < 64; ++i)
        sendEffect(summonIds[0], effectGroupBonus, 5.5f, 10000.0f, sources[i % 4]);
    tick();
    tick();

    EXPECT_EQ(largestHealth(a), senderMost);
    EXPECT_EQ(largestHealth(summonIds[0]), summonMost);
    EXPECT_TRUE(std::isfinite(health(summonIds[0])));
    EXPECT_TRUE(std::isfinite(health(a)));
}

// A hit's negative damage heals. A friend's heal is taken only on
// creatures it is not hostile to, and only as far as its own heals reach:
// the mana channel's tenth of the largest health, or the healing channel's
// 2.5 × spell power (its spells' heals scale the same by their factors).
TEST_F(HostEffects, AFriendsHealReachesNoFoeAndNoFurtherThanItsOwn)
{
    setHealth(foeId, 0.01f);
    setHealth(villagerId, 0.1f, boss);
    const float foeBefore = health(foeId);
    const float villagerBefore = health(villagerId);
    const float villagerMost = largestHealth(villagerId);
    float spellReach = 0.0f;
    {
        std::lock_guard lock(host->world.mainMutex());
        const Creature* sender = host->world.getCreature(a);
        float factor = 1.0f;
        for (int action = 0; action < 256; ++action)
            factor = std::max(factor, sender->actionDamageFactor(action));
        spellReach = 2.5f * sender->spellPower(true) * factor;
    }

    for (int64_t target : {foeId, villagerId}) {
        HitRecord heal;
        heal.attackerId = a;
        heal.targetId = target;
        heal.damage = -1.0e30f;
        peerSends(*friendPeer, hitMessage(heal));
    }
    tick();

    EXPECT_EQ(health(foeId), foeBefore);
    EXPECT_GT(health(villagerId), villagerBefore);
    EXPECT_LE(health(villagerId) - villagerBefore, std::max(0.1f * villagerMost, spellReach) * 1.0001f);
}

} // namespace
