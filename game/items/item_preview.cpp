/*
 * Chooses the one item the preview shows and the worn item to compare it with. Candidates from the
 * ring menu, map, bags, worn equipment, open widgets and ground are offered in order of priority,
 * and the first that is not empty wins. They are held as pointers until the winner is copied, so
 * the world's lock is kept from the ground lookup to the end. The result is built in a local and
 * stored whole in itemPreview before the preview widget is updated.
 */
#include "core/records/creature.h"
#include "core/rules/item_rules.h"
#include "game/game.h"
#include "interface/screens/inventory/formula_details_widget.h"
#include "interface/screens/inventory/trader_widgets.h"
#include "interface/tooltip/preview_widget.h"
#include "quoral/nodes/node.h"
#include "render/map/world_map.h"
#include "world/world.h"

#include <mutex>

namespace zarn {

namespace {

// A null widget, or one without a node, counts as hidden.
bool visibleWidget(const quoral::Widget* widget)
{
    return widget && widget->node && widget->node->isVisible();
}

} // namespace

void Game::updateInventoryPanel()
{
    ItemPreview preview;
    Creature* player = world->localPlayer;
    if (!player) {
        itemPreview = preview;
        return;
    }
    std::lock_guard guard(world->mainMutex());
    const GroundItem* ground = world->getGroundItem(hoveredGroundItem);
    const Item* groundItem = ground ? &ground->item : nullptr;
    const int32_t groundCount = ground ? ground->amount : 1;

    const Item* chosen = nullptr;
    int32_t source = -1;
    // The first candidate that is not null and has a type other than 0 is kept, and later offers
    // change nothing. The order of the calls below is therefore the priority.
    auto offer = [&](const Item* candidate, int32_t from) {
        if (!chosen && candidate && candidate->type != 0) {
            chosen = candidate;
            source = from;
        }
    };
    // Declared outside the branches because chosen may point at it until it is copied into the
    // preview.
    Item mapItem;
    // With the ring menu up the hovered slots are not looked at: the quick item is the candidate,
    // and the ground item stands in only when there are no consumables.
    if (ringMenuVisible) {
        const auto slots = consumableSlots();
        if (!slots.empty()) {
            const auto [bag, slot] = slots[size_t(wrapQuickItemIndex(quickItemIndex, int32_t(slots.size())))];
            offer(&player->inventory.bags[size_t(bag)][size_t(slot)].item, previewRing);
        } else {
            offer(groundItem, previewGround);
        }
    } else {
        if (worldMap && interface.worldMapOpen) {
            mapItem = worldMap->hoveredItem();
            offer(&mapItem, previewMap);
        }
        const auto stack = hoveredInventorySlot();
        if (stack.first >= 0)
            offer(&player->inventory.bags[size_t(stack.first)][size_t(stack.second)].item, previewInventory);
        offer(hoveredEquipment(), previewEquipment);
        offer(hoveredRecipe(), previewCrafting);
        offer(hoveredTradeItem(), previewVendor);
        const FormulaDetailsWidget* details = interface.formulaDetailsWidget;
        if (visibleWidget(details))
            offer(&details->formula.product, previewRecipe);
        const AdaptionWidget* upgrade = interface.adaptionWidget;
        if (visibleWidget(upgrade))
            offer(upgrade->item(), previewRecipe);
        offer(selectedEnchantItem(), previewEnchant);
        offer(groundItem, previewGround);
    }
    if (chosen) {
        preview.shown = true;
        preview.item = *chosen;
        preview.source = source;
        preview.ground = source == previewGround;
        // Only a ground item shows its amount; an item from a bag shows 1 however large its stack
        // is.
        preview.count = preview.ground ? groundCount : 1;
        // The worn item to compare with, by the resolved item's type.
        Item resolved;
        resolveFor(*chosen, *player, resolved);
        const auto& worn = player->entity.equipment;
        const bool shift = keyStates[16] != 0;
        // Compared by address, so only the worn item itself is left without a comparison; an equal
        // item in a bag still gets one.
        const bool inHand = chosen == &worn[6] || chosen == &worn[7];
        int32_t slot = -1;
        if (!inHand) {
            // A shield compares with the right hand only when a two-handed
            // weapon there holds both hands; nothing else but the same kind
            // compares at all.
            const bool shield = resolved.type == 3 && resolved.subtype == 13;
            if (worn[7].type == resolved.type && (!shield || worn[7].isTwoHandedWeapon()))
                slot = 7;
            // With matching weapons in both hands, slot 7 is compared by default and slot 6 while
            // shift is held. Slots 9 and 8 below work the same way.
            if ((shift || slot < 0) && worn[6].type == resolved.type && resolved.type != 0)
                slot = 6;
            for (int32_t s : {10, 5, 2, 4, 3, 1})
                if (slot < 0 && worn[size_t(s)].type == resolved.type && resolved.type != 0)
                    slot = s;
            if (slot < 0 && worn[9].type == resolved.type && resolved.type != 0)
                slot = 9;
            if ((shift || slot < 0) && worn[8].type == resolved.type && resolved.type != 0)
                slot = 8;
        }
        // Slot 7 is matched without a test for type 0, so an empty slot is turned away here.
        if (slot >= 0 && worn[size_t(slot)].type != 0)
            preview.comparison = worn[size_t(slot)];
    }
    itemPreview = preview;
    updatePreviewWidget(*this);
}

} // namespace zarn
