#pragma once
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "quoral/core/document_properties.h"
#include "quoral/core/object.h"

#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quoral {

class Display;
class Drawing;
class Font;
class FontEngine;
class MeshShape;
class SmoothMeshShape;
class CurveShape;
class GenericShape;
class Movie;
class Node;
class PixelFont;
class QuoralFont;
class RenderSurface;
class Shape;
class TextShape;
class Texture;
class Transformation;
class Widget;
class Button;
class Edit;
class ListWidget;
class PopUpButton;
class ScrollButton;
class ScrollSlider;
struct TextureFormat;

// The library's root object: it owns every library object from its factory
// to its destroy operation or the engine's end, keeps the registries, the
// roots of the scene, the input state, and is the renderer interface whose
// drawing operations the back end fills (they do nothing here).
//
// Driven from one thread. The lock guards the registries and texture ids,
// for the few objects made on other threads.
class Engine : public ObjectManager {
public:
    Engine();
    ~Engine() override;

    // Renderer interface, in slot order.
    virtual bool initialize();
    virtual Texture* createTexture(int32_t width, int32_t height, const uint8_t* pixels,
                                   const TextureFormat& format, const std::u16string& name,
                                   bool transient);
    virtual void drawCaret(const Vector2f& position, const Vector2f& size, const Vector4f& colour);
    virtual void drawSelection(const Vector2f& position, const Vector2f& size);
    virtual void drawQuad(const Vector2f& position, const Vector2f& size,
                          const Vector2f& texCoordOffset, const Vector2f& texCoordScale,
                          const Vector4f& colour);
    virtual void drawRectangle(const Vector2f& position, const Vector2f& size,
                               const Vector4f& colour);
    virtual void beginGlyphs();
    virtual void endGlyphs();
    // Quads of one texture drawn as drawQuad would draw each of them, in
    // order, with the colour of each and the texture bound once. False when
    // the back end cannot draw them so (nothing is drawn then).
    struct TexturedQuad {
        Vector2f position;
        Vector2f size;
        Vector2f texCoordOffset;
        Vector2f texCoordScale;
        Vector4f colour;
    };
    virtual bool drawQuads(Texture* texture, const std::vector<TexturedQuad>& quads);
    // Whether drawQuads can draw at all, so that textures shared for it are
    // worth making.
    virtual bool drawsQuadRuns() const { return false; }
    virtual Drawing* createDrawing();
    virtual RenderSurface* createRenderSurface();
    virtual void getMatrix(Matrix& out);
    virtual void setMatrix(const Matrix& matrix);
    virtual void bindPipeline();
    virtual void prepareDraw(Node* node);
    virtual void finishDraw(Node* node);
    virtual void beginText();
    virtual void beginFrame();
    virtual void endFrame();
    // Pushes the world matrix and multiplies it by the node's matrix.
    virtual void pushNode(Node* node);
    virtual void popNode(Node* node);
    virtual void pushMask(RenderSurface* surface, const Vector2f& position, const Vector2f& size,
                          float scale, bool snap);
    virtual void popMask();
    // How many draws the back end has handed to the GPU so far, for telling
    // whether a stretch of drawing drew anything; none when it does not count.
    virtual std::optional<uint64_t> drawsMade() const { return std::nullopt; }

    // One frame of the scene: the tree from the root, through the operations above.
    void render();
    // Plays the scene forward by the milliseconds; true when anything changed.
    bool advance(int32_t milliseconds);
    // Offscreen layers of the traversal (clipping and blur): a pool surface
    // per nesting depth, each the viewport's size, drawn into at the scale.
    // The popped layer becomes lastSurface, the mask of what is drawn next.
    void pushSurface(float scale);
    void popSurface();
    // Tells the current layer the node's box (a hint only).
    void announceBounds(Node* node);

