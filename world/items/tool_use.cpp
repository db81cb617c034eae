/*
 * Runs the use of an item by the local player along the marks of its action time: a sound at the
 * start, particles while an instrument plays, and the effect at the end. The whistle, flute and
 * key act on objects in the zones around the player, which they reach through one shared walk. The
 * whistle and flute finish there, while other items end by queueing an interaction on the player.
 * A successful whistle also sets up the flight that the whistle flight step then carries out.
 */
#include <functional>

#include "core/random/crt_random.h"
#include "core/rules/sound_slots.h"
#include "world/actions/action_marks.h"
#include "world/combat/combat_events.h"
#include "world/items/item_action_support.h"
#include "world/items/item_actions.h"
#include "world/surroundings/blocks_apart.h"
#include "world/world.h"
#include "world/zone.h"

namespace zarn {
namespace {

using item_actions::toolType;
using action_marks::everyPeriod;
using action_marks::passed;
using action_marks::reached;

// The flute and the nightingale are also the bounds of the instrument range in updateToolUse,
// which takes in 4 to 11 except 9. A new number inside that range would give off particles as
// well.
constexpr int32_t flute = 4;
constexpr int32_t whistle = 7;
constexpr int32_t bell = 8;
constexpr int32_t treasureSpirit = 9;
constexpr int32_t nightingale = 11;
constexpr int32_t gateKey = 13;

constexpr uint32_t stoneObject = 0;   // answers the flute
constexpr uint32_t whistleObject = 1; // answers the whistle
constexpr uint32_t gateObject = 9;    // locked again by the key
constexpr CellKind whistlePlace = 60;
constexpr uint8_t flightToPlace = 152;
constexpr float reach = 8.0f; // blocks from the player to an object it plays to
constexpr float playTime = 5000.0f; // ms
constexpr uint8_t bellCalm = 19; // status effect of the bell
constexpr float bellCalmTime = 60000.0f;

// The sound an instrument starts with; 0 for none.
int32_t instrumentSound(int32_t subtype)
{
    // Subtype 9 has no entry, so the treasure spirit falls to 0 and the caller plays the drop
    // sound instead.
    switch (subtype) {
    case 4: return 109;
    case 5: return 111;
    case 6: return 113;
    case 7: return 114;
    case 8: return 116;
    case 10: return 118;
    case 11: return 119;
    default: return 0;
    }
}

// Every loaded zone of the 3 × 3 around the player's, x outer, y inner.
void forZonesAround(World& world, const Creature& player, const std::function<void(Zone&)>& visit)
{
    const int32_t pzx = fixedToZone(player.entity.position.x);
    const int32_t pzy = fixedToZone(player.entity.position.y);
    // Zones that are not loaded are skipped. A visit cannot stop the walk: a return inside the
    // callback ends only that zone's turn.
    for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dy = -1; dy <= 1; ++dy)
            if (Zone* zone = world.findZone(pzx + dx, pzy + dy))
                visit(*zone);
}

bool withinReach(const Creature& player, const ZoneObject& object)
{
    // Compares squares to avoid a root. The limit itself is outside: at exactly 8 blocks 64 < 64
    // fails.
    return squaredBlocksApart(player.entity.position, object.position) < reach * reach;
}

// The whistle finds the places around the first whistle stone near the
// player and sets off toward the last one found.
void blowWhistle(World& world, Creature& player)
{
    forZonesAround(world, player, [&](Zone& zone) {
        for (const ZoneObject& object : zone.objects) {
            if (object.kind != whistleObject || !withinReach(player, object))
                continue;
            // Cleared first, so a search that finds no place leaves no old target behind. The
            // action then stays as it was, but the sound is still queued.
            player.travelTarget = {};
            const int32_t ocx = fixedToCell(object.position.x);
            const int32_t ocy = fixedToCell(object.position.y);
            // Looks at 21 × 21 cells with the stone's cell in the middle. Each match overwrites
            // the one before, so the highest cx wins, and among equals the highest cy.
            for (int32_t cx = ocx - 10; cx <= ocx + 10; ++cx) {
                for (int32_t cy = ocy - 10; cy <= ocy + 10; ++cy) {
                    if (world.cellKind(cx, cy) != whistlePlace)
                        continue;
                    // 24 blocks from the cell's corner is 8 blocks into the next cell on both
                    // axes: cell 2 starts at block 32 and gives block 56.
                    player.travelTarget = {(int64_t{cx} * 16 + 24) * fixedOne, (int64_t{cy} * 16 + 24) * fixedOne,
                                           int64_t{world.cellBaseHeight(cx, cy, 0)} * fixedOne};
                    // Action, time and start belong together: the flight reads its place on the
                    // curve from the action time and measures the curve from flightStart to
                    // travelTarget.
                    player.entity.action = flightToPlace;
                    player.entity.actionTime = 0.0f;
                    player.flightStart() = player.entity.position;
                }
            }
            queueSound(world.worldUpdate, player.entity.position, soundWhistle2, 1.0f);
            return;
        }
    });
}

// Each stone played to for the first time raises every flute the player
// carries by one.
void playFlute(World& world, Creature& player)
{
    forZonesAround(world, player, [&](Zone& zone) {
        for (const ZoneObject& object : zone.objects) {
            // The test of player.player has to precede its use below; a creature without that
            // record plays to no stone.
            if (object.kind != stoneObject || !withinReach(player, object) || !player.player)
                continue;
            const CellPair cell{fixedToCell(object.position.x), fixedToCell(object.position.y)};
            // What is remembered is the cell, not the stone, so two stones in one cell count once.
            // Stones in different cells within reach each raise the flutes during the same
            // playing.
            if (!player.player->flutePlayedCells().insert(cell).second)
                continue;
            for (ItemBag& bag : player.inventory.bags)
                for (ItemStack& stack : bag)
                    if (stack.count > 0 && stack.item.type == toolType && stack.item.subtype == flute)
                        stack.item.modifier += 1;
            queueSound(world.worldUpdate, player.entity.position, soundFlute2, 1.0f);
        }
    });
}

void turnKey(World& world, Creature& player)
{
    forZonesAround(world, player, [&](Zone& zone) {
        for (ZoneObject& object : zone.objects) {
            if (object.kind != gateObject || object.openState == 0 || !withinReach(player, object))
                continue;
            world.setObjectOpen(object, false);
            // Read again after the call, so the zone is marked as changed only if the object
            // really ended up closed.
            if (object.openState == 0)
                world.changedObjectZones.insert(&zone);
        }
    });
}

void ringBell(World& world, Creature& player)
{
    queueSound(world.worldUpdate, player.entity.position, soundBell2, 1.0f);
    StatusEffect calm;
    calm.type = bellCalm;
    calm.time = bellCalmTime;
    world.applyStatusEffect(player, calm, true);
    if (Creature* pet = world.getCreature(player.petId))
        world.applyStatusEffect(*pet, calm, true);
}

} // namespace

