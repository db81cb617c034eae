#pragma once
#include "core/records/creature.h"
#include "world/world_update.h"

// Small builders of the batch records the fighting rules queue.
namespace zarn {

inline void queueSound(WorldUpdate& update, const WorldPosition& at, int32_t soundId, float pitch,
                       int64_t emitterId = 0)
{
    SoundEvent sound;
    sound.position = at;
    sound.soundId = soundId;
    sound.pitch = pitch;
    sound.emitterId = emitterId;
    update.sounds.push_back(sound);
}

// The creature's effect as the peers learn of it.
inline StatusEffectEvent statusEffectEvent(int64_t causedBy, int64_t bearer,
                                           const StatusEffect& effect, bool replace)
{
    StatusEffectEvent event;
    event.creatureId = causedBy;
    event.subjectId = bearer;
    event.type = effect.type;
    event.value = effect.value;
    event.time = effect.time;
    for (int i = 0; i < 4; ++i)
        event.bytes[i] = effect.bytes[i];
    event.sourceId = effect.sourceId;
    event.replace = replace ? 1 : 0;
    return event;
}

// A record that only changes health: a heal of the attacker, a wound of the
// conditions, a drowning.
inline HitRecord healthRecord(int64_t attackerId, const Creature& target, float damage)
{
    HitRecord hit;
    hit.attackerId = attackerId;
    hit.targetId = target.id;
    hit.damage = damage;
    hit.position = target.entity.position;
    return hit;
}

inline bool hasAction(const Creature& c, std::initializer_list<int> actions)
{
    for (int a : actions)
        if (c.entity.action == a)
            return true;
    return false;
}

} // namespace zarn
