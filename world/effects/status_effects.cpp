/*
 * Adds timed effects to creatures, cancels them and ages them step by step. Skills find their
 * effect in a fixed table, and each addition or cancellation is also pushed to
 * worldUpdate.statusEffects, so the update carries what the creature's own list received. The
 * stepping pass then subtracts the elapsed time, erases entries that are over and runs the
 * periodic ones, which wound or heal. On a replica the entries still age and expire, but the
 * periodic wounds and heals are left out.
 */
#include "core/rules/action_ids.h"
#include "core/rules/status_effect_types.h"
#include "world/world.h"

#include <algorithm>

#include "world/combat/combat_events.h"
#include "world/tick/periodic_crossing.h"

namespace zarn {
namespace {

struct SkillEffect {
    int32_t action;
    uint8_t type;
    float value; // the mana shield's is its bearer's spell power times this
    float time;  // ms
    // Goes only into the event; the creature's own list is given replace = true whatever stands
    // here.
    bool replaceInEvent;
};

constexpr SkillEffect skillEffects[] = {
    {actionBulwark, effectBulwark, 0.5f, 10000.0f, true},
    {actionManaShield, effectManaShield, 4.0f, 30000.0f, true},
    {actionFlameRush, effectFlameRush, 2.0f, 10000.0f, true},
    {actionSwiftness, effectSwiftness, 2.0f, 10000.0f, true},
    {actionCamouflage, effectCamouflage, 0.0f, 20000.0f, false}, // its type always replaces
    {actionNinjutsu, effectNinjutsu, 0.0f, 20000.0f, true},
    {actionWarFrenzy, effectWarFrenzy, 0.0f, 10000.0f, true},
};

// These two types last until their value is used up. Their time still counts down, even below
// zero, but does not end them.
bool expiresByValue(uint8_t type) { return type == 30 || type == 31; }

} // namespace

void World::applyStatusEffect(Creature& creature, const StatusEffect& effect, bool replace)
{
    creature.addStatusEffect(effect, replace);
    worldUpdate.statusEffects.push_back(statusEffectEvent(creature.id, creature.id, effect, replace));
}

int32_t World::applySkillEffect(Creature& creature, int32_t action)
{
    for (const SkillEffect& skill : skillEffects) {
        if (skill.action != action)
            continue;
        StatusEffect effect;
        effect.type = skill.type;
        // With a spell power of 50 the mana shield's value is 4 * 50 = 200.
        effect.value = action == actionManaShield ? skill.value * creature.spellPower(false) : skill.value;
        effect.time = skill.time;
        effect.sourceId = creature.id;
        if (action == actionBulwark && creature.entity.stunTimer > 0.0f)
            creature.entity.stunTimer = 0.0f;
        creature.addStatusEffect(effect, true);
        worldUpdate.statusEffects.push_back(
            statusEffectEvent(creature.id, creature.id, effect, skill.replaceInEvent));
    }
    // An action without a row in the table adds no effect but still gets its cooldown here.
    const int32_t cooldown = creature.skillCooldown(action);
    creature.cooldowns[action] = static_cast<float>(cooldown);
    return cooldown;
}

void World::cancelStatusEffect(Creature& creature, int32_t type)
{
    for (StatusEffect& effect : creature.statusEffects) {
        if (effect.type != type)
            continue;
        // The entry is not erased here: with its time at zero, the next stepStatusEffects removes
        // it if its type expires by time. Only the first entry of the type is cancelled.
        effect.time = 0.0f;
        worldUpdate.statusEffects.push_back(statusEffectEvent(creature.id, creature.id, effect, false));
        return;
    }
}

void World::updateGroupBonus(Creature& creature)
{
    int players = 0;
    for (const auto& [id, value] : creature.threat) {
        const Creature* c = getCreature(id);
        if (c && c->entity.health > 0.0f && c->entity.kind == creature_kind::kPlayer)
            ++players;
    }
    if (players < 2)
        return;
    // Two living players on the threat list give 1.5, three give 2. With fewer the function has
    // already returned, and a bonus given earlier simply runs out.
    const float bonus = 1.0f + 0.5f * static_cast<float>(players - 1);
    const StatusEffect* current = creature.findStatusEffect(effectGroupBonus);
    // An unchanged bonus is neither renewed nor sent again, which keeps repeated calls from
    // filling the update. Steps of a half are exact in a float, so == is reliable here.
    if (current && current->value == bonus)
        return;
    StatusEffect effect;
    effect.type = effectGroupBonus;
    effect.value = bonus;
    effect.time = 10000.0f;
    effect.sourceId = creature.id;
    applyStatusEffect(creature, effect, true);
}

void World::stepStatusEffects(Creature& creature, float dt)
{
    auto& list = creature.statusEffects;
    // The negated test also clears the list when health is NaN.
    if (!(creature.entity.health > 0.0f))
        list.clear();
    for (auto it = list.begin(); it != list.end();) {
        StatusEffect& e = *it;
        e.time -= dt;
        const bool over = expiresByValue(e.type) ? e.value < 0.00001f : e.time <= 0.0f;
        if (over) {
            if (e.type == effectCloneLife)
                creature.entity.health = 0.0f; // a summoned copy's life ends
            it = list.erase(it);
            continue;
        }
        switch (e.type) {
        case 1:
            if (creature.entity.stunTimer > 0.0f)
                creature.entity.stunTimer = 0.0f;
            break;
        case 4:
            // The time has already been reduced, so e.time + dt gives back its value before this
            // step.
            if (!replica && e.value > 0.0f && crossesPeriod(e.time + dt, e.time, 400.0)) {
                // The hit may change the list; the wound itself stays.
                const StatusEffect wound = e;
                resolveHit(creature, wound.sourceId != 0 ? getCreature(wound.sourceId) : nullptr,
                           wound.value, false, false, 0.0f, {0.0f, 0.0f, 0.0f}, 6, 0, false);
            }
            break;
        case 17:
            if (!replica && crossesPeriod(e.time + dt, e.time, 1000.0)) {
                const float most = creature.maxHitPoints();
                const float heal = most * e.value;
                // Healing is recorded as a negative hit of the full amount, while health stops at
                // the maximum. With 500 at most, a value of 0.02 and 495 left, the record says -10
                // and health becomes 500.
                worldUpdate.hits.push_back(healthRecord(e.sourceId, creature, -heal));
                creature.entity.health = std::min(creature.entity.health + heal, most);
            }
            break;
        default:
            break;
        }
        ++it;
    }
}

} // namespace zarn
