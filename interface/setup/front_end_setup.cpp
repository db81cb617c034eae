/*
 * Builds the front end's node tree and stores its parts in the Interface, where the list, button
 * and screen code finds them. buildRoots has to run first, because the character, world and start
 * menu builders hang their nodes under the roots it makes. Order among siblings matters as well,
 * since later children draw over earlier ones; takeCursor therefore belongs at the end. The
 * buttons are copies of templates held by the SetupScene, each bound to an Interface method.
 */
#include "game/game.h"
#include "interface/interface.h"
#include "interface/menus/menu_widgets.h"
#include "interface/screens/creation/creation_figure_widget.h"
#include "interface/screens/screen_widgets.h"
#include "interface/setup/setup_scene.h"
#include "quoral/core/engine.h"
#include "quoral/keyables/display.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/text_shape.h"
#include "quoral/widgets/widget.h"

namespace zarn::interface_setup {

// 1–3: the roots.
void buildRoots(SetupScene& s)
{
    Interface& ui = s.ui;
    quoral::Node* root = s.root;
    ui.textFx = s.newNode(root, u"textFX");
    ui.lifeBars = s.newNode(root, u"lifebars");
    // The small map is drawn beneath the HUD, so its markers and names lie
    // beneath the HUD too: under the place name and under every window.
    ui.mapOverlayWidget = new MapOverlayWidget(s.game, s.newNode(root));
    ui.hudRoot = s.newNode(root);
    // Only the start menu begins visible; the four screens after it are hidden below and shown
    // later by the button actions.
    ui.startMenuRoot = s.newNode(root);
    ui.startMenuRoot->setVisible(true);
    ui.characterSelectionRoot = s.newNode(root);
    ui.characterCreationRoot = s.newNode(root);
    ui.worldSelectionRoot = s.newNode(root);
    ui.newWorldRoot = s.newNode(root);
    for (quoral::Node* screen :
         {ui.characterSelectionRoot, ui.characterCreationRoot, ui.worldSelectionRoot, ui.newWorldRoot})
        screen->setVisible(false);
}

// 8–9: the start menu and the wait line.
void buildStartMenuAndWaitLine(SetupScene& s)
{
    Interface& ui = s.ui;
    ui.startMenuNode = s.newNode(ui.startMenuRoot);
    ui.startMenuWidget = new StartMenuWidget(s.game, ui.startMenuNode);
    setSize(ui.startMenuNode, 200, 100);
    // Hangs from the scene root rather than the start menu's, so it does not vanish when the menu
    // is hidden.
    ui.waitText =
        s.engine.createNode(nullptr, makeSetupText(s.engine, u"Please wait..."), nullptr, s.root, u"wait");
}

// The options and controls screens.
void buildOptionsAndControls(SetupScene& s, const DisplayModeList& displayModes)
{
    Interface& ui = s.ui;
    Game* const g = s.game;
    ui.optionsWidget = new OptionsWidget(g, s.screenNode(s.root), s.leftButton, s.rightButton, s.button2);
    ui.optionsWidget->displayModes = displayModes;
    // Without a game the screen starts from a default Options value.
    ui.optionsWidget->loadOptions(g ? g->options : Options{});
    sizeHidden(ui.optionsWidget->node, 450, 560);
    ui.controlsWidget =
        new ControlsWidget(g, s.screenNode(s.root), s.button2, s.upButton, s.downButton, s.scrollButton);
    sizeHidden(ui.controlsWidget->node, 500, 600);
}

// The character screens' buttons and the creation panel.
void buildCharacterScreens(SetupScene& s)
{
    Interface& ui = s.ui;
    // Back hangs from the scene root, so hiding one screen does not take it away. It fires on the
    // press, while the other buttons made here fire on the release.
    ui.backButton = s.copyButton(s.button, s.root, 200, 40, u"Back", quoral::eventLeftPress, &Interface::goBack, false);
    // No position is given for this button and the two delete buttons, because placeButtons moves
    // them to the selected row. It also switches this label between Select and Create.
    ui.characterSelectButton = s.copyButton(s.button2, ui.characterSelectionRoot, 200, 30, u"Select",
                                            quoral::eventLeftRelease, &Interface::selectCharacter, false);
    ui.characterDeleteRevealButton = s.copyButton(s.smallButton, ui.characterSelectionRoot, 20, 20, u"",
                                                  quoral::eventLeftRelease, &Interface::revealCharacterDelete, true);
    ui.characterDeleteButton = s.copyButton(s.button, ui.characterSelectionRoot, 300, 30, u"Delete Character",
                                            quoral::eventLeftRelease, &Interface::deleteCharacter, true);
    // First under its root, so that the panel and the buttons lie over it.
    new CreationFigureWidget(s.game, s.newNode(ui.characterCreationRoot));
    ui.createCharacterButton = s.copyButton(s.button, ui.characterCreationRoot, 300, 40, u"Create Character",
                                            quoral::eventLeftRelease, &Interface::createCharacter, false);
    quoral::Node* panel = s.screenNode(ui.characterCreationRoot);
    ui.characterStylePanel = panel;
    // The panel gets its own transformation and display before it is resized, so that the new size
    // does not reach other nodes using the same ones.
    panel->setTransformation(panel->transformation->clone());
    panel->setDisplay(panel->display->clone());
    setSize(panel, 300, 330);
    // The style widget starts on a node without a parent and joins the panel on the next line,
    // under the name of the black widget template. That template must therefore be set before this
    // function runs.
    ui.characterStyleWidget = new CharacterStyleWidget(s.game, s.newNode(nullptr), s.leftButton, s.rightButton);
    panel->insertWidget(ui.blackWidgetTemplate->name, ui.characterStyleWidget, true);
}

namespace {

// A label with an edit field under it.
quoral::Node* labelledField(SetupScene& s, quoral::Node* parent, const std::u16string& name,
                            const std::u16string& label)
{
    // Returns the label, not the field: the field is a copy beneath it, and its text is reached
    // through the label under the key "edit", as editText does.
    quoral::Node* node = s.ui.createTextNode(label, name, parent, 1, 12, 3);
    quoral::Node* field = s.edit->deepCopy(node);
    if (field->widget) {
        // Centres the field on the label's x and sets it 10 below: a label at (400, 100) puts a
        // field 200 wide at (300, 110).
        const quoral::Vector2f at = node->transformation->translation.currentValue();
        field->widget->setPositionXY(at.x - 0.5f * field->widget->getLocalWidth(), at.y + 10, true);
    }
    // Clears whatever text the copied template carried, so that the field starts empty and the
    // create button's checks see only what is typed.
    node->setText(u"edit", u"", true);
    return node;
}

} // namespace

// The world screens and the labelled fields.
void buildWorldScreens(SetupScene& s)
{
    Interface& ui = s.ui;
    ui.worldSelectButton = s.copyButton(s.button2, ui.worldSelectionRoot, 200, 30, u"Select",
                                        quoral::eventLeftRelease, &Interface::selectWorld, false);
    ui.worldDeleteRevealButton = s.copyButton(s.smallButton, ui.worldSelectionRoot, 20, 20, u"",
                                              quoral::eventLeftRelease, &Interface::revealWorldDelete, true);
    ui.worldDeleteButton = s.copyButton(s.button, ui.worldSelectionRoot, 300, 30, u"Delete World",
                                        quoral::eventLeftRelease, &Interface::deleteWorld, true);
    // updateCreateButtons reads the name and seed back through these labels.
    ui.worldNameLabel = labelledField(s, ui.newWorldRoot, u"worldName", u"Name");
    ui.worldSeedLabel = labelledField(s, ui.newWorldRoot, u"worldSeed", u"Seed (must be a number)");
    ui.createWorldButton = s.copyButton(s.button, ui.newWorldRoot, 300, 40, u"Create World",
                                        quoral::eventLeftRelease, &Interface::createWorld, false);
    // Belongs to the character creation screen although it is made here, so it comes after that
    // screen's panel when the character screens are built first.
    ui.characterNameLabel = labelledField(s, ui.characterCreationRoot, u"charactername", u"Name");
    // Hangs from the scene root, so its visibility does not follow the world selection screen. The
    // text is only the starting one; toggleWorldList replaces it.
    ui.worldListToggleButton = s.copyButton(s.button, s.root, 300, 40, u"Multiplayer Worlds...",
                                            quoral::eventLeftRelease, &Interface::toggleWorldList, false);
    if (ui.worldListToggleButton->widget)
        ui.worldListToggleButton->widget->setPositionXY(40, 40, true);
}

// The cursor, drawn over everything and never in the way of input.
void takeCursor(SetupScene& s)
{
    s.ui.cursorRoot = s.cursor;
    // Setting the parent again puts the cursor after the children the root already has; nodes
    // added to the root later would draw over it.
    s.ui.cursorRoot->setParent(s.root);
    s.ui.cursorRoot->setInputEnabledRecursive(false);
    s.ui.cursorRoot->setAllTexts(u"");
}

} // namespace zarn::interface_setup
