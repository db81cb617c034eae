/*
 * Advances one creature's melee action by a single time step. updateMeleeStrike builds a
 * MeleeStep, whose run() takes reach, centre and hit window from the table and the phase lengths,
 * then queues sounds, breaks blocks, turns mana into action power and strikes or heals the
 * creatures in reach. A MeleeStep ends with the step, so what must outlast it (hitSet, evadeSet,
 * actionPower, strikeHitFlag) lives on the creature. The order inside run() matters: the sets are
 * cleared and the power is drawn before strike() uses them.
 */
#include "world/actions/melee_strike.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include "core/math/angles.h"
#include "core/math/matrix.h"
#include "core/math/position_units.h"
#include "core/random/crt_random.h"
#include "core/rules/action_ids.h"
#include "core/rules/creature_stats.h"
#include "core/rules/sound_slots.h"
#include "core/rules/status_effect_types.h"
#include "world/actions/action_marks.h"
#include "world/actions/action_sounds.h"
#include "world/actions/weapon_charge.h"
#include "world/combat/combat_events.h"
#include "world/combat/class_path_bonus.h"
#include "world/world.h"

namespace zarn {
namespace {

using action_marks::everyPeriod;
using action_marks::passed;
using action_marks::reached;

// Reach R = perWidth ? a × w × b : a; the centre lies forward × w ahead,
// on the aim point, or on the creature itself.
struct ReachRow {
    // Ids are held in eight bits, so a listed action must be below 256; shorter rows are padded
    // with zeros.
    std::array<uint8_t, 11> ids;
    float a;
    float b;
    bool perWidth;
    float forward;
    MeleeReach::Centre centre;
};

using C = MeleeReach::Centre;

// One row per group of actions; 0 ends a row's ids (no melee action is 0).
constexpr ReachRow reachRows[] = {
    {{2, 3, 4, 5, 7, 8, 10, 14, 15, 19, 20}, 2.0f, 1.0f, true, 1.0f, C::ahead},
    {{21, 22}, 1.5f, 2.25f, true, 1.5f, C::ahead},
    {{95, 159}, 1.5f, 1.75f, true, 0.0f, C::ahead},
    {{69, 71}, 1.5f, 1.0f, true, 0.0f, C::ahead},
    {{148, 116}, 1.5f, 2.0f, true, 0.0f, C::ahead},
    {{96, 97}, 8.0f, 1.0f, false, 0.0f, C::ahead},
    {{31, 33}, 3.0f, 1.0f, false, 0.0f, C::aimPoint},
    {{32, 34}, 5.0f, 1.0f, false, 0.0f, C::aimPoint},
    {{75, 100}, 20.0f, 1.0f, false, 0.0f, C::ahead},
    {{73, 77, 78, 79, 139}, 1.5f, 1.2f, true, 0.0f, C::ahead},
    {{12, 55, 62, 158}, 1.5f, 3.0f, true, 0.0f, C::position},
};
constexpr ReachRow otherActions = {{}, 1.5f, 1.0f, true, 1.5f, C::ahead};

using namespace action_sounds;

// These actions strike anew in each period of their second phase. An id added here also needs a
// fitting case in strikePeriod, or it gets the 250 ms default.
bool isRepeating(int32_t action)
{
    return isOneOf(action, {actionPerforate, actionWhirl, actionFireSwirl, actionFireVortex, actionWaterSwirl, actionWaterVortex, 73, actionCyclone, 100, 139, actionBloomlingWhirl, 159});
}

// Window start of a repeating strike at time t, by its period.
int32_t periodStart(int32_t p1, int32_t g, float t)
{
    // Whole periods since p1: with p1 = 200, g = 250 and t = 730, k is 530 / 250 = 2 and the start
    // is 700. A time less than one period before p1 gives k = 0. g must not be zero, which
    // strikePeriod ensures for repeating actions.
    const int32_t k = truncateToInt32(t - static_cast<float>(p1)) / g;
    return p1 + k * g;
}

// One creature's strike in one step.
class MeleeStep {
public:
    // Time, action and phase lengths are copied once, so the whole step works from the same
    // instant. Mana, rotation and velocity go through e_ and change as it runs.
    MeleeStep(World& world, Creature& creature, float dt)
        : world_(world), c_(creature), e_(creature.entity), dt_(dt), t_(creature.entity.actionTime),
          action_(creature.entity.action), p1_(creature.actionFirstPhase()),
          p2_(creature.actionSecondPhase()), w_(creature.entity.appearance.scale[0]),
          h_(creature.entity.appearance.scale[2])
    {
    }

