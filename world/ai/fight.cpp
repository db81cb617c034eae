/*
 * Decides whether a creature fights, whom, and with which move. The first half updates timers,
 * finishes or protects running actions, heals, clears the threat table and settles on a target;
 * without one it hands control back so the creature can do something else. The second half works
 * out the range the chosen move wants, then either asks for a path to the target or stops and
 * acts. Ranges are in blocks and are compared squared, and the offset to the target travels
 * through the attack helpers, which may bend it, before it becomes the aim.
 */
#include "core/rules/action_ids.h"
#include "core/rules/status_effect_types.h"
#include "world/ai/creature_ai.h"

#include "core/random/crt_random.h"
#include "core/records/creature.h"
#include "world/ai/ai_geometry.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace zarn {
namespace {

using namespace ai_geometry;

// A bit of the state flags. fight clears it early and sets it again for kWraith only after a
// target has been looked for, so returns in between leave it clear.
constexpr uint16_t kFreeFlight = 0x1000;
constexpr int kWraith = 276;
constexpr int kManaMech = 262;

bool isOneOf(int v, std::initializer_list<int> set)
{
    return std::find(set.begin(), set.end(), v) != set.end();
}

// Strictly past the duration: an action standing exactly at its end is not yet done.
bool isDone(const Creature& c) { return c.entity.actionTime > static_cast<float>(c.actionDuration()); }

void start(Creature& c, int action)
{
    c.entity.action = static_cast<uint8_t>(action);
    c.entity.actionTime = 0.0f;
}

// A charged move lets go at the point its strike begins.
void release(Creature& c, int action)
{
    c.entity.action = static_cast<uint8_t>(action);
    c.entity.actionTime = static_cast<float>(c.actionFirstPhase(action));
}

bool drawIsOdd() { return (zarn::rand() & 1) != 0; }

bool onGroundOrInWater(const Creature& c) { return (c.entity.physicsFlags & 0x3) != 0; }

// The food's subtype holds the race it is meant for, so it attracts creatures of that race alone.
bool offersBait(const Creature& l, const Creature& c)
{
    return l.entity.action == actionEatPetFood && l.entity.itemInUse.type == 21 && l.entity.itemInUse.subtype == c.entity.race;
}

bool alive(const Creature* c) { return c && c->entity.health > 0.0f; }

// Uses one potion from the first matching stack and starts drinking; false means nothing was
// changed.
bool drinkPotion(Creature& c)
{
    for (ItemBag& bag : c.inventory.bags)
        for (ItemStack& stack : bag) {
            if (stack.count == 0 || stack.item.type != 1 || stack.item.subtype != 1)
                continue;
            start(c, actionDrink);
            // Copied before the count drops, because a stack that runs out loses its type and
            // subtype.
            c.entity.itemInUse = stack.item;
            if (--stack.count <= 0) {
                stack.count = 0;
                stack.item.type = 0;
                stack.item.subtype = 0;
            }
            const int r1 = zarn::rand();
            const int r2 = zarn::rand();
            // Maps draws of 0 to 32767 onto -2 to 2. The first draw goes to y and the second to x.
            c.entity.acceleration = {static_cast<float>(r2) * 4.0f / 32767.0f - 2.0f,
                                     static_cast<float>(r1) * 4.0f / 32767.0f - 2.0f, 0.0f};
            return true;
        }
    return false;
}

void leapAttack(Creature& c, const Vec3f& o)
{
    start(c, 53);
    // With no offset there is no direction to scale, and the present velocity is kept.
    if (lengthSquared(o) != 0.0f)
        c.entity.velocity = scaledTo(o, 10.0f);
}

// Throws the creature towards, away from or to either side of the target at speed 20, with a small
// hop. For a target along +x the four results are (20, 0), (-20, 0), (0, -20) and (0, 20).
void dodge(Creature& c, const Creature& t)
{
    Vec3f d = blocksBetween(c.entity.position, t.entity.position);
    d[2] = 0.0f;
    d = scaledTo(d, 1.0f);
    Vec3f& v = c.entity.velocity;
    switch (zarn::rand() % 4) {
    case 0: v = {20.0f * d[0], 20.0f * d[1], 0.0f}; break;
    case 1: v = {-20.0f * d[0], -20.0f * d[1], 0.0f}; break;
    case 2: v = {20.0f * d[1], -20.0f * d[0], 0.0f}; break;
    default: v = {-20.0f * d[1], 20.0f * d[0], 0.0f}; break;
    }
    v[2] += 5.0f;
    // While this is not zero, fight returns at once, so no other move replaces the dodge.
    c.dodgeTimer() = 600.0f;
}

// The draw comes after the first two tests, so a busy or dodging creature uses up no random
// number. It succeeds one time in ten, and then size, boss rank, a finished action and footing
// must allow the dodge too.
bool mayDodge(const Creature& c, std::initializer_list<int> busyActions)
{
    return !isOneOf(c.entity.action, busyActions) && c.dodgeTimer() == 0.0f && zarn::rand() % 10 == 0
           && !c.isGreaterBoss() && c.bodySize()[0] < 2.0f
           && c.entity.actionTime >= static_cast<float>(c.actionDuration()) && onGroundOrInWater(c);
}

// Charged moves take several calls: one starts the charge, and later ones let go once enough has
// built up. A call made too early changes nothing, so the caller can simply repeat it.
void specialMove(Creature& c, bool melee)
{
    const int s = c.specialAttackAction(false);
    const int a = c.entity.action;
    const float charge = c.charge();
    const float mana = c.entity.mana;
    // Ranged fighters let go a little before the full charge: at mana 0.5 the threshold is 0.45,
    // and at mana 1.0 it is capped at 0.8. Melee moves wait until the charge reaches the mana
    // itself.
    const float rangedThreshold = std::min(0.9f * mana, 0.8f);
    struct Charged {
        int charging;
        int meleeRelease;
        int rangedRelease;
    };
    static constexpr Charged charged[] = {{actionSalvo, actionRapidShots, actionRapidShots}, {actionChargedShot, actionShot, actionShot}, {actionChargedBoomerang, actionBoomerangThrow, actionBoomerangThrow}};
    if (!melee) {
        for (const Charged& m : charged)
            if (s == m.charging) {
                if (a != m.charging)
                    start(c, m.charging);
                else if (charge >= rangedThreshold)
                    start(c, m.rangedRelease);
                return;
            }
        c.startSpecialAttack(false);
        return;
    }
    switch (s) {
    case actionPerforate: start(c, actionPerforate); return;
    case actionBlock:
        if (a != actionBlock)
            start(c, actionBlock);
        else if (charge >= mana)
            start(c, actionBlockRelease);
        return;
    case actionCrush:
        if (a != actionCrush)
            start(c, actionCrush);
        else if (charge >= mana) {
            // Specialization 1 plays move 62 from its beginning; the others enter 61 at its
            // strike.
            if (c.entity.specialization == 1)
                start(c, 62);
            else
                release(c, 61);
        }
        return;
    case 65:
    case actionSwirl:
        // Comparing with s keeps the two moves apart: a creature charging one of them starts
        // afresh if the other is now called for.
        if (a != s)
            start(c, s);
        else if (charge >= mana)
            release(c, s == 65 ? 17 : actionWhirl);
        return;
    case actionSalvo:
    case actionChargedShot:
        if (a != s)
            start(c, s);
        else if (charge >= mana)
            release(c, s == actionSalvo ? actionRapidShots : actionShot);
        return;
    case actionChargedBoomerang:
        if (a != actionChargedBoomerang)
            start(c, actionBoomerangThrow);
        else if (charge >= mana)
            release(c, actionBoomerangThrow);
        return;
    default: c.startSpecialAttack(false); return;
    }
}

// Gathers the moves this race and its body parts allow and picks one with equal chances. The
// offset is taken by reference so that a ray can correct the aim used by engage.
void raceAttack(Creature& c, const Creature& t, Vec3f& o)
{
    const int race = c.entity.race;
    const auto& models = c.entity.appearance.partModels;
    std::vector<int> choices;
    if (race == 116) {
        choices = {actionHeadButt, 75, actionScream};
    } else if (race == 118) {
        choices = {actionPunchFollowUp, actionPunch, actionKick, models[0] == 2873 ? actionFireRay : actionCyclone};
    } else {
        const int a = c.entity.action;
        choices.push_back(models[0] >= 2866 && models[0] <= 2868 ? actionHeadButt : actionBite);
        if (models[5] == 2870 || models[5] == 2871)
            choices.push_back(71);
        choices.push_back(models[2] == 2862 || models[2] == 2863 ? 76 : 75);
        if (models[4] == 2859 || models[4] == 2860) {
            choices.push_back(78);
            choices.push_back(79);
        }
        if (models[4] >= 2854 && models[4] <= 2858)
            choices.push_back(77);
        // Moves 72 and 73 do not follow themselves or each other, and even when allowed they enter
        // the list only on an odd draw, which makes them rarer than the rest.
        if (models[4] == 2852 && a != 72 && a != 73 && drawIsOdd())
            choices.push_back(72);
        if (models[4] == 2853 && a != 72 && a != 73 && drawIsOdd())
            choices.push_back(73);
        if (a != actionScream)
            choices.push_back(74);
    }
    if (choices.empty())
        return;
    start(c, choices[static_cast<size_t>(zarn::rand()) % choices.size()]);
    // The ray starts at the body centre, not at the entity's position, so the aim is measured from
    // there.
    if (race == 118 && c.entity.action == actionFireRay)
        o = blocksBetween(c.bodyCentre(), t.entity.position);
}

// The smash's leap: twice the way to the target, in whole fixed steps, and up.
void leapAt(Creature& c, const Vec3f& o)
{
    Vec3f v{2.0f * o[0], 2.0f * o[1], 2.0f * o[2]};
    for (float& x : v)
        x = std::trunc(x * 65536.0f) / 65536.0f;
    // Taken before the upward speed is set, so it depends on the doubled offset alone: (3, 4, 0)
    // becomes (6, 8, 0), length 10, and a leap time of 200.
    c.leapTime = std::sqrt(lengthSquared(v)) / 50.0f * 1000.0f;
    v[2] = 20.0f;
    c.entity.velocity = v;
}

} // namespace

