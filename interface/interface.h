#pragma once
#include "core/records/creature_player_record.h"
#include "game/display_mode_list.h"

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quoral {
class Engine;
class Node;
class TextShape;
class Widget;
} // namespace quoral

namespace zarn {

class Game;
class Creature;
struct HudFrame;
class Speech;
struct WorldInfo;
class AdaptionWidget;
class BaseWidget;
class CharacterStyleWidget;
class CharacterWidget;
class ChatWidget;
class ControlsWidget;
class EnchantWidget;
class FormulaDetailsWidget;
class HelpWidget;
class InventoryWidget;
class MapOverlayWidget;
class MultiplayerWidget;
class OptionsWidget;
class PreviewWidget;
class QuestionWidget;
class SpeechWidget;
class SpriteWidget;
class StartMenuWidget;
class SystemWidget;
class VoxelWidget;

// A point of the window in pixels, from the top left.
struct IntPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const IntPoint&) const = default;
};

// One quick button of the HUD: a copy of the template "quickbutton" and its
// "cooldown" and "disabled" children.
struct QuickButton {
    quoral::Node* button = nullptr;
    quoral::Node* cooldown = nullptr;
    quoral::Node* disabled = nullptr;
};

// The game's user interface: one plain record, held by value in the game,
// through which the game and every screen reach the front-end screens, the
// HUD, the screen widgets, the templates and icons of the GUI scenes and a
// little interaction state. Every node and widget it points to belongs to
// the scene library's engine; the interface owns only its containers.
// Between construction and the end of init the node and widget members are
// null. Main thread only.
struct Interface {
    explicit Interface(Game* game);
    Interface(const Interface&) = delete;
    Interface& operator=(const Interface&) = delete;

    // An outlined text of the interface font under the parent: the returned
    // node holds the black outline layer, its one child (of the same name)
    // the white fill layer drawn over it. Null without a parent, whose
    // engine makes both.
    quoral::Node* createTextNode(const std::u16string& text, const std::u16string& name,
                                 quoral::Node* parent, int32_t flags, int32_t size,
                                 int32_t strokeRadius);

    // Builds the whole interface from the GUI scene files, found in the
    // content folder: the front-end screens (only the start menu shown), the
    // HUD, the icon tables, every screen widget and the buttons' bindings.
    // Every file and every name the interface asks for is checked first;
    // each one missing is printed and nothing is built (false). A game
    // without a scene engine has no interface to build (false). Runs once.
    bool init(const DisplayModeList& displayModes);
    // The same on the given engine, for a game or a test that has one.
    bool build(quoral::Engine& engine, const DisplayModeList& displayModes);

    // Window toggles of the menu bar: each flips its screen's visibility.
    void toggleCrafting();
    void toggleInventory();
    void toggleWorldMap();
    void toggleSystemMenu();
    void toggleMultiplayer();
    void toggleHelp();
    // The visited-lands panel's arrows.
    void showNextBiomeCell();
    void showPreviousBiomeCell();

    // ---- Mouse routing, windows, selection lists and the lands panel -------
    // (interface/input/, interface/selection/, interface/lands/)

    // Buttons: 0 left, 1 right, 2 middle; others are ignored. A right click
    // on empty space closes the menu bar and the item screens.
    void mouseDown(int32_t button);
    void mouseUp(int32_t button);
    // Window pixels; then the drag of the shown selection list.
    void mouseMove(int32_t x, int32_t y);
    // The one answer to "does a window have the mouse?".
    bool isAnyWindowOpen() const;
    // Shows exactly the chosen one of inventory (0), crafting (1) and
    // multiplayer (2); any other choice leaves all three hidden.
    void openWindow(int32_t choice);
    void toggleOptions();
    void toggleControls();
    // The world map, the menu bar and the inventory, trade, crafting, recipe,
    // multiplayer, voxel, enchanting, system, options and controls screens
    // closed (the pad's B button).
    void closeWindows();
    // Moving closes the world map, the menu bar and the inventory, trade,
    // crafting, recipe, system, voxel, enchanting, upgrade and multiplayer
    // screens.
    void closeWindowsOnMove();
    // The rows of the game's saved characters and worlds, plus one for a
    // new one; the same from given lists.
    void rebuildCharacterList();
    void rebuildWorldList();
    void rebuildCharacterRows(const std::vector<Creature*>& saved);
    void rebuildWorldRows(const std::vector<WorldInfo*>& saved);
    // The list part of mouseMove: the shown list follows a left-button drag.
    void dragSelectionLists();
    // The per-frame glide, spring-back, hover selection and buttons of the
    // shown lists, in a window of width × height pixels.
    void stepSelectionLists(double elapsedMs, int32_t width, int32_t height);
    // "Create Character" and "Create World" shown only for valid input.
    void updateCreateButtons();
    void updateBiomeCellTitle();
    // The panel's per-frame visibility, colours and map highlight.
    void updateLandPanel(int32_t windowHeight);
    // The engine the interface was built on; null before.
    quoral::Engine* sceneEngine() const;
    // What the windows ask of the game that other parts build; unset: nothing.
    struct WindowCalls {
        std::function<void()> refreshCraftingLists;
        std::function<void()> refreshFriendList;
        // An item screen was just shown: the inventory's shown land is the
        // player's, and the screen's scroll limits and button follow.
        std::function<void(InventoryWidget&)> itemScreenShown;
    } windowCalls;
    // Milliseconds for the drag's pace; the platform clock when unset.
    std::function<uint32_t()> inputClock;
    std::optional<uint32_t> lastDragTime;
    // The dictionary the land titles come from; without one a title is the
    // land's generated name alone.
    const Speech* speech = nullptr;
    // The world list's selected index: the game's, or this one without a game.
    int32_t& selectedWorldIndex();
    int32_t ownSelectedWorld = 0;