    void run()
    {
        const MeleeReach shape = meleeReach(action_, w_);
        reach_ = shape.reach;
        centre_ = strikeCentre(shape);
        const HitWindow window = hitWindow(action_, p1_, p2_, t_);
        e0_ = static_cast<float>(window.start);
        f0_ = static_cast<float>(window.end);
        // Comes ahead of the simulation check, so the sets are also renewed for creatures this
        // world does not simulate.
        beginPeriod();
        periodSound();
        breakBlocks();
        if (!world_.simulatesActionsOf(c_))
            return;
        // Must come before drawPower, which can empty the mana of these three actions in this same
        // step. The timer grows with the square of the mana: 0.5 gives 150, 1.0 gives 600.
        if (e_.classId == 4 && e_.specialization == 1 && isOneOf(action_, {actionPerforate, actionAmbush, actionKick}) && t_ == 0.0f)
            c_.dodgeTimer() = 600.0f * e_.mana * e_.mana;
        if (isOneOf(action_, {actionCyclone, 159}) && t_ < static_cast<float>(c_.actionDuration()))
            e_.rotation[2] = approachAngle(e_.rotation[2], e_.rotation[2] + dt_ * 0.72f, 1.0f);
        actionSounds();
        swingSound();
        if (isOneOf(action_, {actionTwoHandedStrike, actionTwoHandedStrikeThird, 61, 75}) && passed(t_, dt_, phaseMiddle()))
            sound(soundSlamGround, 1.0f + randomUpTo(0.25f), c_.id);
        // Up to and including p1, each step starts the strike afresh. Evaders are settled before
        // the clearing, since settleEvaders reads both sets. A hit window opens strictly after its
        // start, which is p1 at the earliest, so no hit of this action is wiped here.
        if (t_ <= p1f()) {
            c_.strikeStartCharge() = e_.weaponCharge;
            settleEvaders();
            c_.hitSet.clear();
            c_.evadeSet.clear();
            c_.strikeHitFlag() = 0;
        }
        if (action_ == 75 && passed(t_, dt_, phaseMiddle()))
            sound(soundPunch, 0.5f + randomUpTo(0.1f), 0);
        // The window has closed, so its evaders can be settled. One caught in the step at exactly
        // f0_ is added later, by strike(), and settled one step on.
        if (t_ >= f0_) {
            settleEvaders();
            c_.evadeSet.clear();
        }
        // A swing that reaches the end of both phases without striking an enemy loses the weapon
        // charge, unless the creature's own dodge timer is running.
        if (!c_.strikeHitFlag() && p1f() + p2f() <= t_ + dt_
            && t_ < static_cast<float>(c_.actionDuration()) && c_.dodgeTimer() == 0.0f)
            resetWeaponCharge(c_);
        if (t_ == 0.0f)
            c_.stamina = std::max(c_.stamina - c_.staminaCost(action_), 0.0f);
        drawPower();
        const bool strong = c_.actionPower() > 0.0f || isOneOf(action_, {actionWhirl, actionCyclone, 159});
        if (e0_ < t_ && t_ <= f0_)
            strike(strong);
    }

private:
    float p1f() const { return static_cast<float>(p1_); }
    float p2f() const { return static_cast<float>(p2_); }
    float phaseMiddle() const { return static_cast<float>(p1_ + p2_ / 2); }

