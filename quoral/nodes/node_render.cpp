#include "quoral/core/engine.h"
#include "quoral/core/render_surface.h"
#include "quoral/keyables/display.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/shape.h"

namespace quoral {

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
    Matrix m;
    engine->getMatrix(m);
    if (shape)
        shape->prepare(m, 0);
    // No mask applies to a plain node's own drawing.
    engine->lastSurface = nullptr;
    if (shape)
        shape->draw(this);
    for (Node* child : children)
        child->render();
    engine->popNode(this);
}

} // namespace quoral
