/*
 * Carries out mouse presses and releases on the open screens. A press takes the world's lock and
 * goes through fixed steps: the world map, dropping from a stack, then a click on a worn item, a
 * vendor's goods or a stack in the bags, which changes the live inventory and equipment. The steps
 * share one ItemClick, filled in by mouseButtonDown before they need it. A release answers
 * questions, identifies items, starts journeys from the map and closes trader screens.
 * installItemHooks has to run beforehand, as it supplies the clock that tells double presses.
 */
#include "core/rules/action_ids.h"
#include "core/rules/sound_slots.h"
#include "game/items/item_lists.h"

#include "core/math/position_units.h"
#include "core/random/crt_random.h"
#include "core/records/creature.h"
#include "core/rules/item_rules.h"
#include "core/rules/random_items.h"
#include "game/game.h"
#include "interface/menus/front_end.h"
#include "interface/screens/inventory/inventory_widget.h"
#include "interface/screens/inventory/trader_widgets.h"
#include "interface/screens/screen_widgets.h"
#include "interface/widgets/sprite_widget.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"
#include "render/map/world_map.h"
#include "world/world.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

namespace zarn {

namespace {

constexpr int32_t keyShift = 16;

const char16_t* const notEnoughMoney = u"Not enough money.\n";
const char16_t* const cannotCarry = u"You can't carry more of these items.\n";

// The equipment slots in the order their pictures are tested.
constexpr int32_t slotOrder[10] = {6, 7, 8, 9, 1, 5, 2, 4, 3, 10};

// Either the record or the widget is enough, so the check also works without widgets. Code that
// closes a screen therefore has to clear both, as mouseButtonUp does for the enchant screen.
bool shown(const InputScreens::Screen& record, const quoral::Widget* widget)
{
    return record.visible || (widget && widget->node && widget->node->isVisible());
}

bool pointedAt(const InputScreens::Screen& record, quoral::Widget* widget)
{
    return record.mouseOver || (widget && widget->node && widget->isMouseOver());
}

bool widgetShown(const quoral::Widget* widget)
{
    return widget && widget->node && widget->node->isVisible();
}

bool isUpgradable(const Item& item) { return (item.type >= 3 && item.type <= 9) || item.type == 26; }

// Taking the last one resets the whole stack, item included. Callers that still need the item copy
// it first, since a reference into the stack would show the reset item afterwards.
void takeOne(ItemStack& stack)
{
    if (--stack.count <= 0)
        stack = ItemStack{};
}

// Returns the live stack, so changes through it change the inventory, or null when bag or slot is
// out of range, as for {-1, -1}. An empty slot inside the range is not null, so callers that care
// look at the count.
ItemStack* stackAt(Creature& player, std::pair<int32_t, int32_t> at)
{
    auto& bags = player.inventory.bags;
    if (at.first < 0 || size_t(at.first) >= bags.size() || at.second < 0 ||
        size_t(at.second) >= bags[size_t(at.first)].size())
        return nullptr;
    return &bags[size_t(at.first)][size_t(at.second)];
}

} // namespace

void Game::installItemHooks()
{
    controlHooks.useItem = [this](int32_t bag, int32_t slot) {
        if (Creature* player = world->localPlayer)
            useItem(stackAt(*player, {bag, slot}));
    };
    frameHooks.craftItem = [](Game& game) { game.craftItem(); };
    pointItemScreens();
    if (!pressClock)
        pressClock = [] {
            // Cut to 32 bits, the count wraps after about 49.7 days. pressOnWorldMap subtracts
            // unsigned, so the difference stays right across the wrap.
            return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count());
        };
}

// ---- What lies under the mouse ------------------------------------------------------------

std::pair<int32_t, int32_t> Game::hoveredInventorySlot() const
{
    InventoryWidget* screen = interface.inventoryWidget;
    Creature* player = world->localPlayer;
    if (!screen || !player || !shown(screens.inventory, screen) || !pointedAt(screens.inventory, screen))
        return {-1, -1};
    const ItemStack* stack = stackAt(*player, screen->hoveredCell);
    // An empty slot is reported like no slot, which makes mouseButtonDown pass such a click on to
    // clickWornOrTradeItem.
    return stack && stack->count != 0 ? screen->hoveredCell : std::pair<int32_t, int32_t>{-1, -1};
}

