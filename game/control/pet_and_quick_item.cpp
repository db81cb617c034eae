/*
 * Handles the pet call and the quick item, each on a new press of its button. The quick item can
 * also be asked for by the frame's useQuickItem flag, so whatever sets that flag must run first.
 * Its index counts through the list consumableSlots builds from the bags.
 */
#include "core/rules/action_ids.h"
#include "core/rules/sound_slots.h"
#include "game/control/control_frame.h"

#include "world/world.h"

namespace zarn {

// Wraps an index of either sign into 0 to count - 1; count must be above zero. For index -7 and
// count 3 the sum is 3 * (2 + 1) - 7 = 2.
int32_t wrapQuickItemIndex(int32_t index, int32_t count)
{
    // Widened so that negating the lowest 32-bit index cannot overflow.
    int64_t n = index;
    if (n < 0)
        n = static_cast<int64_t>(count) * (-n / count + 1) + n;
    return static_cast<int32_t>(n % count);
}

// Slots come bag by bag, so the same index can mean another item once a stack is used up or moved.
std::vector<std::pair<int32_t, int32_t>> consumableSlots(const Creature& player)
{
    std::vector<std::pair<int32_t, int32_t>> slots;
    const auto& bags = player.inventory.bags;
    for (size_t b = 0; b < bags.size(); ++b)
        for (size_t s = 0; s < bags[b].size(); ++s)
            if (bags[b][s].count != 0 && bags[b][s].item.type == 1)
                slots.emplace_back(static_cast<int32_t>(b), static_cast<int32_t>(s));
    return slots;
}

// Dismount, mount the pet standing near, or whistle for it.
void callPet(ControlFrame& f)
{
    Creature& player = f.player;
    EntityData& e = f.e;
    const bool call = held(f.in, ButtonCallPet);
    // A press during a running action is lost, because the button's state is stored below
    // regardless.
    if (call && !f.control.previousCallPet && !actionRunning(player)) {
        const Creature* pet = f.world.getCreature(player.petId);
        if (e.action == actionRiding)
            e.action = actionIdle;
        else if (pet && lengthSq(sub(f.local(pet->entity.position), f.playerAt)) < 36.0f
                 && player.hasRegionItem(3))
            e.action = actionRiding;
        else {
            // Cleared first so that nothing of the item used before remains beside the new type.
            e.itemInUse = Item{};
            e.itemInUse.type = 33;
            e.action = actionCallPet;
            e.actionTime = 0.0f;
            if (f.hooks.playSound)
                f.hooks.playSound(soundTamersWhistle, f.in.cameraPosition);
            player.interactions.push_back(makeInteraction(Interaction::callPet, Item{}, {-1, -1, -1}));
        }
    }
    f.control.previousCallPet = call;
}

void useQuickItem(ControlFrame& f)
{
    const bool quick = held(f.in, ButtonQuickItem);
    if ((quick && !f.control.previousQuickItem) || f.useQuickItem) {
        const auto slots = consumableSlots(f.player);
        // An empty list must stop here, since wrapping divides by the count.
        if (!slots.empty()) {
            const auto& [bag, slot] =
                slots[wrapQuickItemIndex(f.in.quickItemIndex, static_cast<int32_t>(slots.size()))];
            if (f.hooks.useItem)
                f.hooks.useItem(bag, slot);
            f.out.hideRingMenu = true;
        }
    }
    f.control.previousQuickItem = quick;
}

} // namespace zarn
