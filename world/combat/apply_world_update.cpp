#include "core/rules/status_effect_types.h"
#include "world/world.h"

#include "world/combat/received_values.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zarn {
namespace {

// What a peer's effect does on its bearer. It renews the earlier copy from
// the same source, as the game's own renewals do, so that a tick's copies
// are one effect. An effect that acts at a period (a wound every 400 ms,
// encouragement every second) keeps the earlier copy's beat and is only
// ever lengthened by whole periods: renewed every tick, it would otherwise
// act every tick.
StatusEffect renewedByPeer(const Creature& bearer, StatusEffect effect)
{
    const float period = effect.type == effectWound ? 400.0f : effect.type == effectEncouraged ? 1000.0f : 0.0f;
    if (period == 0.0f)
        return effect;
    for (const StatusEffect& earlier : bearer.statusEffects) {
        if (earlier.type != effect.type || earlier.sourceId != effect.sourceId)
            continue;
        const float periods = std::floor((effect.time - earlier.time) / period);
        effect.time = earlier.time + period * std::max(periods, 0.0f);
        break;
    }
    return effect;
}

} // namespace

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
        receivedHits_.forgetBefore(elapsedMs);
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
    for (StatusEffectEvent& event : effects) {
        if (Creature* bearer = getCreature(event.subjectId)) {
            StatusEffect effect;
            effect.type = event.type;
            effect.value = event.value;
            effect.time = event.time;
            for (int i = 0; i < 4; ++i)
                effect.bytes[i] = event.bytes[i];
            effect.sourceId = event.sourceId;
            if (!trusted) {
                effect = renewedByPeer(*bearer, effect);
                event.time = effect.time;
                event.replace = 1;
            }
            bearer->addStatusEffect(effect, !trusted);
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