int32_t Game::hoveredEquipmentSlot() const
{
    const Creature* player = world->localPlayer;
    if (!player || !shown(screens.inventory, interface.inventoryWidget))
        return -1;
    int32_t slot = -1;
    // The hook, when set, replaces the pictures altogether. Otherwise the first picture under the
    // mouse wins and slotOrder turns its position into a slot: picture 0 stands for slot 6,
    // picture 4 for slot 1.
    if (equipmentSlotUnderMouse) {
        slot = equipmentSlotUnderMouse();
    } else {
        const auto& pictures = interface.equipmentSlots;
        for (size_t k = 0; k < pictures.size() && k < 10 && slot < 0; ++k)
            if (pictures[k] && pictures[k]->node && pictures[k]->node->isMouseOver())
                slot = slotOrder[k];
    }
    if (slot < 0 || slot >= kEquipmentSlotCount || player->entity.equipment[size_t(slot)].type == 0)
        return -1;
    return slot;
}

const Item* Game::hoveredEquipment() const
{
    const int32_t slot = hoveredEquipmentSlot();
    return slot < 0 ? nullptr : &world->localPlayer->entity.equipment[size_t(slot)];
}

const Item* Game::hoveredRecipe() const
{
    InventoryWidget* screen = interface.craftingWidget;
    if (!screen || !shown(screens.crafting, screen) || !pointedAt(screens.crafting, screen))
        return nullptr;
    const auto [tab, row] = screen->hoveredCell;
    if (tab < 0 || size_t(tab) >= craftingBags.bags.size() || row < 0 ||
        size_t(row) >= craftingBags.bags[size_t(tab)].size())
        return nullptr;
    const ItemStack& stack = craftingBags.bags[size_t(tab)][size_t(row)];
    // A row with a count of 0 is still a recipe here; only a negative count or an item of type 0
    // rules it out.
    return stack.count >= 0 && stack.item.type != 0 ? &stack.item : nullptr;
}

const Item* Game::hoveredTradeItem() const
{
    InventoryWidget* screen = interface.vendorWidget;
    if (!screen || !shown(screens.vendor, screen) || !pointedAt(screens.vendor, screen))
        return nullptr;
    const auto [tab, row] = screen->hoveredCell;
    if (tab < 0 || size_t(tab) >= tradeBags.bags.size() || row < 0 || size_t(row) >= tradeBags.bags[size_t(tab)].size())
        return nullptr;
    return &tradeBags.bags[size_t(tab)][size_t(row)].item;
}

const Item* Game::selectedEnchantItem() const
{
    EnchantWidget* screen = interface.enchantWidget;
    Creature* player = world->localPlayer;
    if (!screen || !player || !shown(screens.enchant, screen))
        return nullptr;
    const ItemStack* stack = stackAt(*player, screen->selectedStack);
    return stack ? &stack->item : nullptr;
}

// ---- Pressing ---------------------------------------------------------------------------------

// What the steps of one press share: the player and its belongings, the
// stack under the mouse and the trader screens shown.
struct ItemClick {
    // The members refer to the live player, its data and its inventory, so an ItemClick is good
    // only for the press that made it, while mouseButtonDown holds the lock.
    Game& game;
    Creature* player;
    EntityData& e;
    Inventory& inventory;
    PlayerRecord* record;
    std::pair<int32_t, int32_t> hovered{-1, -1};
    ItemStack* hoveredStack = nullptr;
    bool vendorShown = false;
    AdaptionWidget* upgrade = nullptr;
    bool upgradeShown = false;

    void chat(const char16_t* text) { game.addChatMessage(text, 1.0f, 0.2f, 0.2f); }
    void soundAtPlayer(int32_t slot, float volume) { game.playSoundAt(slot, e.position, volume, 1.0f); }
    void scrollUpdate()
    {
        if (InventoryWidget* screen = game.interface.inventoryWidget) {
            screen->inventory = &inventory;
            screen->updateScrollLimits();
            screen->placeScrollButton();
        }
    }
    // Pays and records the sale but removes nothing: the caller takes the item away, and clears a
    // worn one only afterwards, since it comes in by reference. Each unit sold gets its own entry
    // at the back; an eleventh pushes out the oldest at the front.
    void sellOne(const Item& item)
    {
        inventory.money += sellPrice(item);
        soundAtPlayer(soundCoins, 0.75f);
        game.buyBackList.push_back({1, item});
        if (game.buyBackList.size() > 10)
            game.buyBackList.erase(game.buyBackList.begin());
    }
};