    WorldPosition strikeCentre(const MeleeReach& shape) const
    {
        WorldPosition at = e_.position;
        if (shape.centre == MeleeReach::aimPoint) {
            const Vec3f& aim = c_.aimVector();
            at = {fixedAddFloat(at.x, aim[0]), fixedAddFloat(at.y, aim[1]), fixedAddFloat(at.z, aim[2])};
        } else if (shape.centre == MeleeReach::ahead && shape.forward != 0.0f) {
            // At rotation zero the creature faces +y, so the offset (0, forward × w, 0) is turned
            // about z. Rows with forward 0 stay centred on the creature.
            quoral::Matrix turn;
            turn.rotateZ(e_.rotation[2]);
            const quoral::Vector3f ahead = turn.transformDirection({0.0f, shape.forward * w_, 0.0f});
            at.x = fixedAddFloat(at.x, ahead.x);
            at.y = fixedAddFloat(at.y, ahead.y);
        }
        if (action_ == actionHeadButt || action_ == 76)
            at.z = fixedSubtractFloat(at.z, (h_ - w_) * 0.5f);
        return at;
    }

    // A repeating strike that enters a new period strikes everyone again.
    void beginPeriod()
    {
        // Looks to the end of the step, so the sets are already clear when the next step strikes.
        // With p1 = 200, g = 250, t = 440 and dt = 20, the current start is 200 and the next 450:
        // they differ, and the old hits are forgotten.
        const float t1 = t_ + dt_;
        if (isRepeating(action_) && p1f() <= t_ && t_ < p1f() + p2f()) {
            const int32_t g = strikePeriod(action_, p2_);
            const int32_t next = periodStart(p1_, g, t1);
            if (static_cast<float>(next) != e0_ && next < p1_ + p2_) {
                c_.strikeStartCharge() = e_.weaponCharge;
                c_.hitSet.clear();
                c_.evadeSet.clear();
                newPeriod_ = true;
            }
        }
        // The window closes within this step, which is when healAlly may act. A window ending at
        // 300 with 20 ms steps heals at t = 290, where t1 is 310, but not at 270, where t1 is 290.
        if (f0_ < t1)
            newPeriod_ = true;
    }

    void periodSound()
    {
        if (!isRepeating(action_) || action_ == actionPerforate || action_ == 139 || !world_.simulatesActionsOf(c_))
            return;
        if (t_ < p1f() || t_ >= p1f() + p2f())
            return;
        const int32_t g = strikePeriod(action_, p2_);
        // Compares with the time one step back, unlike beginPeriod, so the sound falls inside the
        // new period: p1 = 200, g = 250 and dt = 20 sound at t = 460, because 440 belonged to the
        // period from 200.
        const bool first = t_ - dt_ < p1f();
        const bool nextPeriod = !first && periodStart(p1_, g, t_) != periodStart(p1_, g, t_ - dt_);
        if (!first && !nextPeriod)
            return;
        WorldPosition at = e_.position;
        if (e_.actionVariant & 0x4) {
            const Vec3f& aim = c_.aimVector();
            at = {fixedAddFloat(at.x, aim[0]), fixedAddFloat(at.y, aim[1]), fixedAddFloat(at.z, aim[2])};
        }
        queueSound(world_.worldUpdate, at, soundSwing, 1.0f + randomUpTo(0.25f), c_.id);
        if (action_ == 100)
            sound(soundPunch, 0.5f + randomUpTo(0.1f), c_.id);
    }

    void breakBlocks()
    {
        if (!(e0_ < t_ && t_ <= f0_) || world_.replica || isOneOf(action_, {75, 96, 100, 139}))
            return;
        // Reach 2.7 gives 4 and reach 20 gives 8; the unclamped reach is passed on separately.
        const int32_t r = std::clamp(truncateToInt32(reach_), 4, 8);
        world_.breakBlocksAround(centre_, r, e_.position, reach_);
    }

