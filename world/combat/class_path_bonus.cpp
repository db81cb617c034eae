/*
 * Rewards a qualifying creature with mana and a timed effect, applying the effect at once and
 * queueing the same values in the update.
 */
#include "world/combat/class_path_bonus.h"

#include "core/rules/status_effect_types.h"
#include "world/combat/combat_events.h"

#include <algorithm>

namespace zarn {

void grantSpecialisationBonus(Creature& creature, WorldUpdate& update)
{
    EntityData& entity = creature.entity;
    if (entity.classId != 4 || entity.specialization != 1 || entity.timerA == 0.0f)
        return;
    // Mana is a fraction with 1 as full, so 0.5 becomes 0.75 and 0.9 stops at 1.
    entity.mana = std::min(entity.mana + 0.25f, 1.0f);
    StatusEffect effect;
    effect.type = effectSpecialisationBonus;
    effect.value = 0.0f;
    effect.time = 30000.0f;
    effect.sourceId = 0;
    creature.addStatusEffect(effect, false);

    update.statusEffects.push_back(statusEffectEvent(creature.id, creature.id, effect, false));
}

} // namespace zarn
