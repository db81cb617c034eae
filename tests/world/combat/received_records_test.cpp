#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/rules/action_ids.h"
#include "core/rules/action_tables.h"
#include "core/rules/status_effect_bounds.h"
#include "core/rules/status_effect_types.h"
#include "tests/world/combat/combat_test_support.h"
#include "world/actions/action_table.h"
#include "world/actions/melee_strike.h"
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
        {"its heal of another player", 2, 4, -10.0f, true},
        {"its pet's heal of itself", 3, 2, -10.0f, true},
        {"its heal of a foe", 2, 20, -10.0f, false},
        {"a heal of itself without a healer", 0, 2, -10.0f, false},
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
            EXPECT_EQ(target->entity.health != before, c.accepted) << c.what;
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
    // A fifth of the client's strongest ambush: power 1, the widest roll, a
    // critical blow, from full stealth.
    const float ambush =
        h.client->actionDamageFactor(actionAmbush) * h.client->attackPower(true) * 1.2f * 6.0f * 1.25f * 2.0f;
    EXPECT_FLOAT_EQ(h.world.worldUpdate.statusEffects[0].value, 0.2f * ambush);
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
        {"a lifetime on its own summon, which the host gives", 2, 3, 15, 2, false},
        {"largest health on another player", 2, 4, 22, 2, false},
        {"largest health on itself", 2, 2, 22, 2, true},
        {"the group bonus on a hostile", 2, 20, 32, 2, false},
        {"beyond the update radius", 2, 21, 4, 2, false},
        {"a shield on a foe", 2, 20, 6, 20, false},
        {"its drained shield names itself", 2, 2, 6, 2, true},
        {"taming, which the host gives", 2, 20, 7, 2, false},
        {"a mire, which the host gives", 2, 20, 14, 2, false},
        {"a heart on a foe", 2, 20, 17, 2, false},
        {"a heart on another player", 2, 4, 17, 2, true},
        {"a heart from its pet", 2, 4, 17, 3, false},
        {"its wound on another player", 2, 4, 4, 2, false},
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

