#pragma once
#include "game/display_mode_list.h"
#include "game/options.h"
#include "interface/screens/inventory/formula_details_widget.h"
#include "interface/screens/inventory/inventory_widget.h"
#include "interface/screens/inventory/trader_widgets.h"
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

class SpeechWidget : public BaseWidget {
public:
    SpeechWidget(Game* game, quoral::Node* node, quoral::Node* nextButton, quoral::Node* endButton);
    Game* game;
    quoral::Node* nextButton;
    quoral::Node* endButton;
};

class CharacterWidget : public BaseWidget {
public:
    CharacterWidget(Game* game, quoral::Node* node);
    Game* game;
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

class VoxelWidget : public BaseWidget {
public:
    VoxelWidget(Game* game, quoral::Node* node);
    Game* game;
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
