/*
 * Encodes the same creature states both as bare deltas and as message payloads. The pairs are a
 * fresh creature against itself, a filled one against itself with the full flag, and the filled
 * one against a copy that has moved.
 */
#include "fuzz/seeds/seed_items.h"
#include "fuzz/seeds/seed_registry.h"
#include "net/creature_delta.h"
#include "net/payloads.h"

namespace {

zarn::EntityData player()
{
    zarn::EntityData e;
    e.kind = 0;
    e.position = {-65536, 7 * 65536, 300};
    e.health = 320.0f;
    e.itemInUse = fuzz::seedItems()[1];
    e.equipment[6] = fuzz::seedItems()[0];
    zarn::setEntityName(e.name, "Halvard");
    return e;
}

std::vector<uint8_t> delta(const zarn::EntityData& from, const zarn::EntityData& to, bool full)
{
    zarn::ByteBuffer b;
    zarn::writeCreatureDelta(b, from, to, full);
    return b.data;
}

std::vector<uint8_t> payload(const zarn::EntityData& from, const zarn::EntityData& to, bool full)
{
    const zarn::ByteBuffer m = zarn::creatureUpdateMessage(3, from, to, full);
    // The first four bytes of a message are its id; the payload is what follows them.
    return {m.data.begin() + 4, m.data.end()};
}

} // namespace

FUZZ_SEEDS(creature_update_message)
{
    const zarn::EntityData fresh;
    const zarn::EntityData p = player();
    zarn::EntityData moved = p;
    // Only x and the current land differ from p, so the delta has few fields to carry.
    moved.position.x += 65536;
    moved.currentLand = {1, 2};
    return {delta(fresh, fresh, false), delta(p, p, true), delta(p, moved, false),
            payload(p, p, true), payload(p, moved, false)};
}
