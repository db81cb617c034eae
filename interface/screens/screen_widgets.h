#pragma once
#include "game/display_mode_list.h"
#include "game/options.h"
#include "interface/widgets/base_widget.h"

#include <vector>

namespace zarn {

class Game;

// The game's screens, each a widget on its screen's node. Set-up gives each
// the game, its node and the template nodes of the GUI scene it draws with;
// what a screen shows and how it answers input are built on these.

class OptionsWidget : public BaseWidget {
public:
    OptionsWidget(Game* game, quoral::Node* node, quoral::Node* leftButton, quoral::Node* rightButton,
                  quoral::Node* button);
    // Takes the game's current options as the screen's choices.
    void loadOptions();

    Game* game;
    quoral::Node* leftButton;
    quoral::Node* rightButton;
    quoral::Node* button;
    DisplayModeList displayModes; // the modes the screen offers
    Options shownOptions;
};

// A list screen with a button template and up, down and scroll buttons.
class ControlsWidget : public BaseWidget {
public:
    ControlsWidget(Game* game, quoral::Node* node, quoral::Node* button, quoral::Node* upButton,
                   quoral::Node* downButton, quoral::Node* scrollButton);
    Game* game;
    quoral::Node* button;
    quoral::Node* upButton;
    quoral::Node* downButton;
    quoral::Node* scrollButton;
};

class MultiplayerWidget : public BaseWidget {
public:
    MultiplayerWidget(Game* game, quoral::Node* node, quoral::Node* button, quoral::Node* upButton,
                      quoral::Node* downButton, quoral::Node* scrollButton);
    Game* game;
    quoral::Node* button;
    quoral::Node* upButton;
    quoral::Node* downButton;
    quoral::Node* scrollButton;
};

class CharacterStyleWidget : public BaseWidget {
public:
    CharacterStyleWidget(Game* game, quoral::Node* node, quoral::Node* leftButton, quoral::Node* rightButton);
    Game* game;
    quoral::Node* leftButton;
    quoral::Node* rightButton;
};

class MapOverlayWidget : public BaseWidget {
public:
    MapOverlayWidget(Game* game, quoral::Node* node);
    Game* game;
};

// The inventory (kind 0), crafting (kind 2) and trading (kind 3) screens.
class InventoryWidget : public BaseWidget {
public:
    InventoryWidget(Game* game, int32_t kind, quoral::Node* node, quoral::Node* itemBox, quoral::Node* upButton,
                    quoral::Node* downButton, quoral::Node* scrollButton, quoral::Node* leftButton,
                    quoral::Node* rightButton, quoral::Node* itemSelector);
    // The screen's tabs, parentless nodes that the screen places itself.
    void setTabs(const std::vector<quoral::Node*>& newTabs) { tabs = newTabs; }

    Game* game;
    int32_t kind;
    quoral::Node* itemBox;
    quoral::Node* upButton;
    quoral::Node* downButton;
    quoral::Node* scrollButton;
    quoral::Node* leftButton;   // null where the screen has none
    quoral::Node* rightButton;  // null where the screen has none
    quoral::Node* itemSelector; // null where the screen has none
    std::vector<quoral::Node*> tabs;

    // The shown tab, the chosen and the hovered stack as (tab, index);
    // (-1, -1) hovers nothing. openTab shows the tab with its first stack
    // chosen (the crafting stations open the screen on their own tab).
    struct Cell {
        int32_t tab = 0;
        int32_t index = 0;
        bool operator==(const Cell&) const = default;
    };
    static void openTab(InventoryWidget* widget, int32_t tab);
    int32_t currentTab = 0;
    Cell selectedCell{0, 0};
    Cell hoveredCell{-1, -1};
};

class CharacterWidget : public BaseWidget {
public:
    CharacterWidget(Game* game, quoral::Node* node);
    Game* game;
};

class FormulaDetailsWidget : public BaseWidget {
public:
    FormulaDetailsWidget(Game* game, quoral::Node* node, quoral::Node* itemShadow, quoral::Node* craftButton,
                         quoral::Node* craftBar);
    Game* game;
    quoral::Node* itemShadow;
    quoral::Node* craftButton;
    quoral::Node* craftBar;
};

class PreviewWidget : public BaseWidget {
public:
    PreviewWidget(Game* game, quoral::Node* node);
    Game* game;
};

class AdaptionWidget : public BaseWidget {
public:
    AdaptionWidget(Game* game, quoral::Node* node, quoral::Node* itemFrame, quoral::Node* rightArrow);
    Game* game;
    quoral::Node* itemFrame;
    quoral::Node* rightArrow;
};

class EnchantWidget : public BaseWidget {
public:
    EnchantWidget(Game* game, quoral::Node* node, quoral::Node* itemFrame);
    Game* game;
    quoral::Node* itemFrame;
};

class VoxelWidget : public BaseWidget {
public:
    VoxelWidget(Game* game, quoral::Node* node);
    Game* game;
};

} // namespace zarn
