/*
 * Builds the complete interface on a headless engine and compares the resulting node tree with
 * what is expected: drawing order, visibility, icon tables, texts, sizes and button connections.
 * Tests of a good build start from BuiltInterface, stop at once if its build failed, and then read
 * the interface's public pointers and the children of the engine's root. Buttons are worked by
 * invoking the handler connected to an event code, so no mouse input is simulated. The final test
 * points the content variable at a damaged copy of the files and expects a build that fails,
 * reports the reasons and adds nothing to the root.
 */
#include "../gui_content_fixture.h"

#include "interface/interface.h"
#include "interface/dialogue/dialogue_widgets.h"
#include "interface/menus/menu_widgets.h"
#include "interface/screens/screen_widgets.h"
#include "interface/widgets/chat_widget.h"
#include "interface/widgets/sprite_widget.h"
#include "quoral/keyables/display.h"
#include "quoral/shapes/text_shape.h"
#include "quoral/widgets/widget.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace interface_setup_test {

namespace fs = std::filesystem;

// The interface built on a headless engine from the installed scene files.
struct BuiltInterface {
    // Declared before ui so that the engine outlives it: members are destroyed in reverse order,
    // and ui keeps pointers to nodes of this engine.
    GuiContent content;
    zarn::Interface ui{nullptr};
    bool built = false;
    // What the build printed, kept so that a failed build can show it in the assertion message.
    std::string output;

    // A googletest ASSERT cannot be used in a constructor, so the result only goes into built, and
    // each test has to assert it before following a pointer in ui.
    explicit BuiltInterface(const zarn::DisplayModeList& modes = {})
    {
        // googletest allows one stdout capture at a time, so this one is closed directly after the
        // build and before the test body runs.
        testing::internal::CaptureStdout();
        built = ui.build(*content.engine, modes);
        output = testing::internal::GetCapturedStdout();
    }
    quoral::Node* root() const { return content.engine->root; }
};

// Gives the texts in the order in which collectTextShapes finds their shapes. A subtree without
// text shapes gives an empty vector, so a caller that takes front() needs at least one.
std::vector<std::u16string> textsUnder(quoral::Node* node)
{
    std::vector<quoral::TextShape*> shapes;
    zarn::collectTextShapes(node, shapes);
    std::vector<std::u16string> texts;
    for (quoral::TextShape* shape : shapes)
        texts.push_back(shape->text());
    return texts;
}

// The tests run from left to right, so a null node or a node without a widget answers false and is
// not dereferenced.
bool hasConnection(quoral::Node* node, int32_t code)
{
    return node && node->widget && node->widget->connectionFor(code) != nullptr;
}

// Runs the connected handler itself, without a mouse position or picking. It has to return void,
// because ASSERT_TRUE leaves the function with a plain return.
void press(quoral::Node* node, int32_t code)
{
    // A failure here ends press() only; the calling test records it and goes on with its next
    // statement.
    ASSERT_TRUE(hasConnection(node, code));
    node->widget->connectionFor(code)->invoke();
}

