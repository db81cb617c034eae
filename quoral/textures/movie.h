#pragma once
#include "quoral/core/object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quoral {

// A named table of (name, key) entries kept by the engine by name.
class Movie : public NamedObject {
public:
    struct Entry {
        std::u16string name;
        int32_t key;
    };

    Movie(Engine* engine, std::u16string name);

    // Appends unless an entry with this very name and key exists.
    void addEntry(const std::u16string& entryName, int32_t key);

    std::vector<Entry> entries;
};

} // namespace quoral
