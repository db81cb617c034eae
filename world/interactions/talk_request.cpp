/*
 * Lets a creature that is spoken to react by its race, flags or class, with progress as the memory
 * of what has already happened. The branches are tried in order and at most one runs. Only the
 * last gives items, through handOver, and it records the gift before making it so that it happens
 * once.
 */
#include "world/interactions/interaction_handlers.h"

#include <algorithm>
#include <cstdio>

#include "world/interactions/request_helpers.h"
#include "world/world.h"

namespace zarn::interactions {
namespace {

constexpr int32_t talkGateRace = 245;
constexpr int32_t sleeperRace = 302;
constexpr uint8_t wakingAction = 153;
constexpr uint8_t arenaMasterClass = 161;
constexpr uint16_t hasSomethingToHandOver = 0x100;

void handOver(World& world, Creature& giver)
{
    const WorldPosition& at = giver.entity.position;
    // Level 0 gives 1, level 2 gives 3, and from level 3 on the number stays at 4.
    world.dropRewards(scatteredAround(at), std::min(giver.entity.level + 1, 4));
    for (const ItemBag& bag : giver.inventory.bags) {
        for (const ItemStack& stack : bag) {
            if (stack.item.type == 0 || stack.count <= 0)
                continue; // a stack used up: nothing to drop
            // Two separate locals fix the order of these calls; as arguments of one call their
            // order would be unspecified.
            const WorldPosition spot = scatteredAround(at);
            const float angle = randomAngle();
            world.dropItem(stack.item, spot, angle, 1.0f, stack.count, &giver, 0);
        }
    }
}

} // namespace

void talk(World& world, Creature&, const Interaction& request)
{
    Creature* target = world.getCreature(request.targetCreatureId);
    if (!target)
        return;
    Creature& t = *target;
    if (t.entity.race == talkGateRace || (t.entity.appearance.flags & appearance_flag::kLever)) {
        t.progress() = 1;
        // Reached only through the lever flag, since the other condition asks for a different
        // race.
        if (t.entity.race == sleeperRace) {
            t.entity.action = wakingAction;
            t.entity.actionTime = 0.0f;
        }
    } else if (t.entity.classId == arenaMasterClass && t.progress() < 255) {
        // An odd wave is being fought; talking again does not skip it.
        if (t.progress() % 2 == 0) {
            // Goes from even to odd: 0 becomes 1, and further talk changes nothing until progress
            // is even again.
            ++t.progress();
            std::printf("Arena Master: %d\n", t.progress());
            std::fflush(stdout);
        }
    } else if ((t.stateFlags() & hasSomethingToHandOver) && t.progress() == 0) {
        t.progress() = 255;
        t.stateFlags() &= static_cast<uint16_t>(~hasSomethingToHandOver);
        // The loop in handOver does not empty the bags, so this set is a further guard: insert
        // reports true only for an id it did not hold yet.
        if (world.worldState.droppedRewards.insert(t.id).second)
            handOver(world, t);
    }
}

} // namespace zarn::interactions