// Compares whole child vectors, so a missing, additional or displaced node fails just as a wrong
// one does. A new child of the root, the HUD or the bar group must be entered here at its exact
// place.
TEST(InterfaceSetup, LeavesTheDrawingOrderUnderTheEngineRootAndTheHud)
{
    BuiltInterface b;
    ASSERT_TRUE(b.built) << b.output;
    zarn::Interface& ui = b.ui;
    // The small map's markers and names beneath the HUD and its windows.
    const std::vector<quoral::Node*> rootOrder = {
        ui.textFx, ui.lifeBars, static_cast<quoral::Widget*>(ui.mapOverlayWidget)->node, ui.hudRoot,
        ui.startMenuRoot, ui.characterSelectionRoot, ui.characterCreationRoot, ui.worldSelectionRoot,
        ui.newWorldRoot, ui.waitText, static_cast<quoral::Widget*>(ui.optionsWidget)->node,
        static_cast<quoral::Widget*>(ui.controlsWidget)->node, ui.backButton, ui.worldListToggleButton,
        static_cast<quoral::Widget*>(ui.multiplayerWidget)->node,
        static_cast<quoral::Widget*>(ui.previewWidget)->node, ui.cursorRoot};
    EXPECT_EQ(b.root()->children, rootOrder);

    // Converting to the base pointer needs the complete type of each widget class, which is why
    // the widget headers are included.
    auto nodeOf = [](auto* widget) { return static_cast<quoral::Widget*>(widget)->node; };
    // Not const, because the nodes held in containers are appended below. The order of those
    // appends is part of the expectation.
    std::vector<quoral::Node*> hudOrder = {
        ui.auraBar,      ui.comboPoints,     ui.goldText,      ui.contextItemText, ui.landPanel,
        ui.barGroup,     ui.playerNameText,  ui.levelInfo,     ui.experienceBar,   ui.statusText,
        ui.largeInfoText, ui.mediumInfoText, ui.locationNode,  ui.missionTag,      nodeOf(ui.speechWidget),
        ui.crosshair,    ui.zoomCrosshair,   ui.lockedTarget,  ui.highlightedTarget, ui.selector,
        nodeOf(ui.craftingWidget), nodeOf(ui.characterWidget), nodeOf(ui.formulaDetailsWidget),
        nodeOf(ui.vendorWidget), nodeOf(ui.helpWidget)};
    // The equipment slots stand together between the help widget and the chat widget, in the order
    // of their indices.
    for (zarn::SpriteWidget* slot : ui.equipmentSlots)
        hudOrder.push_back(slot->node);
    hudOrder.push_back(nodeOf(ui.chatWidget));
    for (quoral::Node* button : ui.menuButtons)
        hudOrder.push_back(button);
    // These six windows come after the chat and the menu buttons, so they close the HUD's list.
    for (quoral::Node* node : {nodeOf(ui.adaptionWidget), nodeOf(ui.enchantWidget), nodeOf(ui.voxelWidget),
                               nodeOf(ui.questionWidget), nodeOf(ui.inventoryWidget), nodeOf(ui.systemWidget)})
        hudOrder.push_back(node);
    EXPECT_EQ(ui.hudRoot->children, hudOrder);

    // The bars and the four quick buttons share their group.
    ASSERT_EQ(ui.quickButtons.size(), 4u);
    // The size check above must stay ahead of this list, which indexes elements 0 to 3.
    const std::vector<quoral::Node*> barOrder = {ui.healthBar, ui.manaBar, ui.castBar, ui.staminaBar,
                                                 ui.quickButtons[0].button, ui.quickButtons[1].button,
                                                 ui.quickButtons[2].button, ui.quickButtons[3].button};
    EXPECT_EQ(ui.barGroup->children, barOrder);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_NE(ui.quickButtons[k].cooldown, nullptr);
        EXPECT_NE(ui.quickButtons[k].disabled, nullptr);
        // Asserted rather than expected, since the next line follows the pointer.
        ASSERT_NE(ui.quickSlotSprites[k], nullptr);
        EXPECT_EQ(ui.quickSlotSprites[k]->node->name, u"sprite");
    }
    // These three pointers lead to inner nodes of the bars and are recognised by the node names in
    // the scene file, not by the bars' own names.
    EXPECT_EQ(ui.healthBarFill->name, u"bar");
    EXPECT_EQ(ui.chargeBar->name, u"chargebar");
    EXPECT_EQ(ui.levelInfoBar->name, u"xpbar");
}

