#include "quoral/widgets/pop_up_button.h"

#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"

namespace quoral {
namespace {

Widget* firstPopUp(const std::vector<Widget*>& widgets)
{
    for (Widget* w : widgets)
        if (w->flags & widgetFlagPopUp)
            return w;
    return nullptr;
}

} // namespace

PopUpButton::PopUpButton(Engine* engine, Node* node, std::u16string name)
    : Button(engine, node, buttonTypePush, std::move(name))
{}

PopUpButton::PopUpButton(const PopUpButton& other, Node* node)
    : Button(other, node), takeCaption(other.takeCaption)
{}

Widget* PopUpButton::clone(Node* onNode) { return new PopUpButton(*this, onNode); }

void PopUpButton::forget(Widget* gone)
{
    Button::forget(gone);
    if (popUp == gone)
        popUp = nullptr;
}

// Once opened, the pop-up lives under the engine's pop-up parent, out of
// reach of the search: a pop-up found before is kept, so the button still
// opens it after a later refresh.
void PopUpButton::refresh()
{
    Button::refresh();
    Widget* found = firstPopUp(getChildWidgets());
    if (!found)
        if (Widget* parentWidget = getParentWidget())
            found = firstPopUp(parentWidget->getChildWidgets());
    if (found)
        popUp = found;
    if (popUp && popUp->node)
        popUp->node->setVisible(false);
}

void PopUpButton::leftPress()
{
    Button::leftPress();
    if (checked && popUp)
        engine->setPopUp(popUp, this);
}

void PopUpButton::leftRelease()
{
    Button::leftRelease();
    if (checked && popUp)
        engine->setPopUp(popUp, nullptr);
}

// A pop-up the engine closed unchecks the button; an entry chosen in it
// gives the button its caption.
void PopUpButton::anyLeftRelease()
{
    if (!popUp || !popUp->node)
        return;
    const bool shown = popUp->node->isVisible();
    if (checked && shown != checked)
        setChecked(shown, false);
    Widget* item = engine->pressedItem;
    if (takeCaption && item && item->node && item->node->isWithin(popUp->node))
        setCaption(item->caption, true);
}

} // namespace quoral
