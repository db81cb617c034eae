/*
 * Chooses the prompt for the hovered zone object and acts on the press. promptObject tests for a
 * price first, then sorts by the object's kind into doors, chests, seats, beds, stations and lore.
 * Screens, lore and treasure are handled through Game directly. Doors, seats, beds and paid
 * objects instead queue an Interaction on the player that names the object by zone and index.
 */
#include "core/rules/sound_slots.h"
#include "game/game.h"

#include "core/records/creature.h"
#include "core/records/zone_records.h"
#include "game/play/use_prompt.h"
#include "interface/screens/screen_widgets.h"
#include "quoral/nodes/node.h"
#include "world/world.h"
#include "world/zone.h"

#include <algorithm>

namespace zarn::use_prompt {

namespace {

// The digits are plain ASCII, so each char widens to one UTF-16 unit.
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
// Kinds may share a tab, as the furnace and the saw do. Only a negative tab is treated
// differently.
constexpr Station stations[] = {
    {83, u"Campfire", 3}, {98, u"Furnace", 5}, {99, u"Anvil", 0}, {100, u"Spinning Wheel", 5},
    {101, u"Loom", 1},    {102, u"Saw", 5},    {103, u"Workbench", 0}, {104, u"Customization Bench", -1},
};

// Takes the zone and index from the game's hoveredObject, so it must run while that still refers
// to the prompted object.
void queueObjectRequest(UsePrompt& p, const Item& item)
{
    const ZoneObjectRef& hoveredObject = p.game.hoveredObject;
    Interaction request;
    request.kind = Interaction::useObject;
    request.item = item;
    request.zoneX = hoveredObject.zoneX;
    request.zoneY = hoveredObject.zoneY;
    request.index = hoveredObject.index;
    p.player.interactions.push_back(request);
}

// An object that asks for items: its price is named, in red while the
// player lacks it.
void promptPricedObject(UsePrompt& p, ZoneObject& o)
{
    Creature* player = &p.player;
    // A stored count below 1 is read as 1. The number is named only from 2 up, as in "3 x" before
    // the item's name.
    const int32_t n = std::max<int32_t>(o.objectTail, 1);
    const bool has = player->hasItems(o.item, n);
    const std::u16string name = p.game.speech.itemName(o.item);
    const std::u16string text = n >= 2 ? promptDecimal(n) + u" x " + name : name;
    if (has) {
        p.out.useSlotItem = o.item;
        p.prompt(text);
        if (p.press) {
            // Kind 9 needs the items but does not use them up.
            if (o.kind != 9)
                player->removeItems(o.item, n);
            p.game.playSoundAtCamera(soundDropItem);
            queueObjectRequest(p, o.item);
        }
    } else {
        p.prompt(text, {1.0f, 0.3f, 0.3f, 1.0f});
    }
}

// A treasure chest the player has not opened yet.
void promptChest(UsePrompt& p, ZoneObject& o)
{
    Creature* player = &p.player;
    const ZoneObjectRef& hoveredObject = p.game.hoveredObject;
    // Opened chests are remembered by cell, not by object, so one opening covers every chest in
    // that cell.
    const CellPair cell{fixedToCell(o.position.x), fixedToCell(o.position.y)};
    const Zone* zone = p.game.world->findZone(hoveredObject.zoneX, hoveredObject.zoneY);
    const auto treasure = zone ? zone->objectItems.find(hoveredObject.index) : std::map<int32_t, Item>::const_iterator{};
    // The checks run in this order for a reason: without a zone the iterator is a blank one that
    // must not be compared or read, and the end must be ruled out before looking at the item.
    const bool holds = zone && treasure != zone->objectItems.end() && treasure->second.type != 0;
    if (o.openState && player->player && !player->player->knownCells.contains(cell) && holds) {
        p.prompt(u"Open");
        if (p.press)
            p.game.openTreasureChest(*player, cell, treasure->second);
    }
}

// Offers nothing to a player who is already this object's occupant.
void promptStation(UsePrompt& p, const Station& station, bool occupant)
{
    if (!occupant) {
        p.prompt(station.prompt);
        if (p.press) {
            if (station.tab < 0) {
                if (VoxelWidget* voxel = p.game.interface.voxelWidget) {
                    voxel->resetSelection();
                    // A second press closes the editor again; its selection is reset both ways.
                    voxel->node->setVisible(!voxel->node->isVisible());
                }
            } else
                p.game.toggleCraftingAt(station.tab);
        }
    }
}

} // namespace

bool promptObject(UsePrompt& p, ZoneObject& o)
{
    // An object with a price stops here, so its own prompt, such as a door's, appears only once
    // the item or the openState is cleared.
    if (o.item.type != 0 && o.openState != 0) {
        promptPricedObject(p, o);
        return true;
    }

    // The object's value is widened to 64 bits to compare it with the player's id.
    const bool occupant = int64_t(o.objectValue) == p.player.id;
    if (isDoorKind(o.kind)) {
        p.prompt(o.openState ? u"Open" : u"Close");
    } else if (o.kind == 22) {
        promptChest(p, o);
        return true;
    } else if (isSeatKind(o.kind) || isBedKind(o.kind)) {
        // Getting up again is the same request, without a prompt.
        if (!occupant)
            p.prompt(isSeatKind(o.kind) ? u"Sit" : u"Sleep");
    } else if (o.kind == 58) {
        if (!occupant)
            p.prompt(u"Teleport");
        return true;
    } else if (const auto station = std::find_if(std::begin(stations), std::end(stations),
                                                 [&](const Station& s) { return s.kind == o.kind; });
               station != std::end(stations)) {
        promptStation(p, *station, occupant);
        return true;
    } else if (isLoreKind(o.kind)) {
        p.prompt(u"Examine");
        if (p.press)
            p.game.tellLoreNear(fixedToCell(o.position.x), fixedToCell(o.position.y));
        return true;
    } else {
        // An object without a rule reports whether a prompt was already shown this frame.
        return p.shown;
    }
    // Reached by doors, seats and beds alone, since the other branches have returned; the request
    // carries an empty item because nothing is paid.
    if (p.press)
        queueObjectRequest(p, Item{});
    return true;
}

} // namespace zarn::use_prompt
