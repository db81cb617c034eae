#pragma once
#include "interface/widgets/base_widget.h"

namespace zarn {

class Game;

class CharacterWidget : public BaseWidget {
public:
    CharacterWidget(Game* game, quoral::Node* node);
    Game* game;
};

} // namespace zarn
