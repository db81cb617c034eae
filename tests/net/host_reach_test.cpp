// How far a player's reported blows reach when its client states where its
// creature is.
#include "net/record_codecs.h"
#include "tests/net/host_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace zarn;
using nettest::HostFixture;
using nettest::playerAt;

using HostReach = HostFixture;

// A claimed state and the host's milliseconds since the one before.
struct Claim {
    uint32_t waitMs;
    EntityData state;
};

EntityData with(EntityData e, float health, uint8_t action)
{
    e.health = health;
    e.action = action;
    return e;
}

TEST_F(HostReach, ABlowReachesFromWhereTheGameCouldHaveTakenThePlayer)
{
    constexpr int64_t monsterId = 500;
    constexpr int64_t monsterBlock = 300; // beyond what a player at block 0 sees
    // A second player beside the monster keeps it in the world while the
    // first one joins again.
    const int64_t bystander = joined(*secondFriendPeer);
    const EntityData besideMonster = playerAt(monsterBlock + 1);
    appears(*secondFriendPeer, bystander, besideMonster);
    {
        std::lock_guard lock(host->world.mainMutex());
        auto* monster = new Creature(monsterId);
        monster->entity.kind = creature_kind::kHostile;
        monster->entity.position = playerAt(monsterBlock).position;
        host->world.addCreature(std::unique_ptr<Creature>(monster));
    }
    const EntityData beside = playerAt(monsterBlock - 1);
    struct Case {
        const char* name;
        std::vector<Claim> claims;
        bool landed;
    };
    const Case cases[] = {
        {"a jump beside it at once", {{16, beside}}, false},
        {"a jump shortly after", {{500, beside}}, false},
        // Lag holds the updates of a walk back and hands them over at once.
        {"a walk whose updates came late and together",
         {{4000, playerAt(10)}, {0, playerAt(20)}, {0, playerAt(30)}, {0, playerAt(40)}},
         true},
        {"a jump believed once the game could have made it", {{16, beside}, {2000, beside}}, true},
        {"a revival at a far respawn point", {{16, with(playerAt(0), 0.0f, 0)}, {16, beside}}, true},
        {"a flight's landing", {{16, with(playerAt(0), 500.0f, 156)}, {16, beside}}, true},
        {"a recall home", {{16, with(playerAt(0), 500.0f, 117)}, {16, beside}}, true},
    };
    for (const Case& c : cases) {
        // A fresh join: the host believes the player where it appears.
        const int64_t a = joined(*friendPeer);
        appears(*friendPeer, a, playerAt(0));
        for (const Claim& claim : c.claims) {
            now += claim.waitMs;
            peerSends(*friendPeer, creatureUpdateMessage(a, EntityData{}, claim.state, true));
        }
        peerSends(*secondFriendPeer, creatureUpdateMessage(bystander, EntityData{}, besideMonster, true));
        tick();
        const float before = creature(monsterId)->entity.health;
        HitRecord blow;
        blow.attackerId = a;
        blow.targetId = monsterId;
        blow.damage = 20.0f;
        blow.position = playerAt(monsterBlock).position;
        peerSends(*friendPeer, hitMessage(blow));
        tick();
        EXPECT_EQ(creature(monsterId)->entity.health, c.landed ? before - 20.0f : before) << c.name;
        // What the player sees is what it claims, believed or not.
        EXPECT_EQ(creature(a)->entity.position.x, c.claims.back().state.position.x) << c.name;
    }
}

} // namespace
