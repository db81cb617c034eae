#include "quoral/widgets/edit.h"

namespace quoral {

Edit::Edit(Engine* engine, Node* node, std::u16string name)
    : Widget(engine, node, std::move(name))
{
    kind = widgetKindEdit;
}

Edit::Edit(const Edit& other, Node* node) : Widget(other, node), filter(other.filter)
{
    kind = widgetKindEdit;
}

Widget* Edit::clone(Node* onNode) { return new Edit(*this, onNode); }

} // namespace quoral
