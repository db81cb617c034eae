#include "world/world_state_store.h"

#include "core/storage/byte_buffer.h"
#include "core/storage/database.h"
#include "core/storage/save_serializer.h"
#include "world/world_state.h"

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
    if (!db.get(base, probe))
        return base;
    for (int n = 2;; ++n) {
        std::string key = base + "." + std::to_string(n);
        if (!db.get(key, probe))
            return key;
    }
}

WorldStateLoad loadStoredWorldState(Database& db, WorldState& state)
{
    ByteBuffer buffer;
    if (!db.get(worldStateKey, buffer))
        return WorldStateLoad::absent;
    const std::vector<uint8_t> blob = buffer.data;
    SaveSerializer serializer(buffer);
    if (serializer.loadWorldState(state))
        return WorldStateLoad::loaded;

    const std::string backup = worldStateBackupKey(db, serializer.worldStateVersionRead);
    bool kept = db.put(backup, blob);
    std::printf("world state of version %d refused; %s %s\n", serializer.worldStateVersionRead,
                kept ? "kept as" : "could not be kept as", backup.c_str());
    std::fflush(stdout);
    return kept ? WorldStateLoad::refused : WorldStateLoad::stranded;
}

} // namespace zarn
