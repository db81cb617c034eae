#pragma once
#include <cstdint>
#include <string>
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
    // connection first, and makes sure the table exists.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return db != nullptr; }

    // On a row, replaces out's contents with the value (cursor at 0) and
    // returns true; otherwise out is untouched and the result false.
    bool get(const std::string& key, ByteBuffer& out);
    // Stores value under key, replacing what was there. True only when the
    // write completed: a caller that sees false still has its old blob.
    bool put(const std::string& key, const std::vector<uint8_t>& value);
    bool put(const std::string& key, const uint8_t* value, int32_t length);
    // Moves a value to a new key. Fails, changing nothing, when newKey is
    // taken or oldKey is missing.
    bool rename(const std::string& oldKey, const std::string& newKey);
    // True when the statement ran (whether or not the key existed).
    bool remove(const std::string& key);

    // How often a statement that a schema change invalidated is tried again
    // before the operation gives up.
    static constexpr int schemaRetries = 8;

private:
    sqlite3* db = nullptr;
};

} // namespace zarn
