#pragma once
#include "interface/widgets/base_widget.h"

#include <memory>

namespace zarn {

class CreatureDrawer;
class Game;

// How large the figure of the character being made is drawn: as large as the
// world shows a creature at the menu camera's distance (blocks) through its
// vertical view (radians).
float creationFigureScale(float cameraDistance, float fieldOfView);

// The character being made, drawn in the middle of the screen, where the menu
// camera looks, and seen from the camera's angles. The land round it may
// still be in the making, and until then the camera stands in what counts as
// rock: so the figure is drawn by itself, as the character list draws its
// rows, and every choice of the creation panel shows on it at once.
class CreationFigureWidget : public BaseWidget {
public:
    CreationFigureWidget(Game* game, quoral::Node* node);
    ~CreationFigureWidget() override;
    void render() override;

    Game* game;

private:
    // For a player that nothing in the world draws.
    std::unique_ptr<CreatureDrawer> ownDrawer;
};

} // namespace zarn
