#pragma once
#include "interface/widgets/base_widget.h"

namespace zarn {

class Game;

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

} // namespace zarn
