/*
 * Gives a creature of class 4 and specialization 1, while its timerA is not zero, a quarter more
 * mana and a timed effect; others are left untouched.
 */
#include "world/combat/specialisation_bonus.h"

#include "core/records/creature.h"
#include "world/world_update.h"

#include <algorithm>

namespace zarn {

void grantSpecialisationBonus(Creature& creature, WorldUpdate& update)
{
    EntityData& entity = creature.entity;
    if (entity.classId != 4 || entity.specialization != 1 || entity.timerA == 0.0f)
        return;
    entity.mana = std::min(entity.mana + 0.25f, 1.0f);
    StatusEffect effect;
    effect.type = 11;
    effect.value = 0.0f;
    effect.time = 30000.0f;
    effect.sourceId = 0;
    creature.addStatusEffect(effect, false);

    // Repeats the effect just added, so the update carries the same type, value and time.
    StatusEffectEvent event;
    event.creatureId = creature.id;
    event.subjectId = creature.id;
    event.type = effect.type;
    event.value = effect.value;
    event.time = effect.time;
    event.sourceId = 0;
    event.replace = 0;
    update.statusEffects.push_back(event);
}

} // namespace zarn
