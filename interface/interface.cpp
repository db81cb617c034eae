/*
 * Builds outlined text nodes, records window points for the pad's cursor, and holds two helpers
 * for text shapes and item rotation. Each outlined text is a pair of layers made by makeTextLayer,
 * one stroked and one plain, joined as parent and child nodes. The points pile up in screenPoints
 * until the game empties it.
 */
#include "interface/interface.h"

#include "core/math/float_to_int.h"
#include "quoral/core/engine.h"
#include "quoral/core/point_mapping.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/text_shape.h"
#include "quoral/widgets/widget.h"

namespace zarn {

namespace {

const quoral::Vector4f layerWhite(1, 1, 1, 1);
const quoral::Vector4f layerBlack(0, 0, 0, 1);

// Screen texts leave this much room between their lines.
constexpr float textLineSpacing = 3;

quoral::TextShape* makeTextLayer(quoral::Engine& engine, const std::u16string& name,
                                 const std::u16string& text, int32_t flags, int32_t size,
                                 int32_t strokeRadius)
{
    quoral::TextShape* shape = engine.createTextShape(name, text);
    shape->colors.currentValue() = layerWhite;
    shape->pixelSize = float(size);
    shape->strokeColors.currentValue() = layerBlack;
    shape->strokeRadius = float(strokeRadius);
    shape->lineSpacing = textLineSpacing;
    shape->setString(text);
    shape->flags = flags;
    shape->fontName = interfaceFontName;
    shape->rebuild(true);
    return shape;
}

} // namespace

Interface::Interface(Game* game) : game(game) {}

quoral::Node* Interface::createTextNode(const std::u16string& text, const std::u16string& name,
                                        quoral::Node* parent, int32_t flags, int32_t size,
                                        int32_t strokeRadius)
{
    if (!parent)
        return nullptr;
    quoral::Engine& engine = *parent->engine;
    quoral::TextShape* outline = makeTextLayer(engine, name, text, flags, size, strokeRadius);
    quoral::Node* node = engine.createNode(nullptr, outline, nullptr, parent, name);
    quoral::TextShape* fill = makeTextLayer(engine, name, text, flags, size, 0);
    // Each layer holds its own text shape, so changing the words later means changing both.
    // collectTextShapes on the returned node yields the outline first, then the fill.
    engine.createNode(nullptr, fill, nullptr, node, name);
    return node;
}

void Interface::addScreenPoint(quoral::Widget* widget, int32_t x, int32_t y)
{
    if (!widget || !widget->node)
        return;
    quoral::Node& node = *widget->node;
    quoral::Vector2f local{float(x), float(y)};
    if (node.transformation) {
        const quoral::Vector2f& pivot = node.transformation->pivot.currentValue();
        // The caller measures from the pivot, so the pivot is added before mapping: with a pivot
        // of (10, 20), the point (5, 0) becomes (15, 20) in node units.
        local = quoral::Vector2f(local.x + pivot.x, local.y + pivot.y);
    }
    const quoral::Vector2f p = quoral::mapPoint(node.getWorldMatrix(), local);
    screenPoints.push_back({truncateToInt32(p.x), truncateToInt32(p.y)});
}

void collectTextShapes(quoral::Node* node, std::vector<quoral::TextShape*>& shapes)
{
    if (!node)
        return;
    // dynamic_cast gives null for a node without a shape as well as for other shape types; both
    // are skipped, but their children are still visited.
    if (auto* text = dynamic_cast<quoral::TextShape*>(node->shape))
        shapes.push_back(text);
    for (quoral::Node* child : node->children)
        collectTextShapes(child, shapes);
}

float itemSpinAngle(int32_t clock)
{
    // The remainder is taken on integers, so a large clock loses no precision in the float. A
    // clock of 2500 gives 0.25 of a turn, 90 degrees, and 10000 starts again at 0.
    return float(clock % 10000) * 0.0001f * 360.0f;
}

} // namespace zarn
