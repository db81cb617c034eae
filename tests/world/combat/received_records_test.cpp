#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/rules/status_effect_bounds.h"
#include "core/rules/status_effect_types.h"
#include "tests/world/combat/combat_test_support.h"
#include "world/combat/combat_events.h"

namespace zarn {
namespace {

using test::makeCreature;

// A host with its own player (1) and a client's player (2) beside a
// hostile (20); the client's pet (3) follows it; another player (4) and a
// far hostile (21) stand by.
struct Host {
    Host()
    {
        test::addLocalPlayer(world, 1, 0.0, 0.0);
        client = add(2, creature_kind::kPlayer, 5.0);
        pet = add(3, creature_kind::kPeaceful, 6.0);
        pet->entity.linkedCreatureId = client->id;
        client->petId = pet->id;
        bystander = add(4, creature_kind::kPlayer, 7.0);
        hostile = add(20, creature_kind::kHostile, 8.0);
        farHostile = add(21, creature_kind::kHostile, 300.0);
    }
    Creature* add(int64_t id, uint8_t kind, double x)
    {
        Creature* c = makeCreature(id, kind, x, 0.0, 10.0);
        c->entity.health = 50.0f;
        world.addCreature(std::unique_ptr<Creature>(c));
        return c;
    }
    World world;
    Creature* client;
    Creature* pet;
    Creature* bystander;
    Creature* hostile;
    Creature* farHostile;
};

TEST(ReceivedRecords, HitsOnlyFromTheSendersOwnCreaturesNearby)
{
    struct Case {
        const char* what;
        int64_t attacker;
        int64_t target;
        float damage;
        bool accepted;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"its own blow", 2, 20, 10.0f, true},
        {"its pet's blow", 3, 20, 10.0f, true},
        {"another player's blow", 4, 20, 10.0f, false},
        {"the hostile's blow on a player", 20, 4, 10.0f, false},
        {"beyond the update radius", 2, 21, 10.0f, false},
        {"no attacker, someone else", 0, 4, 10.0f, false},
        {"no attacker, itself", 0, 2, 10.0f, true},
        {"not a number", 2, 20, nan, false},
        {"a missing target", 2, 99, 10.0f, false},
    };
    for (const Case& c : cases) {
        Host h;
        HitRecord hit;
        hit.attackerId = c.attacker;
        hit.targetId = c.target;
        hit.damage = c.damage;
        WorldUpdate received;
        received.hits.push_back(hit);
        Creature* target = h.world.getCreature(c.target);
        const float before = target ? target->entity.health : 0.0f;
        h.world.applyWorldUpdate(received, h.client->id);
        EXPECT_EQ(h.world.worldUpdate.hits.size(), c.accepted ? 1u : 0u) << c.what << ": forwarded";
        if (target) {
            EXPECT_EQ(target->entity.health < before, c.accepted) << c.what;
        }
    }
}

TEST(ReceivedRecords, AmountsAreHeldToWhatTheRulesProduce)
{
    Host h;
    HitRecord hit;
    hit.attackerId = h.client->id;
    hit.targetId = h.hostile->id;
    hit.damage = 1.0e9f;
    hit.stunTime = 1000000;
    hit.knockbackTime = -5;
    hit.impulse[0] = std::numeric_limits<float>::infinity();
    hit.impulse[2] = 1000.0f;
    StatusEffectEvent wound;
    wound.creatureId = h.client->id;
    wound.subjectId = h.hostile->id;
    wound.type = 4;
    wound.value = 1.0e9f;
    wound.time = 3000.0f;
    wound.sourceId = h.client->id;
    StatusEffectEvent shield = wound;
    shield.subjectId = h.client->id;
    shield.type = 6;
    WorldUpdate received;
    received.hits.push_back(hit);
    received.statusEffects = {wound, shield};

    h.world.applyWorldUpdate(received, h.client->id);

    ASSERT_EQ(h.world.worldUpdate.hits.size(), 1u);
    const HitRecord& sent = h.world.worldUpdate.hits[0];
    EXPECT_EQ(sent.damage, h.hostile->maxHitPoints());
    EXPECT_EQ(sent.stunTime, 3000);
    EXPECT_EQ(sent.knockbackTime, 0);
    EXPECT_EQ(sent.impulse[0], 0.0f);
    EXPECT_FLOAT_EQ(sent.impulse[2], 100.0f);
    ASSERT_EQ(h.world.worldUpdate.statusEffects.size(), 2u);
    EXPECT_EQ(h.world.worldUpdate.statusEffects[0].value, h.hostile->maxHitPoints());
    EXPECT_FLOAT_EQ(h.world.worldUpdate.statusEffects[1].value, 4.0f * h.client->spellPower(true));
}

TEST(ReceivedRecords, StatusEffectsOnlyFromTheSender)
{
    struct Case {
        const char* what;
        int64_t causedBy;
        int64_t bearer;
        uint8_t type;
        int64_t source;
        bool accepted;
    };
    const Case cases[] = {
        {"its own bulwark", 2, 2, 1, 2, true},
        {"its wound on a hostile", 2, 20, 4, 2, true},
        {"caused by another player", 4, 20, 4, 4, false},
        {"from another source", 2, 20, 4, 4, false},
        {"a lifetime on a foreign creature", 2, 20, 15, 2, false},
        {"a lifetime on its own summon", 2, 3, 15, 2, true},
        {"largest health on another player", 2, 4, 22, 2, false},
        {"largest health on itself", 2, 2, 22, 2, true},
        {"the group bonus on a hostile", 2, 20, 32, 2, false},
        {"beyond the update radius", 2, 21, 4, 2, false},
        {"a drained shield names its bearer", 2, 20, 6, 20, true},
        {"a type the game never gives", 2, 20, 0, 2, false},
        {"a type past the game's last", 2, 20, 35, 2, false},
    };
    for (const Case& c : cases) {
        Host h;
        StatusEffectEvent event;
        event.creatureId = c.causedBy;
        event.subjectId = c.bearer;
        event.type = c.type;
        event.value = 1.0f;
        event.time = 5000.0f;
        event.sourceId = c.source;
        WorldUpdate received;
        received.statusEffects.push_back(event);
        h.world.applyWorldUpdate(received, h.client->id);
        EXPECT_EQ(h.world.worldUpdate.statusEffects.size(), c.accepted ? 1u : 0u) << c.what;
        const Creature* bearer = h.world.getCreature(c.bearer);
        EXPECT_EQ(bearer->findStatusEffect(c.type) != nullptr, c.accepted) << c.what;
    }
}

// Every effect type, sent by the client at values far past anything the
// game gives, on itself and on a foe. Read from the rules: the types a
// creature gets from others (a wound, a drained mana shield, taming, a mire,
// a shout's heart or taunt) and the values each can have; every other
// listed type only from itself, and the types the game never gives not at
// all.
TEST(ReceivedRecords, EveryEffectTypeIsHeldToWhatTheRulesGive)
{
    struct Given {
        bool onOthers;
        float lowest;
        float highest; // 0 for a wound and a shield: held by the bearer
    };
    const std::map<int, Given> rules = {
        {1, {false, 0.5f, 1.0f}},  {2, {false, 0.0f, 0.0f}},  {3, {false, 0.0f, 0.0f}},
        {4, {true, 0.0f, 0.0f}},   {6, {true, 0.0f, 0.0f}},   {7, {true, 0.0f, 1.0f}},
        {8, {false, 0.0f, 0.0f}},  {9, {false, 0.0f, 0.0f}},  {10, {false, 0.0f, 0.0f}},
        {11, {false, 0.0f, 0.0f}}, {12, {false, 0.0f, 2.0f}}, {13, {false, 0.0f, 0.0f}},
        {14, {true, 0.0f, 0.0f}},  {15, {false, 0.5f, 1.0f}}, {16, {false, 0.0f, 2.0f}},
        {17, {true, 0.0f, 0.05f}}, {18, {true, 0.0f, 0.0f}},  {19, {false, 0.0f, 0.0f}},
        {22, {false, 1.0f, 1.2f}}, {23, {false, 1.0f, 1.2f}}, {24, {false, 1.0f, 1.2f}},
        {25, {false, 1.0f, 1.2f}}, {26, {false, 0.0f, 0.0f}}, {27, {false, 0.0f, 0.0f}},
        {28, {false, 0.0f, 0.0f}}, {29, {false, 0.0f, 0.75f}}, {32, {false, 1.0f, 5.5f}},
        {33, {false, 0.0f, 625.0f}}, {34, {false, 0.0f, 625.0f}},
    };
    for (int type = 0; type < 256; ++type) {
        const auto rule = rules.find(type);
        for (const bool onFoe : {false, true}) {
            const std::vector<float> values = rule == rules.end()
                ? std::vector<float>{1.0f}
                : std::vector<float>{-3.0e38f, -1.0e30f, 0.0f, 0.05f, 1.0e30f, 3.0e38f};
            for (const float sent : values) {
                Host h;
                Creature* bearer = onFoe ? h.hostile : h.client;
                const float bearerMost = bearer->maxHitPoints();
                const float shieldMost = 4.0f * std::max(bearer->spellPower(false), bearer->spellPower(true));
                const StatusEffectEvent event = statusEffectEvent(
                    h.client->id, bearer->id, statusEffect(static_cast<uint8_t>(type), sent, 5000.0f, h.client->id),
                    false);
                WorldUpdate received;
                received.statusEffects.push_back(event);
                h.world.applyWorldUpdate(received, h.client->id);

                const bool taken = rule != rules.end() && (!onFoe || rule->second.onOthers);
                const std::string what = "type " + std::to_string(type) + (onFoe ? " on a foe, " : " on itself, ")
                    + std::to_string(sent);
                ASSERT_EQ(h.world.worldUpdate.statusEffects.size(), taken ? 1u : 0u) << what;
                if (!taken) {
                    EXPECT_EQ(bearer->findStatusEffect(event.type), nullptr) << what;
                    continue;
                }
                const float held = h.world.worldUpdate.statusEffects[0].value;
                const float highest = type == 4 ? bearerMost : type == 6 ? shieldMost : rule->second.highest;
                EXPECT_GE(held, rule->second.lowest) << what;
                EXPECT_LE(held, highest) << what;
                EXPECT_EQ(held, std::clamp(sent, rule->second.lowest, highest)) << what;
            }
        }
    }
}

// An encouragement sent with a hostile value heals the host's own player by
// no more than the game's own shout does: 5 % of its largest health a
// second, with finite health all along.
TEST(ReceivedRecords, AnEncouragementNeverSetsHealth)
{
    for (const float sent : {-3.0e38f, -1.0e30f, 1.0e30f, 50.0f}) {
        Host h;
        Creature& player = *h.world.localPlayer;
        player.entity.health = 10.0f;
        const float most = player.maxHitPoints();
        WorldUpdate received;
        received.statusEffects.push_back(statusEffectEvent(
            h.client->id, player.id, statusEffect(effectEncouraged, sent, 10000.0f, h.client->id), false));
        h.world.applyWorldUpdate(received, h.client->id);
        for (int step = 0; step < 200; ++step) // two seconds
            h.world.updateConditions(player, 10.0f);
        EXPECT_TRUE(std::isfinite(player.entity.health)) << sent;
        EXPECT_GE(player.entity.health, 10.0f) << sent;
        EXPECT_LE(player.entity.health, 10.0f + 2.0f * 0.05f * most + 0.001f) << sent;
    }
}

TEST(ReceivedRecords, LastingEffectsSentTickAfterTickAreHeld)
{
    // A tick's 64 effects of kinds that stack, lasting for ever, from every
    // source the sender may name, for two seconds of ticks: on the hostile
    // and on the sender itself.
    Host h;
    const Creature* hostile = h.hostile;
    h.world.applyStatusEffect(*h.hostile, statusEffect(32, 1.5f, 10000.0f, h.hostile->id), true);
    const int64_t sources[] = {0, h.client->id, h.pet->id, h.hostile->id};
    const uint8_t types[] = {4, 14, 17, 18, 24, 29, 30};
    size_t n = 0;
    for (int tick = 0; tick < 64; ++tick) {
        WorldUpdate received;
        for (int i = 0; i < 64; ++i, ++n) {
            StatusEffectEvent event;
            event.creatureId = h.client->id;
            event.subjectId = n % 5 == 0 ? h.client->id : h.hostile->id;
            event.type = types[n % std::size(types)];
            event.value = 0.01f;
            event.time = 3.0e38f;
            event.sourceId = sources[(n / std::size(types)) % std::size(sources)];
            if (event.sourceId == h.hostile->id)
                event.sourceId = event.subjectId;
            received.statusEffects.push_back(event);
        }
        h.world.applyWorldUpdate(received, h.client->id);
        h.world.worldUpdate = WorldUpdate{};
    }
    for (const Creature* bearer : {hostile, static_cast<const Creature*>(h.client)}) {
        EXPECT_LE(bearer->statusEffects.size(), status_effect_bounds::mostInAll);
        for (const StatusEffect& e : bearer->statusEffects)
            EXPECT_LE(e.time, 600000.0f) << "type " << int(e.type);
    }
    EXPECT_NE(hostile->findStatusEffect(32), nullptr) << "its own group bonus is kept";
}

TEST(ReceivedRecords, TheHostsOwnRecordsStandUnchanged)
{
    Host h;
    HitRecord hit;
    hit.attackerId = h.bystander->id; // not the local player's creature: trusted all the same
    hit.targetId = h.farHostile->id;
    hit.damage = 1.0e6f;
    WorldUpdate own;
    own.hits.push_back(hit);
    h.world.applyWorldUpdate(own, h.world.localPlayer->id);
    ASSERT_EQ(h.world.worldUpdate.hits.size(), 1u);
    EXPECT_EQ(h.world.worldUpdate.hits[0].damage, 1.0e6f);
    EXPECT_EQ(h.farHostile->entity.health, 0.0f);

    // The world's own batch is applied in place, not appended to itself.
    Host again;
    hit.targetId = again.hostile->id;
    hit.damage = 5.0f;
    again.world.worldUpdate.hits.push_back(hit);
    again.world.applyWorldUpdate(again.world.worldUpdate, 0);
    EXPECT_EQ(again.world.worldUpdate.hits.size(), 1u);
    EXPECT_EQ(again.hostile->entity.health, 45.0f);
}

} // namespace
} // namespace zarn
