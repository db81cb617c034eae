#pragma once
#include "quoral/attributes/typed_attributes.h"
#include "quoral/keyables/keyable.h"

#include <list>

namespace quoral {

// How a node shows: visibility, clipping, colours, blur and render flags.
// It has no derived state; everything reads value 0 of its attributes.
class Display : public Keyable {
public:
    Display(Engine* engine, std::u16string name);

    // A copy with the same name, attributes, playback and flags, and no users.
    virtual Display* clone() const;

    bool isVisible() const { return visibility.currentValue() != 0; }
    bool clips() const { return clipping.currentValue() != 0; }
    // The blur radius when the flags' blur bit (value 1) is set and the radius is
    // above 0; else 0.
    float blurRadiusInUse() const;

    IntAttribute visibility{"visibility", 1};
    IntAttribute clipping{"clipping", 0};
    Vector4Attribute fill{"fill", Vector4f(1, 1, 1, 1)};
    Vector4Attribute stroke{"stroke", Vector4f(1, 1, 1, 1)};
    FloatAttribute blurRadius{"blurRadius", 0.0f};

    int32_t flags = 0;
    NodeSet users;
    std::list<Display*>::iterator registration;
};

} // namespace quoral
