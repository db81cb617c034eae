#include "quoral/widgets/widget.h"

#include "quoral/core/engine.h"
#include "quoral/core/render_surface.h"
#include "quoral/nodes/node.h"

namespace quoral {

Widget::Widget(Engine* engine, Node* node, std::u16string name)
    : NamedObject(engine, std::move(name))
{
    registration = engine->registerWidget(this);
    if (node)
        node->replaceWidget(this);
}

Widget::Widget(const Widget& other, Node* node)
    : NamedObject(other), flags(other.flags), node(node), enabled(other.enabled)
{
    registration = engine->registerWidget(this);
    if (node)
        node->widget = this;
}

Widget::~Widget() { delete renderSurface; }

Vector2f Widget::deformPoint(const Vector2f& point, Node*) { return point; }
Vector2f Widget::undeformPoint(const Vector2f& point, Node*) { return point; }

Widget* Widget::clone(Node* onNode) { return new Widget(*this, onNode); }

void Widget::setNode(Node* newNode)
{
    node = newNode;
    if (newNode)
        newNode->widget = this;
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

} // namespace quoral
