/*
 * Creates the scene's objects, keeps them in lists by kind, and takes them apart again. A
 * registered object is unlinked from its list by the position it holds, then deleted. Nodes and
 * widgets need more: every pointer that could still lead to them is cleared first, by forgetNode
 * and forgetWidget. The lists are changed under engineLock. The drawing calls here have empty
 * bodies or return a plain default.
 */
#include "quoral/core/engine.h"

#include "quoral/core/render_surface.h"
#include "quoral/drawings/drawing.h"
#include "quoral/fonts/font_engine.h"
#include "quoral/keyables/display.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/curve_shape.h"
#include "quoral/shapes/generic_shape.h"
#include "quoral/shapes/mesh_shape.h"
#include "quoral/shapes/smooth_mesh_shape.h"
#include "quoral/shapes/text_shape.h"
#include "quoral/textures/movie.h"
#include "quoral/textures/texture.h"
#include "quoral/widgets/button.h"
#include "quoral/widgets/edit.h"
#include "quoral/widgets/list_widget.h"
#include "quoral/widgets/pop_up_button.h"
#include "quoral/widgets/scroll_button.h"
#include "quoral/widgets/scroll_slider.h"
#include "quoral/widgets/widget.h"

namespace quoral {

Engine::Engine()
{
    fontEngine = new FontEngine(this);
    // The three roots have no parent; passing null also gives each its own transformation and
    // display.
    root = createNode(nullptr, nullptr, nullptr, nullptr, u"root");
    sourcesRoot = createNode(nullptr, nullptr, nullptr, nullptr, u"sources");
    sourcesRoot->flags |= nodeFlagSource;
    fontsRoot = createNode(nullptr, nullptr, nullptr, nullptr, u"fonts");
    fontsRoot->flags |= nodeFlagSource;
}

// The objects still registered go with the object manager, after this.
Engine::~Engine()
{
    // Fonts close first: a vector font's nodes go through destroyNode.
    delete fontEngine;
    // Whatever runs in the rest of the destructor finds null instead of a freed font engine.
    fontEngine = nullptr;
    for (RenderSurface* surface : surfacePool)
        delete surface;
    // Must not also be in surfacePool, or it would be deleted twice. Deleting null does nothing,
    // so no test is needed.
    delete blurSurface;
}

bool Engine::initialize() { return true; }

Texture* Engine::createTexture(int32_t width, int32_t height, const uint8_t* pixels,
                               const TextureFormat& format, const std::u16string& name,
                               bool transient)
{
    return new Texture(this, width, height, pixels, format, name, transient);
}

// From here to popMask nothing is drawn and no state is kept. getMatrix leaves its argument as it
// was, so a caller should fill it beforehand.
void Engine::drawCaret(const Vector2f&, const Vector2f&, const Vector4f&) {}
void Engine::drawSelection(const Vector2f&, const Vector2f&) {}
void Engine::drawQuad(const Vector2f&, const Vector2f&, const Vector2f&, const Vector2f&,
                      const Vector4f&)
{}
void Engine::drawRectangle(const Vector2f&, const Vector2f&, const Vector4f&) {}
void Engine::beginGlyphs() {}
void Engine::endGlyphs() {}
// False, as no quad was drawn.
bool Engine::drawQuads(Texture*, const std::vector<TexturedQuad>&) { return false; }
Drawing* Engine::createDrawing() { return new Drawing(); }
// Callers have to accept null, since no surface is made here.
RenderSurface* Engine::createRenderSurface() { return nullptr; }
void Engine::getMatrix(Matrix&) {}
void Engine::setMatrix(const Matrix&) {}
void Engine::bindPipeline() {}
void Engine::prepareDraw(Node*) {}
void Engine::finishDraw(Node*) {}
void Engine::beginText() {}
void Engine::beginFrame() {}
void Engine::endFrame() {}
void Engine::pushNode(Node*) {}
void Engine::popNode(Node*) {}
void Engine::pushMask(RenderSurface*, const Vector2f&, const Vector2f&, float, bool) {}
void Engine::popMask() {}

namespace {

// A std::list position stays valid while other items come and go, so an object can keep it for its
// whole life and be removed later without a search.
template <class T>
typename std::list<T*>::iterator append(std::recursive_mutex& lock, std::list<T*>& list, T* item)
{
    std::lock_guard guard(lock);
    return list.insert(list.end(), item);
}

// The position must belong to this list and still be in it; erasing it a second time is undefined.
template <class T>
void unlink(std::recursive_mutex& lock, std::list<T*>& list, typename std::list<T*>::iterator at)
{
    std::lock_guard guard(lock);
    list.erase(at);
}

} // namespace

ObjectList::iterator Engine::registerObject(Object* object)
{
    return append(engineLock, objects, object);
}
// The position returned here is the one destroyNode later reads from node->registration. Widgets,
// shapes, transformations and displays work the same way, and textures keep theirs in
// textureListPosition.
std::list<Node*>::iterator Engine::registerNode(Node* node)
{
    return append(engineLock, nodes, node);
}
std::list<Widget*>::iterator Engine::registerWidget(Widget* widget)
{
    return append(engineLock, widgets, widget);
}
std::list<Shape*>::iterator Engine::registerShape(Shape* shape)
{
    return append(engineLock, shapes, shape);
}
std::list<Transformation*>::iterator Engine::registerTransformation(Transformation* t)
{
    return append(engineLock, transformations, t);
}
std::list<Display*>::iterator Engine::registerDisplay(Display* display)
{
    return append(engineLock, displays, display);
}
std::list<Texture*>::iterator Engine::registerTexture(Texture* texture)
{
    return append(engineLock, textures, texture);
}
// The mutex is recursive, so a thread that holds it can still register and destroy objects. Each
// lock needs its own unlock on the same thread.
void Engine::lock() { engineLock.lock(); }
void Engine::unlock() { engineLock.unlock(); }

Node* Engine::createNode(Transformation* transformation, Shape* shape, Display* display,
                         Node* parent, const std::u16string& name)
{
    // A node is given a transformation and a display of its own when the caller has none to share.
    // The shape may stay null.
    if (!transformation)
        transformation = createTransformation(u"");
    if (!display)
        display = createDisplay(u"");
    Node* node = new Node(this, transformation, shape, display, name);
    if (parent)
        parent->addChild(node);
    return node;
}

Transformation* Engine::createTransformation(const std::u16string& name)
{
    return new Transformation(this, name);
}

Display* Engine::createDisplay(const std::u16string& name) { return new Display(this, name); }

TextShape* Engine::createTextShape(const std::u16string& name, const std::u16string& text)
{
    return new TextShape(this, name, text);
}

MeshShape* Engine::createMeshShape(const std::u16string& name)
{
    return new MeshShape(this, name);
}

SmoothMeshShape* Engine::createSmoothMeshShape(const std::u16string& name)
{
    return new SmoothMeshShape(this, name);
}

CurveShape* Engine::createCurveShape(const std::u16string& name)
{
    return new CurveShape(this, name);
}

GenericShape* Engine::createGenericShape(const std::u16string& name, const std::u16string& source)
{
    // This constructor takes the source before the name, the reverse of this method's own order.
    return new GenericShape(this, source, name);
}

Widget* Engine::createWidget(Node* node, const std::u16string& name)
{
    return new Widget(this, node, name);
}

Button* Engine::createButton(Node* node, int32_t type, const std::u16string& name)
{
    return new Button(this, node, type, name);
}

Edit* Engine::createEdit(Node* node, const std::u16string& name)
{
    return new Edit(this, node, name);
}

ListWidget* Engine::createListWidget(Node* node, const std::u16string& name)
{
    return new ListWidget(this, node, name);
}

PopUpButton* Engine::createPopUpButton(Node* node, const std::u16string& name)
{
    return new PopUpButton(this, node, name);
}

ScrollButton* Engine::createScrollButton(Node* node, const std::u16string& name)
{
    return new ScrollButton(this, node, name);
}

ScrollSlider* Engine::createScrollSlider(Node* node, const std::u16string& name)
{
    return new ScrollSlider(this, node, name);
}

Movie* Engine::createMovie(const std::u16string& name)
{
    auto it = movies.find(name);
    if (it != movies.end()) {
        // A name stands for one movie, so the old one is deleted and pointers to it become
        // invalid. Its entry goes too, before the new movie is built.
        delete it->second;
        movies.erase(it);
    }
    Movie* movie = new Movie(this, name);
    movies[name] = movie;
    return movie;
}

// No pointer of the engine may outlive its node.
void Engine::forgetNode(Node* node)
{
    if (node == captureNode) {
        // Cleared before mouseMove, so the move is no longer handled with this node as the
        // capture. hoverNode is cleared only in the loop below, which also covers the case that
        // the move sets it to this node.
        captureNode = nullptr;
        mouseMove(mousePosition.x, mousePosition.y);
    }
    for (Node** pointer : {&hoverNode, &popUpParent, &root, &sourcesRoot, &fontsRoot})
        if (*pointer == node)
            *pointer = nullptr;
}

void Engine::destroyNode(Node* node)
{
    // A node of another engine is left alone, since its registration belongs to that engine's
    // list.
    if (!node || node->engine != this)
        return;
    forgetNode(node);
    // A copy, because each child's destroyNode calls removeChild on this node while the loop runs.
    // The subtree goes from the bottom up: children are freed before their parent.
    const std::vector<Node*> children = node->children;
    for (Node* child : children)
        destroyNode(child);
    if (node->parent)
        node->parent->removeChild(node);
    node->leaveKeyables();
    // Done while the node is still alive, because forgetWidget reads widget->node and sets the
    // node's widget to null.
    if (node->widget)
        destroyWidget(node->widget);
    // The position is stored in the node itself, so it has to be read before the delete.
    unlink(engineLock, nodes, node->registration);
    delete node;
}

// Nodes keep the widget as their own and as the input widget of their
// subtree, other widgets keep it as a slider, target, pop-up or radio
// partner, and connections may run on it; after the widget is gone nothing
// may reach it through any of these.
void Engine::forgetWidget(Widget* widget)
{
    for (Widget** pointer : {&focusWidget, &popUpWidget, &pressedItem})
        if (*pointer == widget)
            *pointer = nullptr;
    // The node may have been given another widget since; that one is kept.
    if (widget->node && widget->node->widget == widget)
        widget->node->widget = nullptr;
    for (Node* node : nodes)
        if (node->inputWidget == widget)
            node->inputWidget = nullptr;
    // This cast gives the address of the whole object, which can differ from the Widget pointer
    // when a class has several bases. It works only while the widget is alive, so this must run
    // before the delete.
    const void* object = dynamic_cast<const void*>(widget);
    for (Widget* other : widgets)
        if (other != widget) {
            other->forget(widget);
            other->disconnect(object);
        }
}

// Makes every widget drop its connections to one object, which need not be a widget itself.
void Engine::disconnect(const void* object)
{
    for (Widget* widget : widgets)
        widget->disconnect(object);
}

void Engine::destroyWidget(Widget* widget)
{
    if (!widget)
        return;
    // Must come before the unlink and the delete, as it reads the widget's node and its full type.
    forgetWidget(widget);
    unlink(engineLock, widgets, widget->registration);
    delete widget;
}

// Unlike destroyWidget and destroyTexture, this call and the next two do not accept null: they
// read the registration at once.
void Engine::destroyShape(Shape* shape)
{
    unlink(engineLock, shapes, shape->registration);
    delete shape;
}

void Engine::destroyTransformation(Transformation* transformation)
{
    unlink(engineLock, transformations, transformation->registration);
    delete transformation;
}

void Engine::destroyDisplay(Display* display)
{
    unlink(engineLock, displays, display->registration);
    delete display;
}

void Engine::destroyDrawing(Drawing* drawing) { delete drawing; }

void Engine::destroyTexture(Texture* texture)
{
    if (!texture)
        return;
    {
        // List and table change under one lock, so a thread that takes it never finds the table
        // naming a texture that has left the list. Only an id of 0 or more is looked up in the
        // table.
        std::lock_guard guard(engineLock);
        textures.erase(texture->textureListPosition);
        if (texture->id >= 0)
            textureTable.erase(texture->id);
    }
    delete texture;
}
// A surface that is still in surfacePool must not be passed here, since the destructor deletes
// everything in the pool and would free it again.
void Engine::destroyDrawing(RenderSurface* surface) { delete surface; }

Texture* Engine::findTexture(int32_t id) const
{
    auto it = textureTable.find(id);
    return it == textureTable.end() ? nullptr : it->second;
}

Movie* Engine::findMovie(const std::u16string& name) const
{
    auto it = movies.find(name);
    return it == movies.end() ? nullptr : it->second;
}

bool Engine::isKeyPressed(int32_t key) const
{
    // Only the low 16 bits of the key count: 65601 is looked up as 65.
    return pressedKeys.count(static_cast<uint16_t>(key)) != 0;
}

} // namespace quoral
