#include "world/world.h"

#include "world/combat/received_values.h"

#include <cstdio>

namespace zarn {

void World::applyWorldUpdate(const WorldUpdate& update, int64_t senderId)
{
    const bool own = &update == &worldUpdate;
    const bool trusted = own || (localPlayer && senderId == localPlayer->id);
    // Copies: applying a hit appends to the world's own batch, which may be
    // the one being applied.
    std::vector<HitRecord> hits = update.hits;
    std::vector<StatusEffectEvent> effects = update.statusEffects;
    std::vector<Projectile> projectilesFired = update.projectiles;
    std::vector<SoundEvent> sounds = update.sounds;
    if (!trusted) {
        std::erase_if(sounds, [](SoundEvent& s) { return !holdValues(s); });
        std::erase_if(hits, [&](HitRecord& h) { return !admitReceivedHit(h, senderId) || !holdValues(h); });
        std::erase_if(effects, [&](StatusEffectEvent& e) { return !admitReceivedStatusEffect(e, senderId); });
        std::erase_if(projectilesFired,
                      [&](Projectile& p) { return !admitReceivedProjectile(p, senderId) || !holdValues(p); });
    }
    if (!own) {
        worldUpdate.sounds.insert(worldUpdate.sounds.end(), sounds.begin(), sounds.end());
        worldUpdate.hits.insert(worldUpdate.hits.end(), hits.begin(), hits.end());
    }
    for (const HitRecord& hit : hits) {
        std::printf("%g damage from %lld to %lld\n", static_cast<double>(hit.damage),
                    static_cast<long long>(hit.attackerId), static_cast<long long>(hit.targetId));
        std::fflush(stdout);
        applyHit(hit);
        if (hit.damage > 0.0f)
            if (Creature* target = getCreature(hit.targetId))
                target->hitFlash() = 1.0f;
    }
    for (const StatusEffectEvent& event : effects) {
        if (Creature* bearer = getCreature(event.subjectId)) {
            StatusEffect effect;
            effect.type = event.type;
            effect.value = event.value;
            effect.time = event.time;
            for (int i = 0; i < 4; ++i)
                effect.bytes[i] = event.bytes[i];
            effect.sourceId = event.sourceId;
            bearer->addStatusEffect(effect, false);
        }
        worldUpdate.statusEffects.push_back(event);
    }
    if (own)
        return; // the world's own projectiles are in its list already
    for (const Projectile& projectile : projectilesFired) {
        projectiles.push_back(projectile);
        worldUpdate.projectiles.push_back(projectile);
    }
}

} // namespace zarn
