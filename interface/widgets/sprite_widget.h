#pragma once
#include "core/records/item.h"
#include "interface/widgets/base_widget.h"

namespace gfx {
class Renderer;
}

namespace zarn {

class Game;
class Sprite;

// A slowly turning voxel picture inside a widget: the item when one is
// set, else the bare model. Drawn through the game's voxel renderer from
// within the library's drawing, before the node's children so that labels
// and frames lie over it; the library's pipeline is bound again afterwards.
class SpriteWidget : public BaseWidget {
public:
    // On the node's engine. The renderer draws the picture; neither it nor
    // the game is owned.
    SpriteWidget(Game* game, gfx::Renderer* renderer, quoral::Node* node);
    ~SpriteWidget() override;

    void render() override;

    // The model's scale that makes any model fill about the same share of a
    // view of that width; 0 for a model without voxels.
    static float modelScale(float width, const Sprite& model);

    Sprite* sprite = nullptr; // the model manager's
    Item item;                // type 0: none
    Game* game;
    gfx::Renderer* renderer;
};

} // namespace zarn
