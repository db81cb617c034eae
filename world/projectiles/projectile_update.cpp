/*
 * Advances the world's projectiles by one tick. World::updateProjectiles() runs a ProjectileStep
 * for each: it steers and ages the projectile, then takes all but the two flyer kinds through
 * short sub-steps, with creature tests before the move and block tests after it. What happened in
 * a sub-step is kept in the step's members, from which endOfSubStep() decides whether the flight
 * goes on, ends or turns into a lingering area. Hits go through World::resolveHit(); sounds,
 * particles, healing records and area effects are queued in worldUpdate. Ended projectiles are
 * erased only after the whole list has been walked.
 */
#include "core/rules/action_ids.h"
#include "core/rules/sound_slots.h"
#include "core/rules/status_effect_types.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>

#include "core/math/float_to_int.h"
#include "core/math/position_units.h"
#include "core/math/smoothing.h"
#include "core/random/crt_random.h"
#include "world/actions/weapon_charge.h"
#include "world/combat/combat_events.h"
#include "world/surroundings/blocks_apart.h"
#include "world/tick/periodic_crossing.h"

namespace zarn {
namespace {

namespace kind = projectile_kind;
namespace damage = projectile_damage;

// A fire area's burst has no sound of its own; it takes the fire hit's.
constexpr int32_t soundFireArea = soundFireHit;

constexpr float lineRange = 200.0f; // blocks: farther creatures are never struck

Vec3f blocksBetween(const WorldPosition& from, const WorldPosition& to)
{
    return blocksFromTo(from, to);
}

void moveBy(WorldPosition& p, const Vec3f& blocks)
{
    p.x = fixedAddFloat(p.x, blocks[0]);
    p.y = fixedAddFloat(p.y, blocks[1]);
    p.z = fixedAddFloat(p.z, blocks[2]);
}

float lengthOf(const Vec3f& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// A box of half edge h (position units) about p overlaps the creature's
// box. The test runs for every creature and projectile in every sub-step,
// so it stops at the first axis that misses.
bool boxesOverlap(const WorldPosition& p, int64_t h, const Creature& c)
{
    const Vec3f& size = c.entity.appearance.scale;
    const int64_t pc[3] = {p.x, p.y, p.z};
    const int64_t cc[3] = {c.entity.position.x, c.entity.position.y, c.entity.position.z};
    for (int a = 0; a < 3; ++a) {
        // Subtracted as unsigned because a signed difference of two far-apart positions could
        // overflow, which is undefined; the unsigned one wraps.
        const int64_t d = static_cast<int64_t>(static_cast<uint64_t>(pc[a]) - static_cast<uint64_t>(cc[a]));
        const int64_t ch = fixedFromFloat(size[a] / 2.0f); // as fixedFromFloat
        // Half-open range: with h at 1 block and ch at half a block, a distance of -1.5 blocks
        // still overlaps and one of +1.5 does not.
        if (!(d + h >= -ch && d - h < ch))
            return false;
    }
    return true;
}

ParticleBurst burstAt(const WorldPosition& at, float rise, float r, float g, float b, float size,
                      int32_t count, int32_t burstKind)
{
    ParticleBurst burst;
    burst.position = at;
    burst.velocity[2] = rise;
    burst.colour[0] = r;
    burst.colour[1] = g;
    burst.colour[2] = b;
    burst.colour[3] = 1.0f;
    burst.size = size;
    burst.count = count;
    burst.kind = burstKind;
    burst.spread = 3.0f;
    return burst;
}

bool stopsAtFirstCreature(int32_t k)
{
    return k == kind::arrow || k == kind::heavyArrow || k == kind::shuriken || k == kind::bolt
        || k == kind::heavyBolt;
}

// These kinds pass through creatures and blocks on the way; they end by reaching the anchor or by
// outliving their lifetime, and strike only through explode().
bool steers(int32_t k) { return k == kind::missile || k == kind::poisonVial; }

// One projectile's step. Changes to the projectile are made on the copy in
// the world's list; `remove` says whether it ends.
class ProjectileStep {
public:
    // The owner is looked up once per tick and may be null, so code that uses owner_ has to check
    // it first.
    ProjectileStep(World& world, Projectile& p, float dt)
        : world_(world), p_(p), dt_(dt), owner_(p.ownerId == -1 ? nullptr : world.getCreature(p.ownerId))
    {
    }

    // Returns true when the projectile is to be erased. Steering comes first because it changes
    // the velocity read below, and it still sees the age from before this tick.
    bool run()
    {
        if (!steer())
            return true;
        const Vec3f v{p_.velocity[0], p_.velocity[1], p_.velocity[2]};
        const Vec3f s{v[0] * dt_ * 0.001f, v[1] * dt_ * 0.001f, v[2] * dt_ * 0.001f};
        ageBefore_ = p_.age;
        p_.age += dt_;
        // A boomerang ignores its lifetime; steerHome() ends it. Other shots that run out of time
        // without striking reset the owner's weapon charge, but an area that fades does not.
        if (p_.kind != kind::boomerang && p_.age > static_cast<float>(p_.lifetime)) {
            if (p_.kind != kind::area)
                resetOwnerCharge();
            return true;
        }
        if (p_.kind == kind::terrainFlyer) {
            moveBy(p_.position, s);
            followTerrain();
            return false;
        }
        if (p_.kind == kind::flyer) {
            moveBy(p_.position, s);
            return false;
        }
        // One sub-step per half block, plus one: a step of 3 blocks gives 7 parts of about 0.43
        // blocks, and a projectile at rest still gets one part, so n is never zero here.
        const int32_t n = truncateToInt32(2.0f * lengthOf(s) + 1.0f);
        const float speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        const float vx = speed != 0.0f ? v[0] / speed : v[0];
        const float vy = speed != 0.0f ? v[1] / speed : v[1];
        // Only the horizontal direction of flight counts; the lift is fixed. With a push of 1, a
        // shot along +x gives {5, 0, 3}, and one falling straight down gives {0, 0, 3}.
        push_ = {vx * 5.0f * p_.push, vy * 5.0f * p_.push, 3.0f * p_.push};
        const Vec3f part{s[0] / static_cast<float>(n), s[1] / static_cast<float>(n),
                         s[2] / static_cast<float>(n)};
        for (int32_t i = 0; i < n; ++i) {
            // Cleared for each sub-step, or a boomerang that landed one hit would have it counted
            // again in the sub-steps after it.
            stoppedBy_ = nullptr;
            hitCreature_ = nullptr;
            landed_ = false;
            if (!steers(p_.kind))
                touchCreatures();
            // An area stays where it is, so it needs no move, flight sound or block test.
            if (p_.kind == kind::area)
                continue;
            flightSounds();
            previous_ = p_.position;
            moveBy(p_.position, part);
            const bool blocked = blockTest(v, speed);
            // A projectile that has just become an area also breaks off here, but with remove_
            // false, so it stays in the list.
            if (endOfSubStep(blocked, remove_))
                break;
        }
        return remove_;
    }

private:
    // Compares the ages before and after this tick, so it is valid only once run() has set
    // ageBefore_ and added dt_.
    bool crossed(double period) const { return crossesPeriod(ageBefore_, p_.age, period); }

    // False when the projectile goes at once.
    bool steer()
    {
        switch (p_.kind) {
        case kind::bolt:
        case kind::flyer:
        case kind::terrainFlyer:
            return true;
        case kind::missile:
        case kind::poisonVial: {
            Vec3f d = blocksBetween(p_.position, p_.anchor);
            const float length = lengthOf(d);
            // Within one block d keeps its length, so the wanted speed shrinks with the distance:
            // half a block from the anchor a missile aims for 25 blocks per second instead of 50.
            // This also avoids dividing by zero at the anchor.
            if (length > 1.0f)
                d = {d[0] / length, d[1] / length, d[2] / length};
            const float speed = p_.kind == kind::missile ? 50.0f : 20.0f;
            const float f = smoothingFactor(dt_, 0.002f);
            for (int a = 0; a < 3; ++a)
                p_.velocity[a] = p_.velocity[a] + f * (d[a] * speed - p_.velocity[a]);
            // After half a second the position itself is also drawn toward the anchor, on top of
            // the velocity, so a shot that would circle the anchor still closes in.
            if (p_.age > 500.0f) {
                const float g = smoothingFactor(dt_, 0.005f);
                const Vec3f toAnchor = blocksBetween(p_.position, p_.anchor);
                moveBy(p_.position, {toAnchor[0] * g, toAnchor[1] * g, toAnchor[2] * g});
            }
            return true;
        }
        case kind::boomerang: return steerHome();
        default:
            // A quarter of a fall of 30 blocks per second squared: a tick of 20 ms takes 0.15
            // blocks per second off the upward speed.
            p_.velocity[2] -= dt_ * 0.001f * 30.0f * 0.25f;
            return true;
        }
    }

    // Flies in three phases by age: up to 800 ms it follows the owner's aim, up to 1100 it heads
    // back, and up to 1200 it is pulled in. False, which ends the boomerang, once that time is
    // over or the owner is gone.
    bool steerHome()
    {
        if (!owner_ || p_.age > 1200.0f)
            return false;
        const Vec3f home = blocksBetween(p_.position, owner_->entity.position);
        if (p_.age > 1100.0f) {
            // w runs from 0 to 1 over the last 100 ms and its square is the share of the gap
            // closed in this tick: a quarter at age 1150, all of it at 1200.
            const float w = (p_.age - 1100.0f) / 100.0f;
            moveBy(p_.position, {home[0] * w * w, home[1] * w * w, home[2] * w * w});
        } else if (p_.age > 800.0f) {
            // Speed follows the gap, so the return slows as it nears the owner: 30 blocks per
            // second at 3 blocks, 10 at 1 block.
            for (int a = 0; a < 3; ++a)
                p_.velocity[a] = home[a] * 10.0f;
        } else {
            // The point sought is the owner's position plus the aim vector, so turning the aim
            // swings a boomerang already in flight.
            const Vec3f& aim = owner_->aimVector();
            const float f = smoothingFactor(dt_, 0.05f);
            for (int a = 0; a < 3; ++a)
                p_.velocity[a] = p_.velocity[a] + f * ((home[a] + aim[a]) * 5.0f - p_.velocity[a]);
        }
        return true;
    }

    void followTerrain()
    {
        const quoral::Vector3i block = positionToBlock(p_.position);
        const float ground = std::max(0.0f, world_.terrainHeight(block.x, block.y, 0));
        // u falls from 1 through 0 at half the lifetime to -1 at the end, and its fourth power
        // makes a deep, flat dip: about 1150 blocks above ground at the start, 212.5 after a
        // quarter of the lifetime, 150 halfway, then up again.
        const float u = 1.0f - 2.0f * p_.age / static_cast<float>(p_.lifetime);
        const float target = ground + 150.0f + 1000.0f * (u * u * u * u);
        const float z = fixedToFloat(p_.position.z);
        const float f = smoothingFactor(dt_, 0.01f);
        p_.position.z = fixedAddFloat(p_.position.z, (target - z) * f);
    }

    bool isHealingArea() const { return p_.kind == kind::area && p_.damageType == damage::healing; }

    // Tests run at the position before the sub-step's move, and the line test comes last, for the
    // few creatures the other tests leave.
    void touchCreatures()
    {
        const int64_t half = fixedFromFloat(p_.size);
        // Hits never take a creature out of the list, so it is walked as it is.
        for (auto& entry : world_.creatures) {
            Creature* c = entry.get();
            // The box first: it leaves out nearly every creature at once.
            if (!(c->entity.health > 0.0f) || !boxesOverlap(p_.position, half, *c))
                continue;
            // An owned projectile touches only creatures its owner is hostile to. A healing area
            // lets everyone through, the owner included, and heal() sorts out the hostile ones;
            // without an owner nobody is left out.
            if (owner_ && !isHealingArea() && (c == owner_ || !owner_->isHostileTo(*c)))
                continue;
            if (!world_.isLineClear(p_.position, c->entity.position, true, lineRange))
                continue;
            // A dodging creature is neither hit nor an obstacle: the continue skips the stop
            // below, so an arrow flies on through it.
            if (c->dodgeTimer() != 0.0f) {
                if (owner_ && owner_->isHostileTo(*c))
                    owner_->evadeSet.insert(c->id);
                continue;
            }
            if (!world_.replica && p_.kind == kind::area
                && (p_.damageType == damage::fire || p_.damageType == damage::quicksand
                    || p_.damageType == damage::poison))
                areaEffects(*c);
            // Quicksand only mires; it never reaches the damage code.
            if (p_.damageType != damage::quicksand)
                hit(*c);
            // The shot stops even if hit() did nothing. A strong shot relies on this: it deals no
            // damage on touch and explodes in endOfSubStep() because stoppedBy_ is set.
            if (stopsAtFirstCreature(p_.kind)) {
                stoppedBy_ = c;
                break;
            }
        }
    }

    void areaEffects(Creature& c)
    {
        StatusEffect effect;
        if (p_.damageType == damage::poison) {
            // A creature that already has the wound gets no second one, so standing in poison does
            // not renew it until it has run out.
            if (!c.findStatusEffect(effectWound)) {
                effect.type = effectWound;
                effect.value = p_.damage;
                effect.time = 4000.0f;
                giveAreaEffect(c, effect);
            }
        } else {
            // Given again on each touch, so a short time is enough to hold the creature while it
            // stays in the area.
            effect.type = effectMired;
            effect.time = 200.0f;
            giveAreaEffect(c, effect);
        }
        // The effects above come with every touch, the particles and sound only when the age
        // crosses a 500 ms mark.
        if (!crossed(500.0))
            return;
        ParticleBurst burst;
        int32_t soundId = soundFireArea;
        switch (p_.damageType) {
        case damage::fire: burst = burstAt(c.entity.position, 5.0f, 1.0f, 0.5f, 0.3f, 0.4f, 15, 1); break;
        case damage::quicksand:
            burst = burstAt(c.entity.position, 5.0f, 0.6f, 0.5f, 0.3f, 0.4f, 15, 0);
            soundId = soundPickup;
            break;
        // Poison, the only other type the caller lets through.
        default:
            burst = burstAt(c.entity.position, 5.0f, 0.2f, 1.0f, 0.1f, 0.4f, 15, 2);
            soundId = soundWaterSplashHit;
            break;
        }
        world_.worldUpdate.particleBursts.push_back(burst);
        queueSound(world_.worldUpdate, c.entity.position, soundId, 0.8f + randomUpTo(0.1f));
    }

    void giveAreaEffect(Creature& c, const StatusEffect& effect)
    {
        c.addStatusEffect(effect, true);
        // An area without an owner names nobody as the cause.
        const int64_t cause = owner_ ? p_.ownerId : 0;
        world_.worldUpdate.statusEffects.push_back(statusEffectEvent(cause, c.id, effect, false));
    }

    // Strong shots answer false because their damage comes from the explosion. Areas and
    // boomerangs stay in contact, so they hit at intervals of age instead, a boomerang not before
    // 300 ms.
    bool hitsNow() const
    {
        switch (p_.kind) {
        case kind::arrow:
        case kind::heavyArrow:
        case kind::shuriken:
        case kind::bolt:
        case kind::missile:
        case kind::heavyBolt: return !p_.strong;
        case kind::area: return crossed(500.0);
        case kind::boomerang: return p_.age > 300.0f && crossed(100.0);
        default: return false;
        }
    }

    void hit(Creature& c)
    {
        if (!hitsNow())
            return;
        ownerMana();
        const bool critical = rollCritical(c);
        const float amount = std::max(critical ? p_.damage * 2.0f : p_.damage, 0.0f);
        ownerLuck();
        // Hits by a player other than the local one are not resolved here, nor is the target
        // slowed; the mana and luck rolls above have run all the same.
        const bool othersPlayer = owner_ && owner_->entity.kind == creature_kind::kPlayer
            && owner_ != world_.localPlayer;
        if (!othersPlayer) {
            if (p_.damageType == damage::healing)
                heal(c, amount, critical);
            else if (world_.resolveHit(c, owner_, amount, critical, p_.strong != 0, p_.push, push_,
                                       p_.damageType, 0, true)) {
                // The explosion of the same sub-step skips hitCreature_, so a bolt does not damage
                // its direct target twice. Healing sets neither member.
                landed_ = true;
                hitCreature_ = &c;
            }
            // Raises the timer but never shortens it: with a slowTime of 500, a timer at 800 stays
            // at 800 and one at 200 becomes 500.
            c.slowTimer() = std::max(c.slowTimer(), static_cast<float>(p_.slowTime));
        }
    }

    void ownerMana()
    {
        if (p_.strong || !owner_ || p_.kind == kind::bolt || p_.kind == kind::area
            || p_.kind == kind::heavyBolt)
            return;
        // About 0.1, give or take 0.05, scaled by the action's duration: a middling roll with a
        // duration of 600 and a manaGeneration() of 1 gives 0.2, or 0.04 for a boomerang. One hit
        // in eight doubles it, and mana is capped at 1.
        float g = (0.1f + 0.05f * (1.0f - 2.0f * randomUpTo(1.0f)))
            * (p_.kind == kind::boomerang ? 0.2f : 1.0f)
            * static_cast<float>(owner_->actionDuration()) / 300.0f * owner_->manaGeneration();
        if (rand() % 8 == 0)
            g *= 2.0f;
        if (!world_.replica || owner_ == world_.localPlayer)
            owner_->entity.mana = std::min(owner_->entity.mana + g, 1.0f);
    }

    // A projectile without an owner is never critical, and no random number is drawn for it.
    bool rollCritical(const Creature& c) const
    {
        return owner_ && randomUpTo(1.0f) < owner_->criticalChance(&c, p_.damageType != damage::physical);
    }

    // The weapon chance is rolled last, only when the other conditions hold. A single passed roll
    // can give both effects.
    void ownerLuck()
    {
        if (!owner_ || !world_.simulatesActionsOf(*owner_) || p_.strong || !owner_->rollWeaponChance(0.15f))
            return;
        if (owner_->entity.classId == 2 && owner_->entity.specialization == 1)
            luckyEffect(10);
        if (p_.kind == kind::bolt && p_.damageType == damage::fire)
            luckyEffect(9);
    }

    // Uses owner_ unchecked; ownerLuck() has already made sure of it.
    void luckyEffect(uint8_t type)
    {
        StatusEffect effect;
        effect.type = type;
        effect.time = 30000.0f;
        world_.applyStatusEffect(*owner_, effect, false);
        queueSound(world_.worldUpdate, owner_->entity.position, soundUpgrade, 1.0f);
    }

    void heal(Creature& c, float amount, bool critical)
    {
        if (!owner_ || owner_->isHostileTo(c) || c.entity.kind == creature_kind::kSmallCreature
            || c.entity.kind == creature_kind::kObject)
            return;
        // Healing travels as a hit with a negative amount: healing by 8 is recorded as -8.
        HitRecord record = healthRecord(p_.ownerId, c, -amount);
        record.critical = critical ? 1 : 0;
        world_.worldUpdate.hits.push_back(record);
        // The record is queued in either case. A replica applies it at once only when the local
        // player heals itself.
        const bool bothLocal = owner_ == world_.localPlayer && &c == world_.localPlayer;
        if (!world_.replica || bothLocal)
            world_.applyHit(record);
    }

    void flightSounds()
    {
        if (p_.kind == kind::boomerang && crossed(100.0))
            flightSound(1.5f + randomUpTo(0.1f));
        else if (p_.kind == kind::poisonVial && crossed(200.0))
            flightSound(1.0f + randomUpTo(0.1f));
    }

    void flightSound(float pitch)
    {
        SoundEvent sound;
        sound.position = p_.position;
        sound.soundId = soundSwing;
        sound.pitch = pitch;
        sound.volume = 0.7f;
        world_.worldUpdate.sounds.push_back(sound);
    }

    bool blockTest(const Vec3f& v, float speed)
    {
        if (steers(p_.kind))
            return false;
        bool blocked = false;
        const Block block = world_.getBlockAt(p_.position.x, p_.position.y, p_.position.z);
        if (block.type == BlockType::empty || block.type == BlockType::water) {
            const float length = speed * dt_ * 0.001f;
            if (speed > 0.0f) {
                const Vec3f back{-v[0] / speed, -v[1] / speed, -v[2] / speed};
                // An open end point is not enough, since the path may have clipped a block. The
                // ray looks back along the flight over the whole tick's distance: 3 blocks at 60
                // blocks per second and 50 ms.
                blocked = world_.castRay(p_.position, back, length, false) < length;
            }
        } else {
            // Steps back out of the block, so that particles, explosion and line tests start from
            // the last position before it.
            p_.position = previous_;
            blocked = true;
            if (p_.kind == kind::arrow || p_.kind == kind::heavyArrow || p_.kind == kind::shuriken)
                world_.worldUpdate.particleBursts.push_back(
                    burstAt(p_.position, 10.0f, 0.5f, 0.5f, 0.5f, 0.1f, 4, 0));
        }
        if (blocked && !world_.replica)
            world_.breakBlocksAround(p_.position, 4, p_.position, 4.0f);
        return blocked;
    }

    // True when the projectile's flight ends in this sub-step; remove says
    // whether it leaves the list.
    bool endOfSubStep(bool blocked, bool& remove)
    {
        // A shot that meets a block with no creature stopping it counts as a miss. This includes
        // boomerangs, though a hit landed in the same sub-step is counted after the reset.
        if (!stoppedBy_ && blocked)
            resetOwnerCharge();
        if (p_.kind == kind::boomerang) {
            if (landed_ && owner_)
                countLandedStrike(*owner_);
            // A block only halts a boomerang: steerHome() builds up a new velocity from zero in
            // the next tick. The parts left in this tick were worked out earlier and are still
            // tried.
            if (blocked)
                p_.velocity[0] = p_.velocity[1] = p_.velocity[2] = 0.0f;
            return false;
        }
        // The age limit keeps a shot fired right beside its anchor in the air for half a second
        // before it can go off.
        const bool arrived = steers(p_.kind) && p_.age >= 500.0f
            && !fixedIsFartherThan(p_.position, p_.anchor, 2.0f);
        if (!stoppedBy_ && !blocked && !arrived)
            return false;
        // Arrows and other plain shots end here without a finish: only an
        // explosion counts its hits toward the weapon charge.
        const bool explodes = p_.kind == kind::bolt || steers(p_.kind);
        if (explodes || p_.strong) {
            explode();
            if (landed_ && p_.kind != kind::area && owner_)
                countLandedStrike(*owner_);
        }
        if ((p_.kind == kind::bolt && p_.damageType == damage::healing) || p_.kind == kind::poisonVial) {
            // The order matters: size reads push and age reads strong before both are cleared. A
            // healing bolt with a push of 1 gets a half edge of 10 blocks. A strong one starts at
            // age 0, any other at 3000, which leaves 2000 ms of a 5000 ms lifetime.
            p_.size = p_.kind == kind::poisonVial ? 16.0f : 5.0f * p_.push + 5.0f;
            p_.kind = kind::area;
            p_.age = p_.strong ? 0.0f : 3000.0f;
            p_.damage = p_.damage * 0.05f;
            p_.push = 0.0f;
            p_.strong = 0;
            remove = false;
        } else {
            remove = true;
        }
        return true;
    }

    void explode()
    {
        const WorldPosition at = p_.position;
        auto& bursts = world_.worldUpdate.particleBursts;
        if (p_.kind == kind::missile) {
            bursts.push_back(burstAt(at, 10.0f, 1.0f, 1.0f, 0.0f, 0.3f, 20, 1));
            queueSound(world_.worldUpdate, at, soundExplosion, 1.0f + randomUpTo(0.4f));
        } else if (p_.kind == kind::poisonVial) {
            bursts.push_back(burstAt(at, 10.0f, 0.3f, 0.8f, 0.2f, 0.3f, 20, 2));
            queueSound(world_.worldUpdate, at, soundSplash, 1.5f + randomUpTo(0.4f));
        } else if (p_.kind == kind::bolt) {
            if (p_.damageType == damage::fire)
                bursts.push_back(burstAt(at, 10.0f, 1.0f, 1.0f, 0.0f, 0.2f, 8, 1));
            else
                bursts.push_back(burstAt(at, 10.0f, 0.25f, 0.5f, 1.0f, 0.2f, 8, 2));
        }
        // The impact sound is for shots that no creature stopped; a missile or vial plays it on
        // top of its own sound above.
        if (!stoppedBy_) {
            int32_t soundId = soundArrowHit;
            if (p_.kind == kind::bolt || steers(p_.kind))
                soundId = (p_.damageType == damage::healing || p_.damageType == damage::poison)
                    ? soundWaterSplashHit
                    : soundFireHit;
            queueSound(world_.worldUpdate, at, soundId, 1.0f + randomUpTo(0.4f));
        }
        areaDamage(steers(p_.kind) ? 10.0f : 5.0f);
    }

    // Strikes what stands in a box of half edge r, whatever the projectile's own size, if the line
    // to it is clear. However many creatures are struck, landed_ is one flag, so the explosion
    // counts as one strike toward the charge.
    void areaDamage(float r)
    {
        // Hits never take a creature out of the list, so it is walked as it is.
        for (auto& entry : world_.creatures) {
            Creature* c = entry.get();
            if (c == hitCreature_)
                continue;
            if (owner_) {
                if (!world_.replica && owner_->entity.kind == creature_kind::kPlayer
                    && owner_ != world_.localPlayer)
                    return;
                if (c == owner_ || !owner_->isHostileTo(*c))
                    continue;
            }
            if (!(c->entity.health > 0.0f) || !boxesOverlap(p_.position, fixedFromFloat(r), *c)
                || !world_.isLineClear(p_.position, c->entity.position, true, lineRange))
                continue;
            // Dodging helps only against an owned explosion; one without an owner strikes dodgers
            // too. In the else branch owner_ is therefore set, and known to be hostile to the
            // creature.
            if (c->dodgeTimer() == 0.0f || !owner_) {
                const bool critical = rollCritical(*c);
                const float amount = std::max(critical ? p_.damage * 2.0f : p_.damage, 0.0f);
                if (world_.resolveHit(*c, owner_, amount, critical, p_.strong != 0, p_.push, push_,
                                      p_.damageType, 0, true))
                    landed_ = true;
            } else {
                owner_->evadeSet.insert(c->id);
            }
        }
    }

    void resetOwnerCharge()
    {
        if (owner_)
            resetWeaponCharge(*owner_);
    }

    World& world_;
    // Refers into the world's list, so nothing called during a step may erase or move that list's
    // elements.
    Projectile& p_;
    const float dt_;
    Creature* owner_;
    float ageBefore_ = 0.0f;
    Vec3f push_{};
    // Position before the current sub-step's move, to which blockTest() returns a shot that ended
    // up in a block.
    WorldPosition previous_{};
    Creature* stoppedBy_ = nullptr;
    Creature* hitCreature_ = nullptr;
    bool landed_ = false;
    bool remove_ = false;
};

} // namespace

void World::updateProjectiles(float dt)
{
    std::vector<size_t> ended;
    for (size_t i = 0; i < projectiles.size(); ++i) {
        if (ProjectileStep(*this, projectiles[i], dt).run())
            ended.push_back(i);
    }
    // Erased from the back so that the indexes still to come stay right: with 2 and 5 ended,
    // removing 2 first would shift the old 5 to 4.
    for (auto it = ended.rbegin(); it != ended.rend(); ++it)
        projectiles.erase(projectiles.begin() + static_cast<std::ptrdiff_t>(*it));
}

} // namespace zarn