// Covers the state directly after the build, before any button has been pressed. The later walk
// through the screens relies on each delete button starting hidden.
TEST(InterfaceSetup, ShowsOnlyTheStartMenuAndHidesTheScreensAndHudPartsItMarks)
{
    BuiltInterface b;
    ASSERT_TRUE(b.built) << b.output;
    zarn::Interface& ui = b.ui;
    EXPECT_TRUE(ui.startMenuRoot->isVisible());
    for (quoral::Node* screen :
         {ui.characterSelectionRoot, ui.characterCreationRoot, ui.worldSelectionRoot, ui.newWorldRoot})
        EXPECT_FALSE(screen->isVisible());
    auto nodeOf = [](auto* widget) { return static_cast<quoral::Widget*>(widget)->node; };
    // The name in the message tells which entry failed, as the loop has one expectation for the
    // whole list.
    for (quoral::Node* hidden :
         {nodeOf(ui.optionsWidget), nodeOf(ui.controlsWidget), nodeOf(ui.inventoryWidget), nodeOf(ui.craftingWidget),
          nodeOf(ui.formulaDetailsWidget), nodeOf(ui.vendorWidget), nodeOf(ui.multiplayerWidget),
          nodeOf(ui.helpWidget), nodeOf(ui.adaptionWidget), nodeOf(ui.enchantWidget), nodeOf(ui.voxelWidget),
          nodeOf(ui.questionWidget), nodeOf(ui.systemWidget), ui.playerNameText, ui.levelInfo, ui.experienceBar,
          ui.missionTag, ui.lockedTarget, ui.highlightedTarget, ui.selector, ui.characterDeleteRevealButton,
          ui.characterDeleteButton, ui.worldDeleteRevealButton, ui.worldDeleteButton})
        EXPECT_FALSE(hidden->isVisible()) << quoral::utf8FromUtf16(hidden->name);
    // The select and create buttons sit under screen roots that were just found hidden, yet they
    // count as visible. isVisible() therefore tells the node's own state and not that of its
    // parents, and showing a screen is enough to bring its buttons up.
    for (quoral::Node* shown : {ui.backButton, ui.characterSelectButton, ui.createCharacterButton,
                                ui.worldSelectButton, ui.createWorldButton, ui.worldListToggleButton})
        EXPECT_TRUE(shown->isVisible());
    // Only this one bit is tested, so other flags on the node may change freely.
    EXPECT_NE(ui.locationNode->flags & quoral::nodeFlagUnpickable, 0u);
}

// The icon tables hold pointers to nodes found by name, so the tests compare names and, where
// copies matter, the node addresses as well.
TEST(InterfaceSetup, FillsTheIconTables)
{
    BuiltInterface b;
    ASSERT_TRUE(b.built) << b.output;
    zarn::Interface& ui = b.ui;
    ASSERT_EQ(ui.effectIcons.size(), 24u);
    // The map is keyed by effect type and has gaps: type 5 has no entry at all, not a null one.
    // Code that looks a type up must allow for that, since at() throws on a missing key.
    EXPECT_EQ(ui.effectIcons.at(27)->name, u"aura:coldresistance");
    EXPECT_EQ(ui.effectIcons.at(26)->name, u"aura:heatresistance");
    EXPECT_EQ(ui.effectIcons.count(5), 0u);
    for (const auto& [type, icon] : ui.effectIcons) {
        ASSERT_NE(icon, nullptr) << type;
        // A detached icon yields null here and fails. An attached one must be the very node that
        // its name finds in the icon sheet, so a clone or a second icon of the same name fails
        // too.
        EXPECT_EQ(icon->parent ? ui.iconSheet->find(icon->name) : nullptr, icon);
    }
    for (int r = 0; r < 6; ++r) {
        ASSERT_NE(ui.weaponRarityIcons[size_t(r)], nullptr);
        ASSERT_NE(ui.armorRarityIcons[size_t(r)], nullptr);
        // The index is the last character of the name: r = 3 expects "weaponrarity3". Building the
        // digit from '0' + r works for single digits only.
        EXPECT_EQ(ui.weaponRarityIcons[size_t(r)]->name, u"weaponrarity" + std::u16string(1, char16_t('0' + r)));
        EXPECT_EQ(ui.armorRarityIcons[size_t(r)]->name, u"armorrarity" + std::u16string(1, char16_t('0' + r)));
    }
    // markerIcons and markerIconNames run in parallel, so index i must mean the same marker in
    // both.
    for (size_t i = 0; i < ui.markerIcons.size(); ++i) {
        ASSERT_NE(ui.markerIcons[i], nullptr) << i;
        EXPECT_EQ(ui.markerIcons[i]->name, zarn::markerIconNames[i]);
    }
    // The loop takes its expectation from the program's own name table, so reordering that table
    // would go unnoticed there. These two literal names pin the numbering at indices 10 and 45.
    EXPECT_EQ(ui.markerIcons[10]->name, u"flight-point");
    EXPECT_EQ(ui.markerIcons[45]->name, u"demonportal");
    // The life-bar templates are taken out of the scene.
    for (quoral::Node* bar : {ui.enemyLifeBarSmall, ui.friendLifeBarSmall, ui.staticLifeBarSmall,
                              ui.neutralLifeBarSmall, ui.enemyLifeBar, ui.friendLifeBar, ui.staticLifeBar,
                              ui.neutralLifeBar, ui.blackWidgetTemplate, ui.speechTemplate}) {
        // Stops at a null template before its parent is read. A template without a parent is not
        // drawn with the scene and serves only as a source for copies.
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->parent, nullptr) << quoral::utf8FromUtf16(bar->name);
    }
}

