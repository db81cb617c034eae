#include "world/world_state_store.h"

#include "core/storage/byte_buffer.h"
#include "core/storage/database.h"
#include "core/storage/save_serializer.h"
#include "core/records/world_state.h"

#include <cstdio>

namespace zarn {

bool storeWorldState(Database& db, const WorldState& state)
{
    ByteBuffer buffer;
    SaveSerializer(buffer).saveWorldState(state);
    return db.put(worldStateKey, buffer.data);
}

std::string worldStateBackupKey(Database& db, int32_t version)
{
    const std::string base = std::string(worldStateKey) + ".v" + std::to_string(version);
    ByteBuffer probe;
    std::string key = base;
    for (int n = 2;; ++n) {
        const Database::Read taken = db.read(key, probe);
        if (taken == Database::Read::absent)
            return key;
        // A key that cannot be read may hold a blob kept before: none is
        // taken for free.
        if (taken == Database::Read::failed)
            return {};
        key = base + "." + std::to_string(n);
    }
}

WorldStateLoad loadStoredWorldState(Database& db, WorldState& state, std::string* keptAs)
{
    ByteBuffer buffer;
    const Database::Read read = db.read(worldStateKey, buffer);
    if (read == Database::Read::absent)
        return WorldStateLoad::absent;
    if (read == Database::Read::failed)
        return WorldStateLoad::unreadable;
    const std::vector<uint8_t> blob = buffer.data;
    SaveSerializer serializer(buffer);
    if (serializer.loadWorldState(state))
        return WorldStateLoad::loaded;

    const std::string backup = worldStateBackupKey(db, serializer.worldStateVersionRead);
    bool kept = !backup.empty() && db.put(backup, blob);
    std::printf("world state of version %d refused; %s %s\n", serializer.worldStateVersionRead,
                kept ? "kept as" : "could not be kept as", backup.c_str());
    std::fflush(stdout);
    if (keptAs)
        *keptAs = backup;
    return kept ? WorldStateLoad::refused : WorldStateLoad::stranded;
}

} // namespace zarn
