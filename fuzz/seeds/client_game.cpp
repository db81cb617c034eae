/*
 * Builds a single seed, five messages from sender 0, with the project's own message writers. Each
 * goes through sent(), which inflates the compressed kinds again and notes the kind in the control
 * byte, the form play() reads.
 */
#include "fuzz/peer_program.h"
#include "fuzz/seeds/seed_registry.h"
#include "fuzz/seeds/sent_messages.h"
#include "net/payloads.h"

// The host accepts the join, sends a creature near the player and a world
// update with one record of each kind that carries numbers, with frames
// between.

FUZZ_SEEDS(client_game)
{
    using namespace zarn;
    using fuzz::peer_program::sent;
    EntityData monster;
    monster.kind = creature_kind::kHostile;
    monster.position = {34 * fixedOne, 32 * fixedOne, 10 * fixedOne};
    // Differs from monster only in velocity and in x, which goes from 34 to 35 times fixedOne.
    EntityData running = monster;
    running.velocity = {4.0f, 0.0f, 2.0f};
    running.position.x += fixedOne;
    WorldUpdate events;
    HitEvent hit;
    hit.attackerId = 5;
    hit.targetId = 1;
    hit.damage = 3.0f;
    hit.impulse[0] = 2.0f;
    events.hits.push_back(hit);
    SoundEvent sound;
    sound.position = monster.position;
    sound.soundId = 3;
    events.sounds.push_back(sound);
    ParticleBurst burst;
    burst.position = monster.position;
    burst.count = 4;
    burst.velocity[2] = 2.0f;
    events.particleBursts.push_back(burst);
    Projectile arrow;
    arrow.ownerId = 5;
    arrow.position = monster.position;
    arrow.velocity[0] = -20.0f;
    events.projectiles.push_back(arrow);
    StatusEffectEvent effect;
    effect.creatureId = 5;
    effect.subjectId = 5;
    effect.type = 12;
    effect.value = 1.0f;
    effect.time = 2000.0f;
    events.statusEffects.push_back(effect);
    // The last argument of sent() sets bit 7: the first creature update gets control byte 0x84,
    // the second 0x04. The second update, the list end and the world update therefore arrive
    // before the same frame.
    return {
        fuzz::sentMessages({sent(0, joinAcceptedMessage(1), true),
              sent(0, creatureUpdateMessage(5, EntityData{}, monster, true), true),
              sent(0, creatureUpdateMessage(5, monster, running, false), false),
              sent(0, messageOf(MessageCreatureListEnd), false), sent(0, worldUpdateMessage(events), true)}),
    };
}