    // Registration: each appends and returns the list position the object
    // keeps, so removal needs no search.
    ObjectList::iterator registerObject(Object* object);
    std::list<Node*>::iterator registerNode(Node* node);
    std::list<Widget*>::iterator registerWidget(Widget* widget);
    std::list<Shape*>::iterator registerShape(Shape* shape);
    std::list<Transformation*>::iterator registerTransformation(Transformation* t);
    std::list<Display*>::iterator registerDisplay(Display* display);
    std::list<Texture*>::iterator registerTexture(Texture* texture);
    void lock();
    void unlock();

    // Factories: the engine owns what they return.
    // A null transformation or display is replaced by a new unnamed one; the
    // shape may stay null. With a parent the node becomes its last child.
    Node* createNode(Transformation* transformation, Shape* shape, Display* display, Node* parent,
                     const std::u16string& name);
    Transformation* createTransformation(const std::u16string& name);
    Display* createDisplay(const std::u16string& name);
    TextShape* createTextShape(const std::u16string& name, const std::u16string& text);
    MeshShape* createMeshShape(const std::u16string& name);
    SmoothMeshShape* createSmoothMeshShape(const std::u16string& name);
    CurveShape* createCurveShape(const std::u16string& name);
    GenericShape* createGenericShape(const std::u16string& name, const std::u16string& source);
    Widget* createWidget(Node* node, const std::u16string& name);
    Button* createButton(Node* node, int32_t type, const std::u16string& name);
    Edit* createEdit(Node* node, const std::u16string& name);
    ListWidget* createListWidget(Node* node, const std::u16string& name);
    PopUpButton* createPopUpButton(Node* node, const std::u16string& name);
    ScrollButton* createScrollButton(Node* node, const std::u16string& name);
    ScrollSlider* createScrollSlider(Node* node, const std::u16string& name);
    // Replaces (deletes) a movie of the same name.
    Movie* createMovie(const std::u16string& name);
    PixelFont* createPixelFont(const std::u16string& name);
    QuoralFont* createQuoralFont(const std::u16string& name);
    // One glyph per child named by a single unit that has a shape.
    QuoralFont* createQuoralFontFromNodes(Node* node, const std::u16string& name);

    // Fonts that legacy scene files list: a TrueType name gives a pixel font
    // (kept and found again by name, size and parameter), any other a vector
    // font read from a scene file under fontsRoot. Null only when that file
    // is damaged.
    Font* getFont(const std::u16string& path, float size, float parameter);
    PixelFont* loadPixelFont(const std::u16string& path, float size, float parameter);
    QuoralFont* loadSceneFont(const std::u16string& path, float size);

    // Destruction. A node takes its subtree, its widget and the keyables of
    // which it was the last user with it; every engine pointer to a destroyed
    // object is cleared.
    void destroyNode(Node* node);
    void destroyWidget(Widget* widget);
    void destroyShape(Shape* shape);
    void destroyTransformation(Transformation* transformation);
    void destroyDisplay(Display* display);
    void destroyDrawing(Drawing* drawing);
    void destroyDrawing(RenderSurface* surface);
    // Unregisters the texture and frees its id.
    void destroyTexture(Texture* texture);

    // Reads a scene file (".qrx", ".qrg" or ".qrd", in any case) and places
    // what it describes under the parent: the file's first node stands for
    // it. The page settings go to the given properties, or without them to
    // the engine's own. Every file that opens appends its folder to
    // searchPaths. False when the file does not open, its extension is not
    // one the library reads, or there is no parent; a damaged file throws an
    // IOException naming it, leaving what was made before with the engine.
    bool load(const std::u16string& path, Node* parent, int32_t flags,
              DocumentProperties* properties = nullptr);

    // Lookups.
    Texture* findTexture(int32_t id) const;
    Movie* findMovie(const std::u16string& name) const;
    bool isKeyPressed(int32_t key) const;
    // The capture node while there is one, else what is under the mouse.
    Node* getNodeUnderMouse();