TEST(InterfaceSetup, LabelsTheEquipmentSlotsAndBindsTheMenuBar)
{
    BuiltInterface b;
    ASSERT_TRUE(b.built) << b.output;
    zarn::Interface& ui = b.ui;
    // Position in this array is the slot index, so the order is part of the check: slot 0 is the
    // left weapon, slot 9 the pet.
    const char16_t* const labels[10] = {u"Left\nWeapon", u"Right\nWeapon", u"Left Ring", u"Right Ring", u"Neck",
                                        u"Shoulder",     u"Chest",         u"Hands",     u"Feet",       u"Pet"};
    ASSERT_EQ(ui.equipmentSlots.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        quoral::Node* slot = ui.equipmentSlots[i]->node;
        // Slots of even index are copies of the right-hand box.
        EXPECT_EQ(slot->name, i % 2 == 0 ? u"equipmentboxright" : u"equipmentboxleft") << i;
        // A slot can hold several info nodes and each of them several text shapes; all of them
        // must carry the same label, or an old text would show beside the new one.
        std::vector<quoral::Node*> infos;
        slot->findAll(infos, u"info");
        ASSERT_FALSE(infos.empty()) << i;
        for (quoral::Node* info : infos)
            for (const std::u16string& text : textsUnder(info))
                EXPECT_EQ(text, labels[i]) << i;
    }

    ASSERT_EQ(ui.menuButtons.size(), 6u);
    auto nodeOf = [](auto* widget) { return static_cast<quoral::Widget*>(widget)->node; };
    // Runs parallel to the menu buttons. The null at index 2 marks the button that flips
    // worldMapOpen instead of showing a widget.
    const std::vector<quoral::Node*> toggled = {nodeOf(ui.craftingWidget), nodeOf(ui.inventoryWidget), nullptr,
                                                nodeOf(ui.systemWidget), nodeOf(ui.multiplayerWidget),
                                                nodeOf(ui.helpWidget)};
    for (size_t i = 0; i < 6; ++i) {
        quoral::Node* button = ui.menuButtons[i];
        ASSERT_NE(button->find(u"background"), nullptr);
        EXPECT_FALSE(button->find(u"background")->children.empty()) << "no icon in menu button " << i;
        // Read before the press, because the check for the map button is that the flag differs
        // from its earlier value, whichever that was.
        const bool mapWas = ui.worldMapOpen;
        press(button, quoral::eventLeftPress);
        // The first press shows the window and the second hides it, which also leaves it closed
        // before the next button is tried. The map button is pressed once only and stays flipped.
        if (toggled[i]) {
            EXPECT_TRUE(toggled[i]->isVisible()) << i;
            press(button, quoral::eventLeftPress);
            EXPECT_FALSE(toggled[i]->isVisible()) << i;
        } else {
            EXPECT_NE(ui.worldMapOpen, mapWas);
        }
    }
}