void Game::mouseButtonDown(int32_t button)
{
    static constexpr int32_t bits[3] = {1, 2, 4};
    if (button >= 0 && button < 3)
        screens.buttons |= bits[button];
    if (button == 0)
        leftMouseHeld = true;
    interface.mouseDown(button);
    Interface& gui = interface;
    // mouseButtonUp acts on the enchant screen only when this is set, so a release whose press
    // came before the screen was shown identifies nothing.
    enchantShownAtPress = shown(screens.enchant, gui.enchantWidget);
    const bool mapOpen = gui.worldMapOpen;
    if (mapOpen) {
        // A press on one of the land panel's arrows ends here: no pin, flight or item step runs,
        // and it doesn't count towards a double press.
        for (quoral::Node* arrow : {gui.landPanelLeftArrow, gui.landPanelRightArrow})
            if (arrow && arrow->isMouseOver())
                return;
    }
    Creature* player = world->localPlayer;
    if (!player)
        return;
    // The save thread copies the local player: every change below happens
    // under the world's lock.
    std::lock_guard guard(world->mainMutex());
    EntityData& e = player->entity;
    ItemClick click{*this, player, e, player->inventory, player->player.get()};

    pressOnWorldMap(button, mapOpen, click.record);
    const float maxBefore = player->maxHitPoints();

    click.hovered = hoveredInventorySlot();
    click.hoveredStack = stackAt(*player, click.hovered);
    dropHoveredStack(button, click);

    click.vendorShown = shown(screens.vendor, gui.vendorWidget);
    click.upgrade = gui.adaptionWidget;
    click.upgradeShown = widgetShown(click.upgrade);
    if ((button == 0 || button == 1) && !click.hoveredStack)
        clickWornOrTradeItem(click);
    else if ((button == 0 || button == 1) && click.hoveredStack)
        clickInventoryStack(button, click);

    if (button == 0)
        chooseRecipe();
    if (button == 0 && gui.voxelWidget)
        gui.voxelWidget->pressLeft();

    // Health keeps its share of the maximum when a change of worn items alters it: 50 of 100
    // becomes 60 when the maximum rises to 120, and 50 again when it falls back. maxBefore is the
    // divisor, so a maximum of 0 skips the scaling.
    const float maxAfter = player->maxHitPoints();
    if (maxBefore > 0)
        e.health = std::min(e.health * maxAfter / maxBefore, maxAfter);
    setChatTyping(false);
    showRing(false);
}

// The world map: flights, purchases of flights and pins; a double click
// centres the map on the place.
void Game::pressOnWorldMap(int32_t button, bool mapOpen, PlayerRecord* record)
{
    // flyOrBuyFlight locks the world's mutex again on the thread that already holds it here, so
    // that mutex has to be a recursive one. It may also close the map; mapOpen keeps the value
    // from before.
    if (mapOpen && button == 0 && !mouseDragged)
        flyOrBuyFlight();
    // The middle button toggles a pin: one on the same block is removed, otherwise a new one is
    // added. Ground below 0 is stored as 0.
    if (mapOpen && worldMap && button == 2 && worldMap->pickedPosition.z >= 0 && record) {
        const int32_t x = fixedTruncatedToBlock(worldMap->pickedPosition.x);
        const int32_t y = fixedTruncatedToBlock(worldMap->pickedPosition.y);
        const float ground = world->terrainHeight(x, y, 0);
        const MapPin pin{0, x, y, ground > 0 ? int32_t(ground) : 0};
        std::vector<MapPin>& pins = record->mapPins[{x / 4096, y / 4096}];
        const auto same = std::find_if(pins.begin(), pins.end(), [&](const MapPin& p) { return p.x == x && p.y == y; });
        if (same != pins.end())
            pins.erase(same);
        else
            pins.push_back(pin);
    }
    const uint32_t now = pressClock ? pressClock() : 0;
    // Two presses less than 200 ms apart, of whichever button, count as double: 199 does, 200
    // doesn't. hasPressed keeps the first press from being compared with a time that was never
    // taken. Without pressClock both times are 0 and each later press on the map would pass this
    // test.
    if (hasPressed && now - lastPressMs < 200 && mapOpen && worldMap && worldMap->pickedPosition.z >= 0) {
        mapTarget = worldMap->pickedPosition;
        const int32_t bx = fixedTruncatedToBlock(mapTarget.x), by = fixedTruncatedToBlock(mapTarget.y);
        mapTarget.z = fixedFromFloat(world->terrainHeight(bx, by, 0));
        mapZoom = std::max(mapZoom - 1, 0);
        mapViewMoved = true;
    }
    hasPressed = true;
    lastPressMs = now;
    mouseDragged = false;
}

