/*
 * Creates the in-game screens that are opened over the HUD: inventory, crafting, vendor, traders,
 * questions and the system menu among them. Most get a black panel from screenNode, the shared
 * button templates and a fixed size, and start hidden. Their order of creation is also their
 * layering, so the second step brings the inventory's node forward again after the traders and
 * makes the system menu last. Both steps need the templates that takeTemplates has stored, and the
 * second needs the inventory made by the first.
 */
#include "game/game.h"
#include "interface/dialogue/dialogue_widgets.h"
#include "interface/interface.h"
#include "interface/menus/menu_widgets.h"
#include "interface/screens/screen_widgets.h"
#include "interface/setup/setup_scene.h"
#include "quoral/nodes/node.h"

#include <initializer_list>

namespace zarn::interface_setup {

namespace {

// The screen's tabs, copies of the tab template, each with its icon.
void makeTabs(SetupScene& s, InventoryWidget* screen, std::initializer_list<const char16_t*> icons)
{
    // A null icon still makes a tab, just one without a picture, so the length of the list sets
    // the number of tabs. The copies have no parent until they are handed to setTabs.
    std::vector<quoral::Node*> tabs;
    for (const char16_t* icon : icons) {
        quoral::Node* tab = s.ui.tabTemplate->deepCopy(nullptr);
        if (icon)
            s.ui.attachIcon(tab, u"background", icon);
        tabs.push_back(tab);
    }
    screen->setTabs(tabs);
}

} // namespace

// The in-game screens.
void buildItemScreens(SetupScene& s)
{
    Interface& ui = s.ui;
    Game* const g = s.game;
    quoral::Node* itemBox = s.find(u"wideitembox");
    // The inventory, crafting and vendor screens are one class, told apart by the number after the
    // game. They share the item box and the scroll templates; just the inventory gets the left and
    // right buttons, and just crafting the item selector.
    ui.inventoryWidget = new InventoryWidget(g, 0, s.screenNode(ui.hudRoot), itemBox, s.upButton, s.downButton,
                                             s.scrollButton, s.leftButton, s.rightButton, nullptr);
    sizeHidden(ui.inventoryWidget->node, 400, 290);
    makeTabs(s, ui.inventoryWidget,
             {u"equipment", u"questitems", u"consumables", u"ingredients", u"pets", u"artifacts"});
    ui.craftingWidget = new InventoryWidget(g, 2, s.screenNode(ui.hudRoot), itemBox, s.upButton, s.downButton,
                                            s.scrollButton, nullptr, nullptr, s.find(u"itemselector"));
    sizeHidden(ui.craftingWidget->node, 400, 285);
    // Four nulls give the crafting screen four tabs without icons.
    makeTabs(s, ui.craftingWidget, {nullptr, nullptr, nullptr, nullptr});
    // This screen gets a plain node instead of a black panel and is neither sized nor hidden here.
    ui.characterWidget = new CharacterWidget(g, s.newNode(ui.hudRoot));
    quoral::Node* craftBar = s.find(u"craftbar");
    quoral::Node* craftButton = s.find(u"craftbutton");
    quoral::Node* itemShadow = s.find(u"itemshadow");
    ui.formulaDetailsWidget = new FormulaDetailsWidget(g, s.screenNode(ui.hudRoot), itemShadow, craftButton, craftBar);
    sizeHidden(ui.formulaDetailsWidget->node, 400, 274);
    ui.vendorWidget = new InventoryWidget(g, 3, s.screenNode(ui.hudRoot), itemBox, s.upButton, s.downButton,
                                          s.scrollButton, nullptr, nullptr, nullptr);
    sizeHidden(ui.vendorWidget->node, 400, 285);
    // Placed under the engine's root, unlike the other screens of this step, which stand under the
    // HUD root.
    ui.multiplayerWidget =
        new MultiplayerWidget(g, s.screenNode(s.root), s.button2, s.upButton, s.downButton, s.scrollButton);
    sizeHidden(ui.multiplayerWidget->node, 400, 600);
    ui.helpWidget = new HelpWidget(g, s.newNode(ui.hudRoot));
    ui.helpWidget->node->setVisible(false);
    makeTabs(s, ui.vendorWidget, {u"vendor-buy", u"vendor-undo"});
}

// The item traders, voxel and question screens; the inventory goes over
// all of them and the system menu over the inventory.
void buildTradersAndQuestions(SetupScene& s)
{
    Interface& ui = s.ui;
    Game* const g = s.game;
    quoral::Node* rightArrow = s.find(u"rightarrow");
    // One frame node is handed to both the adaption and the enchant screen.
    quoral::Node* itemFrame = s.find(u"itemframe");
    ui.adaptionWidget = new AdaptionWidget(g, s.screenNode(ui.hudRoot), itemFrame, rightArrow);
    sizeHidden(ui.adaptionWidget->node, 500, 450);
    ui.enchantWidget = new EnchantWidget(g, s.screenNode(ui.hudRoot), itemFrame);
    sizeHidden(ui.enchantWidget->node, 350, 285);
    ui.voxelWidget = new VoxelWidget(g, s.screenNode(ui.hudRoot));
    sizeHidden(ui.voxelWidget->node, 800, 800);
    ui.questionWidget = new QuestionWidget(g, s.screenNode(ui.hudRoot));
    sizeHidden(ui.questionWidget->node, 300, 200);
    // The inventory already stands under the HUD root. Setting the same parent again is what puts
    // it behind its siblings in the child order, and so on top of the traders made above. A screen
    // added after this line would cover it.
    ui.inventoryWidget->node->setParent(ui.hudRoot);
    ui.systemWidget = new SystemWidget(g, s.screenNode(ui.hudRoot));
    sizeHidden(ui.systemWidget->node, 150, 150);
}

} // namespace zarn::interface_setup