// Goes through one table of all ten front-end buttons, so a change to the size, parent, text or
// event of a button needs a change in one row only.
TEST(InterfaceSetup, CreatesTheFrontEndButtonsWithTheirSizesEventsAndTexts)
{
    BuiltInterface b;
    ASSERT_TRUE(b.built) << b.output;
    zarn::Interface& ui = b.ui;
    // One row per button. The sizes are compared with getFrameSize() of the button's widget, and
    // event is the single code to which a handler must be connected.
    struct Case {
        quoral::Node* button;
        quoral::Node* parent;
        float width, height;
        const char16_t* text; // null: as in the template
        int32_t event;
    };
    const Case cases[] = {
        {ui.backButton, b.root(), 200, 40, u"Back", quoral::eventLeftPress},
        {ui.characterSelectButton, ui.characterSelectionRoot, 200, 30, u"Select", quoral::eventLeftRelease},
        {ui.characterDeleteRevealButton, ui.characterSelectionRoot, 20, 20, nullptr, quoral::eventLeftRelease},
        {ui.characterDeleteButton, ui.characterSelectionRoot, 300, 30, u"Delete Character", quoral::eventLeftRelease},
        {ui.createCharacterButton, ui.characterCreationRoot, 300, 40, u"Create Character", quoral::eventLeftRelease},
        {ui.worldSelectButton, ui.worldSelectionRoot, 200, 30, u"Select", quoral::eventLeftRelease},
        {ui.worldDeleteRevealButton, ui.worldSelectionRoot, 20, 20, nullptr, quoral::eventLeftRelease},
        {ui.worldDeleteButton, ui.worldSelectionRoot, 300, 30, u"Delete World", quoral::eventLeftRelease},
        {ui.createWorldButton, ui.newWorldRoot, 300, 40, u"Create World", quoral::eventLeftRelease},
        {ui.worldListToggleButton, b.root(), 300, 40, u"Multiplayer Worlds...", quoral::eventLeftRelease},
    };
    for (const Case& c : cases) {
        // Both pointers are asserted first because the checks below go through button->widget.
        ASSERT_NE(c.button, nullptr);
        ASSERT_NE(c.button->widget, nullptr);
        EXPECT_EQ(c.button->parent, c.parent);
        EXPECT_FLOAT_EQ(c.button->widget->getFrameSize().x, c.width);
        EXPECT_FLOAT_EQ(c.button->widget->getFrameSize().y, c.height);
        if (c.text) {
            // Every text shape under the button is compared, so a label made of more than one
            // shape must have been changed in all of them.
            for (const std::u16string& text : textsUnder(c.button)) {
                EXPECT_EQ(text, c.text);
            }
        }
        // One handler, on the one event: "Select" answers the release only,
        // "Back" the press only.
        const int32_t other =
            c.event == quoral::eventLeftPress ? quoral::eventLeftRelease : quoral::eventLeftPress;
        EXPECT_TRUE(hasConnection(c.button, c.event));
        EXPECT_FALSE(hasConnection(c.button, other));
        // Only the top node takes input.
        EXPECT_EQ(c.button->flags & quoral::nodeFlagNoInput, 0u);
        // A child that took input could catch the click in place of the top node, where the
        // handler is connected.
        for (quoral::Node* child : c.button->children)
            EXPECT_NE(child->flags & quoral::nodeFlagNoInput, 0u);
    }
    EXPECT_FLOAT_EQ(ui.worldListToggleButton->widget->getPosition().x, 40);
    EXPECT_FLOAT_EQ(ui.worldListToggleButton->widget->getPosition().y, 40);
}

