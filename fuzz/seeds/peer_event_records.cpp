#include "fuzz/seeds/seed_items.h"
#include "fuzz/seeds/seed_registry.h"
#include "net/payloads.h"

namespace {

// The reader's byte and a message without its id.
std::vector<uint8_t> seed(uint8_t reader, const zarn::ByteBuffer& message)
{
    std::vector<uint8_t> bytes{reader};
    bytes.insert(bytes.end(), message.data.begin() + 4, message.data.end());
    return bytes;
}

} // namespace

FUZZ_SEEDS(peer_event_records)
{
    zarn::Interaction request;
    request.item = fuzz::seedItems()[0];
    request.kind = zarn::Interaction::pickUp;
    zarn::HitRecord hit;
    hit.attackerId = 4;
    hit.critical = 1;
    zarn::StatusEffectEvent effect;
    effect.type = 6;
    zarn::Projectile shot;
    shot.ownerId = 4;
    return {seed(0, zarn::interactionMessage(request)), seed(1, zarn::hitMessage(hit)),
            seed(2, zarn::soundMessage(zarn::SoundEvent{})), seed(3, zarn::statusEffectMessage(effect)),
            seed(4, zarn::projectileMessage(shot)), seed(5, zarn::chatRequestMessage(u"well met"))};
}
