/*
 * Feeds the short-lived effects around the player: floating texts, sparks, debris and ambient
 * sounds. showCombatTexts and showGainTexts add to floatingTexts, which projectFloatingTexts
 * draws, ages and prunes. Combat texts come from the hits in world->worldUpdate, gains from
 * comparing the player's totals with those stored by the previous call. spawnAmbientParticles
 * first asks for new meshes around edited blocks, then rolls the chances of decorations near the
 * camera.
 */
#include "core/rules/action_ids.h"
#include "core/rules/sound_slots.h"
#include "game/game.h"
#include "world/work_signal.h"

#include "core/math/position_units.h"
#include "core/random/crt_random.h"
#include "core/records/creature.h"
#include "core/rules/item_rules.h"
#include "platform/clock/millisecond_clock.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"
#include "world/world.h"
#include "world/zone.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace zarn {

namespace {

constexpr int32_t petSlot = 10;

// A draw of 0 to 32767 maps onto 0 to 1 with both ends included.
float unitRandom() { return float(zarn::rand()) / 32767.0f; }

// Rounds towards minus infinity for a positive divisor, so blocks below zero land in the right
// zone: -1 by 64 gives -1, where plain division would give 0 and merge two zones.
int32_t floorDiv(int64_t value, int64_t by)
{
    return int32_t(value >= 0 ? value / by : -((-value + by - 1) / by));
}

} // namespace

void Game::updateParticles(int32_t dt) { updateDebris(debrisParticles, *world, dt); }

void Game::updateSparks(int32_t dt) { ageSparks(sparks, dt); }

void Game::projectFloatingTexts(int32_t dt)
{
    // The nodes are thrown away and built anew on each call, so a text's movement and fade need no
    // update of existing nodes.
    quoral::Node* layer = interface.textFx;
    if (layer)
        layer->destroyChildren();
    if (layer && engine) {
        const float w = float(engine->viewport.z), h = float(engine->viewport.w);
        for (const FloatingText& text : floatingTexts)
            if (const auto placed = placeFloatingText(text, shakenViewMatrix, projectionMatrix, viewOrigin(), w, h))
                addFloatingTextNodes(*engine, layer, text, *placed);
    }
    // Ageing comes after drawing, so a new text is first seen at age 0. It runs without a layer or
    // engine too, or the list would only grow.
    for (FloatingText& text : floatingTexts)
        text.age += dt;
    // A text whose age equals its lifetime stays for one more drawing, in which it is already
    // fully faded.
    std::erase_if(floatingTexts, [](const FloatingText& t) { return t.age > t.lifetime; });
}

void Game::showCombatTexts()
{
    Creature* player = world->localPlayer;
    // Without a player the id is 0, which combatTexts then compares with the attacker and target
    // ids.
    const int64_t playerId = player ? player->id : 0;
    for (const HitEvent& hit : world->worldUpdate.hits) {
        Creature* target = world->getCreature(hit.targetId);
        if (!target)
            continue;
        Creature* attacker = world->getCreature(hit.attackerId);

        // A taming hit on the player with the bait in use: the creature that
        // dealt it becomes the pet.
        if (hit.kind == hit_kind::taming && player && target == player && hit.damage >= 1.0f &&
            player->entity.itemInUse.type == 21 && attacker) {
            EntityData& me = player->entity;
            // A pet already in the slot goes back to the inventory, since the assignment below
            // would otherwise lose it.
            if (me.equipment[petSlot].type != 0)
                player->inventory.add(me.equipment[petSlot], 1);
            Item pet;
            pet.type = 20;
            // The pet item carries the creature's race as its subtype, cut to eight bits.
            pet.subtype = uint8_t(attacker->entity.race);
            me.equipment[petSlot] = pet;
            me.action = actionIdle;
            player->petId = attacker->id;
            // The bait is taken from the inventory while itemInUse still names it; clearing
            // itemInUse first would leave nothing to look up.
            player->removeItems(me.itemInUse, 1);
            me.itemInUse = Item{};
            std::printf("TAMED!\n");
            std::fflush(stdout);
        }
        if (hit.strong && attacker) {
            // A strong hit gives one spark for each action weapon whose upgrade tint has a
            // positive w, so two such weapons give two at the same spot.
            for (const Item& weapon : attacker->actionWeapons()) {
                const quoral::Vector4f tint = upgradeTint(weapon);
                if (tint.w > 0)
                    sparks.push_back({hit.position, tint.x, tint.y, tint.z, 20.0f, 0, 400});
            }
        }
        if (hit.channel && attacker)
            sparks.push_back({hit.position, 0.3f, 0.3f, 0.5f, 16.0f, 0, 400});
        // The body height sets how high above the hit the text starts, which is why a hit on an
        // unknown target is skipped above.
        for (FloatingText& text : combatTexts(hit, playerId, target->bodySize()[2]))
            floatingTexts.push_back(std::move(text));
    }
}