// Keeps one interface through the whole sequence, so each press starts from the screen that the
// previous one left open. Steps cannot be reordered or removed on their own.
TEST(InterfaceSetup, TheFrontEndCanBeWalkedThroughItsButtonsAndBack)
{
    BuiltInterface b;
    ASSERT_TRUE(b.built) << b.output;
    zarn::Interface& ui = b.ui;
    // Returns the visible screens in the fixed order of this list. Comparing with a list of one
    // proves both that the right screen is open and that the others are closed.
    auto shownRoots = [&] {
        std::vector<quoral::Node*> shown;
        for (quoral::Node* r : {ui.startMenuRoot, ui.characterSelectionRoot, ui.characterCreationRoot,
                                ui.worldSelectionRoot, ui.newWorldRoot})
            if (r->isVisible())
                shown.push_back(r);
        return shown;
    };
    // The start menu's own entries open the character list.
    ui.startMenuRoot->setVisible(false);
    // The two screens are switched by hand, so the walk begins at the character list without using
    // a start menu entry.
    ui.characterSelectionRoot->setVisible(true);

    // The delete button starts hidden and appears only after the small reveal button has been
    // pressed; the world list below works in the same way.
    press(ui.characterDeleteRevealButton, quoral::eventLeftRelease);
    EXPECT_TRUE(ui.characterDeleteButton->isVisible());
    press(ui.characterSelectButton, quoral::eventLeftRelease);
    EXPECT_EQ(shownRoots(), std::vector<quoral::Node*>{ui.characterCreationRoot});
    press(ui.createCharacterButton, quoral::eventLeftRelease);
    EXPECT_EQ(shownRoots(), std::vector<quoral::Node*>{ui.worldSelectionRoot});
    press(ui.worldDeleteRevealButton, quoral::eventLeftRelease);
    EXPECT_TRUE(ui.worldDeleteButton->isVisible());
    press(ui.worldSelectButton, quoral::eventLeftRelease);
    EXPECT_EQ(shownRoots(), std::vector<quoral::Node*>{ui.newWorldRoot});

    // Four presses from the new-world screen. Going back from the world list leads straight to the
    // character list, skipping the creation screen that was passed on the way in. The fourth press
    // finds the start menu open and must leave it so.
    const std::vector<std::vector<quoral::Node*>> backSteps = {
        {ui.worldSelectionRoot}, {ui.characterSelectionRoot}, {ui.startMenuRoot}, {ui.startMenuRoot}};
    for (const auto& expected : backSteps) {
        press(ui.backButton, quoral::eventLeftPress);
        EXPECT_EQ(shownRoots(), expected);
    }

    // The flag and the label change together, and the label names the list that the next press
    // would show, not the current one.
    press(ui.worldListToggleButton, quoral::eventLeftRelease);
    EXPECT_TRUE(ui.showOnlineWorlds);
    EXPECT_EQ(textsUnder(ui.worldListToggleButton).front(), u"Singleplayer worlds...");
    press(ui.worldListToggleButton, quoral::eventLeftRelease);
    EXPECT_FALSE(ui.showOnlineWorlds);
    // The comparison is case-sensitive: after toggling, "worlds" has a small w, while the label
    // set by the build has a capital one.
    EXPECT_EQ(textsUnder(ui.worldListToggleButton).front(), u"Multiplayer worlds...");
}

