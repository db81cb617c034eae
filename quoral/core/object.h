#pragma once
#include <list>
#include <string>

namespace quoral {

class Engine;
class Object;
class ObjectManager;

using ObjectList = std::list<Object*>;

// Every library object belongs to one engine, which deletes whatever is
// still registered when it ends. Objects are created through the engine's
// factories and destroyed only through its destroy operations.
class Object {
public:
    explicit Object(Engine* engine);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Engine* const engine;

protected:
    // True while the engine deletes what is left: nothing may call back into
    // it then, because its own part is already gone.
    bool engineDestroying() const;

private:
    ObjectManager* const manager;
    ObjectList::iterator objectEntry;
};

class NamedObject : public Object {
public:
    NamedObject(Engine* engine, std::u16string name);
    // Another object of the same engine with the same name.
    NamedObject(const NamedObject& other);

    std::u16string name;
};

// The part of the engine that owns the objects; its destructor runs after
// the engine's own and deletes every object still registered, in
// registration order.
class ObjectManager {
public:
    ObjectManager() = default;
    virtual ~ObjectManager();
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    bool destroying = false;
    ObjectList objects;
};

} // namespace quoral
