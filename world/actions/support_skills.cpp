/*
 * Steps the supporting actions by comparing a creature's action time with the lengths of its
 * phases. updateSupportAction looks up the handler in the action table, settles whether this world
 * may run it, and passes the step on. The update functions change the creature directly or leave
 * sounds, hits, bursts and requests to be sent on. Heals travel as negative damage through
 * queueHeal, which records them and applies them only where this world has the say.
 */
#include "world/actions/support_skills.h"

#include <algorithm>
#include <cmath>

#include "core/math/float_to_int.h"
#include "core/random/crt_random.h"
#include "core/rules/action_ids.h"
#include "core/rules/sound_slots.h"
#include "core/rules/status_effect_types.h"
#include "world/actions/action_marks.h"
#include "world/actions/action_sounds.h"
#include "world/actions/action_table.h"
#include "world/actions/weapon_charge.h"
#include "world/combat/combat_events.h"
#include "world/surroundings/blocks_apart.h"
#include "world/world.h"

namespace zarn {
namespace {

using action_marks::everyPeriod;
using action_marks::passed;
using action_marks::reached;
using namespace action_sounds;

constexpr uint8_t waterType = 2;

// The action time and both phase lengths as they stand when the step begins. The second phase runs
// from p1 to p1 + p2. A later change to actionTime does not show here, which is why
// updateHealingStream, which may change it, reads the values itself.
struct Phases {
    explicit Phases(const Creature& c)
        : t(c.entity.actionTime), p1(static_cast<float>(c.actionFirstPhase())),
          p2(static_cast<float>(c.actionSecondPhase()))
    {
    }
    float t;
    float p1;
    float p2;
};

void sound(World& world, const Creature& at, int32_t id, float pitch, int64_t emitter, float volume = 1.0f)
{
    queueSound(world.worldUpdate, at.entity.position, id, pitch, emitter);
    // The volume is written to the entry at the back of the list, so this relies on queueSound
    // having just added the sound there.
    world.worldUpdate.sounds.back().volume = volume;
}

// Stops at 0 and does not refuse: an action begun with too little stamina still goes ahead.
// spendMana works the same way.
void spendStamina(Creature& c) { c.stamina = std::max(c.stamina - c.staminaCost(c.entity.action), 0.0f); }

void spendMana(Creature& c) { c.entity.mana = std::max(c.entity.mana - c.manaCost(c.entity.action), 0.0f); }

// A heal counts where it is decided: on the deciding world, or on a
// client for a heal its own player gives itself.
void queueHeal(World& world, const Creature& healer, const Creature& healed, float damage)
{
    const HitRecord heal = healthRecord(healer.id, healed, damage);
    world.worldUpdate.hits.push_back(heal);
    // On a client, the local player healing itself is applied at once, while the same player
    // healing a companion only leaves a record.
    const bool ownSelfHeal = &healer == world.localPlayer && &healed == world.localPlayer;
    if (!world.replica || ownSelfHeal)
        world.applyHit(heal);
}

void updateBlock(World& world, Creature& c, float dt)
{
    const Phases s(c);
    if (reached(s.t, dt, s.p1))
        sound(world, c, soundShieldSwing, 1.0f + randomUpTo(0.25f), c.id);
    // The pitch rises with the charge: 1.0 at charge 0, 1.25 at 0.5 and 1.5 at 1.
    if (everyPeriod(s.t, dt, 200))
        sound(world, c, soundCharge, 1.0f + c.charge() * 0.5f, c.id);
}

void updateDash(World& world, Creature& c)
{
    // The cost falls on the step whose action time is still exactly 0. Were the time moved on
    // before this call, neither the cost nor the sound would come. The retreat and the self-buffs
    // depend on the same order.
    if (c.entity.actionTime != 0.0f)
        return;
    spendStamina(c);
    sound(world, c, soundSmashJump, 1.0f + randomUpTo(0.25f), c.id);
}

void updateRetreat(Creature& c)
{
    if (c.entity.actionTime != 0.0f)
        return;
    c.entity.stealth = 1.0f;
    spendStamina(c);
}

void updateFloat(World& world, Creature& c, float dt)
{
    if (!everyPeriod(c.entity.actionTime, dt, 500))
        return;
    // Pitch and volume are drawn in separate statements to fix which takes the first random
    // number; as arguments of one call their order would be open.
    const float pitch = 0.5f + randomUpTo(0.25f);
    const float volume = 0.5f + randomUpTo(0.25f);
    sound(world, c, soundChannel, pitch, 0, volume);
}

void updateSelfBuff(World& world, Creature& c)
{
    if (c.entity.actionTime != 0.0f)
        return;
    const int32_t action = c.entity.action;
    world.applySkillEffect(c, action);
    const int32_t id = action == actionSwiftness ? soundUpgrade : action == actionBulwark ? soundBulwark : soundManaShield;
    sound(world, c, id, 1.0f, 0);
}

// The three shouts the host carries out for the creature.
void updateHostRequest(Creature& c, float dt)
{
    const Phases s(c);
    const int32_t action = c.entity.action;
    uint8_t kind = 0;
    // 0x800 is the bit that updateSummoning sets as flagSummoned, so a summoned creature cannot
    // ask for clones in turn.
    if (action == actionShadowClone && s.t == 0.0f && (c.entity.appearance.flags & 0x800) == 0)
        kind = Interaction::shadowClones;
    else if (action == actionWaterBubbles && s.t < s.p1 && everyPeriod(s.t, dt, c.actionFirstPhase() / 8))
        kind = Interaction::waterBubble;
    else if (action == actionHeroicShout && reached(s.t, dt, s.p1))
        kind = Interaction::heroicShout;
    // Kind 0 means nothing to ask for in this step.
    if (kind == 0)
        return;
    Interaction request;
    request.kind = kind;
    c.interactions.push_back(request);
}

Vec3f colourOfFaction(uint8_t faction)
{
    switch (faction) {
    case 4: return {1.0f, 0.4f, 0.3f};
    case 5: return {0.2f, 1.0f, 0.4f};
    default: return {0.2f, 0.6f, 1.0f};
    }
}

} // namespace

// True means that the action belongs to this family, not that something happened: a world that
// does not simulate the creature also returns true, so the caller does not take the action for an
// unknown one.
bool updateSupportAction(World& world, Creature& creature, float dt)
{
    const ActionHandler handler = actionTableEntry(creature.entity.action).handler;
    // The scream is heard on the deciding world whoever screams; taming is
    // decided there too; every other family only where it is simulated.
    if (handler == ActionHandler::scream || handler == ActionHandler::beingTamed) {
        if (world.replica)
            return true;
        if (handler == ActionHandler::beingTamed) {
            updateBeingTamed(world, creature, dt);
        } else if (passed(creature.entity.actionTime, dt, static_cast<float>(creature.actionFirstPhase()))) {
            sound(world, creature, soundScream, 0.6f + randomUpTo(0.25f), 0);
        }
        return true;
    }
    // The healing channel's wind-up and the stream's running dry happen on
    // every world; the rest of them below, where simulated.
    if (handler == ActionHandler::healingChannel || handler == ActionHandler::healingStream) {
        if (handler == ActionHandler::healingChannel)
            updateHealingChannel(world, creature, dt);
        else
            updateHealingStream(world, creature, dt);
        return true;
    }
    const bool simulated = world.simulatesActionsOf(creature);
    switch (handler) {
    case ActionHandler::block: if (simulated) updateBlock(world, creature, dt); return true;
    case ActionHandler::dash: if (simulated) updateDash(world, creature); return true;
    case ActionHandler::retreat: if (simulated) updateRetreat(creature); return true;
    case ActionHandler::floatSound: if (simulated) updateFloat(world, creature, dt); return true;
    case ActionHandler::selfBuff: if (simulated) updateSelfBuff(world, creature); return true;
    case ActionHandler::teleport: if (simulated) updateTeleport(world, creature, dt); return true;
    case ActionHandler::manaChannel: if (simulated) updateManaChannel(world, creature, dt); return true;
    case ActionHandler::assassinate: if (simulated) updateAssassination(world, creature, dt); return true;
    case ActionHandler::hostRequest: if (simulated) updateHostRequest(creature, dt); return true;
    case ActionHandler::summon: if (simulated) updateSummoning(world, creature, dt); return true;
    default: return false;
    }
}

// Moves the creature along its aim to the nearest free spot around the point the ray reached, then
// lets it down to the ground or to just above water. The length of the aim vector is the greatest
// distance.
void updateTeleport(World& world, Creature& c, float dt)
{
    const Phases s(c);
    if (!reached(s.t, dt, s.p1))
        return;
    // Paid before the goal is known, so a zero aim or a goal with no free spot around it costs the
    // mana too.
    spendMana(c);
    const Vec3f& aim = c.aimVector();
    const float length = std::sqrt(aim[0] * aim[0] + aim[1] * aim[1] + aim[2] * aim[2]);
    if (length == 0.0f)
        return;
    const Vec3f a{aim[0] / length, aim[1] / length, aim[2] / length};
    EntityData& e = c.entity;
    const float reach = world.castRay(e.position, a, length, false);
    const WorldPosition goal{fixedAddFloat(e.position.x, a[0] * reach), fixedAddFloat(e.position.y, a[1] * reach),
                             fixedAddFloat(e.position.z, a[2] * reach)};
    const Vec3f& size = c.bodySize();
    // The same key goes into the search and the descent, so that both agree on which blocks stop
    // the body.
    const bool passKey = c.findStatusEffect(effectSpiritSight) != nullptr;
    bool found = false;
    WorldPosition best{};
    float bestDistance = 400.0f; // the spot must lie within 20 blocks
    // Tries 9 x 9 x 9 spots one block apart, reaching further up than down. On equal distances the
    // first one found stays, as only a smaller distance replaces it.
    for (int64_t x = -4; x <= 4; ++x) {
        for (int64_t y = -4; y <= 4; ++y) {
            for (int64_t z = -2; z <= 6; ++z) {
                const WorldPosition spot{goal.x + x * fixedOne, goal.y + y * fixedOne, goal.z + z * fixedOne};
                if (world.boxHitsBlocks(spot, size, passKey, true))
                    continue;
                const float d = squaredBlocksApart(spot, goal);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = spot;
                    found = true;
                }
            }
        }
    }
    if (!found)
        return;
    e.position = best;
    const float halfHeight = size[2] * 0.5f;
    // Only blocks or water end this descent. Both are tested before the move, so the body stays at
    // the last height that was free.
    for (;;) {
        const WorldPosition lower{e.position.x, e.position.y, e.position.z - fixedOne};
        if (world.boxHitsBlocks(lower, size, passKey, true))
            break;
        // The position is the middle of the body: with a height of 2 and the middle at 10, the
        // feet are at 9 and the block tested is at 8.
        const int64_t feetBelow = fixedAddFloat(e.position.z, -halfHeight - 1.0f);
        if (world.getBlockAt(e.position.x, e.position.y, feetBelow).type == waterType)
            break;
        e.position = lower;
    }
    // In blocks, not fixed-point units. Without this the fall would still start from the height
    // held before the teleport.
    c.fallStartHeight = static_cast<float>(e.position.z) / static_cast<float>(fixedOne);
}

