#include "core/storage/kept_aside.h"

#include "core/storage/byte_buffer.h"
#include "core/storage/database.h"

namespace zarn {

std::string keepBlobAside(Database& db, const std::string& base, const std::vector<uint8_t>& blob)
{
    ByteBuffer probe;
    std::string key = base;
    for (int n = 2;; ++n) {
        const Database::Read taken = db.read(key, probe);
        if (taken == Database::Read::absent)
            return db.put(key, blob) ? key : std::string();
        // A key that cannot be read may hold a copy kept before.
        if (taken == Database::Read::failed)
            return {};
        if (probe.data == blob)
            return key;
        key = base + "." + std::to_string(n);
    }
}

} // namespace zarn
