#include "game/game.h"
#include "interface/dialogue/dialogue_widgets.h"
#include "interface/interface.h"
#include "interface/menus/menu_widgets.h"
#include "interface/scene_presence.h"
#include "interface/screens/screen_widgets.h"
#include "interface/widgets/chat_widget.h"
#include "interface/widgets/sprite_widget.h"
#include "platform/files/content_folder.h"
#include "quoral/core/engine.h"
#include "quoral/core/narrow_text.h"
#include "quoral/files/io_exception.h"
#include "quoral/fonts/font_engine.h"
#include "quoral/keyables/display.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/text_shape.h"
#include "quoral/widgets/widget.h"
#include "render/device/d3d11_renderer.h"

#include <exception>
#include <filesystem>
#include <iostream>

namespace zarn {

// Named, not anonymous: the folder's sources share translation units.
namespace interface_setup {

// Texts that are the interface's own (the wait line, the field labels) are
// one stroked layer in the interface font.
quoral::TextShape* makeSetupText(quoral::Engine& engine, const std::u16string& text)
{
    quoral::TextShape* shape = engine.createTextShape(u"", text);
    shape->colors.currentValue() = quoral::Vector4f(1, 1, 1, 1);
    shape->pixelSize = 12;
    shape->strokeColors.currentValue() = quoral::Vector4f(0, 0, 0, 1);
    shape->strokeRadius = 3;
    shape->lineSpacing = 3;
    shape->setString(text);
    shape->fontName = interfaceFontName;
    shape->flags = 1;
    shape->rebuild(true);
    return shape;
}

// Loads one scene file of the content folder under the root. A file that
// does not open or is damaged is reported and counts as missing; the
// library's exceptions stop here.
bool loadSceneFile(quoral::Engine& engine, quoral::Node* root, const SceneFile& file)
{
    const std::string path = platform::contentPath(file.fileName);
    try {
        if (engine.load(quoral::widenNarrow(path), root, file.loadFlags))
            return true;
        std::cout << file.fileName << " does not open (" << path << ")" << std::endl;
    } catch (const quoral::Exception& error) {
        std::cout << file.fileName << " cannot be read: " << error.message() << std::endl;
    } catch (const std::exception& error) {
        std::cout << file.fileName << " cannot be read: " << error.what() << std::endl;
    }
    return false;
}

void setSize(quoral::Node* node, float width, float height)
{
    if (node && node->widget)
        node->widget->setSizeXY(width, height, true);
}

void detach(quoral::Node* node)
{
    if (node)
        node->setParent(nullptr);
}

bool shown(quoral::Node* node)
{
    return node && node->isVisible();
}

} // namespace interface_setup

using namespace interface_setup;

bool Interface::init(const DisplayModeList& displayModes)
{
    quoral::Engine* engine = game ? game->engine : nullptr;
    return engine && build(*engine, displayModes);
}

bool Interface::build(quoral::Engine& e, const DisplayModeList& displayModes)
{
    if (!e.root)
        return false;
    quoral::Node* root = e.root;
    auto newNode = [&e](quoral::Node* parent, const std::u16string& name = u"") {
        return e.createNode(nullptr, nullptr, nullptr, parent, name);
    };

    // The font engine does not look in the scene files' folder by itself.
    const std::string contentFolder = std::filesystem::path(platform::contentPath("gui.qrx")).parent_path().string();
    if (e.fontEngine)
        e.fontEngine->addFontFolder(quoral::widenNarrow(contentFolder));

    // Every file is read and every name checked before anything is built,
    // so that one start reports all that is missing.
    const std::vector<SceneFile>& files = interfaceSceneFiles();
    quoral::Node* icons = newNode(nullptr);
    quoral::Node* gui = newNode(nullptr);
    quoral::Node* cursor = newNode(nullptr);
    quoral::Node* const roots[] = {icons, gui, gui, cursor};
    bool complete = true;
    for (size_t i = 0; i < files.size() && i < 4; ++i)
        complete = loadSceneFile(e, roots[i], files[i]) && complete;
    for (size_t i = 0; i < files.size() && i < 4; ++i)
        complete = checkScenePresence(roots[i], files[i]) && complete;
    if (!complete) {
        std::cout << "the interface's scene files are incomplete" << std::endl;
        return false;
    }
    Game* const g = game;
    gfx::Renderer* const renderer = g ? g->renderer : nullptr;
    auto find = [gui](const char16_t* name) { return gui->find(name); };
    auto copyButton = [&](quoral::Node* templ, quoral::Node* parent, float width, float height,
                          const std::u16string& text, int32_t event, void (Interface::*call)(), bool hidden) {
        quoral::Node* copy = templ->deepCopy(parent);
        setSize(copy, width, height);
        if (!text.empty())
            copy->setAllTexts(text);
        if (copy->widget)
            copy->widget->connect(event, this, call, true, true);
        if (hidden)
            copy->setVisible(false);
        return copy;
    };
    auto screenNode = [this](quoral::Node* parent) { return blackWidgetTemplate->clone(parent); };

    // 1–3: the roots.
    textFx = newNode(root, u"textFX");
    lifeBars = newNode(root, u"lifebars");
    hudRoot = newNode(root);
    startMenuRoot = newNode(root);
    startMenuRoot->setVisible(true);
    characterSelectionRoot = newNode(root);
    characterCreationRoot = newNode(root);
    worldSelectionRoot = newNode(root);
    newWorldRoot = newNode(root);
    for (quoral::Node* screen : {characterSelectionRoot, characterCreationRoot, worldSelectionRoot, newWorldRoot})
        screen->setVisible(false);

    // 4–6: the icon sheet and its tables; only icons that exist are entered,
    // so that the aura row never copies a missing one.
    iconSheet = icons;
    for (const auto& [type, name] : effectIconNames)
        if (quoral::Node* icon = iconSheet->find(name))
            effectIcons[type] = icon;
    for (int32_t r = 0; r < 6; ++r)
        weaponRarityIcons[size_t(r)] = iconSheet->find(u"weaponrarity" + std::u16string(1, char16_t(u'0' + r)));
    for (int32_t r = 0; r < 6; ++r)
        armorRarityIcons[size_t(r)] = iconSheet->find(u"armorrarity" + std::u16string(1, char16_t(u'0' + r)));

    // 8: the start menu.
    startMenuNode = newNode(startMenuRoot);
    startMenuWidget = new StartMenuWidget(g, startMenuNode);
    setSize(startMenuNode, 200, 100);

    // 9: the wait line.
    waitText = e.createNode(nullptr, makeSetupText(e, u"Please wait..."), nullptr, root, u"wait");

    // 10–13: aura bar, combo points, marker icons, life-bar templates.
    auraBar = newNode(hudRoot);
    comboPoints = find(u"combopoints");
    comboPoints->setParent(hudRoot);
    for (size_t i = 0; i < markerIcons.size(); ++i)
        markerIcons[i] = find(markerIconNames[i]);
    quoral::Node** const lifeBarMembers[] = {&enemyLifeBarSmall, &friendLifeBarSmall, &staticLifeBarSmall,
                                             &neutralLifeBarSmall, &enemyLifeBar,      &friendLifeBar,
                                             &staticLifeBar,      &neutralLifeBar};
    const char16_t* const lifeBarNames[] = {u"enemylifebar:small", u"friendlifebar:small", u"staticlifebar:small",
                                            u"neutrallifebar:small", u"enemylifebar",      u"friendlifebar",
                                            u"staticlifebar",        u"neutrallifebar"};
    for (size_t i = 0; i < 8; ++i) {
        *lifeBarMembers[i] = find(lifeBarNames[i]);
        detach(*lifeBarMembers[i]);
    }

    // 14: templates.
    blackWidgetTemplate = find(u"blackwidget");
    detach(blackWidgetTemplate);
    speechTemplate = find(u"speech");
    detach(speechTemplate);
    quoral::Node* leftButton = find(u"leftbutton");
    quoral::Node* rightButton = find(u"rightbutton");
    quoral::Node* upButton = find(u"upbutton");
    quoral::Node* downButton = find(u"downbutton");
    quoral::Node* scrollButton = find(u"scrollbutton");
    quoral::Node* edit = find(u"edit");
    for (quoral::Node* templ : {leftButton, rightButton, upButton, downButton, scrollButton, edit})
        detach(templ);
    // A button reacts as a whole: only its top node takes input.
    quoral::Node* button = find(u"button");
    quoral::Node* button2 = find(u"button2");
    quoral::Node* smallButton = find(u"smallbutton");
    for (quoral::Node* templ : {button, button2, smallButton}) {
        for (quoral::Node* child : templ->children)
            child->setInputEnabledRecursive(false);
        detach(templ);
    }
    tabTemplate = find(u"tab");

    // 15: options and controls.
    optionsWidget = new OptionsWidget(g, screenNode(root), leftButton, rightButton, button2);
    optionsWidget->displayModes = displayModes;
    optionsWidget->loadOptions(g ? g->options : Options{});
    setSize(optionsWidget->node, 450, 560);
    optionsWidget->node->setVisible(false);
    controlsWidget = new ControlsWidget(g, screenNode(root), button2, upButton, downButton, scrollButton);
    setSize(controlsWidget->node, 500, 600);
    controlsWidget->node->setVisible(false);

    // 16: the character screens' buttons and the creation panel.
    backButton = copyButton(button, root, 200, 40, u"Back", quoral::eventLeftPress, &Interface::goBack, false);
    characterSelectButton = copyButton(button2, characterSelectionRoot, 200, 30, u"Select", quoral::eventLeftRelease,
                                       &Interface::selectCharacter, false);
    characterDeleteRevealButton = copyButton(smallButton, characterSelectionRoot, 20, 20, u"",
                                             quoral::eventLeftRelease, &Interface::revealCharacterDelete, true);
    characterDeleteButton = copyButton(button, characterSelectionRoot, 300, 30, u"Delete Character",
                                       quoral::eventLeftRelease, &Interface::deleteCharacter, true);
    createCharacterButton = copyButton(button, characterCreationRoot, 300, 40, u"Create Character",
                                       quoral::eventLeftRelease, &Interface::createCharacter, false);
    characterStylePanel = screenNode(characterCreationRoot);
    characterStylePanel->setTransformation(characterStylePanel->transformation->clone());
    characterStylePanel->setDisplay(characterStylePanel->display->clone());
    setSize(characterStylePanel, 300, 330);
    characterStyleWidget = new CharacterStyleWidget(g, newNode(nullptr), leftButton, rightButton);
    characterStylePanel->insertWidget(blackWidgetTemplate->name, characterStyleWidget, true);

    // 17: gold and context item.
    goldText = createTextNode(u"100", u"gold", hudRoot, 0, 24, 5);
    contextItemText = createTextNode(u"100", u"contextitem", hudRoot, 0, 24, 5);

    // 18: world screens and the labelled fields.
    auto labelledField = [&](quoral::Node* parent, const std::u16string& name, const std::u16string& label) {
        quoral::Node* node = createTextNode(label, name, parent, 1, 12, 3);
        quoral::Node* field = edit->deepCopy(node);
        if (field->widget) {
            const quoral::Vector2f at = node->transformation->translation.currentValue();
            field->widget->setPositionXY(at.x - 0.5f * field->widget->getLocalWidth(), at.y + 10, true);
        }
        node->setText(u"edit", u"", true);
        return node;
    };
    worldSelectButton = copyButton(button2, worldSelectionRoot, 200, 30, u"Select", quoral::eventLeftRelease,
                                   &Interface::selectWorld, false);
    worldDeleteRevealButton = copyButton(smallButton, worldSelectionRoot, 20, 20, u"", quoral::eventLeftRelease,
                                         &Interface::revealWorldDelete, true);
    worldDeleteButton = copyButton(button, worldSelectionRoot, 300, 30, u"Delete World", quoral::eventLeftRelease,
                                   &Interface::deleteWorld, true);
    worldNameLabel = labelledField(newWorldRoot, u"worldName", u"Name");
    worldSeedLabel = labelledField(newWorldRoot, u"worldSeed", u"Seed (must be a number)");
    createWorldButton = copyButton(button, newWorldRoot, 300, 40, u"Create World", quoral::eventLeftRelease,
                                   &Interface::createWorld, false);
    characterNameLabel = labelledField(characterCreationRoot, u"charactername", u"Name");
    worldListToggleButton = copyButton(button, root, 300, 40, u"Multiplayer Worlds...", quoral::eventLeftRelease,
                                       &Interface::toggleWorldList, false);
    if (worldListToggleButton->widget)
        worldListToggleButton->widget->setPositionXY(40, 40, true);

    // 19: the map overlay.
    mapOverlayWidget = new MapOverlayWidget(g, newNode(root));

    // 20–21: the visited-lands panel and its arrows.
    landPanel = createTextNode(u"land", u"recentlands", hudRoot, 0, 16, 3);
    std::vector<quoral::TextShape*> landTexts;
    collectTextShapes(landPanel, landTexts);
    for (quoral::TextShape* text : landTexts) {
        text->flags = 0x15;
        text->wrapWidth = 180;
        text->rebuild(true);
    }
    auto placeArrow = [&](quoral::Node* templ, float x, float y) {
        quoral::Node* copy = templ->deepCopy(landPanel);
        quoral::Transformation* t = copy->transformation;
        const quoral::Vector2f pivot = t->pivot.currentValue();
        t->translation.currentValue() = quoral::Vector2f(x - pivot.x, y - pivot.y);
        t->update(true);
        return copy;
    };
    landPanelLeftArrow = placeArrow(leftButton, -100, 2);
    landPanelRightArrow = placeArrow(rightButton, 100, 2);
    landPanelLeftArrow->connect(u"leftbutton", quoral::eventLeftPress, this, &Interface::showNextBiomeCell, true);
    landPanelRightArrow->connect(u"rightbutton", quoral::eventLeftPress, this, &Interface::showPreviousBiomeCell,
                                 true);

    // 22–25: bars and HUD texts.
    barGroup = newNode(hudRoot);
    playerNameText = createTextNode(u"LV 1", u"playername", hudRoot, 0, 24, 5);
    playerNameText->setVisible(false);
    levelInfo = find(u"levelinfo");
    levelInfo->setParent(hudRoot);
    levelInfo->setVisible(false);
    levelInfoBar = levelInfo->find(u"xpbar");
    healthBar = find(u"hpbar");
    healthBar->setParent(barGroup);
    healthBarFill = healthBar->find(u"bar");
    manaBar = find(u"mpbar");
    manaBar->setParent(barGroup);
    manaBarFill = manaBar->find(u"bar");
    chargeBar = manaBar->find(u"chargebar");
    experienceBar = find(u"experiencebar");
    experienceBar->setParent(hudRoot);
    experienceBar->setVisible(false);
    castBar = find(u"castbar");
    castBar->setParent(barGroup);
    castBarFill = castBar->find(u"bar");
    staminaBar = find(u"staminabar");
    staminaBar->setParent(barGroup);
    staminaBarFill = staminaBar->find(u"bar");
    statusText = createTextNode(u"", u"info", hudRoot, 2, 12, 3);
    largeInfoText = createTextNode(u"", u"info", hudRoot, 2, 28, 6);
    mediumInfoText = createTextNode(u"", u"info", hudRoot, 2, 21, 5);
    locationNode = find(u"location");
    locationNode->setParent(hudRoot);
    locationNode->flags |= quoral::nodeFlagUnpickable;

    // 26: quick buttons.
    quoral::Node* quickTemplate = find(u"quickbutton");
    for (size_t k = 0; k < 4; ++k) {
        quoral::Node* copy = quickTemplate->deepCopy(barGroup);
        quickButtons.push_back({copy, copy->find(u"cooldown"), copy->find(u"disabled")});
        quickSlotSprites[k] = new SpriteWidget(g, renderer, copy->find(u"sprite"));
    }

    // 27–29: mission tag, speech box, crosshairs and target marks.
    missionTag = find(u"missiontag-white");
    missionTag->setParent(hudRoot);
    missionTag->setVisible(false);
    quoral::Node* speechNext = find(u"speech-next");
    quoral::Node* speechEnd = find(u"speech-end");
    speechWidget = new SpeechWidget(g, screenNode(hudRoot), speechNext, speechEnd);
    setSize(speechWidget->node, 320, 180);
    crosshair = find(u"crosshair");
    crosshair->setParent(hudRoot);
    zoomCrosshair = find(u"zoomcrosshair");
    zoomCrosshair->setParent(hudRoot);
    for (auto [member, name] : {std::pair{&lockedTarget, u"lockedtarget"}, std::pair{&highlightedTarget,
                                                                                     u"highlightedtarget"},
                                std::pair{&selector, u"selector"}}) {
        *member = find(name);
        (*member)->setParent(hudRoot);
        (*member)->setVisible(false);
    }

    // 30: in-game screens.
    quoral::Node* itemBox = find(u"wideitembox");
    auto makeTabs = [&](InventoryWidget* screen, std::initializer_list<const char16_t*> icons) {
        std::vector<quoral::Node*> tabs;
        for (const char16_t* icon : icons) {
            quoral::Node* tab = tabTemplate->deepCopy(nullptr);
            if (icon)
                attachIcon(tab, u"background", icon);
            tabs.push_back(tab);
        }
        screen->setTabs(tabs);
    };
    inventoryWidget = new InventoryWidget(g, 0, screenNode(hudRoot), itemBox, upButton, downButton, scrollButton,
                                          leftButton, rightButton, nullptr);
    setSize(inventoryWidget->node, 400, 290);
    inventoryWidget->node->setVisible(false);
    makeTabs(inventoryWidget,
             {u"equipment", u"questitems", u"consumables", u"ingredients", u"pets", u"artifacts"});
    craftingWidget = new InventoryWidget(g, 2, screenNode(hudRoot), itemBox, upButton, downButton, scrollButton,
                                         nullptr, nullptr, find(u"itemselector"));
    setSize(craftingWidget->node, 400, 285);
    craftingWidget->node->setVisible(false);
    makeTabs(craftingWidget, {nullptr, nullptr, nullptr, nullptr});
    characterWidget = new CharacterWidget(g, newNode(hudRoot));
    quoral::Node* craftBar = find(u"craftbar");
    quoral::Node* craftButton = find(u"craftbutton");
    quoral::Node* itemShadow = find(u"itemshadow");
    formulaDetailsWidget = new FormulaDetailsWidget(g, screenNode(hudRoot), itemShadow, craftButton, craftBar);
    setSize(formulaDetailsWidget->node, 400, 274);
    formulaDetailsWidget->node->setVisible(false);
    vendorWidget = new InventoryWidget(g, 3, screenNode(hudRoot), itemBox, upButton, downButton, scrollButton,
                                       nullptr, nullptr, nullptr);
    setSize(vendorWidget->node, 400, 285);
    vendorWidget->node->setVisible(false);
    multiplayerWidget = new MultiplayerWidget(g, screenNode(root), button2, upButton, downButton, scrollButton);
    setSize(multiplayerWidget->node, 400, 600);
    multiplayerWidget->node->setVisible(false);
    helpWidget = new HelpWidget(g, newNode(hudRoot));
    helpWidget->node->setVisible(false);
    makeTabs(vendorWidget, {u"vendor-buy", u"vendor-undo"});

    // 31: equipment slots, the right-hand box for even slots.
    static const char16_t* const slotLabels[10] = {u"Left\nWeapon", u"Right\nWeapon", u"Left Ring", u"Right Ring",
                                                   u"Neck",         u"Shoulder",      u"Chest",     u"Hands",
                                                   u"Feet",         u"Pet"};
    quoral::Node* boxLeft = find(u"equipmentboxleft");
    quoral::Node* boxRight = find(u"equipmentboxright");
    for (size_t i = 0; i < 10; ++i)
        equipmentSlots.push_back(new SpriteWidget(g, renderer, (i % 2 == 0 ? boxRight : boxLeft)->deepCopy(hudRoot)));
    for (size_t i = 0; i < 10; ++i)
        equipmentSlots[i]->node->setText(u"info", slotLabels[i], true);

    // 32: chat box and tooltip.
    chatWidget = new ChatWidget(&e, newNode(hudRoot));
    setSize(chatWidget->node, 400, 250);
    quoral::Node* preview = find(u"preview");
    preview->setParent(root);
    previewWidget = new PreviewWidget(g, preview);
    setSize(preview, 300, 300);

    // 33: the menu bar.
    struct MenuEntry {
        const char16_t* icon;
        void (Interface::*toggle)();
    };
    static const MenuEntry menu[6] = {
        {u"crafting-menu", &Interface::toggleCrafting},       {u"inventory-menu", &Interface::toggleInventory},
        {u"worldmap-menu", &Interface::toggleWorldMap},       {u"system-menu", &Interface::toggleSystemMenu},
        {u"multiplayer-menu", &Interface::toggleMultiplayer}, {u"help-menu", &Interface::toggleHelp},
    };
    quoral::Node* menuTemplate = find(u"menubutton");
    for (const MenuEntry& entry : menu) {
        quoral::Node* copy = menuTemplate->deepCopy(hudRoot);
        menuButtons.push_back(copy);
        attachIcon(copy, u"background", entry.icon);
        if (copy->widget)
            copy->widget->connect(quoral::eventLeftPress, this, entry.toggle, true, true);
    }

    // 34: item traders, voxel and question screens; the inventory goes over
    // all of them and the system menu over the inventory.
    quoral::Node* rightArrow = find(u"rightarrow");
    quoral::Node* itemFrame = find(u"itemframe");
    adaptionWidget = new AdaptionWidget(g, screenNode(hudRoot), itemFrame, rightArrow);
    setSize(adaptionWidget->node, 500, 450);
    adaptionWidget->node->setVisible(false);
    enchantWidget = new EnchantWidget(g, screenNode(hudRoot), itemFrame);
    setSize(enchantWidget->node, 350, 285);
    enchantWidget->node->setVisible(false);
    voxelWidget = new VoxelWidget(g, screenNode(hudRoot));
    setSize(voxelWidget->node, 800, 800);
    voxelWidget->node->setVisible(false);
    questionWidget = new QuestionWidget(g, screenNode(hudRoot));
    setSize(questionWidget->node, 300, 200);
    questionWidget->node->setVisible(false);
    inventoryWidget->node->setParent(hudRoot);
    systemWidget = new SystemWidget(g, screenNode(hudRoot));
    setSize(systemWidget->node, 150, 150);
    systemWidget->node->setVisible(false);

    // 35: the cursor, drawn over everything and never in the way of input.
    cursorRoot = cursor;
    cursorRoot->setParent(root);
    cursorRoot->setInputEnabledRecursive(false);
    cursorRoot->setAllTexts(u"");

    // The front end's lists of the game's saved characters and worlds.
    rebuildCharacterList();
    rebuildWorldList();

    // 36: layout.
    e.refreshLayout();
    root->refreshWidgets();
    return true;
}

void Interface::goBack()
{
    if (game) {
        game->goBack();
        return;
    }
    const std::pair<quoral::Node*, quoral::Node*> steps[] = {
        {newWorldRoot, worldSelectionRoot},
        {worldSelectionRoot, characterSelectionRoot},
        {characterCreationRoot, characterSelectionRoot},
        {characterSelectionRoot, startMenuRoot},
    };
    for (const auto& [from, to] : steps)
        if (shown(from) && to) {
            from->setVisible(false);
            to->setVisible(true);
            return;
        }
}

// Until the saved characters and worlds are listed, every choice leads on
// to the next screen of the front end.
void Interface::selectCharacter()
{
    if (game) {
        game->selectCharacter();
        return;
    }
    if (!characterSelectionRoot || !characterCreationRoot)
        return;
    characterSelectionRoot->setVisible(false);
    characterCreationRoot->setVisible(true);
}

void Interface::revealCharacterDelete()
{
    if (game) {
        game->showDeleteCharacter();
        return;
    }
    if (characterDeleteButton)
        characterDeleteButton->setVisible(true);
}

void Interface::deleteCharacter()
{
    if (game) {
        game->deleteCharacter();
        return;
    }
    if (characterDeleteButton)
        characterDeleteButton->setVisible(false);
}

void Interface::createCharacter()
{
    if (game) {
        game->createCharacter();
        return;
    }
    if (!characterCreationRoot || !worldSelectionRoot)
        return;
    characterCreationRoot->setVisible(false);
    worldSelectionRoot->setVisible(true);
}

void Interface::selectWorld()
{
    if (game) {
        game->selectWorld();
        return;
    }
    if (!worldSelectionRoot || !newWorldRoot)
        return;
    worldSelectionRoot->setVisible(false);
    newWorldRoot->setVisible(true);
}

void Interface::revealWorldDelete()
{
    if (game) {
        game->showDeleteWorld();
        return;
    }
    if (worldDeleteButton)
        worldDeleteButton->setVisible(true);
}

void Interface::deleteWorld()
{
    if (game) {
        game->deleteWorld();
        return;
    }
    if (worldDeleteButton)
        worldDeleteButton->setVisible(false);
}

// Entering the world leaves the front end.
void Interface::createWorld()
{
    if (game) {
        game->createWorld();
        return;
    }
    if (newWorldRoot)
        newWorldRoot->setVisible(false);
}

void Interface::toggleWorldList()
{
    if (game) {
        game->toggleWorldList();
        return;
    }
    const bool wasOnline = showOnlineWorlds;
    showOnlineWorlds = !showOnlineWorlds;
    if (worldListToggleButton)
        worldListToggleButton->setAllTexts(wasOnline ? u"Multiplayer worlds..." : u"Singleplayer worlds...");
}

} // namespace zarn