// The middle button drops one of the hovered stack.
void Game::dropHoveredStack(int32_t button, ItemClick& click)
{
    Creature* player = click.player;
    EntityData& e = click.e;
    ItemStack* hoveredStack = click.hoveredStack;
    if (button == 2 && hoveredStack && hoveredStack->count != 0) {
        const Item& item = hoveredStack->item;
        // The item being eaten stays in the bag: clickInventoryStack only copies it into itemInUse
        // and leaves the stack as it is, so without this test it could be thrown away during the
        // meal.
        const bool eating = e.action == actionEatPetFood && e.itemInUse.equals(item);
        if (item.type != 22 && item.type != 23 && item.type != 24 && !eating) {
            Interaction drop;
            drop.item = item;
            drop.kind = Interaction::throwItem;
            player->interactions.push_back(drop);
            takeOne(*hoveredStack);
        }
    }
}

// A click beside the bags: on a worn item, or on the vendor's goods.
void Game::clickWornOrTradeItem(ItemClick& click)
{
    const int32_t slot = hoveredEquipmentSlot();
    InventoryWidget* vendor = interface.vendorWidget;
    if (slot >= 0) {
        // This is the live slot, so the branches that empty it hand the item on before calling
        // clear. An open vendor takes the click before an upgrade screen does; with neither, the
        // item goes back into the bags.
        Item& worn = click.e.equipment[size_t(slot)];
        if (click.vendorShown) {
            click.sellOne(worn);
            worn.clear();
            refreshTradeLists();
        } else if (click.upgradeShown) {
            if (isUpgradable(worn))
                click.upgrade->chooseSlot(slot);
            else
                playSoundAtCamera(soundRefused);
        } else {
            click.inventory.add(worn, 1, -1);
            worn.clear();
            click.scrollUpdate();
            playSoundAtCamera(soundMenuDropItem);
            refreshCraftingLists();
        }
    } else if (hoveredTradeItem() && vendor) {
        const auto [tab, row] = vendor->hoveredCell;
        if (tab == 1)
            buyBack(row, click);
        else
            buyFromVendor(click);
    }
}

// The vendor's second tab lists what the player sold, newest first.
void Game::buyBack(int32_t row, ItemClick& click)
{
    Creature* player = click.player;
    Inventory& inventory = click.inventory;
    const int32_t n = int32_t(buyBackList.size());
    // sellOne appends at the back, so rows count from the end: with 4 entries, row 0 is entry 3
    // and row 3 is entry 0. Row 4 gives -1 and buys nothing.
    const int32_t entry = n - 1 - row;
    if (entry >= 0 && entry < n) {
        ItemStack& sold = buyBackList[size_t(entry)];
        const Item item = sold.item;
        const int32_t price = sellPrice(item);
        int32_t bought = 0;
        for (int32_t unit = 0; unit < sold.count; ++unit) {
            if (!player->canCarryMore(item)) {
                click.chat(cannotCarry);
                click.soundAtPlayer(soundRefused, 1.0f);
                break;
            }
            if (inventory.money < price)
                continue;
            inventory.add(item, 1, -1);
            inventory.money -= price;
            showGiftMessages(item, 1, player);
            ++bought;
        }
        // Subtracted only now, because the loop above runs up to sold.count. An entry bought back
        // in part keeps the rest. After the erase, sold must not be used any more.
        sold.count -= bought;
        if (sold.count <= 0)
            buyBackList.erase(buyBackList.begin() + entry);
    }
    click.soundAtPlayer(soundDrop, 1.0f);
    refreshTradeLists();
    click.scrollUpdate();
}