void updateManaChannel(World& world, Creature& c, float dt)
{
    // From 0 the charge is full after 5000 units of time, since 5000 * 0.0002 = 1.
    c.charge() = std::min(c.charge() + dt * 0.0002f, 1.0f);
    if (!everyPeriod(c.entity.actionTime, dt, 200))
        return;
    ParticleBurst burst;
    const Vec3f& aim = c.aimVector();
    burst.position = {fixedAddFloat(c.entity.position.x, aim[0]), fixedAddFloat(c.entity.position.y, aim[1]),
                      fixedAddFloat(c.entity.position.z, aim[2])};
    burst.velocity[2] = 10.0f;
    const Vec3f colour = colourOfFaction(c.entity.faction);
    for (int i = 0; i < 3; ++i)
        burst.colour[i] = colour[i];
    burst.colour[3] = 1.0f;
    burst.size = 0.15f;
    burst.count = 6;
    burst.kind = 2;
    burst.spread = 3.0f;
    world.worldUpdate.particleBursts.push_back(burst);
    const Creature* linked = world.getCreature(c.linkId());
    // A linked creature that is gone or has no health left gets nothing. Otherwise the heal is a
    // tenth of its maximum: -50 for one with 500.
    if (linked && linked->entity.health > 0.0f)
        queueHeal(world, c, *linked, -0.1f * linked->maxHitPoints());
}

