#include "core/math/float_to_int.h"
#include "quoral/core/engine.h"
#include "quoral/core/render_surface.h"
#include "quoral/keyables/display.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/shape.h"
#include "quoral/widgets/widget.h"

namespace quoral {
namespace {

Vector2f rounded(const Vector2f& v)
{
    return Vector2f(static_cast<float>(zarn::truncateToInt32(v.x + 0.5f)),
                    static_cast<float>(zarn::truncateToInt32(v.y + 0.5f)));
}

// The widget's render cache, when the engine keeps widget caches and the
// widget asks for one: brought to the widget's size first.
RenderSurface* widgetCache(Engine* engine, Widget* widget)
{
    if (!(engine->options & 2) || !widget || !(widget->flags & widgetFlagRenderCache))
        return nullptr;
    widget->updateRenderCache();
    return widget->renderSurface;
}

// Draws into the cache at the widget's place, scaled by its cache scale.
void beginWidgetCache(Engine* engine, Widget* widget, RenderSurface* cache)
{
    engine->pushMask(cache, rounded(widget->getAbsolutePosition()),
                     rounded(widget->getAbsoluteSize()), 1, false);
    Matrix m;
    engine->getMatrix(m);
    m.scaleXY(widget->cacheScale, widget->cacheScale);
    for (int r = 0; r < 4; ++r)
        m.m[12 + r] += widget->cacheOffset.x * m.m[r] + widget->cacheOffset.y * m.m[4 + r];
    engine->setMatrix(m);
}

void drawWidgetCache(Widget* widget, RenderSurface* cache)
{
    const float divisor = static_cast<float>(widget->cacheDivisor);
    const float scale = widget->cacheScale / divisor;
    cache->drawScaled(rounded(widget->getAbsolutePosition()), rounded(widget->getAbsoluteSize()),
                      Vector2f(widget->cacheOffset.x * widget->cacheScale / divisor,
                               widget->cacheOffset.y * widget->cacheScale / divisor),
                      scale, widget->cacheDivisor);
}

} // namespace

void Engine::render()
{
    beginFrame();
    if (blurSurface)
        blurSurface->resize(viewport.z, viewport.w);
    surfaceDepth = 0;
    if (root)
        root->render();
    endFrame();
}

void Node::render()
{
    if (!display->isVisible() || isHidden())
        return;
    engine->pushNode(this);
    RenderSurface* cache = widgetCache(engine, widget);
    const bool redraw = cache && (changed || widget->changed);
    if (redraw)
        beginWidgetCache(engine, widget, cache);
    Matrix m;
    engine->getMatrix(m);
    if (shape)
        shape->prepare(m, 0);
    if (!cache || redraw) {
        // No mask applies to a plain node's own drawing.
        engine->lastSurface = nullptr;
        if (shape)
            shape->draw(this);
        if (widget && (widget->flags & widgetFlagRenderBeforeChildren))
            widget->render();
        for (Node* child : children)
            child->render();
        if (widget && !(widget->flags & widgetFlagRenderBeforeChildren))
            widget->render();
    }
    if (redraw) {
        engine->popMask();
        widget->cacheRendered();
    }
    if (cache)
        drawWidgetCache(widget, cache);
    engine->popNode(this);
}

} // namespace quoral