void Game::buyFromVendor(ItemClick& click)
{
    Creature* player = click.player;
    Inventory& inventory = click.inventory;
    // The caller has checked that hoveredTradeItem isn't null. The item is copied, so the later
    // steps don't depend on what refreshTradeLists does to tradeBags.
    const Item item = *hoveredTradeItem();
    // The qualification is needed: inside its own initializer the plain name price already means
    // the new variable.
    const int32_t price = zarn::price(item);
    if (inventory.money < price) {
        click.chat(notEnoughMoney);
        playSoundAtCamera(soundRefused);
    } else if (player->canCarryMore(item)) {
        inventory.add(item, 1, -1);
        inventory.money -= price;
        if (click.record)
            click.record->vendorPurchases()[tradePartnerId].push_back(item);
        click.soundAtPlayer(soundDrop, 1.0f);
        click.scrollUpdate();
        refreshTradeLists();
        showGiftMessages(item, 1, player);
        refreshCraftingLists();
    } else {
        click.chat(cannotCarry);
        click.soundAtPlayer(soundRefused, 1.0f);
    }
}

// A click on a stack of the bags: chosen for a trader, sold, eaten, used or
// worn.
void Game::clickInventoryStack(int32_t button, ItemClick& click)
{
    Interface& gui = interface;
    Creature* player = click.player;
    EntityData& e = click.e;
    const std::pair<int32_t, int32_t> hovered = click.hovered;
    ItemStack* hoveredStack = click.hoveredStack;
    const Item item = hoveredStack->item;
    if (shown(screens.enchant, gui.enchantWidget)) {
        gui.enchantWidget->selectedStack = hovered;
    } else if (click.vendorShown) {
        if (hovered.first == 1 || hovered.first == 5) {
            playSoundAtCamera(soundRefused);
        } else {
            takeOne(*hoveredStack);
            click.sellOne(item);
            refreshTradeLists();
            refreshCraftingLists();
        }
    } else if (click.upgradeShown) {
        if (isUpgradable(item))
            click.upgrade->chooseStack(hovered);
        else
            playSoundAtCamera(soundRefused);
    } else if (!player->canUseItem(item)) {
        playSoundAtCamera(soundUnusable);
    } else if (item.type == 21) {
        // Eating starts only from idle or once the current action has run its full time; otherwise
        // the click does nothing.
        if (e.action == actionIdle || !(e.actionTime < float(player->actionDuration()))) {
            e.itemInUse = item;
            e.action = actionEatPetFood;
            e.actionTime = 0;
            screens.inventory.visible = false;
            if (gui.inventoryWidget && gui.inventoryWidget->node)
                gui.inventoryWidget->node->setVisible(false);
        }
    } else if (item.type == 1 || item.type == 24 || item.type == 27 || item.type == 28) {
        useItem(hoveredStack);
    } else {
        wearStack(button, click);
    }
}

// The slot the item goes into, and what it pushes out of the hands.
void Game::wearStack(int32_t button, ItemClick& click)
{
    EntityData& e = click.e;
    Inventory& inventory = click.inventory;
    ItemStack* hoveredStack = click.hoveredStack;
    const Item item = hoveredStack->item;
    const item_rules::EquipTarget target = item_rules::equipTarget(item, button, keyStates[keyShift] != 0);
    if (target.slot >= 0) {
        // One is taken before anything goes back into the bags, so the slot of a last one is
        // already free for what is pushed out. From here on the copy above is used, as the stack
        // may have been reset.
        takeOne(*hoveredStack);
        if (target.clear >= 0) {
            Item& other = e.equipment[size_t(target.clear)];
            // With clearOnlyTwoHanded set, only a two-handed weapon in the other slot moves to the
            // bags and anything else stays; without it, whatever is there moves.
            if (other.type != 0 && (!target.clearOnlyTwoHanded || other.isTwoHandedWeapon())) {
                inventory.add(other, 1, -1);
                other.clear();
            }
        }
        Item& into = e.equipment[size_t(target.slot)];
        // What the slot held goes back to the bags before it is overwritten, or it would be lost.
        if (into.type != 0)
            inventory.add(into, 1, -1);
        into = item;
        click.scrollUpdate();
        playSoundAtCamera(soundMenuDropItem);
        if (item.type == 3)
            refreshCraftingLists();
    }
}