    // The front end's buttons: each is the game's action of that button
    // (Game::goBack, Game::showDeleteCharacter, ...). Without a game, Back
    // leaves the shown front-end screen for the one before it, the reveal
    // buttons show the delete buttons and the others walk the screens.
    void goBack();
    void selectCharacter();
    void revealCharacterDelete();
    void deleteCharacter();
    void createCharacter();
    void selectWorld();
    void revealWorldDelete();
    void deleteWorld();
    void createWorld();
    void toggleWorldList();

    // Registers a point of the widget, in its node's units from the node's
    // pivot, for the game pad's cursor: mapped to the window and truncated
    // toward zero. Nothing for a widget without a node.
    void addScreenPoint(quoral::Widget* widget, int32_t x, int32_t y);

    // ---- The HUD: its frame, layout and the crafting tabs (interface/hud/) ----
    // The frame's step, elapsed milliseconds at most 1,000: the HUD from the
    // game's local player, then the library's clock.
    void update(float elapsedMs);
    // The same from what the frame gathered (no clock).
    void updateHud(const HudFrame& frame);
    void updateAuraBar(const Creature& player);
    // Places every HUD element and screen for the window's client size and
    // scales the engine's root by guiScale.
    void relayout(int32_t width, int32_t height);
    // A copy of the icon sheet's icon fitted into the named child of the
    // parent, replacing an earlier one; nothing when either is missing.
    void attachIcon(quoral::Node* parent, const std::u16string& childName, const std::u16string& iconName);
    // The crafting screen's tabs for the local player's class (two class
    // tabs for classes 1 to 4, then four for every class).
    void buildCraftingTabs();
    void buildCraftingTabsForClass(int32_t classId);
    // Whether a window has the mouse, in the order the windows are asked.
    bool hudWindowOpen() const;
    // The combo count shown last; the first non-zero count always plays.
    int32_t lastComboCount = 0;

    // Front end: start menu and character selection.
    quoral::Node* startMenuRoot = nullptr;
    quoral::Node* startMenuNode = nullptr;
    StartMenuWidget* startMenuWidget = nullptr;
    quoral::Node* characterSelectionRoot = nullptr;
    std::vector<BaseWidget*> characterRows;
    quoral::Node* characterSelectButton = nullptr;
    quoral::Node* characterDeleteRevealButton = nullptr;
    quoral::Node* characterDeleteButton = nullptr;
    float characterListVelocity = 0;
    quoral::Node* characterCreationRoot = nullptr;
    CharacterStyleWidget* characterStyleWidget = nullptr;
    quoral::Node* characterStylePanel = nullptr;
    quoral::Node* createCharacterButton = nullptr;
    quoral::Node* characterNameLabel = nullptr;

    // World selection.
    quoral::Node* worldSelectionRoot = nullptr;
    std::vector<quoral::Node*> worldRows;
    std::map<quoral::Node*, int32_t> worldRowIndices;
    std::map<int32_t, quoral::Node*> worldRowNodes;
    quoral::Node* worldListToggleButton = nullptr;
    quoral::Node* worldSelectButton = nullptr;
    quoral::Node* worldDeleteRevealButton = nullptr;
    quoral::Node* worldDeleteButton = nullptr;
    float worldListVelocity = 0;
    bool showOnlineWorlds = false; // the list shows the "online_" worlds

    // New world.
    quoral::Node* newWorldRoot = nullptr;
    quoral::Node* createWorldButton = nullptr;
    quoral::Node* worldSeedLabel = nullptr;
    quoral::Node* worldNameLabel = nullptr;

