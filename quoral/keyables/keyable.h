#pragma once
#include "quoral/attributes/attribute.h"
#include "quoral/core/object.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace quoral {

class Node;

// The nodes that use a shared keyable; a keyable whose last user lets go of
// it is destroyed through the engine.
using NodeSet = std::set<Node*>;

// An object that plays its attributes together and recomputes derived state
// when any of them changed.
class Keyable : public NamedObject {
public:
    Keyable(Engine* engine, std::u16string name);

    // Derived state follows the attributes; nothing in the base.
    virtual void update(bool force);

    // The attribute is a member of the concrete class; it is not owned here.
    void addAttribute(Attribute* attribute);
    // Named sequences summed over the attributes, not distinct names.
    int countSequences() const;
    void setSequence(const std::u16string& name, int32_t loopLength);
    bool setFrame(int32_t t);
    bool advance(int32_t step);
    void resetSequences();

    std::vector<Attribute*> attributes;
    bool playing = false;
    bool changed = false;
    // Set once the keyable stepped in the current node pass, so that a keyable
    // shared by several nodes steps once.
    bool advanced = false;
    std::u16string sequenceName;
};

} // namespace quoral
