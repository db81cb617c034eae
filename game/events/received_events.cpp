/*
 * Brings the host's events into the local world and then plays out the events of the tick.
 * applyReceivedEvents changes blocks, zones, status effects and health from receivedEvents, and
 * appends what must be seen or heard to world->worldUpdate. applyTickEvents then reads that
 * combined batch for debris, sounds, pickups and combat texts, so received events need to be
 * joined before it runs. The helpers in received_events each handle one kind of event and share
 * state through the world, the game and the two batches.
 */
#include "core/rules/action_ids.h"
#include "core/rules/sound_slots.h"
#include "game/game.h"

#include "core/math/position_units.h"
#include "core/random/crt_random.h"
#include "core/random/position_hash.h"
#include "core/records/creature.h"
#include "core/rules/item_rules.h"
#include "render/creatures/creature_drawer.h"
#include "render/device/d3d11_renderer.h"
#include "render/models/sprite.h"
#include "interface/screens/inventory/inventory_widget.h"
#include "speech/speech_script.h"
#include "world/combat/received_values.h"
#include "world/world.h"
#include "world/zone.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace zarn {

namespace {

// The item types that are announced in a dialogue and shown off when the local player picks them
// up.
constexpr uint8_t typeArtifact = 23;
constexpr uint8_t typeSpecial = 24;
constexpr uint8_t typeQuestItem = 29;
constexpr uint8_t typeTreasure = 30;

// Rounds down for negative blocks as well: -65 by 64 gives -2, the zone that spans -128 to -65.
int32_t floorDiv(int64_t value, int64_t by)
{
    return int32_t(value >= 0 ? value / by : -((-value + by - 1) / by));
}

Zone* zoneOfBlock(const World& world, int32_t x, int32_t y)
{
    return world.findZone(floorDiv(x, 64), floorDiv(y, 64));
}

// The low 32 bits of the key hold the zone's x and the high 32 bits its y: 8589934595 is 2 * 2^32
// + 3, so x = 3 and y = 2. Narrowing to int32_t brings negative coordinates back.
Zone* zoneOfKey(const World& world, int64_t key)
{
    return world.findZone(int32_t(uint32_t(uint64_t(key))), int32_t(uint64_t(key) >> 32));
}

template <typename Record>
void appendAll(std::vector<Record>& to, const std::vector<Record>& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

std::u16string nameOf(const Creature& creature)
{
    const std::string name = creature.entity.name;
    return std::u16string(name.begin(), name.end());
}

// Gives the key of the text that explains a special item, or null for a subtype that has none; the
// caller then leaves the explanation out.
const char* specialItemDescription(int32_t subtype)
{
    switch (subtype) {
    case 1: return "description_hang_glider";
    case 2: return "description_boat";
    case 3: return "description_reins";
    case 5: return "description_harp";
    case 7: return "description_whistle";
    case 8: return "description_bell";
    case 9: return "description_treasure_spirit";
    case 14: return "description_crafting_book1";
    case 15: return "description_crafting_book2";
    case 16: return "description_crafting_book3";
    case 17: return "description_crafting_book4";
    case 18: return "description_climbing_spikes";
    default: return nullptr;
    }
}

float randomUnit() { return float(zarn::rand()) / 32767.0f; }

} // namespace

// A blocked hit on the local player: it is pushed back, pays mana for the
// block by the hit's strength against its own weapon, and a block held with
// the right timing feeds mana and charge.
void applyBlockedHit(Creature& player, const HitEvent& hit)
{
    EntityData& me = player.entity;
    if (hit.damage > 0) {
        me.velocity = {hit.impulse[0], hit.impulse[1], hit.impulse[2]};
        player.hitFlash() = 1.0f;
    }
    // The push replaces the old velocity and does not add to it, and it happens even when the hit
    // carries no damage.
    me.velocity = {hit.impulse[0], hit.impulse[1], hit.impulse[2]};
    const float power = player.weaponPower();
    // Damage 30 against a weapon power of 100 costs 0.3. A power of zero makes the block free and
    // avoids the division.
    float cost = power != 0.0f ? hit.damage / power : 0.0f;
    if (me.action == 72 || me.action == 73 || me.action == actionRecovering)
        cost = 0.0f;
    else if (me.action == actionCyclone)
        cost *= 0.5f;
    std::printf("mana cost %g\n", double(cost));
    std::fflush(stdout);
    // The cheaper the block, the larger the gain: a cost of 0.3 gives 0.35 times the mana
    // generation, and a cost of 1 or more gives nothing.
    const float gain = std::max(0.0f, (1.0f - cost) * 0.5f) * player.manaGeneration();
    if (player.isBlocking()) {
        me.mana += gain;
        if (me.action != actionCyclone)
            player.charge() += gain;
    }
    // The order matters: mana is capped at 1 first, and charge is then held to the capped mana.
    me.mana = std::min(me.mana, 1.0f);
    player.charge() = std::min(player.charge(), me.mana);
    // The cost itself is taken from blockPower, which stops at -1.
    me.blockPower = std::max(me.blockPower - cost, -1.0f);
}

// An absorbed hit wears down the player's mana shields; the host hears of
// each changed shield.
void applyAbsorbedHit(Creature& player, const HitEvent& hit, std::vector<StatusEffectEvent>& reports)
{
    for (StatusEffect& effect : player.statusEffects) {
        if (effect.type != 6)
            continue;
        // The full damage is taken from each shield and not shared out: a hit of 10 on shields of
        // 15 and 8 leaves 5 and 0.
        effect.value -= hit.damage;
        if (effect.value <= 0) {
            effect.value = 0;
            // A spent shield is ended by a time of zero and stays in the list here, since the loop
            // is still walking it.
            effect.time = 0;
        }
        StatusEffectEvent report;
        report.creatureId = player.id;
        report.subjectId = player.id;
        report.type = effect.type;
        report.value = effect.value;
        report.time = effect.time;
        report.sourceId = effect.sourceId;
        // Reported after the clamp, so the host gets the remaining value and a time of zero for a
        // spent shield.
        reports.push_back(report);
    }
}

namespace received_events {

// Writes the host's edits into the world and records each one with its zone, if that zone is
// loaded.
void applyBlockChanges(World& world, const WorldUpdate& in)
{
    if (in.blockChanges.empty())
        return;
    std::printf("ZARN CHANGES 1\nZARN CHANGES 2\n");
    for (const BlockEdit& change : in.blockChanges) {
        // A new block with neither type nor flags means that the place becomes empty.
        if (change.newBlock.type != 0 || change.newBlock.flags != 0)
            world.setBlockAt(change.x, change.y, change.z, change.newBlock);
        else
            world.removeBlock(change.x, change.y, change.z);
        if (Zone* zone = zoneOfBlock(world, change.x, change.y))
            zone->blockEdits.push_back(change);
    }
    std::printf("ZARN CHANGES 3\nZARN CHANGES 4\n");
    std::fflush(stdout);
}

// The host's word on which zones are in step, and their ground items and objects.
void applyZoneUpdates(World& world, const WorldUpdate& in)
{
    for (int64_t key : in.syncedZones)
        if (Zone* zone = zoneOfKey(world, key))
            zone->needsHostData = 0;
    // The received list replaces the zone's ground items whole, so items missing from it
    // disappear. Updates for zones that are not loaded are dropped.
    for (const ZoneGroundItemsUpdate& update : in.groundItemUpdates)
        if (Zone* zone = world.findZone(update.zoneX, update.zoneY))
            zone->groundItems = update.groundItems;
    for (const ZoneObjectsUpdate& update : in.objectUpdates)
        if (Zone* zone = world.findZone(update.zoneX, update.zoneY)) {
            // The new objects must be in place first, because the index and the marked blocks are
            // made from them.
            zone->objects = update.objects;
            world.changedObjectZones.insert(zone);
            zone->rebuildObjectIndex();
            zone->markObjectBlocks();
        }
}

void applyStatusEffects(World& world, const WorldUpdate& in, const Creature* player)
{
    for (const StatusEffectEvent& event : in.statusEffects) {
        // The local player's own effects are already on it.
        if (player && event.creatureId == player->id && event.subjectId == player->id)
            continue;
        // The effect lands on the subject, which can differ from the creature that the event names
        // first.
        if (Creature* affected = world.getCreature(event.subjectId)) {
            StatusEffect effect = statusEffect(event.type, event.value, event.time, event.sourceId);
            // These bytes are not among the arguments of statusEffect, so they are copied over
            // before the effect is added.
            std::copy(std::begin(event.bytes), std::end(event.bytes), effect.bytes);
            affected->addStatusEffect(effect, event.replace != 0);
        }
    }
}

// One chat line a frame, so that a burst of lines stays readable; then the
// world's notices.
void showChat(Game& game, const World& world, const WorldUpdate& out)
{
    if (!game.chatQueue.empty()) {
        // Taken as a copy, so it stays valid up to and beyond the removal from the queue.
        const ChatMessage message = game.chatQueue.front();
        // A negative sender marks a line without a speaker. A sender that is no longer known also
        // loses the name, but the text is still shown.
        if (message.sender >= 0)
            if (const Creature* sender = world.getCreature(message.sender))
                game.addChatMessage(nameOf(*sender) + u": ", 0.0f, 1.0f, 1.0f);
        game.addChatMessage(message.text + u"\n", 1.0f, 1.0f, 1.0f);
        game.chatQueue.pop_front();
    }
    // Notices are not held back like the chat lines: all of them appear in this frame.
    for (const std::u16string& notice : out.notices)
        game.addChatMessage(notice + u"\n", 1.0f, 200 / 255.0f, 200 / 255.0f);
}

// The host's events join the tick's own, to be played and passed on with them.
void joinTickEvents(WorldUpdate& out, const WorldUpdate& in)
{
    // Hits and projectiles are left out here, because joinOthersShots filters them by owner after
    // the hits have acted. The joined block changes are what spawnAmbientParticles later reads to
    // ask for new meshes.
    appendAll(out.sounds, in.sounds);
    appendAll(out.particleBursts, in.particleBursts);
    appendAll(out.blockChanges, in.blockChanges);
    appendAll(out.itemPickups, in.itemPickups);
    appendAll(out.kills, in.kills);
    appendAll(out.feats, in.feats);
    appendAll(out.greetings, in.greetings);
    appendAll(out.newDays, in.newDays);
}

void announceFeats(Game& game, const WorldUpdate& out, const Creature& player)
{
    for (const FeatEvent& feat : out.feats) {
        // Feats of other creatures stay in the batch but are not announced on this screen.
        if (feat.creatureId != player.id)
            continue;
        FloatingText text = gainText(Game::featText(), {0.7f, 0.2f, 1.0f, 1.0f}, player.entity.position);
        // Nearly twice the size of 16 that gainText sets, so it stands out from ordinary gains.
        text.size = 30;
        game.floatingTexts.push_back(text);
        game.addChatMessage(Game::featText() + u"\n", 200 / 255.0f, 100 / 255.0f, 1.0f);
        game.playSoundAtCamera(soundMissionComplete);
    }
}

// A hit that reached the local player's health; a fall to nothing is heard
// and counted as a kill.
void takeHit(Creature& player, const HitEvent& hit, WorldUpdate& out, std::vector<Creature*>& killed)
{
    EntityData& t = player.entity;
    if (hit.damage > 0) {
        // A hit that hurts costs a quarter of full stealth, down to zero.
        t.stealth = std::max(t.stealth - 0.25f, 0.0f);
        player.hitFlash() = 1.0f;
    }
    // The longer stun wins and the two are not added: 300 left and a new 200 stays at 300.
    if (hit.stunTime > 0)
        t.stunTimer = std::max(t.stunTimer, float(hit.stunTime));
    t.health -= hit.damage;
    if (t.health < 0) {
        t.health = 0;
        // The sound goes into the tick's batch and is not played here, so it is heard through
        // playTickSounds and passed on with the rest.
        SoundEvent fell;
        fell.position = t.position;
        fell.soundId = soundDestroy;
        fell.pitch = 1.0f;
        fell.volume = 1.0f;
        fell.emitterId = player.id;
        out.sounds.push_back(fell);
        // The player can already be listed from an earlier hit in the same batch, and a second
        // entry would make the body burst twice.
        if (std::find(killed.begin(), killed.end(), &player) == killed.end())
            killed.push_back(&player);
    }
    // Negative damage heals, so the result is held to the maximum.
    t.health = std::min(t.health, player.maxHitPoints());
}

// Every hit flashes its target; the ones on the local player act on it.
// Returns the creatures the hits found dead, each once.
std::vector<Creature*> applyHits(World& world, WorldUpdate& out, const WorldUpdate& in, Creature* player)
{
    std::vector<Creature*> killed;
    for (const HitEvent& hit : in.hits) {
        Creature* target = world.getCreature(hit.targetId);
        if (!target)
            continue;
        EntityData& t = target->entity;
        // Health is read before this hit acts, so this catches creatures that were already at
        // zero. Race 285 is left out and does not burst on this path.
        if (t.health <= 0 && t.race != 285 && std::find(killed.begin(), killed.end(), target) == killed.end())
            killed.push_back(target);
        // Without a player this test holds for any target, so the code after it can rely on player
        // being set.
        if (target != player) {
            // Hits dealt by the local player do not flash their target here.
            if (hit.damage > 0 && (!player || hit.attackerId != player->id))
                target->hitFlash() = 1.0f;
            continue;
        }
        // A blocked or absorbed hit leaves health alone. A taming hit has no effect at this point,
        // as showCombatTexts deals with it, and a player without health takes no further damage.
        if (hit.kind == hit_kind::blocked)
            applyBlockedHit(*player, hit);
        else if (hit.kind == hit_kind::absorbed)
            applyAbsorbedHit(*player, hit, out.statusEffects);
        else if (hit.kind != hit_kind::taming && t.health > 0)
            takeHit(*player, hit, out, killed);
    }
    return killed;
}

// A killed creature in view bursts into the pieces of its drawn body.
void burstKilled(Game& game, const std::vector<Creature*>& killed)
{
    for (Creature* c : killed) {
        // The pieces come from the models and matrices of the last drawing, so a creature that was
        // not drawn has nothing to burst.
        CreatureDrawer* drawer = c->drawer;
        if (!drawer || !drawer->drawn || !drawer->bodyModel)
            continue;
        const Vec3f& size = c->bodySize();
        // Half the largest dimension gives the sphere for the visibility test: a body of 1 by 1 by
        // 3 gets a radius of 1.5. Without a renderer the test is skipped and the body bursts.
        const float radius = 0.5f * std::max({size[0], size[1], size[2]});
        if (game.renderer && !game.renderer->isSphereVisible(c->displayPosition, radius, 100.0f))
            continue;
        // White leaves the model's own voxel colours as they are.
        const quoral::Vector4f white(1, 1, 1, 1);
        const CreatureDrawer& d = *drawer;
        game.burstModel(d.bodyModel, d.bodyMatrix, white, 0);
        // Hair is tinted with the creature's own colour, brought from bytes to 0 to 1. The flag
        // 0x400 leaves the hair out.
        if (!(c->entity.appearance.flags & 0x400)) {
            const RgbColor& colour = c->entity.appearance.color;
            game.burstModel(d.hairModel, d.hairMatrix,
                            {colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f, 1.0f}, 0);
        }
        game.burstModel(d.headModel, d.headMatrix, white, 0);
        // Left and right limbs share one model and differ only in their matrices. A part the
        // creature lacks is null, which burstModel ignores.
        game.burstModel(d.upperArmModel, d.leftUpperArmMatrix, white, 0);
        game.burstModel(d.upperArmModel, d.rightUpperArmMatrix, white, 0);
        game.burstModel(d.handModel, d.leftHandMatrix, white, 0);
        game.burstModel(d.handModel, d.rightHandMatrix, white, 0);
        game.burstModel(d.footModel, d.leftFootMatrix, white, 0);
        game.burstModel(d.footModel, d.rightFootMatrix, white, 0);
        game.burstModel(d.wingModel, d.leftWingMatrix, white, 0);
        game.burstModel(d.wingModel, d.rightWingMatrix, white, 0);
        game.burstModel(d.tailModel, d.tailMatrix, white, 0);
        game.burstModel(d.rightItemModel, d.rightItemMatrix, white, 0);
        game.burstModel(d.leftItemModel, d.leftItemMatrix, white, 0);
        if (c->entity.race == 144)
            game.sparks.push_back({c->displayPosition, 1.0f, 0.8f, 0.5f, 16.0f, 0, 800});
    }
}

// Others' shots fly in the local world and their hits go on with the tick's.
void joinOthersShots(World& world, WorldUpdate& out, const WorldUpdate& in, const Creature* player)
{
    // Shots that come back under the local player's own id are left out, so that they do not fly a
    // second time beside the local ones.
    for (const Projectile& projectile : in.projectiles)
        if (!player || projectile.ownerId != player->id)
            world.projectiles.push_back(projectile);
    // Runs after applyHits has worked from the incoming list. The hits added here are what
    // showCombatTexts turns into texts and sparks.
    for (const HitEvent& hit : in.hits)
        if (!player || hit.attackerId != player->id)
            out.hits.push_back(hit);
}

} // namespace received_events

void Game::applyReceivedEvents()
{
    using namespace received_events;
    // Comes before anything reads the batch, so all the steps below work on the values as this
    // call leaves them.
    holdReceivedEventValues(receivedEvents);
    WorldUpdate& in = receivedEvents;
    WorldUpdate& out = world->worldUpdate;
    Creature* player = world->localPlayer;

    // Blocks are edited before the zone objects arrive, so the blocks that objects mark are set on
    // top of the edited terrain.
    applyBlockChanges(*world, in);
    applyZoneUpdates(*world, in);
    applyStatusEffects(*world, in, player);
    // The host's figure replaces the local threat for that attacker and is not added to it.
    for (const ThreatEvent& threat : in.threats)
        if (Creature* holder = world->getCreature(threat.holderId))
            holder->threat[threat.attackerId] = threat.threat;
    // Placed after the block and object changes, so that what is published includes them.
    world->publishZoneChanges();
    for (const KillCredit& kill : in.kills)
        world->worldState.deadCreatures.insert(kill.victimId);

    showChat(*this, *world, out);
    // Must come before announceFeats and the greetings loop, which read the joined batch and would
    // otherwise miss the host's events.
    joinTickEvents(out, in);
    if (player)
        announceFeats(*this, out, *player);
    // applyHits finishes the whole list before the first burst, so a creature struck several times
    // bursts once.
    burstKilled(*this, applyHits(*world, out, in, player));
    joinOthersShots(*world, out, in, player);

    // Covers the tick's own greetings as well as those from the host.
    for (int64_t id : out.greetings)
        if (Creature* greeter = world->getCreature(id)) {
            // The host hears of the talk even when the character has
            // nothing to say.
            speakToPlayer(*greeter);
            requestCreatureInteraction(*greeter);
        }
}

namespace received_events {

// The count comes from the host: whatever it says, particles past the list's
// cap would only be cut again before they move.
void scatterDebris(Game& game, const ParticleBurst& burst)
{
    for (int32_t i = 0; i < burst.count && game.debrisParticles.size() < maxDebrisParticles; ++i) {
        Particle p;
        p.kind = burst.kind;
        p.age = 0;
        const float a = randomUnit(), b = randomUnit(), c = randomUnit();
        // Scatters the pieces over the block: half a block to each side, and from the burst's
        // height up to one block above it.
        p.position = {burst.position.x + fixedFromDouble(a - 0.5f),
                      burst.position.y + fixedFromDouble(b - 0.5f),
                      burst.position.z + fixedFromDouble(c)};
        const float d = randomUnit(), e = randomUnit(), f = randomUnit();
        // Each axis strays by up to the spread in either direction: a spread of 3 and a draw of
        // 0.75 add 2 * 3 * 0.25 = 1.5.
        p.velocity = {burst.velocity[0] + 2.0f * burst.spread * (d - 0.5f),
                      burst.velocity[1] + 2.0f * burst.spread * (e - 0.5f),
                      burst.velocity[2] + 2.0f * burst.spread * (f - 0.5f)};
        const float rx = randomUnit() * 360.0f, ry = randomUnit() * 360.0f, rz = randomUnit() * 360.0f;
        p.rotation = {rx, ry, rz};
        const float g = randomUnit(), h = randomUnit(), k = randomUnit();
        p.spin = {100.0f * (g - 0.5f), 100.0f * (h - 0.5f), 100.0f * (k - 0.5f)};
        // Kind 1 ignores the burst's colour and takes a random green with full red, which runs
        // from red to yellow.
        if (burst.kind == 1)
            p.colour = {1.0f, randomUnit(), 0.0f, 1.0f};
        else
            p.colour = {burst.colour[0], burst.colour[1], burst.colour[2], burst.colour[3]};
        p.size = burst.size;
        // Kind 5 collides with the world, and its starting age of 0 to 499 keeps the pieces from
        // ageing in step.
        if (burst.kind == 5) {
            p.collides = true;
            p.age = zarn::rand() % 500;
        }
        game.debrisParticles.push_back(p);
    }
}

// The sounds of the tick; the two danger sounds near the player raise the music's danger.
void playTickSounds(Game& game, const WorldUpdate& batch, const Creature* player)
{
    for (const SoundEvent& sound : batch.sounds) {
        game.playSoundAt(sound.soundId, sound.position, sound.volume, sound.pitch);
        if ((sound.soundId == 84 || sound.soundId == 85) && player) {
            // The fixed-point difference is taken before converting to double, which keeps
            // precision far from the world's origin.
            const double dx = fixedToDouble(sound.position.x - player->entity.position.x);
            const double dy = fixedToDouble(sound.position.y - player->entity.position.y);
            const double dz = fixedToDouble(sound.position.z - player->entity.position.z);
            const float d2 = float(dx * dx + dy * dy + dz * dz);
            // Danger falls to zero at 50 blocks, whose square is 2500: at 30 blocks it is 1 - 900
            // / 2500 = 0.64. Taking the larger value keeps a distant sound from lowering the
            // danger of a near one.
            game.soundsDanger = std::max(game.soundsDanger, std::max(0.0f, 1.0f - d2 / 2500.0f));
        }
    }
}

// What the player is told of a treasure, an artifact, a special or a quest item.
void tellOfReceivedItem(Game& game, const Item& item)
{
    SpeechScript bound;
    // The item is bound first, so the sentence tokens that follow can refer to it.
    bound.pushText("define_item").pushItem(item);
    SpeechScript script = bound;
    // Picks the sentence with the definite article for artifacts, special items and gear of rarity
    // above 2; the rest get the indefinite one.
    const bool the = item.type == typeArtifact || item.type == typeSpecial ||
                     (Item::isGear(item.type) && item.rarity > 2);
    script.tokens.push_back(the ? "you_received_the_item" : "you_received_an_item");
    if (item.type == typeSpecial) {
        // A special item gets a second page. The two tokens after define_land are its arguments,
        // the biome of the item's cell and the hash of that cell, so they must directly follow it
        // in this order.
        script.tokens.push_back("new_page");
        script.tokens.push_back("define_land");
        script.tokens.push_back(std::to_string(int32_t(game.world->biomeKindOfCell({item.cellX, item.cellY}))));
        script.tokens.push_back(std::to_string(positionHash(item.cellX, item.cellY)));
        if (const char* description = specialItemDescription(item.subtype))
            script.tokens.push_back(description);
    }
    game.speech.runScript(script, zarn::rand() % 10000, game.overlays.dialogue.pages, u"");
}

// A player free to act shows off what it received; a boat is launched only in water.
void showOffReceivedItem(Game& game, Creature& player, const Item& item)
{
    EntityData& me = player.entity;
    // An action still within its duration is not interrupted; the item has been stored by then and
    // is simply not shown.
    if (me.action != actionIdle && me.actionTime <= float(player.actionDuration()))
        return;
    const bool boat = item.type == typeSpecial && item.subtype == 2;
    if (boat && !(me.physicsFlags & 2)) {
        // A boat on land is kept, but not launched.
        game.successTimer = 60000;
        return;
    }
    if (boat)
        me.action = actionSailing;
    else if (item.type == typeSpecial && item.subtype == 1)
        me.action = actionGliding;
    else
        me.action = actionShowItem;
    // The action set above works with itemInUse, and the time starts at zero so that the action
    // plays from its beginning.
    me.itemInUse = item;
    me.actionTime = 0;
    game.successTimer = 60000;
}

// The local player's own pickup: into the purse, the region's coins or the
// inventory, once per placed item. Returns false for a placed item taken before.
bool takePickup(Game& game, Creature& player, const ItemPickup& pickup, const Item& item)
{
    // Needs a creature with a player record; applyTickEvents tests for one before it calls.
    PlayerRecord& record = *player.player;
    EntityData& me = player.entity;
    // Bit 2 marks an item placed in the world. Its whole-block position is remembered, and a
    // failed insert means it was taken before, so nothing is added.
    if (pickup.flags & 2) {
        const auto at = std::make_tuple(int32_t(pickup.position.x >> 16), int32_t(pickup.position.y >> 16),
                                        int32_t(pickup.position.z >> 16));
        if (!record.takenItemPositions.insert(at).second)
            return false;
    }
    // Coins are counted under the land the player stands in, not the one the item came from. This
    // is the total that showGainTexts compares between frames.
    if (item.type == 12 && item.material == 13)
        record.regionCoins[{me.currentLand[0], me.currentLand[1]}] += pickup.amount;
    else if (const int gold = goldBagValue(item))
        player.inventory.money += gold;
    else
        player.inventory.add(item, pickup.amount);
    // Sorting changes the inventory's layout, so it comes before an open inventory screen
    // recomputes its scrolling.
    game.sortInventory();
    if (InventoryWidget* screen = game.interface.inventoryWidget) {
        screen->updateScrollLimits();
        screen->placeScrollButton();
    }
    // Tests the item as it was picked up, since resolving may have turned the treasure into
    // something else. The shift by 20 drops 16 fraction bits and 4 more, giving cells of 16
    // blocks: block 40 lies in cell 2.
    if (pickup.item.type == typeTreasure)
        record.knownCells.insert({int32_t(pickup.position.x >> 20), int32_t(pickup.position.y >> 20)});
    // The treasure test reads the original item and the other three the resolved one, so whatever
    // came out of a treasure is announced too.
    if (pickup.item.type == typeTreasure || item.type == typeArtifact || item.type == typeSpecial ||
        item.type == typeQuestItem) {
        tellOfReceivedItem(game, item);
        showOffReceivedItem(game, player, item);
    }
    // The lists depend on what the player owns, so they are refreshed only now that the item is
    // stored.
    if (isShown(game.interface.craftingWidget))
        game.refreshCraftingLists();
    return true;
}

} // namespace received_events

void Game::applyTickEvents()
{
    using namespace received_events;
    WorldUpdate& batch = world->worldUpdate;
    Creature* player = world->localPlayer;

    // Bursts are handled in order and share one cap, so when the list is full the later ones add
    // nothing.
    for (const ParticleBurst& burst : batch.particleBursts)
        scatterDebris(*this, burst);
    playTickSounds(*this, batch, player);
    for (const ItemPickup& pickup : batch.itemPickups) {
        Creature* taker = world->getCreature(pickup.creatureId);
        if (!taker)
            continue;
        // Resolving writes into a copy, so the batch keeps the item as it was picked up;
        // takePickup needs both forms.
        Item item = pickup.item;
        resolveFor(pickup.item, *taker, item);
        // Only the local player's pickups change an inventory here. Those of others go straight to
        // the message, and a placed item taken before gets neither.
        if (taker == player && player->player && !takePickup(*this, *player, pickup, item))
            continue;
        showGiftMessages(item, pickup.amount, taker);
    }
    // Taming in here reads and changes the item in use, so it sees what the pickups above have
    // just set.
    showCombatTexts();
}

// Queues a talk request on the local player, who must exist, and returns the queued entry itself.
// The reference points into the list, so it should be used before the list changes again.
Interaction& Game::requestCreatureInteraction(const Creature& creature)
{
    Interaction request;
    request.kind = Interaction::talk;
    // The target is a creature, so the fields that would name an object in a zone are set to -1.
    request.zoneX = -1;
    request.zoneY = -1;
    request.index = -1;
    request.targetCreatureId = creature.id;
    request.flag = 1;
    world->localPlayer->interactions.push_back(request);
    return world->localPlayer->interactions.back();
}

} // namespace zarn
