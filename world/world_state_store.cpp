/*
 * Stores the world state as one serialized blob with its checksum, and on loading compares the two
 * before the blob is parsed. A blob that fails the check or is refused by the serializer is copied
 * to a free backup key, and the result tells the caller whether the stored state may be
 * overwritten.
 */
#include "world/world_state_store.h"

#include "core/storage/byte_buffer.h"
#include "core/storage/database.h"
#include "core/storage/save_serializer.h"
#include "core/records/world_state.h"

#include <zlib.h>

#include <cstdio>

namespace zarn {

std::vector<uint8_t> worldStateCheck(const std::vector<uint8_t>& blob)
{
    const uLong sum = crc32(crc32(0L, Z_NULL, 0), blob.data(), uInt(blob.size()));
    ByteBuffer check;
    check.writeInt32(int32_t(uint32_t(sum)));
    return check.data;
}

bool storeWorldState(Database& db, const WorldState& state)
{
    ByteBuffer buffer;
    SaveSerializer(buffer).saveWorldState(state);
    // Computed before the next statement moves the blob out of buffer.
    std::vector<uint8_t> check = worldStateCheck(buffer.data);
    return db.putTogether({{worldStateKey, std::move(buffer.data)}, {worldStateCheckKey, std::move(check)}});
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
    ByteBuffer check;
    const Database::Read checkRead = db.read(worldStateCheckKey, check);
    // A check that fails to read is not treated as absent, since that would accept the state
    // unverified.
    if (read == Database::Read::failed || checkRead == Database::Read::failed)
        return WorldStateLoad::unreadable;
    const std::vector<uint8_t> blob = buffer.data;
    // Without a check the state was stored by an earlier build.
    const bool passes = checkRead == Database::Read::absent || check.data == worldStateCheck(blob);
    SaveSerializer serializer(buffer);
    int32_t version = -1;
    if (!passes) {
        // Nothing is parsed into state here; only the leading version number is read, to name the
        // backup. If it reads 43, the first key tried is "state.v43".
        ByteBuffer head(blob);
        head.readInt32(version);
    } else if (serializer.loadWorldState(state)) {
        return WorldStateLoad::loaded;
    } else {
        version = serializer.worldStateVersionRead;
    }

    const std::string backup = worldStateBackupKey(db, version);
    // An empty key means no free one could be confirmed, so nothing is written and the result is
    // stranded.
    bool kept = !backup.empty() && db.put(backup, blob);
    std::printf("world state of version %d %s; %s %s\n", version, passes ? "refused" : "fails its check",
                kept ? "kept as" : "could not be kept as", backup.c_str());
    std::fflush(stdout);
    // Also set for a stranded blob, so the key stands for a real copy only when the result is
    // refused.
    if (keptAs)
        *keptAs = backup;
    return kept ? WorldStateLoad::refused : WorldStateLoad::stranded;
}

} // namespace zarn
