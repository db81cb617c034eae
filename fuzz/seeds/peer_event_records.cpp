#include "fuzz/seeds/seed_items.h"
#include "fuzz/seeds/seed_registry.h"
#include "net/payloads.h"

namespace {

// The reader's byte and a message without its id.
std::vector<uint8_t> seed(uint8_t reader, const zarn::ByteBuffer& message)
{
    // The message from its last id byte, that byte then made the reader's:
    // built in one piece, as GCC 12 warns wrongly of an insertion after one byte.
    std::vector<uint8_t> bytes(message.data.begin() + 3, message.data.end());
    bytes[0] = reader;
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
