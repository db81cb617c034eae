#pragma once
#include "game/display_mode_list.h"
#include "game/options.h"
#include "interface/screens/creation/character_style_widget.h"
#include "interface/screens/creation/character_widget.h"
#include "interface/screens/creation/voxel_widget.h"
#include "interface/screens/settings/controls_widget.h"
#include "interface/screens/settings/multiplayer_widget.h"
#include "interface/screens/settings/options_widget.h"
#include "interface/widgets/base_widget.h"

#include <vector>

namespace zarn {

class Game;

// The game's screens, each a widget on its screen's node. Set-up gives each
// the game, its node and the template nodes of the GUI scene it draws with;
// what a screen shows and how it answers input are built on these.

class StartMenuWidget : public BaseWidget {
public:
    StartMenuWidget(Game* game, quoral::Node* node);
    Game* game;
};

class MapOverlayWidget : public BaseWidget {
public:
    MapOverlayWidget(Game* game, quoral::Node* node);
    Game* game;
};

class SpeechWidget : public BaseWidget {
public:
    SpeechWidget(Game* game, quoral::Node* node, quoral::Node* nextButton, quoral::Node* endButton);
    Game* game;
    quoral::Node* nextButton;
    quoral::Node* endButton;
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

class HelpWidget : public BaseWidget {
public:
    HelpWidget(Game* game, quoral::Node* node);
    Game* game;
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

class QuestionWidget : public BaseWidget {
public:
    QuestionWidget(Game* game, quoral::Node* node);
    Game* game;
};

class SystemWidget : public BaseWidget {
public:
    SystemWidget(Game* game, quoral::Node* node);
    Game* game;
};

} // namespace zarn
