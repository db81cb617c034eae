/*
 * Builds two message sequences, each message going through sent() before sentMessages joins them.
 * In the first, one sender gives its creature in full, then as a change, then its inventory. In
 * the second, sender 1 joins before sender 0, and they then send creatures 1 and 2 in that order.
 */
#include "fuzz/peer_program.h"
#include "fuzz/seeds/seed_items.h"
#include "fuzz/seeds/seed_registry.h"
#include "fuzz/seeds/sent_messages.h"
#include "net/payloads.h"

// A friend joins and sends its creature's states and its inventory as the
// harness compresses them.

FUZZ_SEEDS(host_compressed)
{
    using namespace zarn;
    using fuzz::peer_program::sent;
    EntityData first;
    first.kind = 0;
    first.position = {30 * fixedOne, 30 * fixedOne, 10 * fixedOne};
    first.itemInUse = fuzz::seedItems()[0];
    // Starting from a copy keeps the change from first to moved down to velocity and x.
    EntityData moved = first;
    moved.velocity = {3.0f, 0.0f, 1.0f};
    moved.position.x += fixedOne;
    Inventory inventory;
    inventory.money = 12;
    // The first bag stays empty, and the second gets the one entry.
    inventory.bags.resize(2);
    inventory.bags[1].push_back({2, fuzz::seedItems()[0]});
    return {
        fuzz::sentMessages({sent(0, messageOf(MessageJoin), true),
              sent(0, creatureUpdateMessage(1, EntityData{}, first, true), true),
              sent(0, creatureUpdateMessage(1, first, moved, false), true), sent(0, inventoryMessage(inventory), true)}),
        fuzz::sentMessages({sent(1, messageOf(MessageJoin), false), sent(0, messageOf(MessageJoin), true),
              sent(1, creatureUpdateMessage(1, EntityData{}, first, true), true),
              sent(0, creatureUpdateMessage(2, EntityData{}, moved, true), true)}),
    };
}