void Game::mouseButtonUp(int32_t button)
{
    static constexpr int32_t bits[3] = {1, 2, 4};
    if (button >= 0 && button < 3)
        screens.buttons &= ~bits[button];
    if (button == 0)
        leftMouseHeld = false;
    // The start menu acts on the release of the entry under the mouse.
    if (button == 0)
        carryOutStartMenuChoice(*this);
    interface.mouseUp(button);
    Interface& gui = interface;
    Creature* player = world->localPlayer;
    if (button == 0 && widgetShown(gui.questionWidget))
        answerQuestion(world->getCreature(gui.questionWidget->askerId), gui.questionWidget->selectedAnswerKey());
    EnchantWidget* enchant = gui.enchantWidget;
    std::unique_lock guard(world->mainMutex());
    if (player && enchant && shown(screens.enchant, enchant) && enchantShownAtPress && button == 0) {
        Inventory& inventory = player->inventory;
        ItemStack* stack = stackAt(*player, enchant->selectedStack);
        const int32_t cost = enchant->identifyCost();
        // All of this has to hold before money or item is touched: the mouse on the button, mode
        // 1, a filled stack, something to identify and enough money. If one fails, the goodbye
        // button is still tested.
        if (enchant->isOverIdentifyButton() && enchant->mode == 1 && stack && stack->count != 0 &&
            enchant->hasIdentifiableItem() && inventory.money >= cost) {
            const Item old = stack->item;
            inventory.money -= cost;
            takeOne(*stack);
            Item fresh = rand() % 2 == 1 ? generateRandomArmor(*world, old.rarity, -1, false)
                                         : generateRandomWeapon(*world, old.rarity, -1);
            static constexpr uint8_t landTypes[] = {2, 3, 4, 5, 6, 7, 8, 9, 15, 22, 24, 26, 30};
            // The same types as in Game::startCrafting. There the cell is the land the player is
            // in, here it comes from the item given up; other types keep what the generator set.
            if (std::find(std::begin(landTypes), std::end(landTypes), fresh.type) != std::end(landTypes)) {
                fresh.cellX = old.cellX;
                fresh.cellY = old.cellY;
            }
            inventory.add(fresh, 1, -1);
            if (InventoryWidget* screen = gui.inventoryWidget) {
                screen->inventory = &inventory;
                screen->updateScrollLimits();
                screen->placeScrollButton();
            }
            playSoundAtCamera(soundDisenchant);
            showGiftMessages(fresh, 1, player);
        } else if (enchant->isOverGoodbyeButton()) {
            screens.enchant.visible = false;
            screens.inventory.visible = false;
            for (quoral::Widget* w : {static_cast<quoral::Widget*>(enchant),
                                      static_cast<quoral::Widget*>(gui.inventoryWidget)})
                if (w && w->node)
                    w->node->setVisible(false);
        }
    }
    const bool mapOpen = gui.worldMapOpen;
    // mapOpen is read at the release, so a press that began a flight and closed the map in
    // flyOrBuyFlight doesn't come through here as well.
    if (button == 0 && player && player->player && mapOpen && worldMap && !mouseDragged &&
        worldMap->hoveredPlace.x != WorldMap::none) {
        // A cell is 16 units wide. Dividing by 16.0 and rounding down also suits negative places:
        // 35 gives 2 and -5 gives -1, where integer division would give 0.
        const CellPair cell{int32_t(std::floor(worldMap->hoveredPlace.x / 16.0)),
                            int32_t(std::floor(worldMap->hoveredPlace.y / 16.0))};
        if (player->player->knownCells.count(cell)) {
            player->entity.action = actionPortCity;
            player->entity.actionTime = 0;
            player->flightDestination() = {cell.first, cell.second};
            interface.worldMapOpen = gui.worldMapOpen = false;
        }
    }
    guard.unlock();
    AdaptionWidget* upgrade = gui.adaptionWidget;
    if (button == 0 && widgetShown(upgrade) && upgrade->isOverGoodbyeButton())
        upgrade->node->setVisible(false);
    screens.waitingRow = -1;
    if (gui.controlsWidget)
        gui.controlsWidget->mouseButtonReleased(button);
}

} // namespace zarn