void updateHealingChannel(World& world, Creature& c, float dt)
{
    const Phases s(c);
    if (s.t < s.p1 && everyPeriod(s.t, dt, 200))
        sound(world, c, soundChannel, 1.0f + randomUpTo(0.25f), 0);
    // The wind-up sound comes before this test so that it is heard on worlds that do not simulate
    // the creature. Heals fall only after p1 and up to p1 + p2.
    if (!world.simulatesActionsOf(c) || !(s.p1 < s.t && s.t <= s.p1 + s.p2))
        return;
    // Heals come at eighths of the second phase, counted from p1: with p2 at 1600, one every 200.
    if (!everyPeriod(s.t, dt, truncateToInt32(s.p2 * 0.125f), s.p1))
        return;
    const float cost = c.manaCost(c.entity.action);
    if (c.entity.mana < cost)
        return;
    c.entity.mana -= cost;
    const Creature* linked = world.getCreature(c.linkId());
    const Creature& healed = linked ? *linked : c;
    // The random factor lies between 0.75 and 1.25, so a spell power of 100 heals about 150 to
    // 250.
    const float amount = c.spellPower(false) * -2.0f * (1.25f - randomUpTo(0.5f));
    queueHeal(world, c, healed, amount);
    sound(world, c, soundWaterSplash, 1.0f, 0);
}

