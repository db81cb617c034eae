#include "core/rules/sound_slots.h"
#include "game/game.h"

#include "core/records/creature.h"
#include "core/rules/item_rules.h"
#include "game/frame/frame_rules.h"
#include "game/items/item_lists.h"
#include "interface/screens/inventory/formula_details_widget.h"
#include "interface/screens/inventory/inventory_widget.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"
#include "world/world.h"

#include <algorithm>
#include <iterator>
#include <mutex>

namespace zarn {

// Named, not anonymous: the folder's sources share translation units.
namespace crafting_work {

const char16_t* const cannotCarryText = u"You can't carry more of these items.\n";

} // namespace crafting_work

using namespace crafting_work;

// The recipe panel stands beside the crafting screen exactly while that
// screen is shown.
void Game::showRecipePanelWithCraftingScreen()
{
    if (!interface.formulaDetailsWidget || !interface.formulaDetailsWidget->node || !interface.craftingWidget)
        return;
    interface.formulaDetailsWidget->node->setVisible(isShown(interface.craftingWidget));
}

// A left press on the crafting screen chooses the row under the mouse; the
// recipe panel shows what that row's product needs.
void Game::chooseRecipe()
{
    InventoryWidget* crafting = interface.craftingWidget;
    if (!crafting || !(screens.crafting.visible || isShown(crafting)))
        return;
    crafting->updateSelectionFrame(true);
    const auto [tab, row] = crafting->selectedCell;
    Formula formula;
    bool found = false;
    if (tab >= 0 && size_t(tab) < craftingBags.bags.size() && row >= 0 &&
        size_t(row) < craftingBags.bags[size_t(tab)].size()) {
        Item product = craftingBags.bags[size_t(tab)][size_t(row)].item;
        found = world->formulaFor(product, formula);
    }
    if (FormulaDetailsWidget* details = interface.formulaDetailsWidget) {
        details->formula = found ? formula : Formula{};
        details->recipe = found ? std::pair(tab, row) : std::pair(-1, -1);
    }
    craftingRecipe = found ? formula : Formula{};
    craftingFormula = craftingRecipe.product;
    craftingCounterA = found ? tab : -1;
    craftingCounterB = found ? row : -1;
}

// The panel's craft button is held while it is armed (the recipe can be made
// here and the mouse is over it) and the scene's left button is down.
bool Game::craftButtonHeld()
{
    const FormulaDetailsWidget* panel = interface.formulaDetailsWidget;
    const quoral::Engine* scene = interface.sceneEngine();
    return panel && panel->node && scene && panel->craftArmed && (scene->buttons & 1) != 0;
}

// Holding the craft button makes one item after another, each sooner.
void Game::updateCraftingProgress(double dt)
{
    if (!isShown(interface.formulaDetailsWidget)) {
        craftingProgress = -1.0f;
        craftingFormula = Item{};
        craftingRecipe = Formula{};
        craftingCounterA = -1;
        craftingCounterB = 0;
        showCraftingProgress();
        return;
    }
    const bool held = craftButtonHeld();
    if (!held)
        craftingRate = firstCraftingRate;
    else if (craftingProgress < 0)
        startCrafting();
    if (held && craftingProgress >= 0) {
        craftingProgress += float(dt) * craftingRate;
        if (craftingProgress >= 1.0f) {
            craftingProgress = -1.0f;
            craftingRate = nextCraftingRate(craftingRate);
            if (frameHooks.craftItem)
                frameHooks.craftItem(*this);
        }
    }
    showCraftingProgress();
}

// The work takes the panel's recipe and where it lies; what is made of the
// land's materials carries the land the player crafts in.
void Game::startCrafting()
{
    craftingProgress = 0;
    if (const FormulaDetailsWidget* panel = interface.formulaDetailsWidget) {
        craftingRecipe = panel->formula;
        craftingFormula = panel->formula.product;
        craftingCounterA = panel->recipe.first;
        craftingCounterB = panel->recipe.second;
    }
    static constexpr int32_t landTypes[] = {2, 3, 4, 5, 6, 7, 8, 9, 15, 22, 24, 26, 30};
    if (std::find(std::begin(landTypes), std::end(landTypes), int32_t(craftingFormula.type)) !=
            std::end(landTypes) &&
        world->localPlayer) {
        craftingFormula.cellX = world->localPlayer->entity.currentLand[0];
        craftingFormula.cellY = world->localPlayer->entity.currentLand[1];
    }
}

// The recipe panel's bar fills with the progress; idle, it is empty.
void Game::showCraftingProgress()
{
    if (FormulaDetailsWidget* panel = interface.formulaDetailsWidget)
        panel->setProgress(std::max(craftingProgress, 0.0f));
}

void Game::craftItem()
{
    Creature* player = world->localPlayer;
    if (!player)
        return;
    std::lock_guard guard(world->mainMutex());
    Inventory& inventory = player->inventory;
    Item made = craftingFormula.type != 0 ? craftingFormula : craftingRecipe.product;
    if (made.type == 0)
        return;
    // Tab 6 upgrades an item the player owns: the row keeps what it refers
    // to, and the crafting overwrites it when it is still the same item.
    Item* target = nullptr;
    if (craftingCounterA == 6 && craftingBags.bags.size() > 6 && craftingCounterB >= 0 &&
        size_t(craftingCounterB) < craftingBags.bags[6].size()) {
        const Item& row = craftingBags.bags[6][size_t(craftingCounterB)].item;
        for (Item& worn : player->entity.equipment)
            if (!target && worn.type != 0 && worn.equals(row))
                target = &worn;
        for (ItemBag& bag : inventory.bags)
            for (ItemStack& stack : bag)
                if (!target && stack.count != 0 && stack.item.equals(row))
                    target = &stack.item;
    }
    if (!target && !player->canCarryMore(made)) {
        addChatMessage(cannotCarryText, 1.0f, 0.2f, 0.2f);
        playSoundAt(soundRefused, player->entity.position, 1.0f, 1.0f);
        return;
    }
    for (const ItemStack& ingredient : craftingRecipe.ingredients) {
        int32_t left = ingredient.count;
        for (ItemBag& bag : inventory.bags)
            for (ItemStack& stack : bag) {
                if (left <= 0 || stack.count == 0 || !stack.item.equals(ingredient.item))
                    continue;
                const int32_t taken = std::min(left, stack.count);
                stack.count -= taken;
                left -= taken;
                if (stack.count <= 0)
                    stack = ItemStack{};
            }
    }
    playSoundAtCamera(soundCraft);
    const int32_t bonus = item_rules::craftingBonus(made);
    if (bonus > 0)
        playSoundAtCamera(soundCraftBonus);
    if (target) {
        *target = made;
    } else {
        inventory.add(made, bonus + 1, -1);
        showGiftMessages(made, bonus + 1, player);
    }
    if (InventoryWidget* screen = interface.inventoryWidget) {
        screen->inventory = &inventory;
        screen->updateScrollLimits();
        screen->placeScrollButton();
    }
    refreshCraftingLists();
}

} // namespace zarn
