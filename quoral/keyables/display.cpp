/*
 * Lists the five attributes with the base, which plays them through that list, and copies a
 * display value by value into a new one from the engine.
 */
#include "quoral/keyables/display.h"

#include "quoral/core/engine.h"

namespace quoral {

Display::Display(Engine* engine, std::u16string name) : Keyable(engine, std::move(name))
{
    for (Attribute* a : {static_cast<Attribute*>(&visibility), static_cast<Attribute*>(&clipping),
                         static_cast<Attribute*>(&fill), static_cast<Attribute*>(&stroke),
                         static_cast<Attribute*>(&blurRadius)})
        addAttribute(a);
    registration = engine->registerDisplay(this);
}

Display* Display::clone() const
{
    Display* copy = engine->createDisplay(name);
    copy->visibility.copyFrom(visibility);
    copy->clipping.copyFrom(clipping);
    copy->fill.copyFrom(fill);
    copy->stroke.copyFrom(stroke);
    copy->blurRadius.copyFrom(blurRadius);
    // Flags are a plain member outside the attribute list, so no copyFrom call carries them.
    copy->flags = flags;
    return copy;
}

float Display::blurRadiusInUse() const
{
    // With radius 3, flags 1 gives 3 and flags 2 gives 0.
    if ((flags & 1) == 0)
        return 0.0f;
    float r = blurRadius.currentValue();
    return r > 0.0f ? r : 0.0f;
}

} // namespace quoral
