#include "interface/widgets/sprite_widget.h"

#include "interface/interface.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"
#include "render/models/sprite.h"
#include "render/renderer/renderer.h"

#include <algorithm>

namespace zarn {

namespace {

// The model mode the previews draw in.
constexpr int32_t litModelMode = 0;
// Item pictures are tilted toward the viewer and turn about their height.
constexpr float itemTilt = 225;

} // namespace

SpriteWidget::SpriteWidget(Game* game, gfx::Renderer* renderer, quoral::Node* node)
    : BaseWidget(node->engine, node, u""), game(game), renderer(renderer)
{
    flags |= quoral::widgetFlagRenderBeforeChildren;
}

SpriteWidget::~SpriteWidget() = default;

float SpriteWidget::modelScale(float width, const Sprite& model)
{
    const int32_t largest = std::max({model.getSizeX(), model.getSizeY(), model.getSizeZ()});
    // An empty model (a slot whose file is missing) has no size to fit.
    if (largest <= 0)
        return 0;
    return width * 0.0005f / float(largest);
}

void SpriteWidget::render()
{
    if ((!sprite && item.type == 0) || !renderer)
        return;
    renderer->setRenderMode(litModelMode);
    const quoral::Vector2f position = getAbsolutePosition();
    const quoral::Vector2f size = getAbsoluteSize();
    const float x = position.x + size.x / 2.0f;
    const float y = position.y + size.y / 2.0f;
    const quoral::Vector3f rotation(itemTilt, 0, itemSpinAngle(engine->clock));
    if (item.type != 0) {
        renderer->drawItemPreview(&item, x, y, rotation, size.x * 0.0006f * renderer->itemPictureFit(item), 0, true);
    } else {
        const float scale = modelScale(size.x, *sprite);
        if (scale != 0)
            renderer->drawSpritePreview(sprite, x, y, rotation, scale, 0);
    }
    engine->bindPipeline();
}

} // namespace zarn
