/*
 * Steps eating, recovering and drinking, the recall home and the end of a life. Food and recovery
 * go through heal in repeated pulses, while any other item acts once, at the start of the action.
 * Consuming runs where the creature's actions are simulated; the recall and the end of a life run
 * for the local player alone, at the end of the action's first phase. Results are written to the
 * creature, and hits, sounds and effects are also queued in the world update.
 */
#include <algorithm>

#include "core/random/crt_random.h"
#include "core/rules/action_ids.h"
#include "core/rules/item_rules.h"
#include "core/rules/sound_slots.h"
#include "core/rules/status_effect_types.h"
#include "world/actions/action_marks.h"
#include "world/combat/combat_events.h"
#include "world/items/item_action_support.h"
#include "world/items/item_actions.h"
#include "world/world.h"

namespace zarn {
namespace {

using action_marks::everyPeriod;
using action_marks::passed;
using action_marks::reached;
using item_actions::earthColour;
using item_actions::queueBurst;

constexpr uint8_t foodType = 1;
constexpr uint8_t potionType = 28;
constexpr float potionTime = 600000.0f; // ms

struct PotionEffect {
    uint8_t type;
    float value;
};

// By the potion's subtype 1 … 6; any other subtype gives the first entry.
constexpr PotionEffect potionEffects[] = {
    {22, 1.2f}, {23, 1.2f}, {24, 1.2f}, {25, 1.2f}, {26, 0.0f}, {27, 0.0f}, {28, 0.0f},
};

// Food heals in pulses over its heal duration (recovering over the action's
// length): the whole of the maximum health for a player, half for others.
void heal(World& world, Creature& creature, float t, float dt)
{
    EntityData& e = creature.entity;
    const float duration = e.action == actionRecovering ? static_cast<float>(creature.actionDuration())
                                                        : static_cast<float>(healDuration(e.itemInUse));
    if (e.action == actionRecovering && passed(t, dt, 50.0f)) {
        queueBurst(world.worldUpdate, e.position, 5.0f, earthColour, 0.4f, 15, 0, 3.0f);
        queueSound(world.worldUpdate, e.position, soundPickup, 0.8f + randomUpTo(0.1f));
    }
    // A duration of 0 fails the first test from t = 0 on, so the division below never sees it.
    if (!(t < duration) || !everyPeriod(t, dt, 200))
        return;
    const float maxHealth = creature.maxHitPoints();
    // The pulses add up to the maximum over the duration: with 100 health and 5000 ms each of the
    // 25 pulses gives 4, or 2 for a creature that is not a player.
    float h = maxHealth * 200.0f / duration;
    if (e.kind != creature_kind::kPlayer)
        h *= 0.5f;
    if (h > 0.0f) {
        // Healing travels in the hit list as a negative amount. The record holds the full pulse,
        // even where the cap on the next line lets less of it count.
        world.worldUpdate.hits.push_back(healthRecord(-1, creature, -h));
        e.health = std::min(e.health + h, maxHealth);
    }
    if (everyPeriod(t, dt, 400))
        queueSound(world.worldUpdate, e.position, soundDrink, 1.0f);
}

void drinkPotion(World& world, Creature& creature)
{
    const int32_t subtype = creature.entity.itemInUse.subtype;
    // The range test keeps the index inside the seven entries. Subtype 1 gives type 23, subtype 6
    // gives type 28, and 0 or 7 falls back to type 22.
    const PotionEffect& kind = subtype >= 1 && subtype <= 6 ? potionEffects[subtype] : potionEffects[0];
    if (subtype == 5)
        world.cancelStatusEffect(creature, effectChilled);
    StatusEffect effect;
    effect.type = kind.type;
    effect.value = kind.value;
    effect.time = potionTime;
    // The effect is put on the creature here, and the event after it carries the same effect into
    // the world update; both are needed.
    creature.addStatusEffect(effect, true);
    world.worldUpdate.statusEffects.push_back(statusEffectEvent(creature.id, creature.id, effect, false));
}

} // namespace

void updateConsumeItem(World& world, Creature& creature, float dt)
{
    if (!world.simulatesActionsOf(creature))
        return;
    const EntityData& e = creature.entity;
    const float t = e.actionTime;
    // Recovering heals whatever item is in use, so the action is tested along with the item type.
    if (e.itemInUse.type == foodType || e.action == actionRecovering) {
        heal(world, creature, t, dt);
        return;
    }
    if (!reached(t, dt, 0.0f))
        return;
    queueSound(world.worldUpdate, e.position, soundDrink, 1.0f);
    if (e.itemInUse.type == potionType)
        drinkPotion(world, creature);
}

// The recall takes the player, and its pet, to the home town's start cell.
void updateReturnHome(World& world, Creature& creature, float dt)
{
    if (&creature != world.localPlayer)
        return;
    EntityData& e = creature.entity;
    if (!reached(e.actionTime, dt, static_cast<float>(creature.actionFirstPhase())))
        return;
    const int32_t cx = creature.homeCell()[0];
    const int32_t cy = creature.homeCell()[1];
    // A cell is 16 blocks wide and a block is 65536 units, so from cell 2048 on the product no
    // longer fits in 32 bits; the cell number is widened first. Cell 2 gives block 38 on x and
    // block 40 on y.
    e.position = {(int64_t{cx} * 16 + 6) * fixedOne, (int64_t{cy} * 16 + 8) * fixedOne,
                  int64_t{world.cellBaseHeight(cx, cy, 0)} * fixedOne};
    // The pet lands on exactly the player's spot; without a pet only the player moves.
    if (Creature* pet = world.getCreature(creature.petId))
        pet->entity.position = e.position;
}

// Sets health to zero without queueing a hit record, unlike damage from a fall.
void updateLifeEnds(World& world, Creature& creature, float dt)
{
    if (&creature != world.localPlayer)
        return;
    if (reached(creature.entity.actionTime, dt, static_cast<float>(creature.actionFirstPhase())))
        creature.entity.health = 0.0f;
}

} // namespace zarn
