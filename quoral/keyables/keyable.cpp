/*
 * Plays a list of attributes as one: a frame or step goes to each in turn, and update runs once
 * afterwards if at least one wrote. setSequence starts the playing that advance needs, and a step
 * that writes nothing ends it.
 */
#include "quoral/keyables/keyable.h"

namespace quoral {

Keyable::Keyable(Engine* engine, std::u16string name) : NamedObject(engine, std::move(name)) {}

void Keyable::update(bool) {}

void Keyable::addAttribute(Attribute* attribute) { attributes.push_back(attribute); }

int Keyable::countSequences() const
{
    int count = 0;
    for (const Attribute* attribute : attributes)
        count += attribute->sequenceCount();
    return count;
}

void Keyable::setSequence(const std::u16string& name, int32_t loopLength)
{
    if (&name != &sequenceName)
        sequenceName = name;
    // An attribute without the sequence is left as it was, and playing is not cleared when none
    // has it.
    for (Attribute* attribute : attributes)
        if (attribute->findSequence(name)) {
            attribute->setSequence(name, loopLength);
            playing = true;
        }
}

bool Keyable::setFrame(int32_t t)
{
    advanced = true;
    bool wrote = false;
    // The |= never short-circuits, so attributes after the first that wrote still get the frame.
    for (Attribute* attribute : attributes)
        wrote |= attribute->setFrame(t);
    if (wrote)
        update(false);
    return wrote;
}

bool Keyable::advance(int32_t step)
{
    advanced = true;
    bool wrote = false;
    if (playing)
        for (Attribute* attribute : attributes)
            wrote |= attribute->advance(step);
    if (wrote) {
        update(false);
        return true;
    }
    playing = false;
    return false;
}

void Keyable::resetSequences()
{
    playing = false;
    for (Attribute* attribute : attributes)
        attribute->reset();
}

} // namespace quoral