void updateToolUse(World& world, Creature& creature, float dt)
{
    if (&creature != world.localPlayer)
        return;
    EntityData& e = creature.entity;
    const float t = e.actionTime;
    // A copy, so the interaction queued at the end holds the item as it was at the start of this
    // step.
    const Item item = e.itemInUse;
    const bool tool = item.type == toolType;
    // The whistle and the flute return at the end mark before the general ending, so they queue no
    // useTool interaction.
    if (tool && item.subtype == whistle && passed(t, dt, playTime)) {
        blowWhistle(world, creature);
        return;
    }
    if (tool && item.subtype == flute && passed(t, dt, playTime)) {
        playFlute(world, creature);
        return;
    }
    if (reached(t, dt, 0.0f)) {
        const int32_t sound = tool ? instrumentSound(item.subtype) : 0;
        if (sound != 0)
            queueSound(world.worldUpdate, e.position, sound, 1.0f, creature.id);
        else
            queueSound(world.worldUpdate, e.position, soundDrop, 1.0f + randomUpTo(0.1f), creature.id);
    }
    // The burst sits in front of the body, about every half second, and stops at the mark where
    // the instrument takes effect.
    if (tool && item.subtype >= flute && item.subtype <= nightingale && item.subtype != treasureSpirit
        && t < playTime && everyPeriod(t, dt, 500)) {
        const Vec3f& body = creature.bodySize();
        item_actions::queueBurst(world.worldUpdate, item_actions::aheadOf(creature, {0.0f, body[1] * 0.6f, 0.0f}),
                                 1.0f, item_actions::white, 1.0f, 1, 7, 0.5f);
    }
    // Closes gates early, at 200 ms. The return ends only this step; if the action lasts until
    // playTime, the key also queues its interaction there.
    if (tool && item.subtype == gateKey && passed(t, dt, 200.0f)) {
        turnKey(world, creature);
        return;
    }
    if (!passed(t, dt, playTime))
        return;
    // Reached by every item that has not returned above, including those that are not tools.
    Interaction use;
    use.kind = Interaction::useTool;
    use.item = item;
    creature.interactions.push_back(use);
    if (tool && item.subtype == bell)
        ringBell(world, creature);
}

} // namespace zarn
