/*
 * Decides what the Use button offers and what a press of it does. useButton turns the held button
 * into a single press, asks the updateInteraction hook first, and only when that claims nothing
 * goes on to the ring menu, a hovered ground item or the player's tool. Labels and the offered
 * item go to f.out, while a press changes the entity's action, queues an interaction on the player
 * or sets f.useQuickItem.
 */
#include "core/rules/action_ids.h"
#include "core/rules/sound_slots.h"
#include "game/control/control_frame.h"

#include "core/records/inventory.h"
#include "core/records/zone_records.h"
#include "world/world.h"

namespace zarn {

// Gives an empty text for bag 1 and for numbers outside 0 to 4; refusePickUp then plays its sound
// without a chat line.
std::u16string fullBagMessage(int32_t bag)
{
    switch (bag) {
    case 0: return u"Your equipment bag is full.\n";
    case 2: return u"Your item bag is full.\n";
    case 3: return u"Your ingredient bag is full.\n";
    case 4: return u"Your pet bag is full.\n";
    default: return {};
    }
}

namespace {

// Nothing to pick up: the Use button offers the player's tool, or ends the
// ride, glide, sail or climb.
void offerTool(ControlFrame& f, bool usePressed)
{
    EntityData& e = f.e;
    const Item tool = f.player.player ? f.player.player->toolHint : Item{};
    // A reference that led to no ground item is dropped here, so the output does not go on naming
    // it.
    f.out.hoveredGroundItem = noObjectRef;
    if (tool.type != 0) {
        f.out.useSlotItem = tool;
        // Subtype 1 pairs with gliding and 2 with sailing, so the label is "Cancel" only when the
        // tool offered is the one in use. While gliding with a subtype 2 tool the label is that
        // tool's name, and a press goes straight over to sailing.
        const bool cancels = (e.action == actionGliding && tool.subtype == 1) || (e.action == actionSailing && tool.subtype == 2);
        f.out.useInfo = cancels ? u"Cancel" : (f.hooks.toolName ? f.hooks.toolName(tool) : std::u16string{});
    }
    if (usePressed) {
        // A ride ends only when the squared acceleration is below 0.001, a length of about 0.03;
        // above that the press starts actionUseTool instead. A climb ends only with no tool on
        // offer, since otherwise the press uses the tool.
        const bool ends = (e.action == actionGliding && tool.subtype == 1) || (e.action == actionSailing && tool.subtype == 2)
            || (e.action == actionRiding && tool.subtype == 3 && lengthSq(e.acceleration) < 0.001f)
            || (e.action == actionClimbing && tool.type == 0);
        if (ends)
            e.action = actionIdle;
        else if (tool.type != 0) {
            e.itemInUse = tool;
            e.action = tool.subtype == 1 ? actionGliding : tool.subtype == 2 ? actionSailing : actionUseTool;
            e.actionTime = 0.0f;
        }
    }
}

void refusePickUp(ControlFrame& f, const std::u16string& message)
{
    if (!message.empty() && f.hooks.chatMessage)
        f.hooks.chatMessage(message, 1.0f, 0.2f, 0.2f);
    if (f.hooks.playSound)
        f.hooks.playSound(soundRefused, f.e.position);
}

// A ground item hovered: the Use button says whether it can be picked up,
// and a press asks the host for it or says why not.
void offerGroundItem(ControlFrame& f, const GroundItem& ground, bool usePressed)
{
    Creature& player = f.player;
    ControlOutput& out = f.out;
    out.useSlotItem = ground.item;
    const int32_t bag = Inventory::bagFor(ground.item);
    // bagFor's number is checked against the bags this inventory really has, below and above,
    // before it counts as a place to put the item.
    const bool bagExists = bag >= 0 && bag < static_cast<int32_t>(player.inventory.bags.size());
    const bool carries = player.canCarryMore(ground.item);
    if (ground.ownerKey != 0 && ground.ownerKey != player.accountId()) {
        out.useInfo = u"Reserved";
        out.useInfoColour = {1.0f, 0.1f, 0.1f, 1.0f};
    } else if (carries && bagExists) {
        out.useInfo = u"Pick up";
    } else {
        out.useInfo = u"Full";
        out.useInfoColour = {1.0f, 0.3f, 0.3f, 1.0f};
    }
    if (!usePressed)
        return;
    // The carrying limit is tested before the bag, so an item that fails both gets the first
    // message. With only the bag lacking, its number picks the text.
    if (!carries)
        refusePickUp(f, u"You can't carry more of these items.\n");
    else if (bagExists)
        player.interactions.push_back(makeInteraction(Interaction::pickUp, ground.item, out.hoveredGroundItem));
    else
        refusePickUp(f, fullBagMessage(bag));
}

} // namespace

// The Use prompt first; what it leaves, the tools, pick-ups and the ring's
// quick item.
void useButton(ControlFrame& f)
{
    const bool use = held(f.in, ButtonUse);
    const bool usePressed = use && !f.control.previousUse;
    // Stored before any branch, so a press made during a prompt counts as seen and does not fire
    // late once the prompt closes.
    f.control.previousUse = use;
    const bool prompt = f.hooks.updateInteraction ? f.hooks.updateInteraction(f.out) : false;
    const bool ringMenu = f.in.ringMenuVisible;
    if (!prompt && !ringMenu) {
        const ZoneObjectRef& hovered = f.out.hoveredGroundItem;
        GroundItem* ground = isRefNone(hovered) ? nullptr : f.world.getGroundItem(hovered);
        // The speech window holds back only the tool; a ground item is still offered while it is
        // visible.
        if (!ground && !f.in.speechWindowVisible)
            offerTool(f, usePressed);
        else if (ground)
            offerGroundItem(f, *ground, usePressed);
    } else if (!prompt && ringMenu) {
        if (usePressed) {
            f.useQuickItem = true;
            f.out.hideRingMenu = true;
        }
    } else if (prompt && !ringMenu) {
        f.out.hoveredGroundItem = noObjectRef;
    }
}

} // namespace zarn
