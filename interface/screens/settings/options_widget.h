#pragma once
#include "game/display_mode_list.h"
#include "game/options.h"
#include "interface/widgets/base_widget.h"

namespace zarn {

class Game;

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

} // namespace zarn
