#include "game/game.h"

#include "core/random/crt_random.h"
#include "core/random/position_hash.h"
#include "core/records/creature.h"
#include "core/rules/creature_classification.h"
#include "core/rules/item_rules.h"
#include "game/play/vendor_occupations.h"
#include "interface/screens/screen_widgets.h"
#include "quoral/nodes/node.h"
#include "render/map/world_map.h"
#include "speech/speech_script.h"
#include "world/world.h"
#include "world/zone.h"

#include <algorithm>

namespace zarn {

namespace {

constexpr int32_t actionClimbing = 122;
constexpr int32_t actionCarrying = 128;
constexpr int32_t actionThrowing = 129;
constexpr int32_t actionShowItem = 124;
constexpr int32_t actionPetting = 162;

double distanceSquared(const WorldPosition& a, const WorldPosition& b)
{
    const double dx = double(b.x - a.x) / 65536.0, dy = double(b.y - a.y) / 65536.0, dz = double(b.z - a.z) / 65536.0;
    return dx * dx + dy * dy + dz * dz;
}

bool actionOver(const Creature& c)
{
    return c.entity.action == 0 || c.entity.actionTime >= float(c.actionDuration());
}

std::u16string promptDecimal(int64_t n)
{
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

bool isDoorKind(uint32_t kind)
{
    switch (kind) {
    case 3: case 4: case 5: case 6: case 21: case 84: case 85: case 86: case 87: case 89: case 90: case 105:
        return true;
    default:
        return false;
    }
}

bool isSeatKind(uint32_t kind) { return kind == 28 || kind == 30 || kind == 31 || kind == 115; }
bool isBedKind(uint32_t kind) { return kind == 32 || kind == 95 || kind == 96; }
bool isLoreKind(uint32_t kind) { return (kind >= 118 && kind <= 126) || kind == 130; }

struct Station {
    uint32_t kind;
    const char16_t* prompt;
    int32_t tab; // -1: the voxel editor
};
constexpr Station stations[] = {
    {83, u"Campfire", 3}, {98, u"Furnace", 5}, {99, u"Anvil", 0}, {100, u"Spinning Wheel", 5},
    {101, u"Loom", 1},    {102, u"Saw", 5},    {103, u"Workbench", 0}, {104, u"Customization Bench", -1},
};

} // namespace

bool Game::updateInteraction(ControlOutput& out)
{
    Creature* player = world->localPlayer;
    if (!player)
        return false;
    EntityData& me = player->entity;
    // What the controller found under the crosshair this frame.
    hoveredCreatureId = out.hoveredCreatureId;
    hoveredObject = out.hoveredObject;
    const bool use = actionStates[ButtonUse] != 0;
    const bool press = use && !play.previousUse;
    play.previousUse = use;
    if (actionStates[ButtonDodge] || actionStates[ButtonWalk] || isSpeechWindowShown())
        return false;

    bool shown = false;
    const auto prompt = [&](const std::u16string& text, std::array<float, 4> colour = {1, 1, 1, 1}) {
        out.useInfo = text;
        out.useInfoColour = colour;
        shown = true;
    };
    const auto startAction = [&](int32_t action) {
        me.action = uint8_t(action);
        me.actionTime = 0;
    };

    if (me.action == actionClimbing) {
        prompt(u"Fall");
        if (press)
            me.action = 0;
    } else {
        const Vec3f& move = me.acceleration;
        const float moveSquared = move[0] * move[0] + move[1] * move[1] + move[2] * move[2];
        if (actionOver(*player) && player->dodgeTimer() == 0 && me.action != 118 && me.action != 120 &&
            me.action != 121 && moveSquared > 0.1f && (me.physicsFlags & 4) && !(me.physicsFlags & 1) &&
            player->stamina > 0) {
            prompt(u"Climb");
            if (press)
                startAction(actionClimbing);
            return true;
        }
    }

    // Marking a creature on the map, and taking the mark away again.
    if ((me.action == 150 || me.action == 151) && me.actionTime > float(player->actionFirstPhase())) {
        const bool marking = me.action == 150;
        me.action = 0;
        if (worldMap) {
            if (marking) {
                if (const Creature* target = world->getCreature(player->linkId())) {
                    worldMap->updateMarkerCreature(*target);
                    playSoundAtCamera(48);
                    worldMap->selectedMarkerId = target->id;
                    const auto& markers = worldMap->markerCreatures;
                    mapMarkerIndex = int32_t(std::distance(markers.begin(), markers.find(target->id)));
                }
            } else {
                const auto found = worldMap->markerCreatures.find(player->linkId());
                if (found != worldMap->markerCreatures.end()) {
                    worldMap->removeMarkerCreature(*found->second);
                    playSoundAtCamera(60);
                }
                const auto& markers = worldMap->markerCreatures;
                worldMap->selectedMarkerId = 0;
                if (!markers.empty()) {
                    const int32_t count = int32_t(markers.size());
                    auto entry = markers.begin();
                    std::advance(entry, wrapQuickItemIndex(mapMarkerIndex, count));
                    worldMap->selectedMarkerId = entry->first;
                }
            }
        }
    }

    if (me.health <= 0) {
        prompt(u"Revive");
        if (press) {
            player->clearCombatState();
            if (player->player) {
                player->player->deathPlace = me.position;
                player->player->deathMarkerTime = 300000.0f;
            }
            me.position = world->findRespawnPoint(me.position);
            me.valueA = -0.5f; // the revival penalty, worn off by the tick
            me.health = player->maxHitPoints();
        }
        return true;
    }

    if (me.action == actionCarrying && world->getCreature(player->carrierId())) {
        prompt(u"Throw");
        if (press)
            startAction(actionThrowing);
        return true;
    }

    if (Creature* c = hoveredCreatureId ? world->getCreature(hoveredCreatureId) : nullptr) {
        const EntityData& ce = c->entity;
        const double d2 = distanceSquared(me.position, ce.position);
        const float range = c->interactionRange();
        const bool inReach = d2 < double(range) * double(range);
        const double nearRadius = double(c->bodySize()[0]) * 0.5 + 5.0;
        const bool near = d2 < nearRadius * nearRadius;
        const uint32_t flags = ce.appearance.flags;
        const auto request = [&] {
            if (press)
                requestCreatureInteraction(*c);
        };
        const auto toCreature = [&](const std::u16string& text) {
            prompt(text);
            interactionTargetId = c->id;
        };
        if (((flags & 0x4000) || (ce.kind == 1 && ce.action == 130) ||
             (c->id == player->petId && !isRidableRace(ce.race))) &&
            d2 < 25.0) {
            toCreature(u"Pick up");
            if (press) {
                player->carrierId() = c->id;
                startAction(actionCarrying);
            }
            return true;
        }
        if (ce.kind == 3 && inReach) {
            if (flags & 0x400000) {
                prompt(u"Examine");
                if (press) {
                    SpeechScript script;
                    script.pushText("define_model").pushNumber(ce.race).pushText("he_is_petrified");
                    speech.runScript(script, int32_t(c->id % 100000), overlays.dialogue.pages, u"");
                }
                return true;
            }
            toCreature(u"Talk");
            if (press) {
                const int32_t occupation = ce.classId;
                if (vendor_occupation::opensVendorScreen(occupation)) {
                    // The vendor screen beside the inventory; its lists follow
                    // the partner.
                    tradePartnerId = c->id;
                    tradeVendorKind = occupation;
                    showBesideInventory(interface.vendorWidget);
                    refreshTradeLists();
                } else if (occupation == 131) {
                    showBesideInventory(interface.enchantWidget);
                } else if (occupation == 154) {
                    interface.worldMapOpen = true;
                } else {
                    auto bubble = std::find_if(overlays.bubbles.begin(), overlays.bubbles.end(),
                                               [&](const SpeechBubble& b) { return b.speakerId == c->id; });
                    if (bubble != overlays.bubbles.end()) {
                        // Talking again hurries the words already said.
                        if (size_t(bubble->pageIndex) < bubble->pages.size()) {
                            const float whole =
                                float(speechPageDuration(bubble->pages[size_t(bubble->pageIndex)]));
                            bubble->pageTime = bubble->pageTime < whole ? whole : bubble->pageTime + 100000.0f;
                        }
                    } else {
                        speakToPlayer(*c);
                        requestCreatureInteraction(*c);
                    }
                }
            }
            return true;
        }
        if ((ce.kind == 1 || ce.kind == 4) && raceCategory(ce.race) == 4 && actionOver(*player) && ce.action == 1 &&
            inReach) {
            toCreature(u"Pet");
            if (press) {
                startAction(actionPetting);
                requestCreatureInteraction(*c);
            }
            return true;
        }
        if (ce.kind == 4 && inReach) {
            toCreature(u"Interact");
            request();
            return true;
        }
        if ((c->isChest() || ce.race == 245 || c->isCage() || ce.race == 271 || ce.race == 273) && inReach) {
            toCreature(u"Open");
            request();
            return true;
        }
        if ((flags & 0x200000) && inReach) {
            toCreature(u"Use");
            request();
            return true;
        }
        if (ce.race == 268 && inReach) {
            toCreature(u"Use");
            if (press) {
                interface.worldMapOpen = true;
                interface.worldMapOpen = true;
                interface.mapOpenedByObject = true;
            }
            return true;
        }
        if (ce.race == 185 && near) {
            toCreature(u"Use");
            if (press)
                toggleCraftingAt(3);
            return true;
        }
        if ((ce.race == 187 || ce.race == 188) && near && c->linkId() == 0) {
            toCreature(u"Sleep");
            request();
            return true;
        }
        if (ce.kind == 8 && near) {
            toCreature(u"Examine");
            request();
            return true;
        }
    }

    ZoneObject* o = hoveredObject.index >= 0 ? world->getZoneObject(hoveredObject) : nullptr;
    if (!o)
        return shown;
    const auto queueObjectRequest = [&](const Item& item) {
        Interaction request;
        request.kind = Interaction::useObject;
        request.item = item;
        request.zoneX = hoveredObject.zoneX;
        request.zoneY = hoveredObject.zoneY;
        request.index = hoveredObject.index;
        player->interactions.push_back(request);
    };

    // An object that asks for items: its price is named, in red while the
    // player lacks it.
    if (o->item.type != 0 && o->openState != 0) {
        const int32_t n = std::max<int32_t>(o->objectTail, 1);
        const bool has = player->hasItems(o->item, n);
        const std::u16string name = speech.itemName(o->item);
        const std::u16string text = n >= 2 ? promptDecimal(n) + u" x " + name : name;
        if (has) {
            out.useSlotItem = o->item;
            prompt(text);
            if (press) {
                if (o->kind != 9)
                    player->removeItems(o->item, n);
                playSoundAtCamera(62);
                queueObjectRequest(o->item);
            }
        } else {
            prompt(text, {1.0f, 0.3f, 0.3f, 1.0f});
        }
        return true;
    }

    const bool occupant = int64_t(o->objectValue) == player->id;
    if (isDoorKind(o->kind)) {
        prompt(o->openState ? u"Open" : u"Close");
    } else if (o->kind == 22) {
        const CellPair cell{fixedToCell(o->position.x), fixedToCell(o->position.y)};
        const Zone* zone = world->findZone(hoveredObject.zoneX, hoveredObject.zoneY);
        const auto treasure = zone ? zone->objectItems.find(hoveredObject.index) : std::map<int32_t, Item>::const_iterator{};
        const bool holds = zone && treasure != zone->objectItems.end() && treasure->second.type != 0;
        if (o->openState && player->player && !player->player->knownCells.contains(cell) && holds) {
            prompt(u"Open");
            if (press)
                openTreasureChest(*player, cell, treasure->second);
        }
        return true;
    } else if (isSeatKind(o->kind) || isBedKind(o->kind)) {
        // Getting up again is the same request, without a prompt.
        if (!occupant)
            prompt(isSeatKind(o->kind) ? u"Sit" : u"Sleep");
    } else if (o->kind == 58) {
        if (!occupant)
            prompt(u"Teleport");
        return true;
    } else if (const auto station = std::find_if(std::begin(stations), std::end(stations),
                                                 [&](const Station& s) { return s.kind == o->kind; });
               station != std::end(stations)) {
        if (!occupant) {
            prompt(station->prompt);
            if (press) {
                if (station->tab < 0) {
                    if (VoxelWidget* voxel = interface.voxelWidget) {
                        voxel->resetSelection();
                        voxel->node->setVisible(!voxel->node->isVisible());
                    }
                } else
                    toggleCraftingAt(station->tab);
            }
        }
        return true;
    } else if (isLoreKind(o->kind)) {
        prompt(u"Examine");
        if (press)
            tellLoreNear(fixedToCell(o->position.x), fixedToCell(o->position.y));
        return true;
    } else {
        return shown;
    }
    if (press)
        queueObjectRequest(Item{});
    return true;
}

void Game::toggleCraftingAt(int32_t tab)
{
    if (play.craftingTab != tab)
        play.craftingTab = tab;
    refreshCraftingLists();
    // A built interface is the record of what shows: its crafting screen
    // turns to the station's tab.
    if (InventoryWidget* screen = interface.craftingWidget) {
        interface.toggleCrafting();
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

void Game::tellLoreNear(int32_t cellX, int32_t cellY)
{
    const auto tell = [&](int32_t x, int32_t y) {
        const SpeechScript lore = world->loreForCell(x, y);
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

void Game::openTreasureChest(Creature& player, const CellPair& cell, const Item& treasure)
{
    EntityData& me = player.entity;
    player.player->knownCells.insert(cell);
    Item item = treasure;
    if (item.type == 30)
        resolveFor(treasure, player, item);
    SpeechScript script;
    script.pushText("define_item").pushItem(item);
    const bool the = item.type == 23 || item.type == 24 ||
                     (((item.type >= 3 && item.type <= 9) || item.type == 26) && item.rarity > 2);
    script.pushText(the ? "you_received_the_item" : "you_received_an_item");
    speech.runScript(script, zarn::rand() % 10000, overlays.dialogue.pages, u"");
    if (me.action == 0 || me.actionTime >= float(player.actionDuration())) {
        me.action = actionShowItem;
        me.actionTime = 0;
        me.itemInUse = item;
        successTimer = 60000;
    }
    if (const int gold = goldBagValue(item)) {
        player.inventory.money += gold;
    } else {
        player.inventory.add(item, 1);
        showGiftMessages(item, 1, &player);
    }
}

} // namespace zarn
