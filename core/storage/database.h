#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace zarn {

class ByteBuffer;

// A thin store of blobs under text keys in one SQLite file, in one table
// "blobs". Every statement is prepared, run once and finalised, with keys
// and values always bound as parameters. A store is used from one thread at
// a time; callers that share one hold their own lock around every call.
class Database {
public:
    Database() = default;
    virtual ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (creating when missing) the file at path, closing any open
    // connection first, and makes sure the table exists. A file whose pages
    // do not check out is moved aside whole (its name in damagedKeptAs) and
    // a new file at path gets every row that could still be read from it,
    // so that later writes land in a sound file and nothing is lost.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return db != nullptr; }

    enum class Read {
        found,
        absent,
        // The file could not be read (busy past the timeout, damaged, an
        // input error): nothing is known about the key, least of all that it
        // is free.
        failed,
    };
    // On a row, replaces out's contents with the value (cursor at 0);
    // otherwise out is untouched.
    Read read(const std::string& key, ByteBuffer& out);
    // read, found or not: true only when the row was read.
    bool get(const std::string& key, ByteBuffer& out) { return read(key, out) == Read::found; }
    // Stores value under key, replacing what was there. True only when the
    // write completed: a caller that sees false still has its old blob.
    bool put(const std::string& key, const std::vector<uint8_t>& value);
    bool put(const std::string& key, const uint8_t* value, int32_t length);
    // Stores every value under its key in one transaction: a crash, a kill
    // or a full disk leaves all of them written or none. False, with the old
    // values in place, when any write failed.
    using Entry = std::pair<std::string, std::vector<uint8_t>>;
    bool putTogether(const std::vector<Entry>& entries);
    // Moves a value to a new key. Fails, changing nothing, when newKey is
    // taken or oldKey is missing.
    bool rename(const std::string& oldKey, const std::string& newKey);
    // True when the statement ran (whether or not the key existed).
    bool remove(const std::string& key);

    // SQLite's words for the last failure of this store ("database or disk
    // is full"), empty when there was none.
    std::string lastError() const;

    // How often a statement that a schema change invalidated is tried again
    // before the operation gives up.
    static constexpr int schemaRetries = 8;
    // How long a statement waits for another connection's lock on the file
    // before it fails, in ms, for the stores opened after it is set (tests
    // that hold a lock on purpose shorten it).
    static inline int busyTimeoutMs = 2000;

    // Set by open when the file was damaged: where the damaged file is now,
    // and how many rows the new file holds of it.
    std::string damagedKeptAs;
    int32_t rowsRecovered = 0;

private:
    void noteFailure();

    sqlite3* db = nullptr;
    std::string failure;
};

} // namespace zarn
