/*
 * Turns the use button into prompts and actions. Game::updateInteraction detects a fresh press,
 * then asks the checks in a fixed order: climbing, reviving, throwing, the hovered creature, the
 * hovered object. A check that returns true ends the search, so earlier ones take precedence. They
 * share one UsePrompt holding the player, the controller output and the press. The remaining Game
 * methods are effects the prompts call: crafting tabs, side-by-side screens, lore and treasure.
 */
#include "core/rules/action_ids.h"
#include "core/rules/sound_slots.h"
#include "game/game.h"

#include "core/random/crt_random.h"
#include "core/random/position_hash.h"
#include "core/records/creature.h"
#include "core/rules/item_rules.h"
#include "game/play/use_prompt.h"
#include "interface/screens/screen_widgets.h"
#include "quoral/nodes/node.h"
#include "render/map/world_map.h"
#include "speech/speech_script.h"
#include "world/world.h"
#include "world/zone.h"

#include <algorithm>

namespace zarn {

namespace use_prompt {

// True only when climbing is offered. While already climbing it offers to fall but returns false,
// so the later checks still run in that frame.
bool promptClimb(UsePrompt& p)
{
    Creature* player = &p.player;
    EntityData& me = p.me;
    const bool press = p.press;
    if (me.action == actionClimbing) {
        p.prompt(u"Fall");
        if (press)
            me.action = actionIdle;
    } else {
        const Vec3f& move = me.acceleration;
        // Compared as a square: an acceleration of 0.3 along one axis gives 0.09 and is too
        // little, 0.4 gives 0.16 and passes.
        const float moveSquared = move[0] * move[0] + move[1] * move[1] + move[2] * move[2];
        // Starting a climb needs a finished action, no dodge, no riding, gliding or sailing, some
        // stamina, and physics bit 4 set with bit 1 clear.
        if (actionOver(*player) && player->dodgeTimer() == 0 && me.action != actionRiding && me.action != actionGliding &&
            me.action != actionSailing && moveSquared > 0.1f && (me.physicsFlags & 4) && !(me.physicsFlags & 1) &&
            player->stamina > 0) {
            p.prompt(u"Climb");
            if (press)
                p.startAction(actionClimbing);
            return true;
        }
    }
    return false;
}

// Marking a creature on the map, and taking the mark away again.
void finishMapMarking(UsePrompt& p)
{
    Game& game = p.game;
    World* world = game.world;
    WorldMap* worldMap = game.worldMap;
    Creature* player = &p.player;
    EntityData& me = p.me;
    // The mark changes only once the action's first phase has passed. Going idle straight away
    // makes it happen once per action.
    if ((me.action == actionMarkOnMap || me.action == actionUnmarkOnMap) && me.actionTime > float(player->actionFirstPhase())) {
        const bool marking = me.action == actionMarkOnMap;
        me.action = actionIdle;
        if (worldMap) {
            if (marking) {
                // The target is looked up by id because it may have left the world during the
                // action; then nothing is marked.
                if (const Creature* target = world->getCreature(player->linkId())) {
                    worldMap->updateMarkerCreature(*target);
                    game.playSoundAtCamera(soundPickup);
                    worldMap->selectedMarkerId = target->id;
                    const auto& markers = worldMap->markerCreatures;
                    // Stores the marker's position in the list, which is why the creature has to
                    // be added first.
                    game.mapMarkerIndex = int32_t(std::distance(markers.begin(), markers.find(target->id)));
                }
            } else {
                const auto found = worldMap->markerCreatures.find(player->linkId());
                if (found != worldMap->markerCreatures.end()) {
                    worldMap->removeMarkerCreature(*found->second);
                    game.playSoundAtCamera(soundDrop);
                }
                const auto& markers = worldMap->markerCreatures;
                worldMap->selectedMarkerId = 0;
                if (!markers.empty()) {
                    const int32_t count = int32_t(markers.size());
                    auto entry = markers.begin();
                    // mapMarkerIndex is a position, not an id, and the removal may have shortened
                    // the list, so it is wrapped to the present count before the iterator
                    // advances. With no markers left the selection stays 0.
                    std::advance(entry, wrapQuickItemIndex(game.mapMarkerIndex, count));
                    worldMap->selectedMarkerId = entry->first;
                }
            }
        }
    }
}

// Holds back every later check while the player is dead, since it returns true even without a
// press.
bool promptRevive(UsePrompt& p)
{
    World* world = p.game.world;
    Creature* player = &p.player;
    EntityData& me = p.me;
    if (me.health <= 0) {
        p.prompt(u"Revive");
        if (p.press) {
            player->clearCombatState();
            if (player->player) {
                // The place of death must be saved before the position is replaced by the respawn
                // point below.
                player->player->deathPlace = me.position;
                player->player->deathMarkerTime = 300000.0f;
            }
            me.position = world->findRespawnPoint(me.position);
            me.valueA = -0.5f; // the revival penalty, worn off by the tick
            me.health = player->maxHitPoints();
        }
        return true;
    }
    return false;
}

// Requires the carried creature to exist still; if it is gone, no throw is offered and the search
// goes on.
bool promptThrow(UsePrompt& p)
{
    if (p.me.action == actionCarrying && p.game.world->getCreature(p.player.carrierId())) {
        p.prompt(u"Throw");
        if (p.press)
            p.startAction(actionThrowing);
        return true;
    }
    return false;
}

} // namespace use_prompt

using namespace use_prompt;

// Returns whether the use button has something to offer. Without a local player nothing is read or
// changed.
bool Game::updateInteraction(ControlOutput& out)
{
    Creature* player = world->localPlayer;
    if (!player)
        return false;
    // What the controller found under the crosshair this frame.
    hoveredCreatureId = out.hoveredCreatureId;
    hoveredObject = out.hoveredObject;
    const bool use = actionStates[ButtonUse] != 0;
    // Only the change from released to held counts, so holding the button does not repeat an
    // action.
    const bool press = use && !play.previousUse;
    // Updated ahead of the early return, so a button pressed while dodging or walking and kept
    // down is not taken for a new press afterwards.
    play.previousUse = use;
    if (actionStates[ButtonDodge] || actionStates[ButtonWalk] || isSpeechWindowShown())
        return false;

    UsePrompt p{*this, out, *player, player->entity, press};
    if (promptClimb(p))
        return true;
    finishMapMarking(p);
    if (promptRevive(p) || promptThrow(p))
        return true;
    // Id 0 means no creature is hovered. A creature that offers nothing does not block the object
    // behind it.
    if (Creature* c = hoveredCreatureId ? world->getCreature(hoveredCreatureId) : nullptr)
        if (promptCreature(p, *c))
            return true;
    ZoneObject* o = hoveredObject.index >= 0 ? world->getZoneObject(hoveredObject) : nullptr;
    if (!o)
        return p.shown;
    return promptObject(p, *o);
}

// Stores the tab before refreshCraftingLists, which takes no tab of its own. With no crafting
// widget built, only the stored tab and the lists change.
void Game::toggleCraftingAt(int32_t tab)
{
    if (play.craftingTab != tab)
        play.craftingTab = tab;
    refreshCraftingLists();
    // A built interface is the record of what shows: its crafting screen
    // turns to the station's tab.
    if (InventoryWidget* screen = interface.craftingWidget) {
        interface.toggleCrafting();
        // toggleCrafting may just have closed the screen, so the tab is turned only if it is now
        // visible.
        if (screen->node->isVisible() && screen->currentTab != tab)
            screen->openTab(tab);
    }
}

// The trader's or analyser's screen with the player's inventory beside it.
void Game::showBesideInventory(quoral::Widget* screen)
{
    if (!screen || !screen->node)
        return;
    screen->node->setVisible(true);
    interface.openWindow(0);
}

// Tells the lore of the given cell, or else of the first lore cell in the 3 by 3 block around it
// that yields text.
void Game::tellLoreNear(int32_t cellX, int32_t cellY)
{
    const auto tell = [&](int32_t x, int32_t y) {
        const SpeechScript lore = world->loreForCell(x, y);
        // The number comes from the cell's position, so the same cell passes the same one each
        // time.
        speech.runScript(lore, int32_t(positionHash(x, y)), overlays.dialogue.pages, u"");
    };
    if (world->isLoreCell(cellX, cellY)) {
        tell(cellX, cellY);
        return;
    }
    for (int32_t i = -1; i <= 1; ++i)
        for (int32_t j = -1; j <= 1; ++j)
            if (world->isLoreCell(cellX + i, cellY + j)) {
                tell(cellX + i, cellY + j);
                if (!overlays.dialogue.pages.empty())
                    return;
                break; // nothing to read there: the next column of cells
            }
}

// The caller must make sure player.player is set, as promptChest does, because it is used
// unchecked.
void Game::openTreasureChest(Creature& player, const CellPair& cell, const Item& treasure)
{
    EntityData& me = player.entity;
    // Marks the cell as known, which is what keeps promptChest from offering this chest again.
    player.player->knownCells.insert(cell);
    Item item = treasure;
    // Type 30 goes through resolveFor, and the result in the local copy is what is announced and
    // given.
    if (item.type == 30)
        resolveFor(treasure, player, item);
    SpeechScript script;
    script.pushText("define_item").pushItem(item);
    // Chooses the wording: type 5 with rarity 3 is "the item", with rarity 2 "an item"; types 23
    // and 24 are "the item" at any rarity.
    const bool the = item.type == 23 || item.type == 24 ||
                     (((item.type >= 3 && item.type <= 9) || item.type == 26) && item.rarity > 2);
    script.pushText(the ? "you_received_the_item" : "you_received_an_item");
    speech.runScript(script, zarn::rand() % 10000, overlays.dialogue.pages, u"");
    // The showing pose never interrupts an action still running. The item is given either way.
    if (me.action == actionIdle || me.actionTime >= float(player.actionDuration())) {
        me.action = actionShowItem;
        me.actionTime = 0;
        me.itemInUse = item;
        // Read by chooseMusic, which plays the success track until this runs out.
        successTimer = 60000;
    }
    // A bag of gold becomes money and takes no inventory space; anything else is added as one item
    // with a gift message.
    if (const int gold = goldBagValue(item)) {
        player.inventory.money += gold;
    } else {
        player.inventory.add(item, 1);
        showGiftMessages(item, 1, &player);
    }
}

} // namespace zarn
