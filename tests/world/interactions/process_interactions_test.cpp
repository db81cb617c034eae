/*
 * Queues interaction requests on a creature, lets processInteractions work through them and checks
 * what changed in the world: creatures, zone objects, ground items, the clock and the records in
 * worldUpdate. Square supplies the setting, with the host's own player at (20, 20) in zone (0, 0),
 * so the distances in the cases are measured from there. The first group of tests sends requests
 * as that player. The PeerInteractions tests send them from a second creature as well, which must
 * hold, afford and reach what it asks for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/world/actions/action_test_support.h"
#include "world/zone.h"

namespace zarn::test {
namespace {

// Milliseconds, as a float. Whole hours are held exactly, since 3600000 is 128 times 28125, so the
// time after a rest can be compared with EXPECT_EQ.
constexpr float hour = 3600000.0f;

Item makeItem(uint8_t type, int32_t subtype)
{
    Item item;
    item.type = type;
    item.subtype = subtype;
    return item;
}

const Item bomb = makeItem(1, 9);
const Item harp = makeItem(24, 5);
const Item key = makeItem(22, 3);
const Item apple = makeItem(11, 2);

Interaction request(uint8_t kind)
{
    Interaction r;
    r.kind = kind;
    return r;
}

// The index is a position in the zone's objects or in its ground items, depending on the kind of
// request. The item is the key offered to an object, or the item the sender expects to find on the
// ground.
Interaction toObject(uint8_t kind, int32_t index, const Item& item = Item{})
{
    Interaction r = request(kind);
    r.zoneX = 0;
    r.zoneY = 0;
    r.index = index;
    r.item = item;
    return r;
}

Interaction toCreature(uint8_t kind, int64_t target)
{
    Interaction r = request(kind);
    r.targetCreatureId = target;
    return r;
}

// An Arena with a local player and its zone at hand. The player must be added before it is named
// as world.localPlayer, because that is what sets it apart from a peer's creature in the checks on
// inventory and reach.
struct Square : Arena {
    Square()
    {
        me = add(1, creature_kind::kPlayer, 20.0, 20.0);
        world.localPlayer = me;
        zone = world.findZone(0, 0);
    }

    // Queues one request and runs the creature's queue.
    void run(Creature& c, const Interaction& r)
    {
        c.interactions.push_back(r);
        world.processInteractions(c, 16.0f);
    }

    // Returns the new object's position in the zone's list, which is what a request names; it
    // holds as long as objects are only appended. The item is the key that a locked object asks
    // for.
    int32_t addObject(uint32_t kind, double bx, double by, uint8_t open = 1, const Item& item = Item{})
    {
        ZoneObject o;
        o.kind = kind;
        o.position = blocksAt(bx, by, floor);
        o.openState = open;
        o.item = item;
        zone->objects.push_back(o);
        return static_cast<int32_t>(zone->objects.size()) - 1;
    }

    // An owner of 0 leaves the item open to anybody; otherwise it is compared with the sender's
    // accountId. Flag 0x2 makes a pickup leave the item where it lies.
    int32_t addGround(const Item& item, double bx, double by, uint8_t flag = 0, int64_t owner = 0)
    {
        GroundItem g;
        g.item = item;
        g.position = blocksAt(bx, by, floor);
        g.groundFlag = flag;
        g.ownerKey = owner;
        zone->groundItems.push_back(g);
        return static_cast<int32_t>(zone->groundItems.size()) - 1;
    }

    int countRace(int32_t race) const
    {
        return static_cast<int>(std::count_if(world.creatures.begin(), world.creatures.end(),
                                              [&](const auto& c) { return c->entity.race == race; }));
    }

    Creature* me = nullptr;
    Zone* zone = nullptr;
};

// On a replica the request has no effect and stays queued. Clearing the flag lets the very same
// entry be worked off, which shows that it was kept whole and not merely ignored.
TEST(Interactions, AReplicaLeavesTheQueueForTheNetwork)
{
    Square s;
    s.world.replica = 1;
    s.me->interactions.push_back(request(Interaction::useItem));
    s.me->interactions.back().item = bomb;
    s.world.processInteractions(*s.me, 16.0f);
    EXPECT_EQ(s.me->interactions.size(), 1u);
    EXPECT_EQ(s.countRace(144), 0);

    s.world.replica = 0;
    s.world.processInteractions(*s.me, 16.0f);
    EXPECT_TRUE(s.me->interactions.empty());
    EXPECT_EQ(s.countRace(144), 1);
}

TEST(Interactions, ABombIsACreatureBelowEveryId)
{
    Square s;
    Interaction r = request(Interaction::useItem);
    r.item = bomb;
    s.run(*s.me, r);
    r.item = apple; // any other item does nothing here
    s.run(*s.me, r);
    // The player and one bomb: the apple sent through the same kind of request added no creature.
    ASSERT_EQ(s.world.creatures.size(), 2u);
    const Creature& b = *s.world.creatures.back();
    EXPECT_LT(b.id, 0);
    EXPECT_EQ(b.entity.race, 144);
    EXPECT_EQ(b.entity.kind, creature_kind::kSmallCreature);
    // Both bits, 0x10000 and 0x4000, have to be set; comparing with the full mask keeps one of
    // them alone from passing.
    EXPECT_EQ(b.entity.appearance.flags & 0x14000u, 0x14000u);
    EXPECT_EQ(b.entity.position, s.me->entity.position);
}

TEST(Interactions, TalkingMovesTheArenaWaveOnlyFromAnEvenOne)
{
    Square s;
    Creature* master = s.add(40, creature_kind::kCharacter, 22.0, 20.0);
    master->entity.classId = 161;
    const struct {
        uint8_t before;
        // An even value moves up to the next odd one, and an odd value stays, so talking again
        // does not skip ahead. At the top, 254 becomes 255 and 255 stays there instead of wrapping
        // round to 0.
        uint8_t after;
    } cases[] = {{0, 1}, {2, 3}, {3, 3}, {254, 255}, {255, 255}};
    for (const auto& c : cases) {
        master->progress() = c.before;
        s.run(*s.me, toCreature(Interaction::talk, master->id));
        EXPECT_EQ(master->progress(), c.after) << int{c.before};
    }
}

TEST(Interactions, TalkingOpensGatesAndWakesTheSleeper)
{
    Square s;
    Creature* gate = s.add(41, creature_kind::kObject, 22.0, 20.0);
    gate->entity.race = 245;
    Creature* sleeper = s.add(42, creature_kind::kCharacter, 21.0, 21.0);
    sleeper->entity.race = 302;
    // The sleeper starts with this flag, action 88 and a running action time. Waking has to change
    // the action to 153 and also restart its time at 0, not just raise the progress.
    sleeper->entity.appearance.flags |= 0x200000;
    sleeper->entity.action = 88;
    sleeper->entity.actionTime = 900.0f;
    s.run(*s.me, toCreature(Interaction::talk, gate->id));
    s.run(*s.me, toCreature(Interaction::talk, sleeper->id));
    s.run(*s.me, toCreature(Interaction::talk, 999)); // nobody
    EXPECT_EQ(gate->progress(), 1);
    EXPECT_EQ(sleeper->progress(), 1);
    EXPECT_EQ(sleeper->entity.action, 153);
    EXPECT_EQ(sleeper->entity.actionTime, 0.0f);
}

TEST(Interactions, ACharacterRewardsOnlyOnce)
{
    Square s;
    Creature* giver = s.add(43, creature_kind::kCharacter, 24.0, 20.0);
    giver->stateFlags() |= 0x100;
    giver->inventory.add(apple, 3);
    s.run(*s.me, toCreature(Interaction::talk, giver->id));
    EXPECT_EQ(giver->progress(), 255);
    EXPECT_EQ(giver->stateFlags() & 0x100, 0);
    EXPECT_TRUE(s.world.worldState.droppedRewards.contains(giver->id));
    // Adds up the amounts instead of counting entries, so one pile of 3 and three single apples
    // both pass.
    auto apples = [&] {
        int n = 0;
        for (const GroundItem& g : s.zone->groundItems)
            if (g.item.equals(apple))
                n += g.amount;
        return n;
    };
    EXPECT_EQ(apples(), 3);
    const size_t lying = s.zone->groundItems.size();

    // Marked again (a new day's record) it hands nothing out a second time.
    giver->stateFlags() |= 0x100;
    // Flag and progress are both put back, so only the giver's id in droppedRewards can hold back
    // a second reward. The talk still ends with progress 255, but the number of ground entries
    // must not grow.
    giver->progress() = 0;
    s.run(*s.me, toCreature(Interaction::talk, giver->id));
    EXPECT_EQ(giver->progress(), 255);
    EXPECT_EQ(s.zone->groundItems.size(), lying);
}

TEST(Interactions, TheInnRestsAtNightAndTheSameRequestUsesTheObjectAtNoon)
{
    for (bool night : {true, false}) {
        Square s;
        Creature* keeper = s.add(44, creature_kind::kCharacter, 22.0, 20.0);
        keeper->entity.classId = 132;
        const int32_t door = s.addObject(3, 21.0, 21.0, 1);
        s.world.worldState.timeOfDay = night ? 23.0f * hour : 12.0f * hour;
        s.world.worldState.dayCount = 5;
        // One request names both the innkeeper and a door. At 23:00 the keeper takes it: the day
        // goes from 5 to 6, the clock to 7:00, and the door stays at 1. At noon the keeper does
        // not act and the request goes on to the door, which turns from 1 to 0.
        Interaction r = toObject(Interaction::useObject, door);
        r.targetCreatureId = keeper->id;
        s.run(*s.me, r);
        if (night) {
            EXPECT_EQ(s.world.worldState.dayCount, 6);
            EXPECT_EQ(s.world.worldState.timeOfDay, 7.0f * hour);
            EXPECT_EQ(s.world.worldUpdate.newDays, std::vector<int32_t>{0});
            EXPECT_TRUE(s.queuedSound(31));
            EXPECT_EQ(s.zone->objects[0].openState, 1);
        } else {
            EXPECT_EQ(s.world.worldState.dayCount, 5);
            EXPECT_TRUE(s.world.worldUpdate.newDays.empty());
            EXPECT_EQ(s.zone->objects[0].openState, 0); // the door was used
        }
    }
}

TEST(Interactions, SeatsDoorsAndLockedChests)
{
    Square s;
    const int32_t seat = s.addObject(28, 21.0, 20.0);
    const int32_t door = s.addObject(4, 20.0, 22.0, 0);
    // The object's own item is the key it asks for, while its contents lie in objectItems under
    // the same index. Here openState 1 is the locked state and 0 the opened one, the reverse of
    // the door above, which goes from 0 to 1.
    const int32_t chest = s.addObject(21, 22.0, 22.0, 1, key);
    Item prize = makeItem(3, 1);
    s.zone->objectItems[chest] = prize;

    s.me->entity.action = 80; // sneaking ends
    s.me->entity.stealth = 1.0f;
    s.run(*s.me, toObject(Interaction::useObject, seat));
    EXPECT_EQ(s.zone->objects[static_cast<size_t>(seat)].objectValue, 1u);
    EXPECT_EQ(s.me->entity.stealth, 0.0f);

    s.run(*s.me, toObject(Interaction::useObject, door));
    EXPECT_EQ(s.zone->objects[static_cast<size_t>(door)].openState, 1);

    s.run(*s.me, toObject(Interaction::useObject, chest, apple)); // the wrong key
    EXPECT_EQ(s.zone->objects[static_cast<size_t>(chest)].openState, 1);
    // The player never has this key in its inventory: for the host's own player it is enough that
    // the request's item equals the chest's. Opening drops the contents on the ground and marks
    // the zone as changed.
    s.run(*s.me, toObject(Interaction::useObject, chest, key));
    EXPECT_EQ(s.zone->objects[static_cast<size_t>(chest)].openState, 0);
    EXPECT_TRUE(std::any_of(s.zone->groundItems.begin(), s.zone->groundItems.end(),
                            [&](const GroundItem& g) { return g.item.equals(prize); }));
    EXPECT_TRUE(s.world.changedObjectZones.contains(s.zone));

    // The zone has three objects, so index 99 lies past the end and must be turned away before the
    // list is read.
    s.run(*s.me, toObject(Interaction::useObject, 99)); // no such object
}

TEST(Interactions, PickingUpNeedsTheSameItemWithinFourBlocks)
{
    struct Case {
        const char* name;
        double x;
        Item expected;
        uint8_t flag;
        bool taken;
        bool emptied;
    };
    // The player stands at x = 20, so 23.9 is 3.9 blocks away and within reach, while 24.1 is 4.1
    // and is refused. The third row asks for a bomb where an apple lies, so the index alone is not
    // enough. The last row hands out the item but neither empties the slot nor marks the zone.
    const Case cases[] = {
        {"near", 23.9, apple, 0, true, true},
        {"beyond four blocks", 24.1, apple, 0, false, false},
        {"another item", 21.0, bomb, 0, false, false},
        {"kept in place", 21.0, apple, 0x2, true, false},
    };
    for (const Case& c : cases) {
        Square s;
        const int32_t i = s.addGround(apple, c.x, 20.0, c.flag);
        s.run(*s.me, toObject(Interaction::pickUp, i, c.expected));
        ASSERT_EQ(s.world.worldUpdate.itemPickups.size(), c.taken ? 1u : 0u) << c.name;
        // A taken item leaves an empty slot with type 0 and is not erased from the list, so this
        // index is still valid after the pickup.
        const GroundItem& g = s.zone->groundItems[0];
        EXPECT_EQ(g.item.type == 0, c.emptied) << c.name;
        EXPECT_EQ(s.world.changedItemZones.contains(s.zone), c.emptied) << c.name;
        if (c.taken) {
            EXPECT_EQ(s.world.worldUpdate.itemPickups[0].creatureId, s.me->id) << c.name;
            EXPECT_TRUE(s.world.worldUpdate.itemPickups[0].item.equals(apple)) << c.name;
            EXPECT_TRUE(s.queuedSound(48)) << c.name;
        }
    }
}

TEST(Interactions, TheHarpOpensGatesAndLowersPortcullisesNear)
{
    Square s;
    Creature* nearGate = s.add(50, creature_kind::kObject, 39.0, 20.0); // 19 blocks
    Creature* farGate = s.add(51, creature_kind::kObject, 41.0, 20.0);  // 21 blocks
    nearGate->entity.race = farGate->entity.race = 246;
    // The two ranges differ. Gate creatures respond at 19 blocks and not at 21, while these
    // objects respond at 7.9 blocks and not at 8.1.
    const int32_t close = s.addObject(16, 27.9, 20.0, 1);
    const int32_t away = s.addObject(16, 28.1, 20.0, 1);
    Interaction r = request(Interaction::useTool);
    r.item = harp;
    s.run(*s.me, r);
    EXPECT_EQ(nearGate->progress(), 1);
    EXPECT_EQ(farGate->progress(), 0);
    EXPECT_EQ(s.zone->objects[static_cast<size_t>(close)].openState, 0);
    EXPECT_EQ(s.zone->objects[static_cast<size_t>(away)].openState, 1);
}

TEST(Interactions, CallingThePetBringsItBackAndCalmsIt)
{
    Square s;
    Creature* pet = s.add(-5, creature_kind::kPeaceful, 20.0, 20.0 + 201.0);
    s.me->petId = pet->id;
    // Both sides of the fight are set up, because the call has to clear both: the pet's threat,
    // and the owner's hit counts and last opponent. If either were left, that side would still
    // hold creature 77 as a foe.
    pet->threat[77] = 3.0f;
    s.me->hitCounts()[77] = 2.0f;
    s.me->lastOpponentId = 77;
    s.run(*s.me, request(Interaction::callPet));
    EXPECT_TRUE(pet->threat.empty());
    EXPECT_EQ(pet->entity.position, s.me->entity.position);
    EXPECT_TRUE(s.me->hitCounts().empty());
    EXPECT_EQ(s.me->lastOpponentId, 0);
}

TEST(Interactions, AFourthCloneIsRefused)
{
    Square s;
    for (int i = 0; i < 4; ++i)
        s.run(*s.me, request(Interaction::shadowClones));
    int clones = 0;
    for (const auto& c : s.world.creatures) {
        // Only creatures carried by the caster count as its clones, which leaves out the caster
        // itself. Effect 15 gives each a limited life, since a creature's health drops to 0 when
        // that effect runs out.
        if (c->carrierId() != s.me->id)
            continue;
        ++clones;
        EXPECT_EQ(c->entity.kind, creature_kind::kCompanion);
        EXPECT_EQ(c->aiFlags, 1152);
        EXPECT_TRUE(c->entity.appearance.flags & 0x800);
        EXPECT_NE(c->findStatusEffect(15), nullptr);
    }
    EXPECT_EQ(clones, 3);
}

TEST(Interactions, TheShoutHeartensFriendsAndTauntsTheirFoes)
{
    Square s;
    Creature* friendNear = s.add(60, creature_kind::kPlayer, 30.0, 20.0);
    Creature* friendFar = s.add(61, creature_kind::kPlayer, 80.0, 20.0);
    Creature* foe = s.add(62, creature_kind::kHostile, 90.0, 20.0);
    // The taunt follows the threat table, not the distance to the shouter. This foe is 70 blocks
    // away but fights a friend who stands 10 blocks from the shout, so it gets effect 18; the idle
    // foe only 5 blocks away has no such threat and does not.
    foe->threat[friendNear->id] = 1.0f; // fights a friend near the shouter
    Creature* idleFoe = s.add(63, creature_kind::kHostile, 25.0, 20.0);
    s.run(*s.me, request(Interaction::heroicShout));
    EXPECT_NE(friendNear->findStatusEffect(17), nullptr);
    EXPECT_EQ(friendFar->findStatusEffect(17), nullptr);
    EXPECT_NE(foe->findStatusEffect(18), nullptr);
    EXPECT_EQ(idleFoe->findStatusEffect(18), nullptr);
    EXPECT_TRUE(s.queuedSound(107));
}

TEST(Interactions, WaterBubblesAreBoundToTheCaster)
{
    Square s;
    s.run(*s.me, request(Interaction::waterBubble));
    ASSERT_EQ(s.countRace(285), 1);
    const Creature& b = *s.world.creatures.back();
    EXPECT_EQ(b.carrierId(), s.me->id);
    EXPECT_EQ(b.entity.kind, creature_kind::kSmallCreature);
    EXPECT_EQ(b.entity.health, 1.0f);
    EXPECT_EQ(b.aiFlags, 512);
}

// A peer's creature on the host: each request must show what it uses and
// reach what it touches. The same requests of the host's own player pass.
TEST(PeerInteractions, EachRequestIsCheckedAgainstTheSendersCreature)
{
    // One row of the table. arrange prepares the world and the sender, ask builds the request, and
    // happened looks for its result. Creature ids 70, 71 and 72 and object index 0 tie the three
    // together, so a change to one must be carried over to the others.
    struct Case {
        const char* name;
        std::function<void(Square&, Creature&)> arrange; // sender given
        std::function<Interaction(Square&)> ask;
        std::function<bool(Square&)> happened;
        bool peerMay;
    };
    auto bombAsked = [](Square&) {
        Interaction r = request(Interaction::useItem);
        r.item = bomb;
        return r;
    };
    auto bombMade = [](Square& s) { return s.countRace(144) == 1; };
    auto throwAsked = [](Square&) {
        Interaction r = request(Interaction::throwItem);
        r.item = apple;
        return r;
    };
    auto thrown = [](Square& s) { return !s.zone->groundItems.empty(); };
    auto harpAsked = [](Square&) {
        Interaction r = request(Interaction::useTool);
        r.item = harp;
        return r;
    };
    auto gateOpened = [](Square& s) { return s.world.getCreature(70)->progress() == 1; };
    auto gate = [](Square& s, Creature&) { s.add(70, creature_kind::kObject, 25.0, 20.0)->entity.race = 246; };
    auto innAsked = [](Square&) { return toCreature(Interaction::useObject, 71); };
    auto rested = [](Square& s) { return s.world.worldState.dayCount == 1; };
    // The returned function runs long after this call has ended, so it has to capture x by value;
    // a reference would point to a parameter that is gone. The other helpers that return a
    // function copy their arguments for the same reason.
    auto innkeeperAt = [](double x) {
        return [x](Square& s, Creature&) {
            s.add(71, creature_kind::kCharacter, x, 20.0)->entity.classId = 132;
            s.world.worldState.timeOfDay = 23.0f * hour;
        };
    };
    auto gateTalk = [](Square&) { return toCreature(Interaction::talk, 72); };
    auto gateAt = [](double x) {
        return [x](Square& s, Creature&) { s.add(72, creature_kind::kObject, x, 20.0)->entity.race = 245; };
    };
    auto gateTalked = [](Square& s) { return s.world.getCreature(72)->progress() == 1; };
    auto doorAt = [](double x) { return [x](Square& s, Creature&) { s.addObject(4, x, 20.0, 0); }; };
    auto doorAsked = [](Square&) { return toObject(Interaction::useObject, 0); };
    auto doorOpened = [](Square& s) { return s.zone->objects[0].openState == 1; };
    auto chest = [](Square& s, Creature&) { s.addObject(21, 24.0, 20.0, 1, key); };
    auto keyAsked = [](Square&) { return toObject(Interaction::useObject, 0, key); };
    auto chestOpened = [](Square& s) { return s.zone->objects[0].openState == 0; };
    auto groundOwnedBy = [](int64_t owner) {
        return [owner](Square& s, Creature&) { s.addGround(apple, 22.0, 20.0, 0, owner); };
    };
    auto pickAsked = [](Square&) { return toObject(Interaction::pickUp, 0, apple); };
    auto picked = [](Square& s) { return !s.world.worldUpdate.itemPickups.empty(); };
    auto holding = [](const Item& item) { return [item](Square&, Creature& c) { c.inventory.add(item, 1); }; };
    auto both = [](auto a, auto b) { return [a, b](Square& s, Creature& c) { a(s, c); b(s, c); }; };
    auto money = [](int32_t m) { return [m](Square&, Creature& c) { c.inventory.money = m; }; };
    auto nothing = [](Square&, Creature&) {};

    const Case cases[] = {
        {"bomb not held", nothing, bombAsked, bombMade, false},
        {"bomb held", holding(bomb), bombAsked, bombMade, true},
        {"throw not held", nothing, throwAsked, thrown, false},
        {"throw held", holding(apple), throwAsked, thrown, true},
        {"harp claimed", gate, harpAsked, gateOpened, false},
        {"harp held", both(gate, holding(harp)), harpAsked, gateOpened, true},
        {"inn unpaid", innkeeperAt(22.0), innAsked, rested, false},
        {"inn from afar", both(innkeeperAt(60.0), money(10)), innAsked, rested, false},
        {"inn paid near", both(innkeeperAt(22.0), money(10)), innAsked, rested, true},
        {"gate out of reach", gateAt(40.0), gateTalk, gateTalked, false},
        {"gate in reach", gateAt(24.0), gateTalk, gateTalked, true},
        {"door out of reach", doorAt(40.0), doorAsked, doorOpened, false},
        {"door in reach", doorAt(23.0), doorAsked, doorOpened, true},
        {"key claimed", chest, keyAsked, chestOpened, false},
        {"key held", both(chest, holding(key)), keyAsked, chestOpened, true},
        {"someone else's loot", groundOwnedBy(555), pickAsked, picked, false},
        {"own loot", groundOwnedBy(9001), pickAsked, picked, true},
        {"loot for anybody", groundOwnedBy(0), pickAsked, picked, true},
    };
    for (const Case& c : cases) {
        for (bool own : {false, true}) {
            Square s;
            // The peer stands on the same spot as the local player, so each distance is the same
            // in both runs and only the sender differs. For example, the gate at 40 is 20 blocks
            // from either: the peer is refused and the own player opens it.
            Creature* sender = own ? s.me : s.add(8, creature_kind::kPlayer, 20.0, 20.0);
            // Matches the ownerKey in the \"own loot\" row; it is set before arrange puts anything
            // on the ground.
            sender->accountId() = 9001;
            c.arrange(s, *sender);
            s.run(*sender, c.ask(s));
            // The host's own player is not held to its inventory or reach.
            const bool expected = own || c.peerMay;
            EXPECT_EQ(c.happened(s), expected) << c.name << (own ? " (own)" : " (peer)");
            // A refused request must leave the queue too, or it would be tried again on the next
            // run.
            EXPECT_TRUE(sender->interactions.empty()) << c.name;
        }
    }
}

TEST(PeerInteractions, WhatAPeerUsesOrPaysLeavesItsInventory)
{
    Square s;
    Creature* peer = s.add(8, creature_kind::kPlayer, 20.0, 20.0);
    peer->inventory.add(bomb, 2);
    // Enough for one night but not for two: a rest costs 10, which leaves 5.
    peer->inventory.money = 15;
    Creature* keeper = s.add(71, creature_kind::kCharacter, 22.0, 20.0);
    keeper->entity.classId = 132;
    s.world.worldState.timeOfDay = 23.0f * hour;
    Interaction r = request(Interaction::useItem);
    r.item = bomb;
    s.run(*peer, r);
    s.run(*peer, toCreature(Interaction::useObject, keeper->id));
    EXPECT_TRUE(peer->hasItems(bomb, 1));
    EXPECT_FALSE(peer->hasItems(bomb, 2));
    EXPECT_EQ(peer->inventory.money, 5);
    // The rest moved the clock to 7:00, so night has to be set again. Then it is the missing
    // money, not the hour, that turns the second request down, and the day count stays at 1.
    s.world.worldState.timeOfDay = 23.0f * hour;
    s.run(*peer, toCreature(Interaction::useObject, keeper->id)); // 5 left: refused
    EXPECT_EQ(peer->inventory.money, 5);
    EXPECT_EQ(s.world.worldState.dayCount, 1);
}

} // namespace
} // namespace zarn::test