    void actionSounds()
    {
        if (isOneOf(action_, {96, actionFireExplosion, actionFireSwirl, actionFireVortex, actionWaterSwirl, actionWaterVortex})) {
            if (t_ < p1f() && everyPeriod(t_, dt_, 200))
                sound(soundChannel, 1.0f + randomUpTo(0.25f), 0);
            if (!passed(t_, dt_, p1f()))
                return;
            const bool spell = action_ >= 31 && action_ <= 34;
            // The look follows the creature's specialization, whereas damageType in strikeHostile
            // follows the action.
            const bool water = spell && e_.specialization == 1;
            ParticleBurst burst;
            burst.position = spell ? centre_ : e_.position;
            burst.velocity[2] = 2.0f;
            burst.size = 0.25f;
            burst.count = spell ? 20 : 80;
            burst.spread = spell ? 8.0f : 20.0f;
            burst.kind = water ? 2 : 1;
            if (water) {
                burst.colour[0] = 0.0f;
                burst.colour[1] = 0.2f;
                burst.colour[2] = 1.0f;
            } else {
                // Fire: each particle takes its own fire colour anyway.
                burst.colour[0] = 1.0f;
                burst.colour[1] = 0.5f;
                burst.colour[2] = 0.2f;
            }
            world_.worldUpdate.particleBursts.push_back(burst);
            sound(!spell ? soundExplosion : water ? soundWaterSplash : soundFireball, 1.0f, 0);
            return;
        }
        if (t_ == 0.0f && action_ != 100 && c_.wieldsTwoHandedWeapon())
            sound(soundSwingSlow, 1.0f + randomUpTo(0.1f), 0);
        if (action_ == actionBloomlingWhirl && reached(t_, dt_, 100.0f))
            e_.velocity[2] += 8.0f;
    }

    void swingSound()
    {
        if (action_ == 100 || !reached(t_, dt_, p1f()))
            return;
        const float p = 0.9f + randomUpTo(0.2f);
        switch (action_) {
        case actionShieldStrike: sound(soundShieldSwing, p, c_.id); return;
        case actionWhirl: sound(soundSwirl, p, c_.id); return;
        case actionBloomlingWhirl:
        case 159: sound(soundSwirl, 2.0f * p, c_.id); return;
        case 55: sound(soundSmashJump, p, c_.id); return;
        default: break;
        }
        float pitch = 1.5f * p;
        if (c_.wieldsTwoHandedWeapon() || isOneOf(action_, {actionBite, actionHeadButt, 103, actionRockFist}))
            pitch *= 0.5f;
        sound(soundSwing, pitch, c_.id);
    }

    // An effect of the type, if the creature has one, spent: overwritten by
    // one of no value and no time, and the peers told.
    void useUpEffect(uint8_t type)
    {
        const StatusEffect* existing = c_.findStatusEffect(type);
        if (!existing)
            return;
        StatusEffect spent;
        spent.type = type;
        spent.sourceId = existing->sourceId;
        world_.applyStatusEffect(c_, spent, false);
    }

    void drawPower()
    {
        float& power = c_.actionPower();
        // The two vortex actions pay when the second phase begins, and their power is 0.1 whatever
        // the cost.
        if (action_ == actionFireVortex || action_ == actionWaterVortex) {
            if (reached(t_, dt_, p1f())) {
                power = 0.1f;
                e_.mana -= c_.manaCost(action_);
            }
        } else if (t_ == 0.0f) {
            c_.sureCritical() = 0;
            power = 0.0f;
            const float cost = c_.manaCost(action_);
            if (cost > 0.0f) {
                power = cost;
                e_.mana -= cost;
            } else if (isOneOf(action_, {actionPerforate, actionAmbush, actionKick})) {
                // Without a mana cost these three spend all the mana there is: 0.6 mana becomes
                // power 0.6, so the copy comes before the reset.
                power = e_.mana;
                e_.mana = 0.0f;
                if (c_.findStatusEffect(effectSpecialisationBonus)) {
                    useUpEffect(11);
                    c_.sureCritical() = 1;
                }
            } else if (isOneOf(action_, {actionRangerKick, actionSmash, 96, actionFireExplosion, actionRockFist})) {
                power = 1.0f;
            }
        }
        // A held charge overrides the power chosen above and is paid on top of any cost. A charge
        // of 0.8 costs actionWhirl 0.8 mana but yields power 0.4. Clearing it keeps a later step
        // from paying again.
        if (c_.charge() > 0.0f) {
            power = c_.charge();
            e_.mana -= c_.charge();
            c_.strikeHitFlag() = 0;
            if (action_ == actionPerforate || action_ == actionWhirl)
                power *= 0.5f;
            c_.charge() = 0.0f;
            e_.mana = std::max(e_.mana, 0.0f);
        }
    }

