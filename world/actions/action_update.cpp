/*
 * Steps one creature's action by dt milliseconds. The action table picks the handler, which runs
 * first; the weapon charge's timer and the skill cooldowns are moved on afterwards, so a timer or
 * cooldown the handler sets already loses this step's dt.
 */
#include "core/rules/action_ids.h"
#include "world/world.h"

#include <algorithm>

#include "world/actions/action_table.h"
#include "world/actions/melee_strike.h"
#include "world/actions/ranged_actions.h"
#include "world/actions/support_skills.h"
#include "world/actions/weapon_charge.h"
#include "world/items/item_actions.h"

namespace zarn {
namespace {

// A landed strike keeps the weapon charge this long (ms).
constexpr float chargeKeptFor = 4000.0f;

} // namespace

void World::updateCreatureAction(Creature& creature, float dt)
{
    switch (actionTableEntry(creature.entity.action).handler) {
    case ActionHandler::melee: updateMeleeStrike(*this, creature, dt); break;
    case ActionHandler::shot: updateShot(*this, creature, dt); break;
    case ActionHandler::rapidShots: updateRapidShots(*this, creature, dt); break;
    case ActionHandler::charging: updateCharging(*this, creature, dt); break;
    case ActionHandler::spellProjectile: updateSpellProjectile(*this, creature, dt); break;
    case ActionHandler::puddle: updatePuddle(*this, creature, dt); break;
    case ActionHandler::trap: updateQuicksandTrap(*this, creature, dt); break;
    case ActionHandler::ray: updateRay(*this, creature, dt); break;
    case ActionHandler::fireBreath: updateFireBreath(*this, creature, dt); break;
    case ActionHandler::consumeItem: updateConsumeItem(*this, creature, dt); break;
    case ActionHandler::returnHome: updateReturnHome(*this, creature, dt); break;
    case ActionHandler::lifeEnds: updateLifeEnds(*this, creature, dt); break;
    // Ids 128 and 129 share this handler in the table, so the id itself has to tell carrying from
    // throwing.
    case ActionHandler::carrying:
        if (creature.entity.action == actionCarrying)
            updateCarrying(*this, creature, dt);
        else
            updateThrow(*this, creature, dt);
        break;
    case ActionHandler::digging: updateDigging(*this, creature, dt); break;
    case ActionHandler::toolUse: updateToolUse(*this, creature, dt); break;
    case ActionHandler::whistleFlight: updateWhistleFlight(*this, creature, dt); break;
    case ActionHandler::flightPointFlight: updateFlightPointFlight(*this, creature, dt); break;
    case ActionHandler::rising: updateRising(*this, creature, dt); break;
    // Handlers without a case of their own, such as block, dash and none, end here, and so would a
    // newly added one.
    default: updateSupportAction(*this, creature, dt); break;
    }

    // On a replica only the local player's timer runs here. With dt 40, a timer at 3990 becomes
    // 4030 and the charge is reset in this same step.
    if (!replica || &creature == localPlayer) {
        creature.timeSinceLandedStrike() += dt;
        if (creature.timeSinceLandedStrike() > chargeKeptFor)
            resetWeaponCharge(creature);
    }
    // Runs for every creature, on replicas too. The floor turns 30 left minus 40 into 0, and the
    // spent entry stays in the list.
    for (auto& [skill, remaining] : creature.cooldowns)
        remaining = std::max(remaining - dt, 0.0f);
}

} // namespace zarn