void Game::showGainTexts(int64_t experienceBefore, int32_t levelBefore)
{
    Creature* player = world->localPlayer;
    if (!player)
        return;
    EntityData& me = player->entity;
    const int32_t coins = player->regionCoinCount();
    // The first call with a player only stores the totals. Without that, everything already owned
    // would show up as a gain.
    if (!play.gainsPrimed) {
        play.gainsPrimed = true;
        moneyBefore = player->inventory.money;
        coinsBefore = coins;
        landBefore = me.currentLand;
    }
    // Scatters each text by up to a block sideways and up to a block upwards, so that several
    // gains in one frame do not cover each other.
    const auto near = [&] {
        WorldPosition at = me.position;
        at.x += fixedFromDouble(unitRandom() * 2.0f - 1.0f);
        at.y += fixedFromDouble(unitRandom() * 2.0f - 1.0f);
        at.z += fixedFromDouble(unitRandom());
        return at;
    };
    const int64_t experience = player->totalExperience();
    if (experience > experienceBefore) {
        const std::u16string n = decimalText(experience - experienceBefore);
        floatingTexts.push_back(gainText(u"+" + n + u" XP", {0.65f, 0.4f, 1, 1}, near()));
        addChatMessage(u"You gain " + n + u" XP.\n", 150 / 255.0f, 128 / 255.0f, 1.0f);
    }
    if (player->inventory.money > moneyBefore)
        floatingTexts.push_back(gainText(u"+" + decimalText(int64_t(player->inventory.money) - moneyBefore) + u" GOLD",
                                         {1, 0.9f, 0.5f, 1}, near()));
    // The coin count belongs to the current region. Walking from a region with 3 coins into one
    // with 10 would look like a gain of 7, hence the test that the land is unchanged.
    if (coins > coinsBefore && me.currentLand == landBefore)
        floatingTexts.push_back(
            gainText(u"+" + decimalText(int64_t(coins) - coinsBefore) + u" PLATINUM", {0.8f, 0.9f, 0.9f, 1}, near()));
    if (me.level > levelBefore) {
        // The offset lifts this text 150 pixels, clear of the XP text that tends to come with it.
        floatingTexts.push_back(gainText(u"LEVEL UP!", {1, 0.9f, 0.5f, 1}, near(), {5, -150}));
        playSoundAtCamera(soundLevelUp);
        addChatMessage(u"You reached level " + decimalText(me.level) + u"!\n", 1.0f, 220 / 255.0f,
                                 128 / 255.0f);
    }
    // Stored after losses as well as gains: falling from 100 to 60 shows nothing, and a later rise
    // to 70 shows 10.
    moneyBefore = player->inventory.money;
    coinsBefore = coins;
    landBefore = me.currentLand;
}

