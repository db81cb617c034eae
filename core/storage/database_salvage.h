#pragma once
#include <cstdint>
#include <string>

struct sqlite3;

namespace zarn {

enum class FileCheck {
    sound,
    damaged,
    // The check could not run (the file is locked or cannot be read):
    // nothing is known, and nothing may be moved.
    unknown,
};

// Whether the pages of the open file check out.
FileCheck checkDatabaseFile(sqlite3* db);

// The first name that nothing has of "<path>.damaged", "<path>.damaged.2", …
std::string freeDamagedFileName(const std::string& path);

// Moves the damaged file at path aside, under the first free name of
// "<path>.damaged", "<path>.damaged.2", …, with its journal, and copies
// every row of its table that can still be read into a new file at path.
// The name it is kept under, or empty (with nothing moved) when it could
// not be moved.
std::string keepDamagedFileAside(const std::string& path, int32_t& rowsRecovered);

} // namespace zarn
