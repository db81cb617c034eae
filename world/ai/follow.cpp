/*
 * Chooses how a creature keeps company with another: trailing a leader, copying its actions,
 * channelling a bonus onto it or clinging to a hostile. followCarrier and followGroup pick a
 * leader and hand it to followLeader, which shares the running, healing and path-request steps
 * with mirrorLeader. A path request just records goal and target in CreatureAIState; runPathWork
 * later turns them into movement. Distances are compared squared, so 25 stands for 5 blocks.
 */
#include "core/rules/action_ids.h"
#include "core/rules/status_effect_types.h"
#include "world/ai/creature_ai.h"

#include "core/random/crt_random.h"
#include "core/records/creature.h"
#include "world/ai/ai_geometry.h"
#include "world/world.h"

#include <algorithm>

namespace zarn {
namespace {

using namespace ai_geometry;

// Heals a tenth of the maximum per second: with 100 hit points at most, 50 ms gives 100 × 50 ×
// 0.001 × 0.1 = 0.5. Health above the maximum is cut down to it.
void regenerate(Creature& c, int32_t elapsedMs)
{
    if (c.entity.kind != creature_kind::kPeaceful)
        return;
    const float most = c.maxHitPoints();
    c.entity.health = std::min(most, c.entity.health + most * static_cast<float>(elapsedMs) * 0.001f * 0.1f);
}

void stop(CreatureAIState& state)
{
    // The target goes along with the path: while followId is set, runPathWork would take its goal
    // from that creature again.
    state.movement = {0.0f, 0.0f, 0.0f};
    state.resetPath();
    state.followId = 0;
    state.speed = 0.0f;
}

// A follower left far behind lands on its leader as the leader teleports.
void catchUp(Creature& c, const Creature& f)
{
    // The squared limit means more than 100 blocks, and only the first 500 units of the call's
    // actionTime count.
    if (f.entity.action == actionCallPet && f.entity.actionTime < 500.0f
        && lengthSquared(blocksBetween(c.entity.position, f.entity.position)) > 10000.0f)
        c.entity.position = f.entity.position;
}

void setRunning(Creature& c, bool running)
{
    if (running)
        c.stateFlags() = static_cast<uint16_t>(c.stateFlags() | ai_state_flag::kRunning);
    else
        c.stateFlags() = static_cast<uint16_t>(c.stateFlags() & ~ai_state_flag::kRunning);
}

} // namespace

bool CreatureAI::followLeader(Creature& c, CreatureAIState& state, const Creature& f, int32_t elapsedMs,
                              const FollowDistances& d)
{
    catchUp(c, f);
    regenerate(c, elapsedMs);
    // The follower sneaks exactly while the leader does. Idle is set just to end a sneak, so other
    // actions of the follower go on.
    if (f.entity.action == actionSneak)
        c.entity.action = actionSneak;
    else if (c.entity.action == actionSneak)
        c.entity.action = actionIdle;
    // Testing the follower first keeps the effect from being applied again on each call while it
    // lasts.
    if (const StatusEffect* guard = f.findStatusEffect(effectCamouflage); guard && !c.findStatusEffect(effectCamouflage))
        world.applyStatusEffect(c, *guard, true);

    WorldPosition side{};
    // rightSidePoint writes its point even when it returns false, so the fallback has to overwrite
    // it.
    if (!rightSidePoint(f, side))
        side = f.entity.position;
    const float d2 = lengthSquared(blocksBetween(c.entity.position, side));
    setRunning(c, d2 > d.run * d.run || (f.stateFlags() & ai_state_flag::kRunning));
    if (d2 < d.stop * d.stop) {
        stop(state);
        return false;
    }
    // This first goal uses followOffset as the previous request left it; d.offset is stored
    // afterwards and read by runPathWork.
    requestPathToCreature(state, f, d.stop, d.offset, true);
    return true;
}

bool CreatureAI::followCarrier(Creature& c, CreatureAIState& state, int32_t elapsedMs)
{
    const Creature* f = world.getCreature(c.carrierId());
    if (!f)
        return false;
    return followLeader(c, state, *f, elapsedMs, {4.0f, 8.0f, c.entity.kind == creature_kind::kPeaceful});
}

bool CreatureAI::followGroup(Creature& c, CreatureAIState& state, int32_t elapsedMs)
{
    // The lowest living id leads. Of 3, 7 and 9, creature 9 follows 3, or 7 once 3 is dead, while
    // 3 follows nobody. The break relies on groupIds being in ascending order.
    for (int64_t id : c.groupIds()) {
        if (id >= c.id)
            break;
        const Creature* member = world.getCreature(id);
        if (member && member->entity.health > 0.0f)
            return followLeader(c, state, *member, elapsedMs, {8.0f, 16.0f, false});
    }
    return false;
}

bool CreatureAI::mirrorLeader(Creature& c, CreatureAIState& state, int32_t elapsedMs)
{
    const Creature* f = world.getCreature(c.carrierId());
    if (!f)
        return false;
    EntityData& e = c.entity;
    const EntityData& fe = f->entity;
    // This overwrites the running flag too, so setRunning must come later to set it by the
    // creature's own distance.
    c.stateFlags() = f->stateFlags();
    e.action = fe.action;
    e.actionTime = fe.actionTime;
    e.mana = fe.mana;
    e.chargeValue = fe.chargeValue;
    e.itemInUse = fe.itemInUse;
    // A dodge is copied only when none is under way here, so the leader's velocity is taken once,
    // at its start.
    if (f->dodgeTimer() > 0.0f && !(c.dodgeTimer() > 0.0f)) {
        c.dodgeTimer() = f->dodgeTimer();
        e.velocity = fe.velocity;
    }
    const Vec3f toLeader = blocksBetween(e.position, fe.position);
    const Vec3f& aim = f->aimVector();
    // Aim is an offset from the body, so adding the way to the leader makes both aim at one spot:
    // a leader 10 blocks off aiming 5 further gives 15.
    c.aimVector() = {toLeader[0] + aim[0], toLeader[1] + aim[1], toLeader[2] + aim[2]};
    const float d2 = lengthSquared(toLeader);
    setRunning(c, d2 > 64.0f);
    regenerate(c, elapsedMs);
    if (d2 < 25.0f) {
        state.movement = e.acceleration = {0.0f, 0.0f, 0.0f};
        return false;
    }
    // e.action was copied above, so the sailing test in effect reads the leader's action.
    if (e.kind == creature_kind::kPeaceful && d2 > 10000.0f && (fe.physicsFlags & 0x3) && e.action != actionSailing) {
        e.position = fe.position;
        return false;
    }
    requestPathToCreature(state, *f, 5.0f, false, true);
    return true;
}

bool CreatureAI::supportLeader(Creature& c, CreatureAIState& state, int32_t elapsedMs)
{
    if (c.stateFlags() & (ai_state_flag::kHeld | ai_state_flag::kPassesWalls))
        return false;
    Creature* f = world.getCreature(c.carrierId());
    if (!f || !(f->entity.health > 0.0f))
        return false;
    EntityData& e = c.entity;
    const auto casting = [&] {
        return e.action == actionManaChannel && !(e.actionTime > static_cast<float>(c.actionDuration()));
    };
    const bool clear = world.isLineClear(e.position, f->entity.position, true, 200.0f);
    const float reach = clear ? 30.0f : 1.0f;
    const Vec3f toLeader = blocksBetween(e.position, f->entity.position);
    // A blocked line leads here at any distance, and the path then aims to come within 1 block
    // rather than 30.
    if (lengthSquared(toLeader) > reach * reach || !clear) {
        state.chaseTimer += elapsedMs;
        if (state.chaseTimer > 15000 && e.race != 276) {
            c.threat.clear();
            state.resetPath();
            state.followId = 0;
            state.giveUpCooldown = 3000;
            state.chaseTimer = 0;
            return false;
        }
        requestPathToCreature(state, *f, reach, false, false);
        return casting();
    }
    // A channel starts only after the current action has run its full duration; until then the
    // method returns false below.
    if (e.action != actionManaChannel && e.actionTime >= static_cast<float>(c.actionDuration())) {
        e.action = actionManaChannel;
        e.actionTime = 0.0f;
        c.linkId() = f->id;
    }
    if (e.action != actionManaChannel)
        return false;
    c.aimVector() = toLeader;
    const StatusEffect* strength = f->findStatusEffect(effectGroupBonus);
    // The creature's own bonus is renewed once 500 or less of its 3000 is left; one from another
    // source does not hold it back.
    if (strength && strength->sourceId == c.id && strength->time > 500.0f)
        return casting();
    // Must be read before the effect is added, as the health scaling below needs the old maximum:
    // 50 of 100 becomes 55 of 110, the same fraction.
    const float before = f->maxHitPoints();
    StatusEffect effect;
    effect.type = effectGroupBonus;
    effect.value = 1.1f;
    effect.time = 3000.0f;
    effect.sourceId = c.id;
    f->addStatusEffect(effect, true);
    StatusEffectEvent event;
    event.creatureId = c.id;
    event.subjectId = f->id;
    event.type = effect.type;
    event.value = effect.value;
    event.time = effect.time;
    event.sourceId = c.id;
    event.replace = 1;
    world.worldUpdate.statusEffects.push_back(event);
    f->entity.health *= f->maxHitPoints() / before;
    return true;
}

bool CreatureAI::attachToHostile(Creature& c, CreatureAIState&)
{
    EntityData& e = c.entity;
    e.action = actionIdle;
    const Creature* linked = world.getCreature(c.linkId());
    if (linked && linked->entity.health > 0.0f) {
        e.action = actionHoldingOn;
        return true;
    }
    // Squared, so only hostiles nearer than 5 blocks qualify. Each closer one found replaces the
    // link and aim of the one before.
    float best = 25.0f;
    const auto spread = [] { return 1.0f - 2.0f * static_cast<float>(zarn::rand()) / 32767.0f; };
    for (const auto& entry : world.creatures) {
        const Creature& h = *entry;
        if (h.entity.kind != creature_kind::kHostile)
            continue;
        const float d2 = lengthSquared(blocksBetween(e.position, h.entity.position));
        if (!(d2 < best))
            continue;
        best = d2;
        c.linkId() = h.id;
        e.action = actionHoldingOn;
        const float r1 = spread();
        const float r2 = spread();
        const float r3 = spread();
        const Vec3f& hs = h.bodySize();
        const Vec3f& cs = c.bodySize();
        // The height offset is shifted by half the creature's own height: a hostile 4 high and a
        // creature 1 high give −1 to 2.
        c.aimVector() = {r3 * hs[0] * 0.5f, r2 * hs[1] * 0.5f, r1 * (hs[2] - cs[2]) * 0.5f + cs[2] * 0.5f};
    }
    return true;
}

} // namespace zarn
