/*
 * Checks which projectiles a host accepts from a player through applyWorldUpdate. Each case starts
 * from a valid shot by the sender, changes it, and sends it into a fresh host world. An accepted
 * shot must appear both among the flying projectiles and in the host's own worldUpdate, a refused
 * one in neither. The last test passes the world its own update as the input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "tests/world/actions/action_test_support.h"

namespace zarn {
namespace {

using test::Arena;
using test::blocksAt;

// A host world with the sender's player (id 3), its pet (-50) and another
// player (4) beside it.
struct Host : Arena {
    Host()
    {
        sender = add(3, creature_kind::kPlayer, 20.5, 20.5);
        Creature* pet = add(-50, creature_kind::kPeaceful, 21.5, 20.5);
        sender->petId = pet->id;
        add(4, creature_kind::kPlayer, 22.5, 20.5);
    }
    Creature* sender = nullptr;
};

// Valid as it stands: one block from the sender and at ordinary arrow speed. Each refusal below
// can then be put down to the change made by its case.
Projectile shotBy(int64_t owner)
{
    Projectile p;
    p.ownerId = owner;
    p.position = blocksAt(20.5, 21.5, 11.5);
    p.velocity[1] = 40.0f;
    p.damage = 8.0f;
    return p;
}

TEST(ReceivedProjectiles, OnlyWhatTheSendersCreaturesCouldHaveFired)
{
    struct Case {
        const char* what;
        std::function<void(Projectile&)> change;
        bool admitted;
    };
    // Being constexpr, it can be read inside the lambda below without a capture.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // Player 4 exists in the host, so a known owner is not enough; it must be the sender or its
    // pet. NaN compares false with every limit, so a plain "greater than" check would let it
    // through. At an age of -1.0e30 a float cannot even register a 16 ms step, so such a shot
    // would never expire.
    const Case cases[] = {
        {"its own arrow", [](Projectile&) {}, true},
        {"its pet's", [](Projectile& p) { p.ownerId = -50; }, true},
        {"another player's", [](Projectile& p) { p.ownerId = 4; }, false},
        {"nobody's", [](Projectile& p) { p.ownerId = -1; }, false},
        {"nobody's flyer", [](Projectile& p) { p.ownerId = -1; p.kind = projectile_kind::flyer; }, true},
        {"far away", [](Projectile& p) { p.position = blocksAt(400.5, 20.5, 11.5); }, false},
        {"not a number", [](Projectile& p) { p.velocity[0] = nan; }, false},
        {"too fast", [](Projectile& p) { p.velocity[1] = 1.0e6f; }, false},
        {"too large", [](Projectile& p) { p.size = 1000.0f; }, false},
        {"unknown kind", [](Projectile& p) { p.kind = 11; }, false},
        {"lives too long", [](Projectile& p) { p.lifetime = 1000000; }, false},
        {"younger than new", [](Projectile& p) { p.age = -1.0e30f; }, false},
    };
    for (const Case& c : cases) {
        Host h;
        WorldUpdate received;
        Projectile p = shotBy(h.sender->id);
        c.change(p);
        received.projectiles.push_back(p);
        h.world.applyWorldUpdate(received, h.sender->id);
        const size_t expected = c.admitted ? 1u : 0u;
        EXPECT_EQ(h.world.projectiles.size(), expected) << c.what;
        EXPECT_EQ(h.world.worldUpdate.projectiles.size(), expected) << c.what;
    }
}

TEST(ReceivedProjectiles, TheWorldsOwnBatchIsNotFlownTwice)
{
    Host h;
    const Projectile p = shotBy(h.sender->id);
    h.world.projectiles.push_back(p);
    h.world.worldUpdate.projectiles.push_back(p);
    // Source and destination are the same object here, so appending while walking the list would
    // disturb the walk, and adding the shot again would double it.
    h.world.applyWorldUpdate(h.world.worldUpdate, h.sender->id);
    EXPECT_EQ(h.world.projectiles.size(), 1u);
    EXPECT_EQ(h.world.worldUpdate.projectiles.size(), 1u);
}

} // namespace
} // namespace zarn
