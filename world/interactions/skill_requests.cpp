/*
 * Carries out three skills by changing the world directly: two add a new creature, the third hands
 * out status effects around the user. Both summoning paths take a fresh id, fill in the creature
 * while they still own it, bind it to the user through carrierId and move it into the world last.
 * The shout makes no creature and works on those already in the world.
 */
#include "core/rules/action_ids.h"
#include "core/rules/sound_slots.h"
#include "core/rules/status_effect_types.h"
#include "world/interactions/interaction_handlers.h"

#include <vector>

#include "core/rules/creature_stats.h"
#include "world/interactions/request_helpers.h"
#include "world/surroundings/blocks_apart.h"
#include "world/world.h"

namespace zarn::interactions {
namespace {

constexpr uint32_t flagSummoned = 0x800;
constexpr int32_t cloneAiFlags = 1152;
constexpr int32_t bubbleRace = 285;
constexpr int32_t bubbleAiFlags = 512;
constexpr float shoutReachSquared = 2500.0f;
// A caster keeps at most this many creatures bound to it when it calls
// another clone.
constexpr int maxBoundForClone = 2;

int countBoundTo(const World& world, int64_t id)
{
    int n = 0;
    for (const auto& c : world.creatures)
        if (c->carrierId() == id)
            ++n;
    return n;
}

} // namespace

void shadowClone(World& world, Creature& user)
{
    // The count is taken before the new clone exists: with two bound creatures 2 > 2 fails and a
    // third is added, with three the call does nothing. Water bubbles carry the user's id in the
    // same field, so they count too.
    if (countBoundTo(world, user.id) > maxBoundForClone)
        return;
    const int64_t id = world.newCreatureId();
    if (id == 0)
        return;
    auto clone = std::make_unique<Creature>(id);
    EntityData& e = clone->entity;
    // The copy brings over the user's kind, action and flags as well, so the fields that must
    // differ are set after it.
    e = user.entity;
    e.kind = user.entity.kind == creature_kind::kPlayer ? creature_kind::kCompanion : creature_kind::kHostile;
    clone->aiFlags = cloneAiFlags;
    e.appearance.flags |= flagSummoned;
    e.action = actionIdle;
    clone->carrierId() = user.id;
    e.level = user.entity.level;
    const int level = user.skillLevel(actionShadowClone);
    // This has to come before addCreature, because the move there leaves clone empty.
    world.applyStatusEffect(
        *clone, statusEffect(effectCloneLife, skillCurveD(level), static_cast<float>(skillCurveF(level))), true);
    world.addCreature(std::move(clone));
}

void waterBubble(World& world, Creature& user)
{
    const int64_t id = world.newCreatureId();
    if (id == 0)
        return;
    auto bubble = std::make_unique<Creature>(id);
    EntityData& e = bubble->entity;
    e.race = bubbleRace;
    e.kind = creature_kind::kSmallCreature;
    e.position = user.entity.position;
    bubble->carrierId() = user.id;
    e.level = user.entity.level;
    bubble->setAppearanceForType(nullptr, false);
    // The factor runs from 0.75 for a draw of 0 to 1.25 for a draw of 32767.
    e.blockPower = user.spellPower(true) * (static_cast<float>(rand()) * 0.5f / 32767.0f + 0.75f);
    const float size = static_cast<float>(rand()) * 0.75f / 32767.0f + 0.75f;
    // Scales what setAppearanceForType has left, with one factor for every axis so that the
    // proportions stay.
    for (float& s : e.appearance.scale)
        s *= size;
    e.appearance.flags |= flagSummoned;
    e.health = 1.0f;
    e.mana = 1.0f;
    bubble->aiFlags = bubbleAiFlags;
    queueSound(world.worldUpdate, e.position, soundPickup, static_cast<float>(rand()) * 0.1f / 32767.0f + 0.8f);
    world.addCreature(std::move(bubble));
}

// Friends near the shouter take heart; foes who fight a friend of the
// shouter near it turn on the shouter.
void heroicShout(World& world, Creature& user)
{
    const WorldPosition& at = user.entity.position;
    queueSound(world.worldUpdate, at, soundHeroicShout, 1.0f);
    std::vector<Creature*> taunted;
    for (const auto& held : world.creatures) {
        Creature& c = *held;
        if (c.entity.kind == creature_kind::kSmallCreature || c.entity.kind == creature_kind::kObject)
            continue;
        if (user.isHostileTo(c)) {
            // The distance is measured to the foe in the threat list, not to c, so a far-off
            // creature is taunted too if its foe stands less than 50 blocks from the shouter. The
            // break keeps c from being listed twice.
            for (const auto& [id, amount] : c.threat) {
                const Creature* foe = world.getCreature(id);
                if (foe && !foe->isHostileTo(user) && squaredBlocksApart(foe->entity.position, at) < shoutReachSquared) {
                    taunted.push_back(&c);
                    break;
                }
            }
        } else if (squaredBlocksApart(c.entity.position, at) < shoutReachSquared) {
            world.applyStatusEffect(c, statusEffect(effectEncouraged, 0.05f, 10000.0f, user.id), false);
        }
    }
    // Applied after the walk, so every threat list has been read before the first taunt lands.
    for (Creature* c : taunted)
        world.applyStatusEffect(*c, statusEffect(effectTaunted, 0.0f, 5000.0f, user.id), false);
}

} // namespace zarn::interactions