    void strike(bool strong)
    {
        const float b = isOneOf(action_, {actionWhirl, 61, 63}) ? 0.0f : 1.0f;
        if (action_ == actionFireVortex && t_ >= p1f())
            useUpEffect(9);
        bool landedThisStep = false;
        const bool spell = action_ >= 31 && action_ <= 34;
        WorldPosition from = e_.position;
        // The sight line drops from reach_ blocks above the spell's centre, so a wall between the
        // caster and the centre does not shield a target.
        if (spell)
            from = {centre_.x, centre_.y, fixedAddFloat(centre_.z, reach_)};
        // Hits never take a creature out of the list, so it is walked as it is.
        for (auto& entry : world_.creatures) {
            Creature* target = entry.get();
            // hitSet limits a target to one strike per window, although strike() runs on every
            // step the window is open.
            if (!(target->entity.health > 0.0f) || c_.hitSet.count(target->id))
                continue;
            if (!inReach(*target))
                continue;
            if (!world_.isLineClear(from, target->entity.position, true, 200.0f))
                continue;
            if (c_.isHostileTo(*target)) {
                if (!strikeHostile(*target, strong, b, landedThisStep))
                    continue;
            }
            healAlly(*target);
        }
    }

    bool inReach(const Creature& target) const
    {
        const Vec3f& size = target.entity.appearance.scale;
        // A flat circle and a height band instead of a sphere. A target of width 1 against reach 2
        // must be within 2.7 blocks; with both heights at 2, z may differ by less than 1 + 2 + 2 =
        // 5.
        const float rt = size[0] * 0.7f + reach_;
        const float dx = blocksBetween(centre_.x, target.entity.position.x);
        const float dy = blocksBetween(centre_.y, target.entity.position.y);
        const float dz = blocksBetween(centre_.z, target.entity.position.z);
        return dx * dx + dy * dy < rt * rt && std::fabs(dz) < size[2] * 0.5f + h_ + reach_;
    }

    static float blocksBetween(int64_t from, int64_t to)
    {
        // Unsigned subtraction wraps where signed overflow would be undefined. Subtracting before
        // the conversion keeps precision that large coordinates would lose as floats.
        return fixedToFloat(static_cast<int64_t>(static_cast<uint64_t>(to) - static_cast<uint64_t>(from)));
    }

    // False when the target evaded and nothing more happens to it.
    bool strikeHostile(Creature& target, bool strong, float b, bool& landedThisStep)
    {
        // An evader goes into evadeSet but not hitSet, so it can still be struck later in the
        // window once its timer has run out; settleEvaders then denies it the bonus.
        if (target.dodgeTimer() != 0.0f) {
            c_.evadeSet.insert(target.id);
            return false;
        }
        float dx = blocksBetween(e_.position.x, target.entity.position.x);
        float dy = blocksBetween(e_.position.y, target.entity.position.y);
        const float lengthSquared = dx * dx + dy * dy;
        // Closer than 0.1 blocks the direction stays unscaled, which avoids dividing by zero and
        // leaves almost no sideways push.
        if (lengthSquared > 0.01f) {
            const float length = std::sqrt(lengthSquared);
            dx /= length;
            dy /= length;
        }
        const int32_t damageType = (action_ == actionFireSwirl || action_ == actionFireVortex) ? 1 : (action_ == actionWaterSwirl || action_ == actionWaterVortex) ? 2 : 0;
        const bool critical = c_.sureCritical() != 0 || randomChance(c_.criticalChance(&target, damageType != 0));
        float k = c_.actionKnockback(action_);
        const float power = c_.actionPower();
        float damage = 0.0f;
        // These six ignore the power; other strikes multiply by power² × 5 + b. Power 0.5 with b =
        // 1 gives 2.25, and power 1 gives 6.
        if (isOneOf(action_, {96, actionFireExplosion, actionFireSwirl, actionFireVortex, actionWaterSwirl, actionWaterVortex}))
            damage = c_.actionDamageFactor(action_) * c_.spellPower(false) * (1.25f - randomUpTo(0.5f));
        else
            damage = c_.actionDamageFactor(action_) * c_.attackPower(false) * (power * power * 5.0f + b)
                * (1.25f - randomUpTo(0.5f));
        if (action_ == actionRangerKick) {
            k = skillCurveE(c_.skillLevel(actionRangerKick));
            damage *= skillCurveD(c_.skillLevel(actionRangerKick));
        }
        if (critical)
            damage *= 2.0f;
        // Wider attackers push harder: width 4 against 1 would give 2 and is capped at 1.75, while
        // 1 against 4 gives 0.5.
        const float s = std::min(std::sqrt(w_ / target.entity.appearance.scale[0]), 1.75f);
        const Vec3f impulse{dx * s * k, dy * s * k, 0.25f * s * k};
        // Read before the insert below, so the first target of a strike can count towards the
        // weapon charge and further ones cannot.
        const bool countsForCharge = c_.hitSet.empty() && !(e_.stunTimer > 0.0f);
        const bool landed = world_.resolveHit(target, &c_, damage, critical, strong, power, impulse,
                                              damageType, action_, true);
        if (landed)
            afterLanding(strong, countsForCharge, landedThisStep);
        // Recorded whether or not the hit landed: a target gets one attempt, and the flag spares
        // the weapon charge in run().
        c_.hitSet.insert(target.id);
        c_.strikeHitFlag() = 1;
        return true;
    }

