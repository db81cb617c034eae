// A friend's status effects and hits, through the host's message dispatch
// and tick.
#include "core/rules/action_ids.h"
#include "core/rules/status_effect_types.h"
#include "net/record_codecs.h"
#include "tests/net/host_fixture.h"
#include "world/combat/combat_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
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

    // 0 once the world has dropped the creature.
    float health(int64_t id)
    {
        std::lock_guard lock(host->world.mainMutex());
        const Creature* c = host->world.getCreature(id);
        return c ? c->entity.health : 0.0f;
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

// A friend's own creatures beside the fixture's: its pet, and another
// friend's pet (a companion of kind 6), all at the foe's side.
class HostHits : public HostEffects {
protected:
    void SetUp() override
    {
        HostEffects::SetUp();
        for (auto [id, owner] : {std::pair{petOfA, a}, std::pair{petOfB, b}}) {
            addCreatureAt(id, creature_kind::kPeaceful, 2);
            std::lock_guard lock(host->world.mainMutex());
            host->world.getCreature(id)->entity.linkedCreatureId = owner;
            host->world.getCreature(owner)->petId = id;
            // Still being tamed, it stays beside an owner that carries no
            // pet item.
            host->world.getCreature(id)->statusEffects.push_back(statusEffect(effectTaming, 0.2f, 600000.0f, id));
        }
        tick();
    }

    // Hit records, one message each, for the next tick (which takes 64).
    void sendHits(int64_t attacker, int64_t target, float damage, int records = 64)
    {
        for (int i = 0; i < records; ++i) {
            HitRecord hit;
            hit.attackerId = attacker;
            hit.targetId = target;
            hit.damage = damage;
            peerSends(*friendPeer, hitMessage(hit));
        }
    }

    // The damage of the hits on the target that the last tick passes on to
    // every player's game, whose own player's health only its game keeps.
    float passedOn(int64_t target)
    {
        std::lock_guard lock(host->connectionsLock);
        float damage = 0.0f;
        for (const HitRecord& hit : host->connections.at(nettest::hostId)->pending.hits)
            if (hit.targetId == target)
                damage += hit.damage;
        return damage;
    }

    // A creature of the host's world whose largest health the tests raise
    // far above what any second of a friend's blows or heals reaches.
    void makeEnduring(int64_t id, float share)
    {
        std::lock_guard lock(host->world.mainMutex());
        Creature* c = host->world.getCreature(id);
        c->statusEffects.push_back(statusEffect(effectHealthFactor, 10000.0f, 600000.0f, id));
        c->entity.health = share * c->maxHitPoints();
    }

    // How many blows, or heals, the friend's actions land on one creature in
    // a second: the quickest 100 ms apart at haste 1, at its most haste,
    // and one on the edge of the second.
    float blowsInASecond()
    {
        std::lock_guard lock(host->world.mainMutex());
        return std::floor(10.0f * host->world.getCreature(a)->mostHaste()) + 1.0f;
    }

    static constexpr int64_t petOfA = -9100;
    static constexpr int64_t petOfB = -9101;
};

// The game's own blows fall only on enemies: a player, an ordinary
// character and a pet or companion never strike one another. 64 blows of
// 1e30 from the friend or its pet leave every such creature as it was,
// and none is passed on to the players' games (which keep their players'
// health); on the foe they are taken.
TEST_F(HostHits, AFriendsBlowsFallOnlyWhereItsOwnWouldStrike)
{
    struct Case {
        const char* what;
        int64_t attacker;
        int64_t target;
        bool struck;
    };
    const Case cases[] = {
        {"the host's player", a, hostPlayer, false},
        {"a villager", a, villagerId, false},
        {"the other friend", a, b, false},
        {"the other friend's pet", a, petOfB, false},
        {"its own pet", a, petOfA, false},
        {"itself", a, a, false},
        {"its pet on the host's player", petOfA, hostPlayer, false},
        {"its pet on a villager", petOfA, villagerId, false},
        {"its pet on the other friend's pet", petOfA, petOfB, false},
        {"the foe", a, foeId, true},
        {"its pet on the foe", petOfA, foeId, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(creature(c.attacker) && creature(c.target));
        setHealth(c.target, 1.0f);
        const float before = health(c.target);
        sendHits(c.attacker, c.target, 1.0e30f);
        tick();
        if (c.struck) {
            EXPECT_GT(passedOn(c.target), 0.0f);
            EXPECT_LT(health(c.target), before);
        } else {
            EXPECT_EQ(passedOn(c.target), 0.0f);
            EXPECT_EQ(health(c.target), before);
        }
        setHealth(c.target, 1.0f); // a blow taken kills; the next row needs it alive
    }
}

// What one attacker's blows put on one creature over any second is at most
// its actions' blows in that second, each at its ceiling; its heals at most
// the mana channel's five pulses and the quickest other heals'. The rest of
// a tick's 64 records is dropped, and a second later the budget is whole
// again.
TEST_F(HostHits, AFriendsBlowsAndHealsInASecondComeNoFasterThanItsActions)
{
    makeEnduring(foeId, 1.0f);
    makeEnduring(villagerId, 0.0001f);
    float ceiling = 0.0f, healsInASecond = 0.0f;
    {
        std::lock_guard lock(host->world.mainMutex());
        const Creature* sender = host->world.getCreature(a);
        const Creature* villager = host->world.getCreature(villagerId);
        ceiling = host->world.hitDamageCeiling(*sender, *host->world.getCreature(foeId));
        float factor = 1.0f;
        for (int action = 0; action < 256; ++action)
            factor = std::max(factor, sender->actionDamageFactor(action));
        healsInASecond = 6.0f * 0.1f * villager->maxHitPoints()
            + blowsInASecond() * 2.5f * sender->spellPower(true) * factor;
    }
    const float blowsBound = blowsInASecond() * ceiling;
    // A tick's 64 records, half blows, half heals.
    ASSERT_GT(health(foeId), 32.0f * ceiling); // what 32 blows, each held alone, would take
    ASSERT_GT(32.0f, blowsInASecond());
    ASSERT_GT(largestHealth(villagerId), healsInASecond + 1.0f);
    const auto aTick = [&] {
        sendHits(a, foeId, 1.0e30f, 32);
        sendHits(a, villagerId, -1.0e30f, 32);
        tick();
    };

    float foe = health(foeId);
    float villager = health(villagerId);
    aTick();
    EXPECT_GT(foe - health(foeId), 0.0f);
    EXPECT_LE(foe - health(foeId), blowsBound * 1.0001f);
    EXPECT_GT(health(villagerId) - villager, 0.0f);
    EXPECT_LE(health(villagerId) - villager, healsInASecond * 1.0001f);

    // The rest of that second takes nothing more.
    foe = health(foeId);
    villager = health(villagerId);
    for (int ms = 16; ms < 900; ms += 16)
        aTick();
    EXPECT_EQ(health(foeId), foe);
    EXPECT_EQ(health(villagerId), villager);

    // The next second gives as much again.
    for (int ms = 900; ms < 1100; ms += 16)
        tick();
    aTick();
    EXPECT_GT(foe - health(foeId), 0.0f);
    EXPECT_LE(foe - health(foeId), blowsBound * 1.0001f);
    EXPECT_GT(health(villagerId) - villager, 0.0f);
    EXPECT_LE(health(villagerId) - villager, healsInASecond * 1.0001f);
}

// Looks, classes, races and behaviour a player's character never has are
// not taken from its client: as a ghost, an arena master or of race 303 it
// would be hostile to no one and heal a foe; fighting everyone (0x20) it
// would wound and taunt the host's player; the boss looks would raise its
// blows' ceiling fourfold.
TEST_F(HostHits, WhatAFriendClaimsToBeDecidesNoFightOfIts)
{
    struct Claim {
        const char* what;
        std::function<void(EntityData&)> claim;
    };
    const Claim claims[] = {
        {"the ghost look", [](EntityData& e) { e.appearance.flags |= 0x400000; }},
        {"class 161", [](EntityData& e) { e.classId = 161; }},
        {"race 303", [](EntityData& e) { e.race = 303; }},
        {"behaviour bit 0x20", [](EntityData& e) { e.actionVariant |= 0x20; }},
        {"the boss looks", [](EntityData& e) { e.appearance.flags |= 0x200 | 0x20000 | 0x40000 | 0x4000000; }},
    };
    float plainCeiling = 0.0f;
    {
        std::lock_guard lock(host->world.mainMutex());
        plainCeiling = host->world.hitDamageCeiling(*host->world.getCreature(a), *host->world.getCreature(foeId));
    }
    makeEnduring(foeId, 0.0001f);
    const float foeBefore = health(foeId);
    EntityData sent = nettest::playerAt(0); // as the friend's game last sent it
    for (const Claim& c : claims) {
        SCOPED_TRACE(c.what);
        EntityData claimed = nettest::playerAt(0);
        c.claim(claimed);
        peerSends(*friendPeer, creatureUpdateMessage(a, sent, claimed, false));
        sent = claimed;
        tick();

        // Heals and encouragement on a foe; wounds and taunts on the host's
        // player and the other friend.
        sendHits(a, foeId, -1.0e30f);
        tick();
        sendEffect(foeId, effectEncouraged, 0.05f, 10000.0f, a);
        sendEffect(hostPlayer, effectWound, 1.0f, 3000.0f, a);
        sendEffect(b, effectWound, 1.0f, 3000.0f, a);
        sendEffect(hostPlayer, effectTaunted, 0.0f, 5000.0f, a);
        tick();
        EXPECT_EQ(health(foeId), foeBefore);
        EXPECT_FALSE(carries(foeId, effectEncouraged));
        EXPECT_FALSE(carries(hostPlayer, effectWound));
        EXPECT_FALSE(carries(b, effectWound));
        EXPECT_FALSE(carries(hostPlayer, effectTaunted));

        // The ceiling of its blows; then everyone as before, for the next
        // claim.
        std::lock_guard lock(host->world.mainMutex());
        EXPECT_EQ(host->world.hitDamageCeiling(*host->world.getCreature(a), *host->world.getCreature(foeId)),
                  plainCeiling);
        for (int64_t id : {hostPlayer, b, foeId})
            std::erase_if(host->world.getCreature(id)->statusEffects, [](const StatusEffect& e) {
                return e.type == effectEncouraged || e.type == effectWound || e.type == effectTaunted;
            });
        host->world.getCreature(foeId)->entity.health = foeBefore;
    }
}

// The skills give a creature one bulwark and one mana shield, its own,
// renewed by each use: whatever sources a friend names, its pet and
// itself carry one of each, and a foe's blow of 10 on the pet takes half.
TEST_F(HostHits, AFriendsBulwarksAndShieldsAreOneEachOnItsCreatures)
{
    const int64_t sources[] = {a, petOfA, 0, -9200, -9201, -9202, 77};
    for (int64_t bearer : {petOfA, a}) {
        for (int64_t source : sources) {
            sendEffect(bearer, effectBulwark, 0.5f, 10000.0f, source);
            sendEffect(bearer, effectManaShield, 20.0f, 30000.0f, source);
        }
        tick();
        std::lock_guard lock(host->world.mainMutex());
        const Creature* c = host->world.getCreature(bearer);
        const auto count = [&](StatusEffectType type) {
            return std::count_if(c->statusEffects.begin(), c->statusEffects.end(),
                                 [&](const StatusEffect& e) { return e.type == type && e.time > 0.0f; });
        };
        EXPECT_EQ(count(effectBulwark), 1) << "bearer " << bearer;
        EXPECT_EQ(count(effectManaShield), 1) << "bearer " << bearer;
    }
    // A foe's blow on the pet: half of what it takes without its bulwark.
    std::lock_guard lock(host->world.mainMutex());
    Creature* pet = host->world.getCreature(petOfA);
    Creature* foe = host->world.getCreature(foeId);
    std::erase_if(pet->statusEffects, [](const StatusEffect& e) { return e.type == effectManaShield; });
    const auto taken = [&] {
        pet->entity.health = pet->maxHitPoints();
        host->world.resolveHit(*pet, foe, 10.0f, false, false, 0.0f, {}, 0, 0, false);
        return pet->maxHitPoints() - pet->entity.health;
    };
    const float withBulwark = taken();
    std::erase_if(pet->statusEffects, [](const StatusEffect& e) { return e.type == effectBulwark; });
    EXPECT_GT(withBulwark, 0.0f);
    EXPECT_FLOAT_EQ(withBulwark, 0.5f * taken());
}

// The land counts the circles of power its player has cleared: no more
// than the land holds where the host sees the friend, and only on the
// player itself, never on its pet or clones.
TEST_F(HostHits, AFriendsCirclesOfPowerAreHeldToItsLand)
{
    float plainAttack = 0.0f;
    int32_t circles = 0;
    {
        std::lock_guard lock(host->world.mainMutex());
        Creature* sender = host->world.getCreature(a);
        plainAttack = sender->attackPower(true);
        circles = host->world.circlesOfPowerAround(*sender);
    }
    for (int64_t bearer : {a, petOfA})
        sendEffect(bearer, effectCirclesOfPower, 625.0f, 60000.0f, a);
    tick();

    std::lock_guard lock(host->world.mainMutex());
    const Creature* sender = host->world.getCreature(a);
    EXPECT_LE(sender->attackPower(true), plainAttack * (1.0f + 0.1f * static_cast<float>(circles)) * 1.0001f);
    if (const StatusEffect* e = sender->findStatusEffect(effectCirclesOfPower))
        EXPECT_LE(e->value, static_cast<float>(circles));
    else
        EXPECT_EQ(circles, 0);
    EXPECT_EQ(host->world.getCreature(petOfA)->findStatusEffect(effectCirclesOfPower), nullptr);
}

} // namespace