// True means the creature is occupied and think must not let it follow or wander. The order
// matters: running actions are respected first, then healing, then the threat table is cleaned
// before a target is read from it.
bool CreatureAI::fight(Creature& c, CreatureAIState& state, int32_t elapsedMs)
{
    EntityData& e = c.entity;
    const float elapsed = static_cast<float>(elapsedMs);
    if (c.stateFlags() & (ai_state_flag::kHeld | ai_state_flag::kPassesWalls))
        return false;
    c.stateFlags() = static_cast<uint16_t>(c.stateFlags() & ~kFreeFlight);

    // Other actions that have lasted over ten seconds fall back to idle, so a creature cannot stay
    // stuck in one; the listed ones may last as long as they like.
    if (!isOneOf(e.action, {actionSneak, actionEatPetFood, actionSit, actionSleep, 89, actionClimbing, actionDescending}) && e.actionTime > 10000.0f)
        e.action = actionIdle;
    if (c.dodgeTimer() != 0.0f)
        return true;
    // Drinking is protected for three seconds and eating for five, even if an enemy is near.
    if ((e.action == actionDrink && e.actionTime < 3000.0f) || (e.action == actionEat && e.actionTime < 5000.0f))
        return true;
    if (e.action == actionRecovering) {
        if (!isDone(c)) {
            e.acceleration = {0.0f, 0.0f, 0.0f};
            return true;
        }
        e.action = actionIdle;
    }
    // drinkPotion stands last because it uses up an item as soon as it is called.
    if (e.health < 0.25f * c.maxHitPoints() && isDone(c) && drinkPotion(c))
        return true;

    // Threat upkeep. Entries of creatures that are gone go too: a vanished
    // top opponent would otherwise hide every new target.
    std::erase_if(c.threat, [&](const auto& entry) {
        const Creature* o = world.getCreature(entry.first);
        if (!o)
            return true;
        if (e.race == kWraith && o->entity.kind != creature_kind::kPlayer)
            return true;
        return !(o->entity.health > 0.0f) || (o->stateFlags() & ai_state_flag::kHeld);
    });

    Creature* t = world.getCreature(c.threatTarget());
    // Without a target, this race is put straight back at its home once it is more than 30 blocks
    // away.
    if (!t && e.race == kWraith) {
        const Vec3f home = blocksBetween(e.position, c.homePosition());
        if (lengthSquared(home) > 900.0f)
            e.position = c.homePosition();
    }

    // A peaceful creature with a carrier ignores its own threat and takes the living creature with
    // the highest value in the carrier's table. The strict comparison leaves out values of zero
    // and keeps the first of equals.
    if (e.kind == creature_kind::kPeaceful) {
        if (const Creature* carrier = world.getCreature(c.carrierId())) {
            t = nullptr;
            if (carrier->entity.action == actionRiding)
                return false;
            float best = 0.0f;
            for (const auto& [id, hits] : carrier->mapD) {
                Creature* h = world.getCreature(id);
                if (hits > best && alive(h)) {
                    best = hits;
                    t = h;
                }
            }
        }
    }

    // The item is only shown in use; nothing is taken from the inventory. The check above then
    // leaves the creature eating for five seconds before this can start again.
    if (!t && e.health < 0.5f * c.maxHitPoints() && e.kind == creature_kind::kCharacter
        && !(e.appearance.flags & 0x800)) {
        start(c, actionEat);
        e.itemInUse.type = 1;
        e.itemInUse.subtype = 4;
        e.acceleration = {0.0f, 0.0f, 0.0f};
        return true;
    }

    state.skillCooldown = std::max(0, state.skillCooldown - elapsedMs);
    const bool effect8 = c.findStatusEffect(effectJustTamed) != nullptr;

    // Looks for a new opponent only when the table gave none and no recent chase was abandoned.
    // The loop does not stop at a match, so the last acceptable creature in the world's list is
    // taken.
    if (!t && (e.kind != creature_kind::kPeaceful || c.carrierId() == 0) && state.giveUpCooldown <= 0) {
        for (const auto& entry : world.creatures) {
            Creature& l = *entry;
            if (&l == &c || !(l.entity.health > 0.0f) || (l.stateFlags() & ai_state_flag::kHeld)
                || l.entity.kind == creature_kind::kPeaceful)
                continue;
            if ((e.race == kWraith && l.entity.kind != creature_kind::kPlayer) || effect8)
                continue;
            // Bait can draw a creature without a carrier to someone it may not attack, and it is
            // the only thing that draws one with a team flag.
            const bool bait = offersBait(l, c);
            if (!(c.mayAttack(l) || (c.carrierId() == 0 && bait)))
                continue;
            if (!world.canSeeCreature(c, l, 20.0f) || (c.teamFlag() && !bait))
                continue;
            t = &l;
        }
        if (t) {
            // A new entry starts at zero and is raised to 0.1, which puts the target in the table
            // for later passes. Entries already that high are neither changed nor announced.
            float& threat = c.threat[t->id];
            if (threat < 0.1f) {
                threat = 0.1f;
                world.queueThreat(*t, c);
            }
        }
    }

    if (e.race == kWraith)
        c.stateFlags() = static_cast<uint16_t>(c.stateFlags() | kFreeFlight);

    // With phases of 200 and 300 and a recovery of 400, running is allowed again after 700,
    // halfway through the recovery.
    const int runAfter = c.actionRecoveryPhase() / 2 + c.actionFirstPhase() + c.actionSecondPhase();
    if (t && (e.action == actionIdle || e.actionTime > static_cast<float>(runAfter)))
        c.stateFlags() = static_cast<uint16_t>(c.stateFlags() | ai_state_flag::kRunning);
    else
        c.stateFlags() = static_cast<uint16_t>(c.stateFlags() & ~ai_state_flag::kRunning);

    // Lowered after the search above, so the 3000 set by engage holds the search off for 75 passes
    // of 40 ms. A target from the threat table is not affected.
    state.giveUpCooldown = std::max(0, state.giveUpCooldown - elapsedMs);

    if (!t) {
        state.chaseTimer = 0;
        // A fresh random value in each pass without a target makes the first special skill of a
        // fight come at an unpredictable moment.
        state.skillCooldown = zarn::rand() % 10000;
        return false;
    }
    return engage(c, state, *t, elapsed);
}

