/*
 * Sets up widgets, links them to nodes and holds the settings that the layout code works from. The
 * node and the widget point at each other, and setNode keeps both pointers in step. Setting the
 * design makes the frame equal to it, so stretching starts only with a later geometry change.
 * Handlers sit in a map with one entry per event code. Captions, looks and sliders are pushed from
 * the widget into its node subtree or its scroll knobs, while the render surface is brought in
 * line with the flags and size on request.
 */
#include "quoral/widgets/widget.h"

#include "core/math/float_to_int.h"
#include "quoral/core/engine.h"
#include "quoral/core/render_surface.h"
#include "quoral/keyables/display.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/text_shape.h"
#include "quoral/widgets/scroll_slider.h"

// Construction, the design, connections, looks and the render cache.
namespace quoral {

// Without a node the widget is only registered with the engine, until setNode gives it one.
Widget::Widget(Engine* engine, Node* node, std::u16string name)
    : NamedObject(engine, std::move(name))
{
    registration = engine->registerWidget(this);
    if (node)
        node->replaceWidget(this);
}

// Links both sides directly instead of through replaceWidget, so the copied design and frame stay
// as they are. The kind is not copied and starts as plain.
Widget::Widget(const Widget& other, Node* node)
    : NamedObject(other), cacheScale(other.cacheScale), cacheOffset(other.cacheOffset),
      cacheDivisor(other.cacheDivisor), innerBindPos(other.innerBindPos),
      innerBindSize(other.innerBindSize), bindPos(other.bindPos), bindSize(other.bindSize),
      framePos(other.framePos), frameSize(other.frameSize), minimumSize(other.minimumSize),
      caption(other.caption), bindMatrix(other.bindMatrix),
      inverseBindMatrix(other.inverseBindMatrix), flags(other.flags),
      verticalAlignment(other.verticalAlignment), horizontalAlignment(other.horizontalAlignment),
      viewportSize(other.viewportSize), node(node), enabled(other.enabled)
{
    registration = engine->registerWidget(this);
    if (node)
        node->widget = this;
}

// A render surface is a plain object: it can go even while the engine ends.
Widget::~Widget() { delete renderSurface; }

Widget* Widget::clone(Node* onNode) { return new Widget(*this, onNode); }

// Only addresses are compared. A subclass that holds further widget pointers has to override this
// to clear them too.
void Widget::forget(Widget* gone)
{
    if (horizontalSlider == gone)
        horizontalSlider = nullptr;
    if (verticalSlider == gone)
        verticalSlider = nullptr;
}

// A node has one widget and a widget one node: both old links go, so that
// neither side keeps a pointer the other's destruction would not clear.
void Widget::setNode(Node* newNode)
{
    // The old node may already carry another widget; its link is cut only while it still points
    // here.
    if (node && node != newNode && node->widget == this)
        node->widget = nullptr;
    node = newNode;
    if (!newNode)
        return;
    if (newNode->widget && newNode->widget != this && newNode->widget->node == newNode)
        newNode->widget->node = nullptr;
    newNode->widget = this;
}

bool Widget::bind(const Vector2f& bindPosition, const Vector2f& bindSizeValue,
                  const Vector2f& innerPosition, const Vector2f& innerSize, const Matrix& matrix)
{
    bindPos = bindPosition;
    bindSize = bindSizeValue;
    innerBindPos = innerPosition;
    innerBindSize = innerSize;
    framePos = bindPos;
    frameSize = bindSize;
    // The minimum is the sum of both margins: a design 100 wide with an inner width of 60 gives
    // 40, so the middle can shrink to nothing but the margins stay.
    minimumSize = Vector2f::difference(bindSize, innerBindSize);
    bindMatrix = matrix;
    inverseBindMatrix = matrix;
    return inverseBindMatrix.invert();
}

// Replaces only the mapping into design space; the design and frame rectangles keep their numbers.
void Widget::setBindMatrix(const Matrix& matrix)
{
    bindMatrix = matrix;
    inverseBindMatrix = matrix;
    inverseBindMatrix.invert();
}

Widget::Connection* Widget::connectionFor(int32_t code) const
{
    auto it = connections.find(code);
    return it == connections.end() ? nullptr : it->second.get();
}

void Widget::fire(int32_t code)
{
    if (Connection* c = connectionFor(code))
        c->invoke();
}

// Handlers report their object's most derived address, so the caller must pass that address and
// not one of a base part lying at an offset.
void Widget::disconnect(const void* object)
{
    std::erase_if(connections, [object](const auto& entry) {
        return entry.second && entry.second->target() == object;
    });
}

void Widget::showLook(const std::u16string& look)
{
    if (!node)
        return;
    node->setSequence(look, 0);
    // The look's length serves as the frame number, which jumps to its end; playLook leaves it at
    // the start.
    node->setFrame(node->getSequenceLength(look));
    node->resetSequences();
}

void Widget::playLook(const std::u16string& look)
{
    if (node)
        node->setSequence(look, 0);
}

void Widget::setEnabled(bool enable)
{
    enabled = enable;
    showLook(enable ? u"widget:enable" : u"widget:disable");
}

void Widget::refresh()
{
    viewportSize = Vector2i(engine->viewport.z, engine->viewport.w);
    minimumSize = Vector2f::difference(bindSize, innerBindSize);
    // Only the disabled look is applied again; an enabled widget keeps whatever look it has.
    if (!enabled && node) {
        node->setSequence(u"widget:disable", 0);
        node->setFrame(node->getSequenceLength(u"widget:disable"));
    }
    updateCaption();
}

void Widget::viewportResized()
{
    // Nested widgets are skipped because the size change reaches them through their parent's
    // setSize. A viewport growing from 800 to 1000 passes on 200.
    if (!getParentWidget())
        parentResized(Vector2f(0, 0),
                      // A viewport set from a file's page size may lie far from the last one.
                      Vector2f(static_cast<float>(int64_t{engine->viewport.z} - viewportSize.x),
                               static_cast<float>(int64_t{engine->viewport.w} - viewportSize.y)));
    // Stored last, since the difference above needs the previous size.
    viewportSize = Vector2i(engine->viewport.z, engine->viewport.w);
}

void Widget::setCaption(const std::u16string& text, bool update)
{
    // The caller may pass the widget's own caption, which needs no copy.
    if (&text != &caption)
        caption = text;
    if (update)
        updateCaption();
}

void Widget::updateCaption()
{
    // An empty caption leaves the texts in the subtree untouched.
    if (caption.empty() || !node)
        return;
    std::vector<Node*> found;
    node->findAll(found, u"caption");
    for (Node* n : found)
        if (TextShape* text = n->textShape()) {
            text->setString(caption);
            text->rebuild(true);
        }
}

void Widget::setHorizontalSlider(ScrollSlider* slider)
{
    horizontalSlider = slider;
    if (slider)
        slider->setTarget(this);
}

void Widget::setVerticalSlider(ScrollSlider* slider)
{
    verticalSlider = slider;
    if (slider)
        slider->setTarget(this);
}

void Widget::updateSliders()
{
    if (horizontalSlider)
        horizontalSlider->updateFromTarget();
    if (verticalSlider)
        verticalSlider->updateFromTarget();
}

void Widget::updateRenderCache()
{
    if (!(flags & widgetFlagRenderCache)) {
        if (renderSurface) {
            engine->destroyDrawing(renderSurface);
            // Cleared so that the destructor does not delete the surface a second time.
            renderSurface = nullptr;
        }
        return;
    }
    if (!renderSurface) {
        renderSurface = engine->createRenderSurface();
        changed = true;
    }
    if (renderSurface) {
        const Vector2f size = getAbsoluteSize();
        // Adding one half before truncating rounds to the nearest pixel: 99.6 becomes 100, 99.4
        // becomes 99.
        if (renderSurface->resize(zarn::truncateToInt32(size.x + 0.5f),
                                  zarn::truncateToInt32(size.y + 0.5f)))
            changed = true;
    }
}

} // namespace quoral
