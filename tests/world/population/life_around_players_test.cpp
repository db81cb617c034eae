#include <gtest/gtest.h>

#include <mutex>
#include <set>

#include "tools/world_driver/headless_world.h"
#include "world/world.h"
#include "world/zone.h"

namespace zarn {
namespace {

// The centre of the first village in the regions around the origin.
GridPoint firstVillage(const World& w)
{
    for (int32_t rx = -4; rx <= 4; ++rx)
        for (int32_t ry = -4; ry <= 4; ++ry)
            if (w.placeKindOfRegion(rx, ry) == PlaceKind::Village)
                return w.placeCentreOfRegion(rx, ry);
    return {0, 0};
}

double blocksApart(const WorldPosition& a, const WorldPosition& b)
{
    const double dx = static_cast<double>(a.x - b.x) / 65536.0;
    const double dy = static_cast<double>(a.y - b.y) / 65536.0;
    const double dz = static_cast<double>(a.z - b.z) / 65536.0;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Whether the live creature comes from what generation stored (not from the
// daily respawn, whose records are made again each day).
bool isGenerated(World& w, const Creature& c)
{
    const Zone* zone = w.findZone(fixedToZone(c.homePosition().x), fixedToZone(c.homePosition().y));
    if (!zone || !zone->creatures.contains(c.id))
        return false;
    for (const ZoneCreature* r : zone->respawnedCreatures)
        if (r->id == c.id)
            return false;
    return true;
}

TEST(LifeAroundPlayers, AWalkFromAVillageIntoTheWildAndTheDeadComeBackTheNextDay)
{
    HeadlessWorld driver(123, 4);
    World& w = driver.world();
    const GridPoint village = firstVillage(w);
    ASSERT_FALSE(village.x == 0 && village.y == 0) << "a village near the origin";
    Creature* me = driver.addPlayer(village.x + 0.5, village.y + 0.5);
    driver.advance(16.0f);

    std::set<int64_t> inVillage;
    for (Creature* c : driver.nonPlayers()) {
        inVillage.insert(c->id);
        EXPECT_LE(blocksApart(c->homePosition(), me->entity.position), 256.0) << c->id;
    }
    EXPECT_GE(inVillage.size(), 10u) << "the village's people and animals";

    // Eastward, 8 blocks a 200-ms frame, well out of the village's reach.
    std::set<int64_t> seen = inVillage;
    size_t metOnTheWay = 0;
    double farthest = 0.0;
    driver.walk(*me, village.x + 800.5, village.y + 0.5, 40.0f, 200.0f, [&] {
        std::lock_guard lock(w.mainMutex());
        for (const auto& c : w.creatures) {
            if (c->entity.kind == creature_kind::kPlayer)
                continue;
            farthest = std::max(farthest, blocksApart(c->entity.position, me->entity.position));
            if (seen.insert(c->id).second) {
                ++metOnTheWay;
                EXPECT_LE(blocksApart(c->homePosition(), me->entity.position), 256.0);
            }
        }
    });
    EXPECT_GT(metOnTheWay, 0u) << "creatures appear ahead";
    EXPECT_LE(farthest, 330.0) << "and go once 320 blocks behind";
    for (Creature* c : driver.nonPlayers())
        EXPECT_FALSE(inVillage.contains(c->id)) << "the village's creatures stayed behind";

    // A creature of the wild near the player is killed: it stays away for
    // the rest of the day.
    Creature* victim = nullptr;
    {
        std::lock_guard lock(w.mainMutex());
        for (const auto& c : w.creatures)
            if (c->entity.kind != creature_kind::kPlayer && isGenerated(w, *c)
                && blocksApart(c->homePosition(), me->entity.position) < 200.0) {
                victim = c.get();
                break;
            }
    }
    ASSERT_NE(victim, nullptr) << "a generated creature near the end of the walk";
    const int64_t victimId = victim->id;
    {
        std::lock_guard lock(w.mainMutex());
        victim->entity.health = 0.0f;
    }
    for (int frame = 0; frame < 20; ++frame)
        driver.advance(200.0f);
    {
        std::lock_guard lock(w.mainMutex());
        EXPECT_TRUE(w.worldState.deadCreatures.contains(victimId));
        EXPECT_EQ(w.getCreature(victimId), nullptr) << "stays away while dead";
    }

    // The next day the dead set is empty and the creature is back.
    const int32_t day = w.worldState.dayCount;
    driver.endDay();
    driver.advance(16.0f); // the new day clears the world of its creatures
    driver.advance(16.0f);
    std::lock_guard lock(w.mainMutex());
    EXPECT_EQ(w.worldState.dayCount, day + 1);
    EXPECT_FALSE(w.worldState.deadCreatures.contains(victimId));
    EXPECT_NE(w.getCreature(victimId), nullptr) << "back after the daily respawn";
}

} // namespace
} // namespace zarn
