#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

#include "tests/world/world_test_support.h"
#include "tools/world_driver/headless_world.h"
#include "world/ai/creature_ai.h"
#include "world/world.h"

namespace zarn {
namespace {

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
        w.addCreature(pet);
        driver.placeOnGround(*pet, 3.5, 0.5);
    }
    const WorldPosition start = pet->entity.position;
    driver.betweenFrames = [](World& world) { world.creatureAI->update(100); };
    driver.walk(*me, 30.5, 0.5, 3.0f, 100.0f);
    for (int frame = 0; frame < 30; ++frame)
        driver.advance(100.0f);
    std::lock_guard lock(w.mainMutex());
    EXPECT_GT(blocksApart(pet->entity.position, start), 15.0) << "it left where it stood";
    EXPECT_LT(blocksApart(pet->entity.position, me->entity.position), 8.0) << "and keeps near its carrier";
}

} // namespace
} // namespace zarn