    void afterLanding(bool strong, bool countsForCharge, bool& landedThisStep)
    {
        if (action_ == actionFireSwirl && c_.rollWeaponChance(0.25f) && e_.specialization == 0)
            giveSelf(9, 30000.0f, soundUpgrade);
        if (e_.classId == 1
            && c_.rollWeaponChance(std::min(static_cast<float>(c_.actionDuration()) * 0.01f, 1.0f) * 0.1f))
            giveSelf(2, 8000.0f, soundBulwark);
        if (countsForCharge)
            countLandedStrike(c_);
        if (strong && e_.classId == 4 && e_.specialization == 0)
            e_.stealth = std::min(e_.stealth + c_.actionPower(), 1.0f);
        // Mana comes from strikes that are not strong, once per step however many targets were
        // hit, and on a replica for the local player's creature alone.
        if ((!world_.replica || &c_ == world_.localPlayer) && !landedThisStep && !strong) {
            float g = (1.0f - 2.0f * randomUpTo(1.0f)) * 0.05f + 0.1f;
            if (action_ == actionTwoHandedStrikeThird)
                g *= 2.0f;
            g = g * static_cast<float>(c_.actionDuration()) / 500.0f;
            if (rand() % 8 == 0)
                g *= 1.5f;
            e_.mana = std::min(e_.mana + c_.manaGeneration() * g, 1.0f);
        }
        landedThisStep = true;
    }

    void giveSelf(uint8_t type, float time, int32_t soundId)
    {
        StatusEffect effect;
        effect.type = type;
        effect.time = time;
        world_.applyStatusEffect(c_, effect, false);
        sound(soundId, 1.0f, c_.id);
    }

    void healAlly(Creature& target)
    {
        // A heal adds nothing to hitSet, so newPeriod_ is what keeps it from repeating on every
        // step of the window.
        if (!(action_ == actionWaterSwirl || action_ == actionWaterVortex) || !newPeriod_ || c_.isHostileTo(target)
            || target.entity.kind == creature_kind::kObject || e_.specialization != 1)
            return;
        // The amount is negative because it gives health back: spell power 100 yields between -7.5
        // and -12.5.
        HitRecord heal = healthRecord(c_.id, target, c_.spellPower(false) * (randomUpTo(0.5f) - 1.25f) * 0.1f);
        heal.critical = randomChance(c_.criticalChance(&target, true)) ? 1 : 0;
        world_.worldUpdate.hits.push_back(heal);
        sound(soundWaterSplashHit, 1.0f, 0);
        const bool bothLocal = &c_ == world_.localPlayer && &target == world_.localPlayer;
        if (!world_.replica || bothLocal)
            world_.applyHit(heal);
    }

