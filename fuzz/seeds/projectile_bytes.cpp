/*
 * Writes two projectiles through writeProjectile, each as one seed: an arrow with few fields set,
 * and a poison vial with an anchor, a kind and a damage type as well.
 */
#include "core/storage/byte_buffer.h"
#include "fuzz/seeds/seed_registry.h"
#include "world/projectiles/projectile.h"

FUZZ_SEEDS(projectile_bytes)
{
    fuzz::Seeds seeds;
    zarn::Projectile arrow;
    arrow.ownerId = 3;
    arrow.velocity[0] = 40.0f;
    arrow.damage = 12.0f;
    zarn::Projectile vial;
    // This is 999 above the least 64-bit number, an id near the end of the range.
    vial.ownerId = -9223372036854774809;
    vial.kind = zarn::projectile_kind::poisonVial;
    vial.damageType = zarn::projectile_damage::poison;
    vial.anchor = {65536 * 20, -65536 * 7, 65536 * 30};
    vial.velocity[2] = 50.0f;
    vial.strong = 1;
    for (const zarn::Projectile& p : {arrow, vial}) {
        zarn::ByteBuffer buffer;
        zarn::writeProjectile(buffer, p);
        seeds.push_back(buffer.data);
    }
    return seeds;
}