    // Viewport, focus, capture and input.
    // With notify every registered widget hears of it, disabled ones included.
    void setViewport(int32_t x, int32_t y, int32_t width, int32_t height, bool notify);
    void setFocusWidget(Widget* widget);
    Widget* getFocusWidget() const { return focusWidget; }
    void setCapture(Node* node);
    // Repeats the last mouse move so that hover follows the cursor at once.
    void releaseCapture();
    void mouseMove(float x, float y);
    void leftButtonDown();
    void leftButtonUp();
    void rightButtonDown();
    void rightButtonUp();
    void middleButtonDown();
    void middleButtonUp();
    // Keys and characters go to the enabled focus widget; the key state
    // follows in any case.
    void keyDown(uint16_t key);
    void keyUp(uint16_t key);
    void charInput(uint16_t unit);
    // Refreshes the widgets of the shown tree from the root down, then every
    // registered widget once more, each followed by its layout connection.
    void refreshLayout();
    // Closes the open pop-up and opens the given one (null: none) as the last
    // child of popUpParent, below the anchor when there is one, inside the
    // viewport.
    void setPopUp(Widget* widget, Widget* anchor);
    // Drops every widget connection whose handler runs on the object; an
    // application object that goes while widgets hold connections to it
    // calls this first. Widgets destroyed through the engine are dropped
    // from all connections by themselves.
    void disconnect(const void* object);
    // The firing that respects node flag 2 and the widget's enabled state.
    void fireEvent(Node* node, int32_t code);
    // Calls the operation on every widget of the visible, input-enabled tree,
    // parents first.
    void forEachWidget(Node* node, void (Widget::*operation)());

    DocumentProperties documentProperties;
    std::vector<RenderSurface*> surfacePool; // owned
    RenderSurface* blurSurface = nullptr;    // owned
    int32_t surfaceDepth = -1;
    RenderSurface* lastSurface = nullptr;
    std::vector<RenderSurface*> maskStack;

    // Guarded by engineLock.
    std::list<Shape*> shapes;
    std::list<Widget*> widgets;
    std::list<Transformation*> transformations;
    std::list<Display*> displays;
    std::list<Node*> nodes;
    std::list<Texture*> textures;
    std::map<int32_t, Texture*> textureTable;

    std::map<std::u16string, Movie*> movies;
    FontEngine* fontEngine = nullptr; // owned
    // Every font in creation order, and by id; ids are never reused.
    std::list<Font*> fonts;
    std::map<int32_t, Font*> fontTable;
    Node* root = nullptr;
    Node* sourcesRoot = nullptr;
    Node* fontsRoot = nullptr;
    Node* popUpParent = nullptr;
    Node* hoverNode = nullptr;
    Node* captureNode = nullptr;
    Widget* focusWidget = nullptr;
    Widget* popUpWidget = nullptr;
    Vector2f mousePosition{0, 0};
    Vector2f previousMousePosition{0, 0};
    int32_t lastStep = 0;
    int32_t clock = 0;
    std::set<uint16_t> pressedKeys;
    int32_t buttons = 0; // 1 left, 2 right, 4 middle
    int32_t lastKey = 0;
    Widget* pressedItem = nullptr;
    Vector4i viewport{0, 0, 1000, 800};
    std::vector<std::u16string> searchPaths;
    std::vector<Vector4f> fillColourStack, strokeColourStack, extrusionColourStack;
    Vector4f fillColour{1, 1, 1, 1};
    Vector4f strokeColour{1, 1, 1, 1};
    Vector4f extrusionColour{1, 1, 1, 1};
    int32_t options = 7; // 2: widget render caches, 4: blur

private:
    void forgetNode(Node* node);
    void forgetWidget(Widget* widget);
    // A button press: the focus goes unless the press hit the focus widget's
    // own node.
    void dropFocusUnlessOn(Node* pressed);
    void press(Node* pressed, void (Widget::*handler)(), int32_t code);
    void release(Node* released, void (Widget::*handler)(), int32_t code);

    // Re-entrant, as the registration of an object made inside another's
    // constructor needs.
    std::recursive_mutex engineLock;
};

} // namespace quoral
