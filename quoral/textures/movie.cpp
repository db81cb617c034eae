/*
 * Builds a list of entries in the order added, refusing exact repeats; the same name with a
 * different key is a new entry.
 */
#include "quoral/textures/movie.h"

#include <algorithm>

namespace quoral {

Movie::Movie(Engine* engine, std::u16string name) : NamedObject(engine, std::move(name)) {}

void Movie::addEntry(const std::u16string& entryName, int32_t key)
{
    bool known = std::any_of(entries.begin(), entries.end(), [&](const Entry& e) {
        return e.key == key && e.name == entryName;
    });
    if (!known)
        entries.push_back(Entry{entryName, key});
}

} // namespace quoral