// Every effect type, sent by the client at values and times far past
// anything the game gives, on itself, another player, a foe and the host's
// player. Read from the rules: what a player's own game gives (its world is
// a replica, so nothing the host's world alone gives: taming and its mark,
// a fire area's mire, a copy's lifetime, the group bonus), to whom, at what
// value and for how long.
TEST(ReceivedRecords, EveryEffectTypeIsHeldToWhatTheRulesGive)
{
    enum To { itself, notFoes, foes, ambushOrSwamp };
    struct Given {
        To to;
        float lowest; // no effect
        float highest; // the rules' strongest; 0 for a wound, a shield and circles, held by a creature or land
        float longestMs;
    };
    constexpr float potion = 600000.0f;
    const std::map<int, Given> rules = {
        {1, {itself, 0.5f, 1.0f, 10000.0f}},   // Bulwark: 0.5, 10 s
        {2, {itself, 0.0f, 0.0f, 10000.0f}},   // War frenzy: 10 s, a warrior's blow 8 s
        {3, {itself, 0.0f, 0.0f, 20000.0f}},   // Camouflage
        {4, {ambushOrSwamp, 0.0f, 0.0f, 3000.0f}}, // an ambush's 0.2 × its blow, the swamp's 0.01 × largest health
        {6, {itself, 0.0f, 0.0f, 30000.0f}},   // Mana shield: 4 × spell power
        {9, {itself, 0.0f, 0.0f, 30000.0f}},   // a free spell
        {10, {itself, 0.0f, 0.0f, 30000.0f}},  // an empowered shot
        {11, {itself, 0.0f, 0.0f, 30000.0f}},  // the specialisation bonus
        {12, {itself, 0.0f, 2.0f, 10000.0f}},  // Swiftness
        {13, {itself, 0.0f, 0.0f, 20000.0f}},  // Ninjutsu
        {16, {itself, 0.0f, 2.0f, 10000.0f}},  // Flame rush
        {17, {notFoes, 0.0f, 0.05f, 10000.0f}}, // the shout, on those the shouter is not hostile to
        {18, {foes, 0.0f, 0.0f, 5000.0f}},     // the shout, on those it is hostile to
        {19, {itself, 0.0f, 0.0f, 60000.0f}},  // the bell
        {22, {itself, 1.0f, 1.2f, potion}},    {23, {itself, 1.0f, 1.2f, potion}},
        {24, {itself, 1.0f, 1.2f, potion}},    {25, {itself, 1.0f, 1.2f, potion}},
        {26, {itself, 0.0f, 0.0f, potion}},    {27, {itself, 0.0f, 0.0f, potion}},
        {28, {itself, 0.0f, 0.0f, potion}},
        {29, {itself, 0.0f, 0.75f, 10000.0f}}, // cold water
        {33, {itself, 0.0f, 0.0f, 60000.0f}},  // the circles of power the land holds, on the player alone
        {34, {itself, 0.0f, 625.0f, 60000.0f}}, // the land's places, 25 × 25 regions
    };
    enum Bearer { sender, otherPlayer, foe, hostsPlayer };
    for (int type = 0; type < 256; ++type) {
        const auto rule = rules.find(type);
        for (const Bearer on : {sender, otherPlayer, foe, hostsPlayer}) {
            const std::vector<float> values = rule == rules.end()
                ? std::vector<float>{1.0f}
                : std::vector<float>{-3.0e38f, -1.0e30f, 0.0f, 0.05f, 1.0e30f, 3.0e38f};
            for (const float sent : values) {
                Host h;
                Creature* const bearers[] = {h.client, h.bystander, h.hostile, h.world.localPlayer};
                Creature* bearer = bearers[on];
                // An ambush's blow at its strongest: power 1 (1² × 5 + 1),
                // the widest roll, a critical blow, from full stealth.
                const float ambush = h.client->actionDamageFactor(actionAmbush) * h.client->attackPower(true)
                    / (1.0f + 0.2f * h.client->entity.stealth) * 1.2f * 6.0f * 1.25f * 2.0f;
                const float circles = static_cast<float>(h.world.circlesOfPowerAround(*h.client));
                const float highest = type == 4 ? (on == foe ? 0.2f * ambush : 0.01f * bearer->maxHitPoints())
                    : type == 6 ? 4.0f * std::max(bearer->spellPower(false), bearer->spellPower(true))
                    : type == 33 ? circles
                    : rule == rules.end() ? 0.0f : rule->second.highest;
                const StatusEffectEvent event = statusEffectEvent(
                    h.client->id, bearer->id, statusEffect(static_cast<uint8_t>(type), sent, 3.0e38f, h.client->id),
                    false);
                WorldUpdate received;
                received.statusEffects.push_back(event);
                h.world.applyWorldUpdate(received, h.client->id);

                bool taken = rule != rules.end();
                if (taken) {
                    switch (rule->second.to) {
                    case itself: taken = on == sender && (type != 33 || circles > 0.0f); break;
                    case notFoes: taken = on != foe; break;
                    case foes: taken = on == foe; break;
                    case ambushOrSwamp: taken = on == sender || on == foe; break;
                    }
                }
                const char* names[] = {"itself", "another player", "a foe", "the host's player"};
                const std::string what =
                    "type " + std::to_string(type) + " on " + names[on] + ", " + std::to_string(sent);
                ASSERT_EQ(h.world.worldUpdate.statusEffects.size(), taken ? 1u : 0u) << what;
                const StatusEffect* carried = bearer->findStatusEffect(event.type);
                if (!taken) {
                    EXPECT_EQ(carried, nullptr) << what;
                    continue;
                }
                const StatusEffectEvent& held = h.world.worldUpdate.statusEffects[0];
                EXPECT_EQ(held.value, std::clamp(sent, rule->second.lowest, highest)) << what;
                EXPECT_EQ(held.time, rule->second.longestMs) << what;
                ASSERT_NE(carried, nullptr) << what;
                EXPECT_EQ(carried->value, held.value) << what;
                EXPECT_EQ(carried->time, held.time) << what;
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

// A wound acts every 400 ms and encouragement every second. Sent again
// every tick, renewed or cancelled and sent anew, each still acts no more
// often than that: over two seconds a wound strikes at most 6 times and
// encouragement heals at most 3 times.
TEST(ReceivedRecords, AnEffectRenewedEveryTickKeepsItsBeat)
{
    struct Case {
        const char* what;
        uint8_t type;
        float times[2]; // sent on even and odd ticks
        int most;
    };
    const Case cases[] = {
        {"a wound about to strike", effectWound, {2800.5f, 2800.5f}, 6},
        {"a wound cancelled and sent anew", effectWound, {2800.5f, 0.0f}, 6},
        {"encouragement about to heal", effectEncouraged, {10000.0f, 10000.0f}, 3},
        {"encouragement cancelled and sent anew", effectEncouraged, {10000.0f, 0.0f}, 3},
    };
    for (const Case& c : cases) {
        Host h;
        Creature& bearer = c.type == effectWound ? *h.hostile : *h.world.localPlayer;
        bearer.entity.appearance.flags |= 0x200; // a boss: ten times the health
        bearer.entity.health = 100.0f;
        int acted = 0;
        for (int tick = 0; tick * 16 < 2000; ++tick) {
            WorldUpdate received;
            const float value = c.type == effectWound ? 1.0f : 0.01f;
            const StatusEffect effect = statusEffect(c.type, value, c.times[tick % 2], h.client->id);
            received.statusEffects.push_back(statusEffectEvent(h.client->id, bearer.id, effect, false));
            h.world.applyWorldUpdate(received, h.client->id);
            const float before = bearer.entity.health;
            h.world.updateConditions(bearer, 16.0f);
            acted += bearer.entity.health != before;
        }
        EXPECT_GE(acted, 1) << c.what;
        EXPECT_LE(acted, c.most) << c.what;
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

// The host counts one creature's blows, and heals, on one other at most
// one per 100 ms at haste 1 (fewer milliseconds apart as haste grows). No
// action of the table lands them closer: a single strike once an action,
// chained as soon as its active part ends; a repeating strike once a
// period; shots and spells once a release; rays, the breath, the heals
// and the assassination at their pulses; areas every 500 ms.
TEST(ReceivedRecords, NoActionLandsBlowsOrHealsCloserThanTheHostCounts)
{
    constexpr int32_t closestMs = 100;
    const action_tables::ActionTimingState atHaste1;
    for (int32_t id = 0; id <= lastTabledAction; ++id) {
        const int32_t p1 = action_tables::firstPhase(id, atHaste1);
        const int32_t p2 = action_tables::secondPhase(id, atHaste1);
        int32_t apart = 0; // ms between two of its blows or heals on one creature; 0: it lands none
        switch (actionTableEntry(id).handler) {
        case ActionHandler::melee:
            apart = strikePeriod(id, p2) > 0 ? strikePeriod(id, p2) : p1 + p2;
            break;
        case ActionHandler::shot:
            apart = id == 27 ? std::min(p1 + p2, 300) : p1 + p2; // its second release 300 ms on
            break;
        case ActionHandler::spellProjectile:
            apart = id >= 46 && id <= 48 ? p2 / 3 : p1 + p2;
            break;
        case ActionHandler::rapidShots:
            apart = p2 / 4;
            break;
        case ActionHandler::ray:
            apart = id == 105 || id == 106 ? 200 : p1 + p2;
            break;
        case ActionHandler::fireBreath:
            apart = (p1 + p2) / 20;
            break;
        case ActionHandler::healingStream:
            apart = (p1 + p2) / 16;
            break;
        case ActionHandler::healingChannel:
            apart = p2 / 8;
            break;
        case ActionHandler::manaChannel:
            apart = 200;
            break;
        case ActionHandler::assassinate:
            apart = p2 / 16;
            break;
        case ActionHandler::puddle:
        case ActionHandler::trap:
            apart = 500;
            break;
        default:
            break;
        }
        if (apart != 0) {
            EXPECT_GE(apart, closestMs) << "action " << id;
        }
    }
}

} // namespace
} // namespace zarn