// Returns false when it drops the target and true when it chased, waited or acted. Here r is the
// squared distance and w the range wanted; two creatures of width 1 begin with w at 3.
bool CreatureAI::engage(Creature& c, CreatureAIState& state, Creature& t, float elapsed)
{
    EntityData& e = c.entity;
    Vec3f o = blocksBetween(e.position, t.entity.position);
    const float r = lengthSquared(o);
    const float w0 = 2.0f * c.bodySize()[0] + t.bodySize()[0];

    if (e.action == actionSit || e.action == actionSleep) {
        e.action = actionIdle;
        // The action is changed first, so the duration read here is that of idling.
        e.actionTime = static_cast<float>(c.actionDuration());
    }
    const bool clear = world.isLineClear(e.position, t.entity.position, true, 200.0f);
    // A target that is busy assassinating loses its threat, and the creature turns to its other
    // behaviours.
    if (t.entity.action == actionAssassinate && !isDone(t)) {
        c.threat[t.id] = 0.0f;
        return false;
    }

    bool u = clear;
    float w = w0;
    if (c.stateFlags() & kFreeFlight) {
        if (isDone(c))
            start(c, 139);
        u = true;
        // At zero the range test practically never holds, so a free flier keeps asking for a path
        // to its target unless a rule below widens the range.
        w = 0.0f;
    }
    // From here on, each rule that applies overwrites the range set before it, so their order
    // decides. Ranged attackers get 50 unless they are still winding up one of the listed
    // short-range moves.
    if (c.attacksAtRange() && u
        && !(isOneOf(e.action, {actionCyclone, 96, actionLavaPuddle}) && e.actionTime < static_cast<float>(c.actionFirstPhase())))
        w = 50.0f;
    if (isOneOf(e.action, {actionFireRay, actionManaChannel, actionFireMissiles, actionLiftLump}) && !isDone(c))
        w = 50.0f;
    if (e.action == actionFireBreath)
        w = 4.0f;
    if (e.action == 73)
        w = t.bodySize()[0] + c.bodySize()[0];
    const Creature* mount = world.getCreature(c.petId);
    const bool rides = mount && mount->entity.race == kManaMech && mount->entity.health > 0.0f;
    if (rides)
        w = 4.0f;
    if (t.entity.stealth > 0.0f) {
        // Stealth shrinks the range by the square of what is left: at 0.5 a range of 50 becomes
        // 12.5. At 0.95 it would be 0.5, and the close range w0 takes over.
        const float k = std::max(0.1f, 1.0f - t.entity.stealth);
        w = std::max(w0, k * k * w);
    }

    int k = actionIdle;
    // Half the time the skill is given up and the full cooldown starts again. Otherwise the chosen
    // skill sets its own range; if the target is out of reach the cooldown stays at zero, and the
    // next pass draws anew.
    if (state.skillCooldown == 0 && !c.specialActions.empty()) {
        k = c.specialActions[static_cast<size_t>(zarn::rand()) % c.specialActions.size()];
        if (drawIsOdd()) {
            k = actionIdle;
            state.skillCooldown = 10000;
        } else if (isOneOf(k, {actionBite, actionHeadButt, 100, 103})) {
            w = 20.0f;
        } else if (k == actionCarrying && (e.physicsFlags & 0x2)) {
            k = actionIdle;
        } else if (k == actionCyclone || k == actionLavaPuddle) {
            w = w0;
        }
    }
    if (!u)
        w = 1.0f;

    // A smash counts as in range wherever it takes the creature, so no path request interferes
    // with the leap. Other moves need range, a clear line and footing.
    const bool inRange = e.action == actionSmash || (r <= w * w && u && (e.physicsFlags & 0x3));
    if (!inRange) {
        state.chaseTimer += static_cast<int32_t>(elapsed);
        // Time out of range adds up until the creature has been in range again. After more than 15
        // seconds it gives up, except for kWraith, and the cooldown keeps it from picking the same
        // target straight away.
        if (state.chaseTimer <= 15000 || e.race == kWraith) {
            requestPathToCreature(state, t, w, false, false);
            return true;
        }
        c.threat.clear();
        state.resetPath();
        state.followId = 0;
        state.giveUpCooldown = 3000;
        state.chaseTimer = 0;
        return false;
    }

    // In range, walking ends: path, follow target and movement are cleared together, as any one
    // left over could carry the creature on.
    state.chaseTimer = 0;
    state.resetPath();
    state.followId = 0;
    state.speed = 0.0f;
    state.movement = {0.0f, 0.0f, 0.0f};

    // The distance is tested again because a smash passes the range test above from anywhere.
    if (!c.findStatusEffect(effectJustTamed) && !(e.appearance.flags & (0x200 | 0x40000)) && offersBait(t, c)
        && e.kind != creature_kind::kPeaceful && (c.carrierId() == 0 || (e.appearance.flags & 0x800))
        && r <= w * w) {
        tame(c, t);
        return true;
    }
    if (!u) {
        if (e.action == actionFireRay || e.action == actionManaChannel)
            e.action = actionIdle;
        return true;
    }

    if (rides) {
        start(c, actionRiding);
    } else if (e.action == actionSmash) {
        // The leap ends only after its action is over and the creature is down again, whichever
        // comes later.
        if (isDone(c) && onGroundOrInWater(c))
            e.action = actionIdle;
    } else if (k != actionIdle) {
        std::printf("SUPER SKILL %d\n", k);
        if (k != 130 || (e.physicsFlags & 0x1)) {
            state.skillCooldown = 10000;
            start(c, k);
            if (k == actionSmash)
                leapAt(c, o);
        }
    } else if (c.stateFlags() & kFreeFlight) {
    } else if (isOneOf(e.race, {116, 118, 119})) {
        if (isDone(c))
            raceAttack(c, t, o);
    } else if (c.dealsMagicDamage()) {
        castSpell(c, t, o, r, elapsed);
    } else {
        closeFight(c, t, o, r);
    }
    // Set last, because raceAttack and castSpell may have changed the offset.
    c.aimVector() = o;
    return true;
}

