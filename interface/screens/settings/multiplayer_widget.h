#pragma once
#include "interface/widgets/base_widget.h"

namespace zarn {

class Game;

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

} // namespace zarn
