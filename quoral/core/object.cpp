/*
 * Ties objects to their engine: construction enters them in the manager's list, destruction
 * removes them through the stored iterator, and the manager deletes what remains.
 */
#include "quoral/core/object.h"

#include "quoral/core/engine.h"

namespace quoral {

Object::Object(Engine* engine)
    : engine(engine), manager(engine), objectEntry(engine->registerObject(this))
{}

Object::~Object()
{
    if (!manager->destroying)
        manager->objects.erase(objectEntry);
}

bool Object::engineDestroying() const { return manager->destroying; }

NamedObject::NamedObject(Engine* engine, std::u16string name)
    : Object(engine), name(std::move(name))
{}

NamedObject::NamedObject(const NamedObject& other) : Object(other.engine), name(other.name) {}

ObjectManager::~ObjectManager()
{
    // Set before the loop, since each destructor would otherwise erase the list entry the loop
    // stands on.
    destroying = true;
    for (Object* object : objects)
        delete object;
    objects.clear();
}

} // namespace quoral
