#include "core/math/coordinate_bounds.h"
#include "core/math/float_to_int.h"
#include "quoral/core/engine.h"
#include "quoral/core/render_surface.h"
#include "quoral/keyables/display.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/shape.h"
#include "quoral/widgets/widget.h"

#include <cmath>
#include <optional>

namespace quoral {

namespace {

constexpr int32_t optionBlur = 4;

// Plus one half, truncated toward zero, per coordinate.
Vector2f rounded(const Vector2f& v)
{
    return Vector2f(std::trunc(v.x + 0.5f), std::trunc(v.y + 0.5f));
}

// The vector moved by the same amount on both axes.
Vector2f grown(const Vector2f& v, float by) { return Vector2f(v.x + by, v.y + by); }

Vector2f span(const Vector2f& lower, const Vector2f& upper)
{
    return Vector2f(upper.x - lower.x, upper.y - lower.y);
}

// How far a blur reaches on screen (its margin), and the scale and radius of
// its passes: a blur never samples farther than 8 pixels, so a wider one is
// done on an image drawn smaller.
struct BlurSize {
    float margin = 0.0f;
    float passScale = 1.0f;
    float passRadius = 1.0f;
};

BlurSize blurSize(const Matrix& m, float radius)
{
    const float* e = m.m;
    const float d = (std::sqrt(e[1] * e[1] + e[5] * e[5]) + std::sqrt(e[0] * e[0] + e[4] * e[4])) *
                    0.5f * radius / 1.4f;
    if (d > 8.0f)
        return {d, 8.0f / d, 8.0f};
    return {d, 1.0f, d};
}

constexpr int32_t optionWidgetCaches = 2;

// The offscreen copy of a subtree that a node or its widget keeps, and
// whether this frame draws the subtree into it again.
struct RenderCache {
    RenderSurface* surface = nullptr;
    bool redraw = false;
    Widget* widget = nullptr; // set for a widget's cache
    // The back end's draw count when the redraw began, where it counts.
    std::optional<uint64_t> drawsBefore;
};

// Starts counting what the redraw of an opened cache draws.
RenderCache counted(Engine& engine, RenderCache cache)
{
    if (cache.redraw)
        cache.drawsBefore = engine.drawsMade();
    return cache;
}

// After a redraw: whether anything reached the surface. An empty chat box
// is a whole widget's worth of blended pixels laid every frame for nothing.
void noteWhatWasDrawn(Engine& engine, const RenderCache& cache)
{
    const std::optional<uint64_t> now = engine.drawsMade();
    cache.surface->holdsNothing = cache.drawsBefore && now && *now == *cache.drawsBefore;
}

// Draws into the widget's cache at the widget's place, scaled by its cache
// scale and moved by its cache offset.
void beginWidgetCache(Engine& engine, Widget& widget, RenderSurface* surface)
{
    engine.pushMask(surface, rounded(widget.getAbsolutePosition()),
                    rounded(widget.getAbsoluteSize()), 1.0f, false);
    Matrix m;
    engine.getMatrix(m);
    m.scaleXY(widget.cacheScale, widget.cacheScale);
    for (int r = 0; r < 4; ++r)
        m.m[12 + r] += widget.cacheOffset.x * m.m[r] + widget.cacheOffset.y * m.m[4 + r];
    engine.setMatrix(m);
}

// A widget's own cache (widget flag 0x40 with the widget-cache option),
// brought to the widget's size; null when there is none.
RenderCache openWidgetCache(Node& node)
{
    RenderCache cache;
    Widget* widget = node.widget;
    if (!(node.engine->options & optionWidgetCaches) || !widget ||
        !(widget->flags & widgetFlagRenderCache))
        return cache;
    widget->updateRenderCache();
    if (!widget->renderSurface)
        return cache;
    cache.surface = widget->renderSurface;
    cache.widget = widget;
    cache.redraw = node.changed || widget->changed;
    if (cache.redraw)
        beginWidgetCache(*node.engine, *widget, cache.surface);
    return counted(*node.engine, cache);
}

// Finds the node's cache, making it on first need, and when its subtree
// changed opens it as the target. A subtree without screen bounds has
// nothing to keep and is drawn directly. A widget's own cache takes
// precedence over the node's.
RenderCache openRenderCache(Node& node)
{
    RenderCache cache = openWidgetCache(node);
    if (cache.surface)
        return cache;
    Engine& engine = *node.engine;
    if (!(node.flags & nodeFlagRenderCache))
        return cache;
    if (!node.renderSurface) {
        node.renderSurface = engine.createRenderSurface();
        node.changed = true;
    }
    cache.surface = node.renderSurface;
    if (!cache.surface)
        return cache;
    cache.redraw = node.changed || (node.widget && node.widget->changed);
    if (!cache.redraw)
        return cache;
    Vector2f lower(0, 0), upper(0, 0);
    if (!node.getScreenBounds(lower, upper))
        return {};
    const Vector2f size = rounded(span(lower, upper));
    cache.surface->resize(zarn::boundAdd(zarn::truncateToInt32(size.x), 2),
                          zarn::boundAdd(zarn::truncateToInt32(size.y), 2));
    engine.pushMask(cache.surface, rounded(lower), size, 1.0f, false);
    cache.surface->beginContent();
    return counted(engine, cache);
}

void drawRenderCache(Node& node, const RenderCache& cache)
{
    if (!cache.surface || cache.surface->holdsNothing)
        return;
    if (Widget* w = cache.widget) {
        const float divisor = static_cast<float>(w->cacheDivisor);
        cache.surface->drawScaled(rounded(w->getAbsolutePosition()), rounded(w->getAbsoluteSize()),
                                  Vector2f(w->cacheOffset.x * w->cacheScale / divisor,
                                           w->cacheOffset.y * w->cacheScale / divisor),
                                  w->cacheScale / divisor, w->cacheDivisor);
        return;
    }
    Vector2f lower(0, 0), upper(0, 0);
    if (!node.getScreenBounds(lower, upper))
        return;
    cache.surface->draw(rounded(lower), rounded(span(lower, upper)), Vector2f(0, 0), -1.0f);
}

// Passes the node's offscreen image back and forth with the engine's blur
// surface, a horizontal then a vertical pass each round, at half the radius
// and then the full one. The last pass lands in the still open layer, which
// the pop closes and which is then drawn back.
void blurLayer(Engine& engine, const Vector2f& lower, const Vector2f& upper, const BlurSize& blur)
{
    RenderSurface* image = engine.surfacePool[static_cast<size_t>(engine.surfaceDepth)];
    if (!engine.blurSurface) {
        engine.blurSurface = engine.createRenderSurface();
        if (engine.blurSurface)
            engine.blurSurface->resize(engine.viewport.z, engine.viewport.w);
    }
    RenderSurface* scratch = engine.blurSurface;
    if (!image || !scratch) {
        engine.popSurface();
        return;
    }
    const Vector2f size = span(lower, upper);
    image->end();
    for (int n = 2; n >= 1; --n) {
        const float radius = blur.passRadius / static_cast<float>(n);
        scratch->begin();
        image->drawBlurPass(lower, size, radius, true, blur.passScale);
        scratch->end();
        image->begin();
        scratch->drawBlurPass(lower, size, radius, false, blur.passScale);
        if (n > 1)
            image->end();
    }
    engine.popSurface();
    image->draw(lower, grown(size, 2.0f), lower, blur.passScale);
}

// A clipping node draws its children into a layer and then its own shape
// masked by that image; a blurred node draws itself and its subtree into a
// layer that is blurred and drawn back. False when the node is neither, or
// a blurred node has no screen bounds and does not clip.
bool renderLayered(Node& node, bool clip, float blurRadius, const Matrix& m)
{
    Engine& engine = *node.engine;
    BlurSize blur;
    Vector2f lower(0, 0), upper(0, 0);
    if (blurRadius > 0.0f) {
        blur = blurSize(m, blurRadius);
        if (node.getScreenBounds(lower, upper)) {
            lower = grown(lower, -blur.margin);
            upper = grown(upper, blur.margin);
        } else {
            blurRadius = 0.0f;
        }
    }
    const bool blurred = blurRadius > 0.0f;
    if (!clip && !blurred)
        return false;
    engine.pushSurface(blur.passScale);
    if (blurred) {
        const float d = blur.margin;
        if (RenderSurface* layer = engine.surfacePool[static_cast<size_t>(engine.surfaceDepth)])
            layer->setContentRect(grown(lower, -2.0f * d), grown(span(lower, upper), 2.0f + 4.0f * d),
                                  true);
        if (clip) {
            engine.pushSurface(1.0f);
            engine.announceBounds(&node);
        } else if (node.shape) {
            node.shape->draw(&node);
        }
    } else {
        engine.announceBounds(&node);
    }
    for (Node* child : node.children)
        child->render();
    if (clip) {
        // The children's image becomes lastSurface, bound as the shape's mask.
        engine.popSurface();
        if (node.shape)
            node.shape->draw(&node);
    }
    if (blurred)
        blurLayer(engine, lower, upper, blur);
    return true;
}

} // namespace

void Engine::render()
{
    beginFrame();
    if (blurSurface)
        blurSurface->resize(viewport.z, viewport.w);
    // Depth 0 of the pool is never drawn into: the first layer is at 1.
    surfaceDepth = 0;
    if (root)
        root->render();
    endFrame();
}

void Engine::pushSurface(float scale)
{
    ++surfaceDepth;
    while (surfaceDepth >= static_cast<int32_t>(surfacePool.size())) {
        RenderSurface* surface = createRenderSurface();
        surfacePool.push_back(surface);
    }
    RenderSurface* surface = surfacePool[static_cast<size_t>(surfaceDepth)];
    if (!surface)
        return;
    // Every layer covers the viewport, also after the viewport changed size.
    surface->resize(viewport.z, viewport.w);
    pushMask(surface, Vector2f(0, 0),
             Vector2f(static_cast<float>(viewport.z), static_cast<float>(viewport.w)), scale, true);
}

void Engine::popSurface()
{
    if (surfaceDepth < 0)
        return;
    if (surfaceDepth < static_cast<int32_t>(surfacePool.size())) {
        lastSurface = surfacePool[static_cast<size_t>(surfaceDepth)];
        if (lastSurface)
            popMask();
    }
    --surfaceDepth;
}

void Engine::announceBounds(Node* node)
{
    if (surfacePool.empty() || surfaceDepth < 0)
        return;
    Matrix m;
    getMatrix(m);
    Vector2f lower(0, 0), upper(0, 0);
    node->getBoundsUnder(lower, upper, m);
    RenderSurface* layer = surfacePool[static_cast<size_t>(surfaceDepth) % surfacePool.size()];
    if (layer)
        layer->setContentRect(lower, span(lower, upper), false);
}

void Node::render()
{
    if (!display->isVisible() || isHidden())
        return;
    engine->pushNode(this);
    const RenderCache cache = openRenderCache(*this);
    Matrix m;
    engine->getMatrix(m);
    const bool clip = display->clips();
    const float blurRadius = (engine->options & optionBlur) ? display->blurRadiusInUse() : 0.0f;
    if (shape)
        shape->prepare(m, 0);
    if (!cache.surface || cache.redraw) {
        const bool layered = renderLayered(*this, clip, blurRadius, m);
        if (!layered) {
            // No mask applies to a plain node's own drawing.
            engine->lastSurface = nullptr;
            if (shape)
                shape->draw(this);
        }
        const bool early = widget && (widget->flags & widgetFlagRenderBeforeChildren);
        if (early)
            widget->render();
        if (!layered)
            for (Node* child : children)
                child->render();
        if (widget && !early)
            widget->render();
        if (cache.redraw) {
            noteWhatWasDrawn(*engine, cache);
            engine->popMask();
            if (cache.widget)
                cache.widget->cacheRendered();
        }
    }
    drawRenderCache(*this, cache);
    engine->popNode(this);
}

} // namespace quoral
