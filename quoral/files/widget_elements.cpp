/*
 * Builds widgets from the tagged chunks of a scene. A reader creates its widget through the
 * engine, then hands it to readWidgetElement, which goes through the chunk tag by tag. A tag is
 * offered first to the reader's own handler, then to readWidgetProperty, and is skipped when
 * neither takes it. A handler that returns true must have read the tag's value, because the next
 * readTag goes on from where it stopped.
 */
#include "quoral/core/engine.h"
#include "quoral/files/scene_reader.h"
#include "quoral/widgets/button.h"
#include "quoral/widgets/edit.h"
#include "quoral/widgets/list_widget.h"
#include "quoral/widgets/pop_up_button.h"
#include "quoral/widgets/scroll_button.h"
#include "quoral/widgets/scroll_slider.h"

namespace quoral {

// False means that no branch here read a value, so the caller can still skip the chunk. Flags are
// read as signed and cast, which keeps the bits: -1 becomes 0xFFFFFFFF.
bool SceneReader::readWidgetProperty(Widget* widget, const std::string& tag)
{
    if (readName(tag, "Widget", widget->name))
        return true;
    if (tag == "Widget.caption")
        widget->setCaption(readValueElement<std::u16string>(), false);
    else if (tag == "Widget.innerBindPos")
        widget->innerBindPos = readValueElement<Vector2f>();
    else if (tag == "Widget.innerBindSize")
        widget->innerBindSize = readValueElement<Vector2f>();
    else if (tag == "Widget.bindPos")
        widget->bindPos = readValueElement<Vector2f>();
    else if (tag == "Widget.bindSize")
        widget->bindSize = readValueElement<Vector2f>();
    else if (tag == "Widget.framePos")
        widget->framePos = readValueElement<Vector2f>();
    else if (tag == "Widget.frameSize")
        widget->frameSize = readValueElement<Vector2f>();
    else if (tag == "Widget.bindMatrix")
        widget->setBindMatrix(readValueElement<Matrix>());
    else if (tag == "Widget.horizontalAlignment")
        widget->horizontalAlignment = readValueElement<int32_t>();
    else if (tag == "Widget.verticalAlignment")
        widget->verticalAlignment = readValueElement<int32_t>();
    else if (tag == "Widget.flags")
        widget->flags = static_cast<uint32_t>(readValueElement<int32_t>());
    else
        return false;
    return true;
}

// W keeps the concrete type, so a reader returns its own widget class without a cast. Properties
// absent from the chunk keep what the widget had on entry.
template <class W, class KindProperty>
W* SceneReader::readWidgetElement(W* widget, KindProperty kindProperty)
{
    beginChunk();
    while (!endChunk()) {
        const std::string tag = readTag();
        // The short circuit matters: a tag taken by kindProperty must not reach
        // readWidgetProperty, which would read a second value. Skipping the rest lets a scene with
        // unknown properties still load.
        if (!kindProperty(tag) && !readWidgetProperty(widget, tag))
            skipChunk();
    }
    return widget;
}

namespace {

// Refuses every tag, so each goes straight on to readWidgetProperty.
auto noKindProperty = [](const std::string&) { return false; };

} // namespace

Widget* SceneReader::readWidget()
{
    return readWidgetElement(engine->createWidget(nullptr, u""), noKindProperty);
}

ListWidget* SceneReader::readListWidget()
{
    return readWidgetElement(engine->createListWidget(nullptr, u""), noKindProperty);
}

Edit* SceneReader::readEdit()
{
    return readWidgetElement(engine->createEdit(nullptr, u""), noKindProperty);
}

Button* SceneReader::readButton()
{
    // The push type holds only until a Button.type tag replaces it.
    Button* b = engine->createButton(nullptr, buttonTypePush, u"");
    // Capturing by reference works because the handler is used only during this call, while b is
    // in scope.
    return readWidgetElement(b, [&](const std::string& tag) {
        if (tag != "Button.type")
            return false;
        b->type = readValueElement<int32_t>();
        return true;
    });
}

PopUpButton* SceneReader::readPopUpButton()
{
    PopUpButton* b = engine->createPopUpButton(nullptr, u"");
    return readWidgetElement(b, [&](const std::string& tag) {
        if (tag != "Button.type")
            return false;
        b->type = readValueElement<int32_t>();
        return true;
    });
}

ScrollButton* SceneReader::readScrollButton()
{
    ScrollButton* b = engine->createScrollButton(nullptr, u"");
    return readWidgetElement(b, [&](const std::string& tag) {
        // Both tags of this kind must be handled here, as readWidgetProperty knows only the Widget
        // ones.
        if (tag == "Button.type")
            b->type = readValueElement<int32_t>();
        else if (tag == "ScrollButton.direction")
            b->direction = readValueElement<int32_t>();
        else
            return false;
        return true;
    });
}

ScrollSlider* SceneReader::readScrollSlider()
{
    ScrollSlider* s = engine->createScrollSlider(nullptr, u"");
    return readWidgetElement(s, [&](const std::string& tag) {
        if (tag == "Button.type")
            s->type = readValueElement<int32_t>();
        else if (tag == "ScrollSlider.direction")
            s->direction = readValueElement<int32_t>();
        else
            return false;
        return true;
    });
}

} // namespace quoral
