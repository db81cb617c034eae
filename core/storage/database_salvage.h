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

// Opens (creating when missing) the file at path as every store writes it:
// waiting for another connection's lock, and syncing the folder after a
// commit deletes its journal, so that a power cut right after a commit
// cannot bring the journal back and roll the commit back with it. Null when
// the file cannot be opened. When its commits could not be made that
// durable (a damaged or locked file), notDurable says why, for the caller
// to tell if it keeps the handle; it is empty otherwise.
sqlite3* openStoreHandle(const std::string& path, std::string& notDurable);

// Whether the pages of the open file check out.
FileCheck checkDatabaseFile(sqlite3* db);

// The first name that nothing has of "<path>.damaged", "<path>.damaged.2", …
std::string freeDamagedFileName(const std::string& path);

// Moves the damaged file at path aside, under the first free name of
// "<path>.damaged", "<path>.damaged.2", …, with its journal, and copies
// every row of its table that can still be read into a new file at path,
// each committed as durably as the stores commit.
// The name it is kept under, or empty (with nothing moved) when it could
// not be moved.
std::string keepDamagedFileAside(const std::string& path, int32_t& rowsRecovered);

} // namespace zarn
