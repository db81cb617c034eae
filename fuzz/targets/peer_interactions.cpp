// Requests a peer sends to its host, carried out on the host's world: what
// the peer uses, throws or pays must leave its inventory, and what belongs
// to another player stays where it is.
#include <algorithm>
#include <cstring>
#include <numeric>

#include "core/records/interaction.h"
#include "fuzz/fuzz_bytes.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/peer_square.h"
#include "world/world.h"
#include "world/zone.h"

namespace {

using namespace fuzz::peer_square;

// Bytes after the eighth request are ignored, which bounds the work of one input.
constexpr size_t maxRequests = 8;
// Milliseconds into the day: 23 hours of 3,600,000 each, or 82,800,000.
constexpr float night = 23.0f * 3600000.0f;

zarn::WorldPosition blocksAt(double x, double y, double z)
{
    return {zarn::fixedFromDouble(x), zarn::fixedFromDouble(y),
            zarn::fixedFromDouble(z)};
}

// The world takes ownership of the creature. The returned pointer only borrows it, so that callers
// can finish setting it up.
zarn::Creature* add(zarn::World& w, int64_t id, uint8_t kind, double x, double y)
{
    auto* c = new zarn::Creature(id);
    c->entity.kind = kind;
    c->entity.position = blocksAt(x, y, 10.5);
    w.addCreature(std::unique_ptr<zarn::Creature>(c));
    return c;
}

// Builds one zone with a flat floor and puts the things a request can aim at within a few blocks
// of the peer's place at 20, 20. The objects and ground items are found later by index, so their
// order here must agree with chestIndex and othersLootIndex.
void buildSquare(zarn::World& w)
{
    zarn::Zone* zone = w.insertZone(new zarn::Zone(&w, 0, 0));
    const zarn::Block rock{120, 120, 120, zarn::BlockType::rock, 0, 0};
    for (zarn::Field& column : zone->fields) {
        // Blocks 0 to 9 of each column are rock and 10 to 19 air, so the floor's top is at height
        // 10, where the objects stand.
        column.baseHeight = 0;
        column.blocks.assign(20, zarn::airBlock);
        std::fill(column.blocks.begin(), column.blocks.begin() + 10, rock);
    }
    zarn::ZoneObject door;
    door.kind = 4;
    door.position = blocksAt(23, 20, 10);
    zarn::ZoneObject chest = door;
    chest.kind = 21;
    chest.item = key();
    zarn::ZoneObject seat = door;
    seat.kind = 28;
    zone->objects = {door, chest, seat};
    zone->objectItems[chestIndex] = item(3, 1);
    zarn::GroundItem others;
    others.item = apple();
    others.position = blocksAt(21, 20, 10);
    others.ownerKey = otherAccount;
    zarn::GroundItem free = others;
    free.ownerKey = 0;
    zone->groundItems = {others, free};

    add(w, innkeeperId, zarn::creature_kind::kCharacter, 22, 20)->entity.classId = 132;
    add(w, gateId, zarn::creature_kind::kObject, 24, 20)->entity.race = 246;
    zarn::Creature* giver = add(w, giverId, zarn::creature_kind::kCharacter, 20, 22);
    giver->stateFlags() |= 0x100;
    giver->inventory.add(apple(), 2);
    add(w, masterId, zarn::creature_kind::kCharacter, 18, 20)->entity.classId = 161;
    w.worldState.timeOfDay = night;
}

// Counts the held stack together with the bags, so moving an item between them does not change the
// total.
int64_t itemsHeld(const zarn::Creature& c)
{
    int64_t n = c.inventory.heldStack.count;
    for (const zarn::ItemBag& bag : c.inventory.bags)
        for (const zarn::ItemStack& stack : bag)
            n += stack.count;
    return n;
}

} // namespace

// The first byte: how much money the peer holds (× 2) and which items it
// carries (bits of the second byte); then whole 200-byte requests.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    zarn::World w;
    buildSquare(w);
    zarn::Creature* peer = add(w, peerId, zarn::creature_kind::kPlayer, 20, 20);
    peer->accountId() = peerAccount;
    // The amount is even, from 0 to 510. A byte of 25 gives 50, the price of five rests.
    peer->inventory.money = data[0] * 2;
    const zarn::Item carried[] = {bomb(), harp(), key(), apple()};
    for (int i = 0; i < 4; ++i)
        if (data[1] & (1 << i))
            peer->inventory.add(carried[i], 1);

    size_t requests = 0;
    // The last request may be cut short: with 252 bytes of input, the second request has only 50
    // bytes left to read from.
    for (size_t at = 2; at < size && requests < maxRequests; at += zarn::Interaction::byteSize, ++requests)
        peer->interactions.push_back(zarn::readInteractionBytes(
            fuzz::fixedRecord<zarn::Interaction::byteSize>(data + at, size - at)));

    // These totals are taken after the peer is equipped and before its requests run, so a
    // difference can only come from the requests.
    const int32_t moneyBefore = peer->inventory.money;
    const int64_t itemsBefore = itemsHeld(*peer);
    const auto daysBefore = w.worldState.dayCount;
    const size_t creaturesBefore = w.creatures.size();
    w.processInteractions(*peer, 16.0f);

    FUZZ_CHECK(peer->interactions.empty());
    // The total may not rise even when something is picked up. Pickups are looked for in the world
    // update's list instead, where the last check reads them.
    FUZZ_CHECK(itemsHeld(*peer) <= itemsBefore);
    FUZZ_CHECK(peer->inventory.money <= moneyBefore);
    // Every rest was paid for, at ten apiece.
    FUZZ_CHECK((w.worldState.dayCount - daysBefore) * 10 == moneyBefore - peer->inventory.money);
    // Each request may add at most one creature to the world.
    FUZZ_CHECK(w.creatures.size() <= creaturesBefore + requests);
    // The zone's list is read afresh after the requests ran. The other player's item must still be
    // at its index, with its type and owner key.
    const zarn::GroundItem& others = w.findZone(0, 0)->groundItems[othersLootIndex];
    FUZZ_CHECK(others.item.type != 0 && others.ownerKey == otherAccount);
    for (const zarn::ItemPickup& taken : w.worldUpdate.itemPickups)
        FUZZ_CHECK(taken.creatureId == peerId);
    return 0;
}
