#pragma once
#include "interface/widgets/base_widget.h"

namespace zarn {

class Game;

class VoxelWidget : public BaseWidget {
public:
    VoxelWidget(Game* game, quoral::Node* node);
    Game* game;
};

} // namespace zarn