// Repeats the taming action until weaponCharge reaches 5. Coming from a different action resets
// the count, so an interrupted taming starts over.
void CreatureAI::tame(Creature& c, Creature& t)
{
    EntityData& e = c.entity;
    c.baitGiverId = t.id;
    if (!isDone(c))
        return;
    if (e.action != actionBeingTamed)
        e.weaponCharge = 0;
    if (e.weaponCharge < 5) {
        start(c, actionBeingTamed);
        return;
    }
    const StatusEffect* last = nullptr;
    for (const StatusEffect& s : c.statusEffects)
        if (s.type == effectTaming)
            last = &s;
    if (last) {
        StatusEffect again = *last;
        again.value = 0.0f;
        again.time = 0.0f;
        world.applyStatusEffect(c, again, true);
    }
    StatusEffect tamed;
    // For its 20 seconds this effect stops fight from picking new targets and engage from taming
    // the creature again.
    tamed.type = effectJustTamed;
    tamed.value = 0.0f;
    tamed.time = 20000.0f;
    tamed.sourceId = t.id;
    world.applyStatusEffect(c, tamed, true);
}

void CreatureAI::castSpell(Creature& c, const Creature& t, Vec3f& o, float r, float elapsed)
{
    EntityData& e = c.entity;
    if (r >= 3600.0f)
        return;
    if (e.mana > 0.5f && drawIsOdd())
        c.startSpecialAttack(false);
    else
        c.startAttack(false);
    if (e.action >= 31 && e.action <= 34) {
        // Subtracting the elapsed time gives the action's time one pass ago. With a first phase of
        // 300 and passes of 40, the aim point still follows at 330 and is fixed at 370, where the
        // target can step out of it.
        if (e.actionTime - elapsed <= static_cast<float>(c.actionFirstPhase()))
            c.aimPoint = t.aimPoint;
        else
            o = blocksBetween(e.position, c.aimPoint);
    }
    if (e.action == actionManaChannel && r > 25.0f) {
        // Beyond 5 blocks the beam circles the target at a radius of 1.5, one turn in about 1257
        // ms.
        o[0] += 1.5f * std::cos(0.005f * e.actionTime);
        o[1] += 1.5f * std::sin(0.005f * e.actionTime);
    }
}