    // HUD.
    quoral::Node* hudRoot = nullptr;
    std::vector<QuickButton> quickButtons;
    // Crafting, inventory, world map, system, multiplayer, help.
    std::vector<quoral::Node*> menuButtons;
    quoral::Node* playerNameText = nullptr;
    quoral::Node* auraBar = nullptr;
    quoral::Node* healthBar = nullptr;
    quoral::Node* healthBarFill = nullptr;
    quoral::Node* manaBar = nullptr;
    quoral::Node* manaBarFill = nullptr;
    quoral::Node* experienceBar = nullptr;
    quoral::Node* levelInfoBar = nullptr;
    quoral::Node* chargeBar = nullptr;
    quoral::Node* castBar = nullptr;
    quoral::Node* castBarFill = nullptr;
    quoral::Node* staminaBar = nullptr;
    quoral::Node* staminaBarFill = nullptr;
    quoral::Node* barGroup = nullptr;
    quoral::Node* statusText = nullptr;
    quoral::Node* largeInfoText = nullptr;
    quoral::Node* mediumInfoText = nullptr;
    quoral::Node* locationNode = nullptr;
    quoral::Node* levelInfo = nullptr;
    quoral::Node* crosshair = nullptr;
    quoral::Node* zoomCrosshair = nullptr;
    quoral::Node* lockedTarget = nullptr;
    quoral::Node* highlightedTarget = nullptr;
    quoral::Node* selector = nullptr;
    quoral::Node* goldText = nullptr;
    quoral::Node* contextItemText = nullptr;
    quoral::Node* comboPoints = nullptr;
    InventoryWidget* inventoryWidget = nullptr; // kind 0
    CharacterWidget* characterWidget = nullptr;
    InventoryWidget* craftingWidget = nullptr; // kind 2
    FormulaDetailsWidget* formulaDetailsWidget = nullptr;
    InventoryWidget* vendorWidget = nullptr; // kind 3
    SystemWidget* systemWidget = nullptr;
    EnchantWidget* enchantWidget = nullptr;
    VoxelWidget* voxelWidget = nullptr;
    AdaptionWidget* adaptionWidget = nullptr;
    QuestionWidget* questionWidget = nullptr;
    MapOverlayWidget* mapOverlayWidget = nullptr;
    MultiplayerWidget* multiplayerWidget = nullptr;
    HelpWidget* helpWidget = nullptr;
    ChatWidget* chatWidget = nullptr;
    quoral::Node* landPanel = nullptr;
    quoral::Node* landPanelLeftArrow = nullptr;
    quoral::Node* landPanelRightArrow = nullptr;
    quoral::Node* missionTag = nullptr;
    PreviewWidget* previewWidget = nullptr;
    std::vector<SpriteWidget*> equipmentSlots;
    std::array<SpriteWidget*, 4> quickSlotSprites{};
    std::vector<SpeechWidget*> speechBubbles;
    SpeechWidget* speechWidget = nullptr;

    // State, templates and tables.
    bool menuBarOpen = false;
    int32_t lastWindow = 0; // 0 inventory, 1 crafting, 2 multiplayer
    quoral::Node* blackWidgetTemplate = nullptr;
    quoral::Node* speechTemplate = nullptr;
    quoral::Node* tabTemplate = nullptr;
    quoral::Node* iconSheet = nullptr;
    quoral::Node* cursorRoot = nullptr;
    quoral::Node* waitText = nullptr;
    quoral::Node* backButton = nullptr;
    std::array<quoral::Node*, 46> markerIcons{};
    std::map<int32_t, quoral::Node*> effectIcons; // status-effect type → icon
    std::array<quoral::Node*, 6> weaponRarityIcons{};
    std::array<quoral::Node*, 6> armorRarityIcons{};
    OptionsWidget* optionsWidget = nullptr;
    ControlsWidget* controlsWidget = nullptr;
    float smoothedMouseY = 0;
    float guiScale = 1.0f; // pixels per GUI unit
    bool worldMapOpen = false;
    bool mapOpenedByObject = false;
    quoral::Node* textFx = nullptr;
    quoral::Node* lifeBars = nullptr;
    quoral::Node* enemyLifeBarSmall = nullptr;
    quoral::Node* friendLifeBarSmall = nullptr;
    quoral::Node* staticLifeBarSmall = nullptr;
    quoral::Node* neutralLifeBarSmall = nullptr;
    quoral::Node* enemyLifeBar = nullptr;
    quoral::Node* friendLifeBar = nullptr;
    quoral::Node* staticLifeBar = nullptr;
    quoral::Node* neutralLifeBar = nullptr;
    int32_t selectedCharacter = -1;
    // Rebuilt every frame: emptied by the game, filled while the screens draw.
    std::vector<IntPoint> screenPoints;
    Game* game;
    // The selected land of the local player's recently visited lands, by its
    // coordinates: the world's update reorders the list under it.
    std::optional<CellPair> selectedLand;
};

// A node, or a screen's node, is there and set visible (its parents are not
// asked).
bool isShown(const quoral::Node* node);
bool isShown(const quoral::Widget* widget);

// Appends every text shape of the node's subtree, hidden nodes included:
// the node before its children, children in order.
void collectTextShapes(quoral::Node* node, std::vector<quoral::TextShape*>& shapes);

// The angle in degrees about z by which every item picture is turned at the
// library clock (ms): one turn every 10 s, all pictures in step.
float itemSpinAngle(int32_t clock);

// The name of the interface font.
inline const std::u16string interfaceFontName = u"resource1.dat";

} // namespace zarn
