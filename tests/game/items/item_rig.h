/*
 * Builds a started game with item screens made by hand, so a test can set pointer state directly
 * and then call the game's own methods. The constructor makes the widgets, hangs them in the
 * game's interface and ties the inventory screen to the local player's bags; the destructor takes
 * them out again before it ends the game. The hover helpers only write state, so a test calls an
 * update or a click afterwards for the game to act on it. Clicks run on the rig's own clock.
 */
#pragma once
// A game with its item screens on a headless engine: the player inventory,
// the crafting and trade screens, the recipe panel and the two traders,
// each sized as the interface sizes them, shown or hidden by the test.
#include "core/records/creature.h"
#include "core/rules/item_rules.h"
#include "interface/screens/inventory/formula_details_widget.h"
#include "interface/screens/inventory/inventory_widget.h"
#include "interface/screens/inventory/trader_widgets.h"
#include "tests/game/chat_log.h"
#include "tests/game/game_rig.h"
#include "tests/quoral/recording_engine.h"

#include <gtest/gtest.h>

namespace item_test {

using namespace zarn;

// Land cell and modifier keep the defaults of Item, so a test that needs them sets them on the
// returned copy.
inline Item item(uint8_t type, int32_t subtype, uint8_t material = 1, uint8_t rarity = 0)
{
    Item i;
    i.type = type;
    i.subtype = subtype;
    i.material = material;
    i.rarity = rarity;
    return i;
}

struct ItemRig {
    // Declared first and so destroyed last: the nodes of the screens are made through it.
    RecordingEngine engine;
    GameRig rig;
    InventoryWidget* inventory = nullptr;
    InventoryWidget* crafting = nullptr;
    InventoryWidget* vendor = nullptr;
    FormulaDetailsWidget* details = nullptr;
    EnchantWidget* enchant = nullptr;
    AdaptionWidget* upgrade = nullptr;
    uint32_t now = 1000;
    std::unique_ptr<ChatLog> said; // the chat box's lines

    ItemRig()
    {
        rig.start();
        said = std::make_unique<ChatLog>(*rig.game);
        Game& g = *rig.game;
        // The lambda reads the member at each call, so changing now moves the press clock; it
        // holds this, so the rig must stay at one address.
        g.pressClock = [this] { return now; };
        inventory = new InventoryWidget(&g, 0, screen(400, 290), nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
        crafting = new InventoryWidget(&g, 2, screen(400, 285), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr);
        vendor = new InventoryWidget(&g, 3, screen(400, 285), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr);
        details = new FormulaDetailsWidget(&g, screen(400, 274), nullptr, nullptr, nullptr);
        enchant = new EnchantWidget(&g, screen(350, 285), nullptr);
        upgrade = new AdaptionWidget(&g, screen(500, 450), nullptr, nullptr);
        // A recipe panel left visible would offer its product to the preview even with nothing
        // hovered.
        for (quoral::Widget* w : std::initializer_list<quoral::Widget*>{inventory, crafting, vendor, details,
                                                                        enchant, upgrade})
            w->node->setVisible(false);
        Interface& gui = g.interface;
        gui.inventoryWidget = inventory;
        gui.craftingWidget = crafting;
        gui.vendorWidget = vendor;
        gui.formulaDetailsWidget = details;
        gui.enchantWidget = enchant;
        gui.adaptionWidget = upgrade;
        g.pointItemScreens();
        inventory->inventory = &player().inventory;
        // The screens' tabs: six for the inventory, two for the trader.
        for (int i = 0; i < 6; ++i)
            inventory->tabs.push_back(engine.addNode(nullptr, u"tab"));
        for (int i = 0; i < 2; ++i)
            vendor->tabs.push_back(engine.addNode(nullptr, u"tab"));
    }
    // The interface lets go of the widgets first, then the game ends while the engine still
    // exists.
    ~ItemRig()
    {
        Interface& gui = rig.game->interface;
        gui.inventoryWidget = gui.craftingWidget = gui.vendorWidget = nullptr;
        gui.formulaDetailsWidget = nullptr;
        gui.enchantWidget = nullptr;
        gui.adaptionWidget = nullptr;
        rig.game.reset();
    }
    quoral::Node* screen(float w, float h)
    {
        quoral::Node* node = engine.addNode(nullptr, u"screen");
        // The result is not kept because the widget attaches itself to the node, where the next
        // line finds it.
        new BaseWidget(&engine, node, u"frame");
        node->widget->bind({0, 0}, {w, h}, {0, 0}, {w, h}, {});
        return node;
    }
    Game& game() { return *rig.game; }
    Creature& player() { return *rig.world.localPlayer; }
    Inventory& bags() { return player().inventory; }

    // The mouse over a stack of the shown player inventory.
    void hoverStack(int32_t bag, int32_t slot)
    {
        game().screens.inventory.visible = true;
        game().screens.inventory.mouseOver = true;
        inventory->hoveredCell = {bag, slot};
    }
    // Screens stay visible; only the pointing ends. The equipment slot callback is replaced for
    // the rest of the rig's life.
    void hoverNothing()
    {
        game().screens.inventory.mouseOver = false;
        inventory->hoveredCell = {-1, -1};
        vendor->hoveredCell = {-1, -1};
        game().screens.vendor.mouseOver = false;
        game().equipmentSlotUnderMouse = [] { return -1; };
    }
    // The tab is set before the refresh because the lists depend on it: tab 1 gets the buy-back
    // list, tab 0 leaves that list empty.
    void openVendor(int32_t tab)
    {
        game().screens.vendor.visible = true;
        vendor->currentTab = tab;
        game().refreshTradeLists();
    }
    // Does not show the trader or fill its rows, so openVendor comes first.
    void hoverTradeRow(int32_t tab, int32_t row)
    {
        game().screens.inventory.mouseOver = false;
        inventory->hoveredCell = {-1, -1};
        game().screens.vendor.mouseOver = true;
        vendor->hoveredCell = {tab, row};
    }
    // Starting from 1000, the first click falls at 2000 and the second at 3000. For a double
    // click, call the mouse methods directly without moving now.
    void click(int32_t button)
    {
        now += 1000; // never a double click unless a test means one
        game().mouseButtonDown(button);
        game().mouseButtonUp(button);
    }
    // Sums over all bags, so stacks of 4 and 3 equal items give 7; worn items are not counted.
    int32_t heldOf(const Item& i) const
    {
        int32_t n = 0;
        for (const ItemBag& bag : rig.world.localPlayer->inventory.bags)
            for (const ItemStack& s : bag)
                if (s.count != 0 && s.item.equals(i))
                    n += s.count;
        return n;
    }
};

} // namespace item_test