    // Each evader that was not struck after all gets its bonus, and the
    // peers learn that it evaded.
    void settleEvaders()
    {
        // Callers clear evadeSet right after this, or the same evaders would get the bonus again
        // next step.
        for (int64_t id : c_.evadeSet) {
            if (c_.hitSet.count(id))
                continue;
            Creature* evader = world_.getCreature(id);
            if (!evader)
                continue;
            grantSpecialisationBonus(*evader, world_.worldUpdate);
            HitRecord evaded = healthRecord(c_.id, *evader, 0.0f);
            evaded.kind = hit_kind::specialisationBonus;
            world_.worldUpdate.hits.push_back(evaded);
        }
    }

    void sound(int32_t id, float pitch, int64_t emitter)
    {
        queueSound(world_.worldUpdate, e_.position, id, pitch, emitter);
    }

    World& world_;
    Creature& c_;
    EntityData& e_;
    const float dt_;
    const float t_;
    const int32_t action_;
    const int32_t p1_;
    const int32_t p2_;
    const float w_; // body width, blocks
    const float h_; // body height, blocks
    float reach_ = 0.0f;
    WorldPosition centre_{};
    float e0_ = 0.0f; // hit window: e0_ < t ≤ f0_
    float f0_ = 0.0f;
    bool newPeriod_ = false;
};

} // namespace

MeleeReach meleeReach(int32_t action, float w)
{
    const ReachRow* row = &otherActions;
    for (const ReachRow& r : reachRows) {
        // Zeros pad the short rows, so the idle action is tested separately and keeps the fallback
        // row.
        if (std::find(r.ids.begin(), r.ids.end(), static_cast<uint8_t>(action)) != r.ids.end()
            && action != actionIdle) {
            row = &r;
            break;
        }
    }
    MeleeReach reach;
    // Action 21 at width 0.8 reaches 1.5 × 0.8 × 2.25 = 2.7 blocks; action 31 reaches 3 blocks at
    // any width.
    reach.reach = row->perWidth ? row->a * w * row->b : row->a;
    reach.forward = row->forward;
    reach.centre = row->centre;
    return reach;
}

int32_t strikePeriod(int32_t action, int32_t p2)
{
    if (!isRepeating(action))
        return 0;
    // Stays at 250 ms when no case below matches. Dividing p2 = 1200 gives 400, 200 or 100 ms for
    // the thirds, sixths and twelfths.
    int32_t g = 250;
    if (action == 100)
        g = 1000;
    else if (isOneOf(action, {actionPerforate, actionWhirl, actionBloomlingWhirl}))
        g = p2 / 3;
    else if (action == actionFireSwirl || action == actionWaterSwirl)
        g = p2 / 6;
    else if (action == actionFireVortex || action == actionWaterVortex)
        g = p2 / 12;
    // A second phase too short to divide still strikes once per millisecond
    // rather than dividing by zero.
    return std::max(g, 1);
}

HitWindow hitWindow(int32_t action, int32_t p1, int32_t p2, float t)
{
    HitWindow w;
    if (isRepeating(action)) {
        // Each period opens with 100 ms of striking. Outside the second phase start equals end,
        // and start < t ≤ end cannot hold.
        if (static_cast<float>(p1) <= t && t < static_cast<float>(p1 + p2)) {
            w.start = periodStart(p1, strikePeriod(action, p2), t);
            w.end = w.start + 100;
        } else {
            w.start = w.end = p1;
        }
        return w;
    }
    // The last 100 ms before the middle of the second phase, cut off at p1: p1 = 200 and p2 = 600
    // give 400 to 500, while p2 = 100 gives 200 to 250.
    w.start = std::max(p1 + p2 / 2 - 100, p1);
    w.end = std::min(p1 + p2 / 2, p1 + p2 - 1);
    if (action == actionBite || action == actionHeadButt) {
        w.start = p1 + p2 / 3;
    } else if (action == 103) {
        // Stays open to the end of the second phase; hitSet still holds a target to one strike.
        w.start = p1 + p2 / 5;
        w.end = p1 + p2;
    } else if (action == actionRockFist) {
        w.start = p1;
        w.end = p1 + p2;
    }
    return w;
}

// Has to see the step in which actionTime is exactly 0, since stamina and most power are drawn
// there.
void updateMeleeStrike(World& world, Creature& creature, float dt)
{
    MeleeStep(world, creature, dt).run();
}

} // namespace zarn
