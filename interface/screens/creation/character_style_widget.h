#pragma once
#include "interface/widgets/base_widget.h"

namespace zarn {

class Game;

class CharacterStyleWidget : public BaseWidget {
public:
    CharacterStyleWidget(Game* game, quoral::Node* node, quoral::Node* leftButton, quoral::Node* rightButton);
    Game* game;
    quoral::Node* leftButton;
    quoral::Node* rightButton;
};

} // namespace zarn