void updateHealingStream(World& world, Creature& c, float dt)
{
    const float p1 = static_cast<float>(c.actionFirstPhase());
    const float p2 = static_cast<float>(c.actionSecondPhase());
    const float cost = c.manaCost(c.entity.action);
    if (c.entity.mana < cost && c.entity.actionTime < p1 + p2)
        c.entity.actionTime = p1 + p2; // out of mana: on to the recovery
    const float t = c.entity.actionTime;
    if (!world.simulatesActionsOf(c) || t > p1 + p2)
        return;
    if (everyPeriod(t, dt, 200))
        sound(world, c, soundChannel, 1.0f + randomUpTo(0.25f), 0);
    // On the step that skips ahead, t equals p1 + p2 and gets past the test above, so the mana is
    // tested again here to keep it from going below 0. The period is a sixteenth of both phases:
    // 200 for a total of 3200.
    if (!everyPeriod(t, dt, truncateToInt32((p1 + p2) * 0.0625f)) || c.entity.mana < cost)
        return;
    // Paid once for the pulse, however many creatures it heals.
    c.entity.mana -= cost;
    WorldPosition centre = c.entity.position;
    if (c.entity.action == actionHealingStream) {
        const Vec3f& aim = c.aimVector();
        centre = {fixedAddFloat(centre.x, aim[0]), fixedAddFloat(centre.y, aim[1]), fixedAddFloat(centre.z, aim[2])};
    }
    for (const auto& held : world.creatures) {
        const Creature& other = *held;
        // 25 is 5 blocks squared; a creature exactly 5 blocks away is left out.
        if (c.isHostileTo(other) || other.entity.kind == creature_kind::kObject
            || squaredBlocksApart(other.entity.position, centre) >= 25.0f)
            continue;
        // Drawn afresh for every creature healed: a spell power of 100 gives 37.5 to 62.5.
        const float amount = c.spellPower(false) * -0.5f * (1.25f - randomUpTo(0.5f));
        queueHeal(world, c, other, amount);
        sound(world, c, soundWaterSplash, 1.0f, 0);
    }
}

void updateAssassination(World& world, Creature& c, float dt)
{
    const Phases s(c);
    if (!(s.p1 < s.t && s.t <= s.p1 + s.p2))
        return;
    // Strikes come at sixteenths of the second phase, counted from p1: with p2 at 1600, one every
    // 100.
    if (!everyPeriod(s.t, dt, truncateToInt32(s.p2 * 0.0625f), s.p1))
        return;
    if (c.entity.mana < c.manaCost(c.entity.action))
        return;
    Creature* victim = world.getCreature(c.linkId());
    if (!victim)
        return;
    const int32_t action = c.entity.action;
    float damage = (1.25f - randomUpTo(0.5f)) * c.actionDamageFactor(action) * c.attackPower(false);
    const bool critical = randomChance(c.criticalChance(victim, false));
    if (critical)
        damage *= 2.0f;
    // Only a hit that resolveHit reports as landed adds to the weapon charge.
    if (world.resolveHit(*victim, &c, damage, critical, true, 0.0f, Vec3f{}, 0, action, true))
        countLandedStrike(c);
}

} // namespace zarn