void Game::spawnAmbientParticles(int32_t dt)
{
    // Zones near an edited block are meshed again; the chunk thread sees the
    // mark.
    std::set<Zone*> marked;
    for (const BlockEdit& change : world->worldUpdate.blockChanges) {
        // Probes 13 blocks to each side, so an edit near a border marks the neighbour too: x = 5
        // reaches -8, in zone -1, as well as zone 0.
        for (int32_t i : {-13, 0, 13})
            for (int32_t j : {-13, 0, 13}) {
                Zone* zone = world->findZone(floorDiv(int64_t(change.x) + i, 64), floorDiv(int64_t(change.y) + j, 64));
                // The set keeps a zone from being handled twice, and a request already pending
                // keeps its earlier time.
                if (zone && marked.insert(zone).second && !zone->meshRebuildRequested) {
                    zone->meshRebuildRequested = 1;
                    zone->meshRequestTime = int32_t(platform::clock::millisecondClock());
                    meshWork().note();
                }
            }
    }

    // The mesh requests above need no player; all that follows does.
    Creature* player = world->localPlayer;
    if (!player)
        return;
    const EntityData& me = player->entity;
    int64_t centreX = me.position.x >> 16, centreY = me.position.y >> 16;
    // During a flight to a point the zones around the destination are searched instead. Its
    // coordinates are used as whole blocks, so they are not shifted.
    if (me.action == actionFlightToPoint) {
        centreX = player->flightDestination()[0];
        centreY = player->flightDestination()[1];
    }
    const int32_t zoneX = floorDiv(centreX, 64), zoneY = floorDiv(centreY, 64);
    // The frame's span from t0 to t1 goes to crossesPeriod, which ties the random rolls below to
    // elapsed time and not to the frame rate.
    const float t1 = world->elapsedMs, t0 = t1 - float(dt);
    const float timeOfDay = world->worldState.timeOfDay;
    const double camX = fixedToDouble(cameraPosition.x), camY = fixedToDouble(cameraPosition.y);
    for (int32_t zx = zoneX - 1; zx <= zoneX + 1; ++zx)
        for (int32_t zy = zoneY - 1; zy <= zoneY + 1; ++zy) {
            const Zone* zone = world->findZone(zx, zy);
            if (!zone)
                continue;
            // Measures from the camera to the nearest point of the 64-block zone. For camera x =
            // 100, zone 0 is 36 blocks away and zone -1 is 100, beyond the limit of 64 (4096
            // squared).
            const double nearX = std::clamp(camX, double(zx) * 64.0, double(zx) * 64.0 + 64.0);
            const double nearY = std::clamp(camY, double(zy) * 64.0, double(zy) * 64.0 + 64.0);
            if ((nearX - camX) * (nearX - camX) + (nearY - camY) * (nearY - camY) >= 4096.0)
                continue;
            int32_t n = 0;
            for (const ZoneDecoration& d : zone->decorations) {
                // Counts decorations of every kind, as the cricket branch picks by position in the
                // list.
                ++n;
                const int32_t x = int32_t(d.position.x >> 16), y = int32_t(d.position.y >> 16);
                // Keeps the result from 0 to m - 1 for negative coordinates: -3 with 1000 gives
                // 997, where % alone gives -3.
                const auto mod = [](int32_t v, int32_t m) { return ((v % m) + m) % m; };
                if (d.kind == 77) {
                    // The random draw is made only when the period is crossed, so one roll in
                    // sixteen drops a particle in the decoration's colour.
                    if (crossesPeriod(t0, t1, 0, 1000) && zarn::rand() % 16 == 0) {
                        Particle p;
                        p.kind = 4;
                        p.position = d.position;
                        p.colour = {d.colour.x, d.colour.y, d.colour.z, 1};
                        const float vx = (unitRandom() - 0.5f) * 4.0f;
                        const float vy = (unitRandom() - 0.5f) * 4.0f;
                        p.velocity = {vx, vy, -2.0f};
                        const float sx = (unitRandom() - 0.5f) * 10.0f;
                        const float sy = (unitRandom() - 0.5f) * 10.0f;
                        const float sz = (unitRandom() - 0.5f) * 10.0f;
                        p.spin = {sx, sy, sz};
                        p.size = 0.5f;
                        p.collides = true;
                        p.lifetime = 20000;
                        debrisParticles.push_back(p);
                    }
                } else if (d.kind == 31) {
                    // The phase comes from the block position, so neighbours do not sound in step:
                    // x = 10, y = 20 gives 593 + 130 = 723.
                    const int32_t phase = mod(13 * y + 333, 1000) + mod(13 * x, 1000);
                    if (crossesPeriod(t0, t1, phase, 500) && zarn::rand() % 4 == 0) {
                        const int32_t slot = 104 + zarn::rand() % 3;
                        playSoundAt(slot, d.position, 0.1f, 0.8f + unitRandom() * 0.4f);
                    }
                } else if (d.kind >= 78 && d.kind <= 80) {
                    const int32_t phase = mod(y + 333, 1000) + mod(x, 1000);
                    if (crossesPeriod(t0, t1, phase, 1000) && zarn::rand() % 10 == 0) {
                        const AmbientSound sound = dayOrNightSound(d.kind, timeOfDay, zarn::rand());
                        // A negative slot stands for no sound at this hour.
                        if (sound.slot >= 0)
                            playSoundAt(sound.slot, d.position, sound.volume, sound.pitchBase + unitRandom() * 0.2f);
                    }
                } else if (isCricketTime(timeOfDay) && n % 20 == 0) {
                    const AmbientSound sound = cricketSound(d.kind);
                    const int32_t phase = mod(y + 333, 5000) + mod(x, 5000);
                    if (sound.slot >= 0 && crossesPeriod(t0, t1, phase, 5000) && zarn::rand() % 70 == 0)
                        playSoundAt(sound.slot, d.position, sound.volume, sound.pitchBase + unitRandom() * 0.2f);
                }
            }
        }
}

} // namespace zarn
