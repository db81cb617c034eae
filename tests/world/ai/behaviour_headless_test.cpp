/*
 * Runs creature AI in a generated world without a display, to check behaviour that only shows over
 * many frames. A driver advances the world and calls the AI between frames with the same time
 * step, while the tests move a player about and watch how others respond. One test has a pet
 * follow its carrier; the other follows a hostile camp from noticing the player to walking home.
 * World state is shared, so the tests hold the main mutex when they touch creatures directly
 * around the frames, and release it before advancing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "tests/world/world_test_support.h"
#include "tools/world_driver/headless_world.h"
#include "world/ai/creature_ai.h"
#include "world/world.h"

namespace zarn {
namespace {

// Horizontal distance only; height is left out, so slopes do not count. The difference is taken in
// fixed point before converting, which keeps it exact for far-off positions.
double blocksApart(const WorldPosition& a, const WorldPosition& b)
{
    const double dx = static_cast<double>(a.x - b.x) / 65536.0;
    const double dy = static_cast<double>(a.y - b.y) / 65536.0;
    return std::sqrt(dx * dx + dy * dy);
}

TEST(CreatureBehaviourHeadless, APetWalksAfterItsCarrier)
{
    HeadlessWorld driver(123, 2);
    World& w = driver.world();
    Creature* me = driver.addPlayer(0.5, 0.5);
    Creature* pet = test::makeCreature(900001, creature_kind::kPeaceful);
    pet->entity.appearance.scale = {0.8f, 0.8f, 0.8f};
    pet->aiFlags = ai_flag::kFollowCarrier;
    pet->carrierId() = me->id;
    // Bound as the world keeps pets: the carrier names it and carries its
    // Pet item, already remembered, so the pet step leaves it as it is.
    me->petId = pet->id;
    me->entity.equipment[kSlotPet].type = 20;
    me->entity.equipment[kSlotPet].subtype = pet->entity.race;
    me->rememberedPetItem() = me->entity.equipment[kSlotPet];
    me->rememberedPetValue = me->entity.valueA;
    {
        std::lock_guard lock(w.mainMutex());
        w.addCreature(std::unique_ptr<Creature>(pet));
        driver.placeOnGround(*pet, 3.5, 0.5);
    }
    const WorldPosition start = pet->entity.position;
    driver.betweenFrames = [](World& world) { world.creatureAI->update(100); };
    driver.walk(*me, 30.5, 0.5, 3.0f, 100.0f);
    // Three more seconds for the pet to catch up after the carrier has stopped.
    for (int frame = 0; frame < 30; ++frame)
        driver.advance(100.0f);
    std::lock_guard lock(w.mainMutex());
    // The carrier walks 30 blocks and the pet starts 3 blocks along that way, so ending within 8
    // blocks of him takes a walk of about 19.
    EXPECT_GT(blocksApart(pet->entity.position, start), 15.0) << "it left where it stood";
    EXPECT_LT(blocksApart(pet->entity.position, me->entity.position), 8.0) << "and keeps near its carrier";
}

// Seed 123 has a camp of five hostile creatures some 35 blocks east of the
// start. The AI runs one 40-ms pass before each 40-ms frame, as the game's AI
// thread paces it.
TEST(CreatureBehaviourHeadless, ACampNoticesAPlayerChasesFightsAndGivesUpWhenHeRunsOff)
{
    HeadlessWorld driver(123, 3);
    World& w = driver.world();
    Creature* me = driver.addPlayer(0.5, 0.5);
    driver.betweenFrames = [](World& world) { world.creatureAI->update(40); };
    driver.advance(40.0f);

    const WorldPosition campCentre{38 * fixedOne, 10 * fixedOne, 0};
    std::set<int64_t> camp;
    // Chosen by home, not by present position, so a creature that has wandered still counts as one
    // of the camp.
    for (Creature* c : driver.nonPlayers())
        if (c->entity.kind == creature_kind::kHostile && blocksApart(c->homePosition(), campCentre) < 16.0)
            camp.insert(c->id);
    ASSERT_GE(camp.size(), 3u) << "the camp east of the start";

    std::set<int64_t> noticed, hitMe;
    // Has to run after every frame, as it gathers that frame's events; this is why it is also
    // handed to walk. The sets keep each creature once, however often it appears.
    const auto watch = [&] {
        for (const ThreatRecord& t : driver.lastEvents().threats)
            if (t.attackerId == me->id && camp.contains(t.holderId))
                noticed.insert(t.holderId);
        for (const HitRecord& h : driver.lastEvents().hits)
            if (h.targetId == me->id && camp.contains(h.attackerId))
                hitMe.insert(h.attackerId);
        std::lock_guard lock(w.mainMutex());
        me->entity.health = me->maxHitPoints(); // he is here to be chased, not to die
    };
    // Asks the condition before each frame, so one that already holds costs no frames. Without a
    // condition it runs them all: 100 frames are 4 s.
    const auto wait = [&](int frames, const std::function<bool()>& until = {}) {
        for (int i = 0; i < frames && !(until && until()); ++i) {
            driver.advance(40.0f);
            watch();
        }
    };

    driver.walk(*me, 22.5, 9.5, 4.0f, 40.0f, watch);
    EXPECT_FALSE(noticed.empty()) << "the nearest see him coming";
    wait(100);
    EXPECT_GE(hitMe.size(), 2u) << "and more of the camp come to fight";

    driver.walk(*me, -150.5, 0.5, 25.0f, 40.0f, watch);
    // Lists camp members that still hold a threat, with their distance from home; those no longer
    // in the world are left out. It takes the main mutex itself, so callers must not already hold
    // it.
    const auto chasing = [&] {
        std::lock_guard lock(w.mainMutex());
        std::map<int64_t, double> fromHome;
        for (int64_t id : camp)
            if (const Creature* c = w.getCreature(id); c && !c->threat.empty())
                fromHome[id] = blocksApart(c->entity.position, c->homePosition());
        return fromHome;
    };
    const std::map<int64_t, double> chasers = chasing();
    EXPECT_FALSE(chasers.empty()) << "some follow him out of the camp";
    std::map<int64_t, double> gaveUpAt;
    wait(500, [&] {
        // Called before the lock below is taken, because chasing() locks the same mutex.
        if (!chasing().empty())
            return false;
        std::lock_guard lock(w.mainMutex());
        // Filled once, when the last chaser has given up, so each distance is measured at that
        // moment and not when that creature itself turned back. If time runs out first, the map
        // stays empty and the size check fails.
        for (const auto& [id, unused] : chasers)
            gaveUpAt[id] = blocksApart(w.getCreature(id)->entity.position, w.getCreature(id)->homePosition());
        return true;
    });
    ASSERT_EQ(gaveUpAt.size(), chasers.size()) << "within 20 s of chasing every one forgets him";
    wait(125);
    std::lock_guard lock(w.mainMutex());
    for (const auto& [id, distance] : gaveUpAt) {
        const Creature* c = w.getCreature(id);
        ASSERT_NE(c, nullptr);
        // One that stood 30 blocks from home must be within 20 after these 5 s.
        EXPECT_LT(blocksApart(c->entity.position, c->homePosition()), distance - 10.0) << "and walks home";
        EXPECT_TRUE(c->threat.empty()) << "out of sight, he is not taken up again";
    }
}

} // namespace
} // namespace zarn