// Also the one test that hands display modes to the build, so it can check that they arrive at the
// options widget.
TEST(InterfaceSetup, BuildsTheLabelledFieldsTheStylePanelAndTheOptionsScreen)
{
    // Two entries that differ in every value, the second with a longer inner list, so a lost or
    // swapped value shows in the comparison with displayModes.
    const zarn::DisplayModeList modes{{1280, 720, {60}}, {800, 600, {60, 75}}};
    BuiltInterface b(modes);
    ASSERT_TRUE(b.built) << b.output;
    zarn::Interface& ui = b.ui;
    struct Field {
        quoral::Node* node;
        const char16_t* name;
        const char16_t* label;
        quoral::Node* parent;
    };
    // The label is the text of the field node's own shape, while the typed text belongs to its
    // child "edit". Both are checked, because a label written to the wrong node would end up in
    // the input.
    for (const Field& f : {Field{ui.worldNameLabel, u"worldName", u"Name", ui.newWorldRoot},
                           Field{ui.worldSeedLabel, u"worldSeed", u"Seed (must be a number)", ui.newWorldRoot},
                           Field{ui.characterNameLabel, u"charactername", u"Name", ui.characterCreationRoot}}) {
        ASSERT_NE(f.node, nullptr);
        EXPECT_EQ(f.node->name, f.name);
        EXPECT_EQ(f.node->parent, f.parent);
        // The cast gives null when the node has no shape or one of another kind, and the assertion
        // then ends the test.
        auto* outline = dynamic_cast<quoral::TextShape*>(f.node->shape);
        ASSERT_NE(outline, nullptr);
        EXPECT_EQ(outline->text(), f.label);
        quoral::Node* edit = f.node->find(u"edit");
        ASSERT_NE(edit, nullptr);
        for (const std::u16string& text : textsUnder(edit))
            EXPECT_EQ(text, u"");
        ASSERT_NE(edit->widget, nullptr);
        // Half the width to the left centres the box on its parent's origin: a box 200 wide would
        // stand at -100. The expectation uses the measured width and so follows a change of size.
        EXPECT_FLOAT_EQ(edit->widget->getPosition().x, -0.5f * edit->widget->getLocalWidth());
        EXPECT_FLOAT_EQ(edit->widget->getPosition().y, 10);
    }

    ASSERT_NE(ui.characterStyleWidget, nullptr);
    quoral::Node* styleNode = static_cast<quoral::Widget*>(ui.characterStyleWidget)->node;
    EXPECT_EQ(styleNode->parent, ui.characterStylePanel);
    EXPECT_FLOAT_EQ(static_cast<quoral::Widget*>(ui.characterStyleWidget)->getFrameSize().x, 300);
    EXPECT_FLOAT_EQ(static_cast<quoral::Widget*>(ui.characterStyleWidget)->getFrameSize().y, 330);
    // With a shared display or transformation, hiding or moving the panel would do the same to the
    // template and to whatever else shares them.
    EXPECT_NE(ui.characterStylePanel->display, ui.blackWidgetTemplate->display);
    EXPECT_NE(ui.characterStylePanel->transformation, ui.blackWidgetTemplate->transformation);

    EXPECT_EQ(ui.optionsWidget->displayModes, modes);
    EXPECT_EQ(ui.inventoryWidget->tabs.size(), 6u);
    EXPECT_EQ(ui.craftingWidget->tabs.size(), 4u);
    EXPECT_EQ(ui.vendorWidget->tabs.size(), 2u);
    EXPECT_EQ(ui.inventoryWidget->kind, 0);
    EXPECT_EQ(ui.craftingWidget->kind, 2);
    EXPECT_EQ(ui.vendorWidget->kind, 3);
    // Null is the expected state for this button and for the inventory's selection frame below, so
    // code that uses either pointer must allow for it.
    EXPECT_EQ(ui.craftingWidget->previousBiomeCellButton, nullptr);
    EXPECT_NE(ui.craftingWidget->selectionFrame, nullptr);
    EXPECT_EQ(ui.inventoryWidget->selectionFrame, nullptr);
}

// The cursor has to be drawn above everything, yet it lies over whatever is being clicked, so none
// of its nodes may take input.
TEST(InterfaceSetup, TheCursorIsLastAndTakesNoInput)
{
    BuiltInterface b;
    ASSERT_TRUE(b.built) << b.output;
    EXPECT_EQ(b.root()->children.back(), b.ui.cursorRoot);
    // Walks the cursor's whole subtree depth first with a stack of its own; the order of visits
    // does not matter, as each node is checked by itself.
    std::vector<quoral::Node*> stack{b.ui.cursorRoot};
    size_t seen = 0;
    while (!stack.empty()) {
        quoral::Node* node = stack.back();
        stack.pop_back();
        ++seen;
        EXPECT_NE(node->flags & quoral::nodeFlagNoInput, 0u);
        if (auto* text = dynamic_cast<quoral::TextShape*>(node->shape)) {
            EXPECT_EQ(text->text(), u"");
        }
        stack.insert(stack.end(), node->children.begin(), node->children.end());
    }
    // The root alone gives 1. More than that shows that the cursor has content and that the loop
    // did reach descendants.
    EXPECT_GT(seen, 1u);
}

// Content in a folder of the test's own, with one file left out or damaged.
struct DamagedContent {
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path folder = fs::temp_directory_path() / ("interface_setup_" + std::to_string(::getpid()));
    std::string previous;
    // Tells a variable that was not set from one that was set to an empty value, as the two are
    // restored differently.
    bool hadPrevious = false;

