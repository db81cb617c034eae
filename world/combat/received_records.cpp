#include "core/rules/status_effect_types.h"
#include "world/world.h"
#include "lands/land.h"

#include "world/combat/received_effect_rules.h"
#include "world/combat/received_values.h"
#include "world/combat/hit_record.h"

#include "core/math/position_units.h"
#include "core/rules/action_ids.h"
#include "core/rules/action_tables.h"
#include "core/rules/creature_classification.h"
#include "core/rules/creature_stats.h"

#include <algorithm>
#include <cmath>
#include <limits>

// A client resolves its own player's hits and effects and sends the records
// to the host. The host takes a record only when the client's creature (or
// a creature bound to it: its pet, its summons) made it, near enough to have
// seen it happen, and holds its amounts to what the rules can produce.
namespace zarn {
namespace {

constexpr float updateRadius = 270.0f; // blocks: what a client is sent about
constexpr int32_t longestStun = 3000;  // ms, the longest a hit imposes
constexpr float strongestPush = 100.0f; // blocks per second

bool isFinite(float v) { return std::isfinite(v); }

// The largest damage factor of any action, alone and with the attack-power
// multiplier the action brings.
struct StrongestActions {
    float factor = 0.0f;
    float factorWithMultiplier = 0.0f;
};

const StrongestActions& strongestActions()
{
    static const StrongestActions strongest = [] {
        StrongestActions s;
        for (int32_t action = 0; action < 256; ++action) {
            const float factor = action_tables::damageFactor(action);
            s.factor = std::max(s.factor, factor);
            s.factorWithMultiplier = std::max(s.factorWithMultiplier, factor * attackActionMultiplier(action));
        }
        return s;
    }();
    return strongest;
}

// The sender itself or a creature that belongs to it.
bool speaksFor(const World& world, const Creature& sender, int64_t id)
{
    if (id == sender.id || (sender.petId != 0 && id == sender.petId))
        return true;
    const Creature* c = world.getCreature(id);
    return c && c->entity.kind != creature_kind::kPlayer && c->entity.linkedCreatureId == sender.id;
}

bool withinReach(const Creature& sender, const Creature& subject)
{
    return !fixedIsFartherThan(sender.entity.position, subject.entity.position, updateRadius);
}

// The most one ambush blow of the attacker deals before the target's
// defences: the action's factor times its attack power at full stealth,
// with power 1 (1² × 5 + 1), the widest roll, a critical blow and its void
// stones.
float strongestAmbush(const Creature& attacker)
{
    const float stealth = 1.0f + 0.2f * std::clamp(attacker.entity.stealth, 0.0f, 1.0f);
    const float attack = attacker.attackPower(true) / attackActionMultiplier(attacker.entity.action) / stealth
        * 1.2f * attackActionMultiplier(actionAmbush);
    const float most = attacker.actionDamageFactor(actionAmbush) * attack * 6.0f * 1.25f * 2.0f
        * (1.0f + std::max(attacker.voidStoneCount(), 0.0f));
    return std::isfinite(most) ? most : std::numeric_limits<float>::max();
}

// The most the healer's own heals give the healed: the mana channel's
// tenth of its largest health, and the rest: the healing channel's 2.5 ×
// spell power, a healing spell's or puddle's factor × spell power (× 1.25
// at the widest roll, × 2 when critical). On itself the healer also takes
// back a share of the blow it dealt (war frenzy's half, life drain's
// tenth), below the blow's own ceiling.
struct HealReach {
    float channel = 0.0f;
    float other = 0.0f;
    float one() const { return std::max(channel, other); }
};

HealReach healReach(const World& world, const Creature& healer, const Creature& healed)
{
    const auto held = [](float v) { return std::isfinite(v) ? v : std::numeric_limits<float>::max(); };
    HealReach reach;
    reach.channel = held(0.1f * healed.maxHitPoints());
    reach.other = 2.5f * healer.spellPower(true) * std::max(strongestActions().factor, 1.0f);
    if (&healer == &healed)
        reach.other = std::max(reach.other, world.hitDamageCeiling(healer, healed));
    reach.other = held(reach.other);
    return reach;
}

// Blows, and heals, of one creature on one other: at haste 1 none come
// closer than 100 ms apart. The repeating strikes strike once a period:
// the vortices a twelfth of their 1,200-ms second phase, the swirls a
// sixth of 600, the whirls a third of 300/h; the fastest single blows
// (action 63's 0 + 100/h, 4's and 5's 100/h + 100/h, 24's 50/h + 50/h,
// chained as soon as the active part ends by a charged weapon) no faster.
// The fire breath ticks every twentieth of its 2,000/h, and the six points
// of a tick together stay under one blow's ceiling. Heals: the healing
// stream every sixteenth of 2,000/h, the healing channel every eighth of
// 1,200/h, the mana channel every 200 ms. Haste shortens some of these and
// none beyond 100 ms divided by it.
constexpr float closestBlowsMs = 100.0f;

// The mana channel heals every 200 ms whatever the haste.
constexpr float manaChannelPulseMs = 200.0f;

// How many of them fit in a second, with one more for one that falls on
// the window's edge.
float inASecond(float apartMs) { return std::floor(ReceivedHitLedger::windowMs / apartMs) + 1.0f; }

// How many blows (or heals) one creature's actions can put on one other
// within a second: at its most haste.
float blowsInASecond(const Creature& c)
{
    const float haste = c.mostHaste();
    return inASecond(closestBlowsMs / (std::isfinite(haste) ? std::max(haste, 1.0f) : 1.0f));
}

// What its heals can give one creature within a second: the mana channel's
// pulses beside the quickest of the others.
float healsInASecond(const HealReach& reach, const Creature& healer)
{
    return inASecond(manaChannelPulseMs) * reach.channel + blowsInASecond(healer) * reach.other;
}

// Whether the game's own blows of the attacker strike the target: only
// enemies (a ghost, an arena master and kind 8 are nobody's), and never
// between players, ordinary characters and pets or companions.
bool strikes(const Creature& attacker, const Creature& target)
{
    return attacker.isHostileTo(target)
        && !(isPeacefulKind(attacker.entity.kind) && isPeacefulKind(target.entity.kind));
}

// Whether a hit of this kind changes health or shields: a blocked or
// evaded blow, or a bonus, changes neither.
bool harms(const HitRecord& hit)
{
    return hit.kind != hit_kind::blocked && hit.kind != hit_kind::evaded
        && hit.kind != hit_kind::specialisationBonus;
}

} // namespace

bool World::admitReceivedHit(HitRecord& hit, int64_t senderId)
{
    const Creature* sender = getCreature(senderId);
    const Creature* target = getCreature(hit.targetId);
    if (!sender || !target || !withinReach(*sender, *target) || !isFinite(hit.damage))
        return false;
    // Without an attacker a client may only report what befell itself.
    if (hit.attackerId == 0 ? hit.targetId != senderId : !speaksFor(*this, *sender, hit.attackerId))
        return false;
    const Creature* attacker = hit.attackerId != 0 ? getCreature(hit.attackerId) : nullptr;
    if (hit.attackerId != 0 && !attacker)
        return false;
    if (hit.damage > 0.0f && attacker && !strikes(*attacker, *target))
        return false;
    float perSecond = 0.0f;
    if (hit.damage < 0.0f) {
        // A heal comes from a healer that is not hostile to the healed.
        if (!attacker || attacker->isHostileTo(*target))
            return false;
        const HealReach reach = healReach(*this, *attacker, *target);
        perSecond = healsInASecond(reach, *attacker);
        hit.damage = std::max(hit.damage, -reach.one());
    }
    const float most = target->maxHitPoints();
    hit.damage = std::clamp(hit.damage, -most, most);
    // Neither can a blow deal more than its maker's weapons and skills can.
    if (attacker && hit.damage > 0.0f) {
        const float ceiling = hitDamageCeiling(*attacker, *target);
        perSecond = blowsInASecond(*attacker) * ceiling;
        hit.damage = std::min(hit.damage, ceiling);
    }
    // Nor can its blows or heals come faster than its actions run.
    if (attacker && hit.damage != 0.0f && harms(hit)) {
        const bool heal = hit.damage < 0.0f;
        const float taken = receivedHits_.take(attacker->id, target->id, heal, std::fabs(hit.damage),
                                               perSecond, elapsedMs);
        if (!(taken > 0.0f))
            return false;
        hit.damage = heal ? -taken : taken;
    }
    hit.stunTime = std::clamp(hit.stunTime, 0, longestStun);
    hit.knockbackTime = std::clamp(hit.knockbackTime, 0, longestStun);
    float squared = 0.0f;
    for (float& v : hit.impulse) {
        if (!isFinite(v))
            v = 0.0f;
        squared += v * v;
    }
    if (squared > strongestPush * strongestPush) {
        const float scale = strongestPush / std::sqrt(squared);
        for (float& v : hit.impulse)
            v *= scale;
    }
    return true;
}

float World::hitDamageCeiling(const Creature& attacker, const Creature& target) const
{
    // The attack power with every weapon the attacker wields, its stealth,
    // looks and effects, but under the strongest action rather than its
    // present one: a blow may land after the action that struck it ended.
    const StrongestActions& strongest = strongestActions();
    const float attack = attacker.attackPower(true) / attackActionMultiplier(attacker.entity.action)
        * strongest.factorWithMultiplier;
    const float spell = attacker.spellPower(true) * strongest.factor;
    // A full charge (5 + 1), the widest variance, a critical blow, the void
    // stones against demons and the target's own weaknesses.
    float vulnerability = 1.0f;
    for (const StatusEffect& e : target.statusEffects)
        if (e.type == effectBulwark && std::isfinite(e.value))
            vulnerability *= std::max(e.value, 1.0f);
    const float most = std::max(attack, spell) * 6.0f * 1.25f * 2.0f
        * (1.0f + std::max(attacker.voidStoneCount(), 0.0f)) * vulnerability;
    // Upgrades of a charged strong blow add a little on top.
    constexpr float upgradeBonus = 10.0f;
    return std::isfinite(most) ? most + upgradeBonus : std::numeric_limits<float>::max();
}

bool World::admitReceivedStatusEffect(StatusEffectEvent& event, int64_t senderId)
{
    const Creature* sender = getCreature(senderId);
    const Creature* subject = getCreature(event.subjectId);
    if (!sender || !subject || !withinReach(*sender, *subject))
        return false;
    if (!speaksFor(*this, *sender, event.creatureId) || !isFinite(event.value) || !isFinite(event.time))
        return false;
    const ReceivedEffectRule* rule = receivedEffectRule(event.type);
    if (rule == nullptr)
        return false;
    const bool own = speaksFor(*this, *sender, event.subjectId);
    // What a player gives its own creatures names them or itself as the
    // source (a drained mana shield its bearer, the swamp none); what it
    // gives others, itself.
    const bool ownSource = event.sourceId == 0 || event.sourceId == event.subjectId
        || speaksFor(*this, *sender, event.sourceId);
    float highest = rule->highest;
    switch (rule->bearer) {
    case ReceivedEffectBearer::own:
        if (!own || !ownSource)
            return false;
        if (event.type == effectManaShield)
            highest = 4.0f * std::max(subject->spellPower(false), subject->spellPower(true));
        // The skills give their bearer one bulwark and one shield, its own,
        // renewed by each use, whatever source a peer names.
        if (event.type == effectBulwark || event.type == effectManaShield)
            event.sourceId = event.subjectId;
        // The land counts its cleared circles on the player alone, and
        // holds no more of them than it has.
        if (event.type == effectCirclesOfPower) {
            if (event.subjectId != senderId)
                return false;
            highest = static_cast<float>(circlesOfPowerAround(*subject));
            if (!(highest > 0.0f))
                return false;
        }
        break;
    case ReceivedEffectBearer::notHostile:
        if (event.sourceId != senderId || sender->isHostileTo(*subject))
            return false;
        break;
    case ReceivedEffectBearer::hostile:
        if (event.sourceId != senderId || !sender->isHostileTo(*subject))
            return false;
        break;
    case ReceivedEffectBearer::wound:
        if (event.subjectId == senderId && ownSource)
            highest = 0.01f * subject->maxHitPoints(); // the swamp
        else if (event.sourceId == senderId && sender->isHostileTo(*subject))
            highest = 0.2f * strongestAmbush(*sender);
        else
            return false;
        break;
    }
    event.time = std::min(event.time, rule->longestMs);
    event.value = std::clamp(event.value, rule->lowest, std::max(highest, rule->lowest));
    return true;
}

bool World::admitReceivedProjectile(const Projectile& p, int64_t senderId) const
{
    const Creature* sender = getCreature(senderId);
    if (!sender)
        return false;
    // Only a flyer, which touches nothing, may come without an owner.
    if (p.ownerId == -1 ? p.kind != projectile_kind::flyer : !speaksFor(*this, *sender, p.ownerId))
        return false;
    if (fixedIsFartherThan(sender->entity.position, p.position, updateRadius))
        return false;
    return projectileValuesWithinRules(p) && p.kind >= projectile_kind::arrow
        && p.kind <= projectile_kind::poisonVial;
}

// The mission kind of a land's region that holds a circle of power.
constexpr int32_t missionCircleOfPower = 22;

int32_t World::circlesOfPowerAround(const Creature& creature)
{
    // A creature in a place's structure counts to the land of the place's
    // centre, elsewhere to the land under it; a client may stand in either.
    constexpr size_t landsKept = 64;
    const int32_t x = fixedTruncatedToBlock(creature.entity.position.x);
    const int32_t y = fixedTruncatedToBlock(creature.entity.position.y);
    const GridPoint centre = placeCentreOfRegion(blockToRegion(x), blockToRegion(y));
    const GridPoint lands[] = {biomeCellAt(x, y), biomeCellAt(centre.x, centre.y)};
    int32_t most = 0;
    for (const GridPoint& land : lands) {
        const auto key = std::make_tuple(land.x, land.y, seed());
        auto known = circlesOfPowerByLand_.find(key);
        if (known == circlesOfPowerByLand_.end()) {
            if (circlesOfPowerByLand_.size() >= landsKept)
                circlesOfPowerByLand_.clear();
            const Land whole(this, land.x, land.y);
            const auto circles = std::count_if(whole.missionKinds.begin(), whole.missionKinds.end(),
                                               [](const auto& entry) { return entry.second == missionCircleOfPower; });
            known = circlesOfPowerByLand_.emplace(key, static_cast<int32_t>(circles)).first;
        }
        most = std::max(most, known->second);
    }
    return most;
}

} // namespace zarn
