/*
 * Builds four series of requests that use the items, creature ids and object indexes of
 * fuzz/peer_square.h. A seed is a money byte and a carried byte, then the image of each request in
 * turn, Interaction::byteSize bytes long.
 */
#include <array>
#include <vector>

#include "core/records/interaction.h"
#include "fuzz/peer_square.h"
#include "fuzz/seeds/seed_registry.h"

namespace {

using namespace fuzz::peer_square;

zarn::Interaction request(uint8_t kind, int64_t target = 0, int32_t index = -1, const zarn::Item& with = {})
{
    zarn::Interaction r;
    r.kind = kind;
    r.targetCreatureId = target;
    // An index below zero leaves the zone and index at their defaults, for requests that name a
    // creature or nothing at all; from zero up, the request points to something in zone 0, 0.
    if (index >= 0) {
        r.zoneX = 0;
        r.zoneY = 0;
        r.index = index;
    }
    r.item = with;
    return r;
}

std::vector<uint8_t> seed(uint8_t money, uint8_t carried, std::initializer_list<zarn::Interaction> requests)
{
    std::vector<uint8_t> bytes{money, carried};
    for (const zarn::Interaction& r : requests) {
        std::array<uint8_t, zarn::Interaction::byteSize> image;
        zarn::writeInteractionBytes(r, image);
        bytes.insert(bytes.end(), image.begin(), image.end());
    }
    return bytes;
}

} // namespace

FUZZ_SEEDS(peer_interactions)
{
    using K = zarn::Interaction;
    // The first two seeds share requests but differ in money and carried bytes, and the second
    // uses the bomb and the innkeeper twice in a row. The last ends with the bare kinds 9 and 200
    // in place of named ones.
    return {
        seed(0, 0, {request(K::useItem, 0, -1, bomb()), request(K::throwItem, 0, -1, apple()),
                    request(K::useTool, 0, -1, harp()), request(K::useObject, innkeeperId)}),
        seed(10, 0x0F, {request(K::useItem, 0, -1, bomb()), request(K::useItem, 0, -1, bomb()),
                        request(K::useObject, innkeeperId), request(K::useObject, innkeeperId),
                        request(K::useObject, 0, chestIndex, key()), request(K::useTool, 0, -1, harp())}),
        seed(0, 0x08, {request(K::pickUp, 0, othersLootIndex, apple()), request(K::pickUp, 0, freeLootIndex, apple()),
                       request(K::talk, gateId), request(K::talk, giverId), request(K::talk, masterId),
                       request(K::useObject, 0, doorIndex), request(K::useObject, 0, seatIndex),
                       request(K::throwItem, 0, -1, apple())}),
        seed(50, 0, {request(K::callPet), request(K::shadowClones), request(K::waterBubble),
                     request(K::heroicShout), request(9), request(200)}),
    };
}