    DamagedContent()
    {
        fs::create_directories(folder);
        // Overwriting gives whole files again even if a folder of this name was left behind.
        for (const char* name : {"icons.qrx", "gui.qrx", "quest-tag.qrx", "cursor.qrx", "resource1.dat"})
            fs::copy_file(GuiContent::folder() + "/" + name, folder / name, fs::copy_options::overwrite_existing);
        // The value is copied into a string because the pointer from getenv may become invalid at
        // the setenv below.
        if (const char* was = std::getenv("DRAVENMOOR_CONTENT")) {
            previous = was;
            hadPrevious = true;
        }
        ::setenv("DRAVENMOOR_CONTENT", folder.c_str(), 1);
    }
    // Restores the environment even when the test leaves its loop early, so that later tests find
    // the installed content again.
    ~DamagedContent()
    {
        if (hadPrevious)
            ::setenv("DRAVENMOOR_CONTENT", previous.c_str(), 1);
        else
            ::unsetenv("DRAVENMOOR_CONTENT");
        // With an error code remove_all reports a failure without throwing a filesystem error,
        // which would end the program if it left a destructor.
        std::error_code error;
        fs::remove_all(folder, error);
    }
};

// Each case damages a fresh copy. The build has to return false without throwing, name what is
// wrong, and leave the engine's root and the interface's pointers as they were.
TEST(InterfaceSetup, ReportsEveryMissingOrDamagedFileAndBuildsNothing)
{
    // The entries of reported are fragments searched for anywhere in the output, so neither their
    // order nor the rest of a line matters.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
        std::vector<std::string> reported;
    };
    const Case cases[] = {
        {"missing cursor", [](const fs::path& f) { fs::remove(f / "cursor.qrx"); }, {"cursor.qrx does not open"}},
        {"missing icons and quest tag",
         [](const fs::path& f) {
             // With two files gone, both must be reported, and so must the nodes missing as a
             // result. The build may not stop at its first error.
             fs::remove(f / "icons.qrx");
             fs::remove(f / "quest-tag.qrx");
         },
         {"icons.qrx does not open", "quest-tag.qrx does not open", "icons.qrx lacks", "missiontag-white"}},
        {"damaged gui",
         [](const fs::path& f) {
             // Half the file remains, so it opens but its content breaks off; the report must then
             // name a node that could not be found.
             fs::resize_file(f / "gui.qrx", fs::file_size(f / "gui.qrx") / 2);
         },
         {"gui.qrx", "lacks the node hpbar"}},
        {"garbage gui", [](const fs::path& f) { std::ofstream(f / "gui.qrx", std::ios::binary) << "not a scene"; },
         {"gui.qrx", "lacks the node blackwidget"}},
    };
    for (const Case& c : cases) {
        // Must come before the engine, so that the variable already points to the damaged folder
        // when anything reads it. It is also destroyed last in each round, after the engine and
        // the interface.
        DamagedContent content;
        c.damage(content.folder);
        GuiContent engine;
        const size_t rootChildren = engine.engine->root->children.size();
        zarn::Interface ui{nullptr};
        testing::internal::CaptureStdout();
        // Starts as true so that a build which throws, and so never assigns it, also fails the
        // check for false below.
        bool built = true;
        // Catching the exception here also makes sure that the capture is closed by the next line.
        EXPECT_NO_THROW(built = ui.build(*engine.engine, {})) << c.what;
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(built) << c.what;
        for (const std::string& line : c.reported)
            EXPECT_NE(output.find(line), std::string::npos) << c.what << ": " << line << " not in\n" << output;
        EXPECT_NE(output.find("the interface's scene files are incomplete"), std::string::npos) << c.what;
        // Compared with the count taken before the build, since the engine's root need not be
        // empty to begin with.
        EXPECT_EQ(engine.engine->root->children.size(), rootChildren) << c.what;
        EXPECT_EQ(ui.hudRoot, nullptr);
        EXPECT_EQ(ui.startMenuRoot, nullptr);
    }
}

} // namespace interface_setup_test