// Leaping creatures and race 291 have their own short rules; the rest divide into melee and ranged
// by class and weapon. Both kinds try a dodge first, use plain attacks while mana is below 0.8,
// and turn to a special move after that.
void CreatureAI::closeFight(Creature& c, const Creature& t, const Vec3f& o, float r)
{
    EntityData& e = c.entity;
    // Measured from the target to the creature, so it is positive when the creature stands higher.
    // One standing too high leaps at the target instead of jumping up.
    const float above = blocksBetween(t.entity.position, e.position)[2];
    const bool bothLooks = (e.appearance.flags & 0x2) && (e.appearance.flags & 0x10);
    if (e.race == 101 || (e.race != 291 && bothLooks)) {
        const float jump = e.race == 101 ? 30.0f : 5.0f;
        const float maxAbove = e.race == 101 ? 8.0f : 2.0f;
        if (r < 64.0f) {
            c.aimVector() = o;
            if (e.actionTime > 2000.0f) {
                if (drawIsOdd() && above <= maxAbove)
                    e.velocity[2] = jump;
                else
                    leapAttack(c, o);
            }
        } else if (e.race == 101 && r < 3600.0f && isDone(c)) {
            start(c, actionFireball);
        }
        return;
    }
    if (e.race == 291) {
        c.startAttack(false);
        return;
    }
    const int weaponSubtype = e.equipment[kSlotRightHand].subtype;
    const bool melee = e.classId != 149 && e.classId != 150 && weaponSubtype != 6 && weaponSubtype != 7
                       && weaponSubtype != 8;
    if (melee) {
        // Two creatures of width 1 give a reach of 6. This limit still holds when a skill or mount
        // has let engage stop farther away.
        const float reach = 3.0f * (t.bodySize()[0] + c.bodySize()[0]);
        if (r >= reach * reach)
            return;
        if (mayDodge(c, {actionBlock, actionCrush, actionSwirl, 65}))
            dodge(c, t);
        else if (e.mana < 0.8f && !isOneOf(e.action, {actionBlock, actionChargedShot, actionSalvo, actionChargedBoomerang, actionCrush, actionSwirl}))
            c.startAttack(false);
        else if (c.dodgeTimer() == 0.0f && isDone(c))
            specialMove(c, true);
        return;
    }
    if (r >= 3600.0f)
        return;
    if (mayDodge(c, {actionChargedShot, actionSalvo, actionChargedBoomerang}))
        dodge(c, t);
    else if (e.mana < 0.8f && !isOneOf(e.action, {actionChargedShot, actionSalvo, actionChargedBoomerang}))
        c.startAttack(false);
    else if (c.dodgeTimer() == 0.0f && isDone(c))
        specialMove(c, false);
}

} // namespace zarn
