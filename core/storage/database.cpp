#include "core/storage/database.h"

#include "core/storage/byte_buffer.h"
#include "core/storage/database_salvage.h"
#include "core/storage/save_notices.h"
#include "core/storage/schema_retry.h"

#include <sqlite3.h>

#include <cstdio>
#include <functional>

namespace zarn {
namespace {

constexpr const char* createSql = "CREATE TABLE blobs(key TEXT PRIMARY KEY, value BLOB);";
constexpr const char* getSql = "SELECT value FROM blobs WHERE key = ?";
constexpr const char* existsSql = "SELECT 1 FROM blobs WHERE key = ?";
constexpr const char* updateSql = "UPDATE blobs SET value=? WHERE key=?";
constexpr const char* insertSql = "INSERT INTO blobs(key, value) VALUES(?, ?)";
constexpr const char* renameSql = "UPDATE blobs SET key = ? WHERE key = ?";
constexpr const char* removeSql = "DELETE FROM blobs WHERE key = ?";

// Result codes of one round that are not SQLite's own.
constexpr int prepareFailed = -1;

using Binder = std::function<bool(sqlite3_stmt*)>;
using RowReader = std::function<void(sqlite3_stmt*)>;

bool bindKey(sqlite3_stmt* statement, int index, const std::string& key)
{
    return sqlite3_bind_text(statement, index, key.data(), static_cast<int>(key.size()),
                             SQLITE_STATIC) == SQLITE_OK;
}

bool bindValue(sqlite3_stmt* statement, int index, const uint8_t* value, int32_t length)
{
    // An empty value binds as NULL, which reads back as an empty blob.
    if (length <= 0)
        return sqlite3_bind_null(statement, index) == SQLITE_OK;
    return sqlite3_bind_blob(statement, index, value, length, SQLITE_STATIC) == SQLITE_OK;
}

// Prepares sql, binds, steps once and finalises. The result is SQLITE_ROW
// (after onRow saw the row) or SQLITE_DONE on success, else the error code
// (SQLITE_SCHEMA asks for another round), prepareFailed, or SQLITE_MISUSE
// when binding failed.
int runOnce(sqlite3* db, const char* sql, const Binder& bind, const RowReader& onRow)
{
    sqlite3_stmt* statement = nullptr;
    if (db == nullptr || sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return prepareFailed;
    }
    if (!bind(statement)) {
        sqlite3_finalize(statement);
        return SQLITE_MISUSE;
    }
    int stepped = sqlite3_step(statement);
    if (stepped == SQLITE_ROW && onRow)
        onRow(statement);
    int finalised = sqlite3_finalize(statement);
    if (stepped == SQLITE_ROW || stepped == SQLITE_DONE)
        return finalised == SQLITE_OK ? stepped : finalised;
    return finalised == SQLITE_SCHEMA ? SQLITE_SCHEMA : stepped;
}

int run(sqlite3* db, const char* sql, const Binder& bind, const RowReader& onRow = {})
{
    return runWithSchemaRetry(Database::schemaRetries,
                              [&] { return runOnce(db, sql, bind, onRow); });
}

} // namespace

Database::~Database()
{
    std::puts("release db");
    std::fflush(stdout);
    close();
    std::puts("ok");
    std::fflush(stdout);
}

sqlite3* openStoreHandle(const std::string& path, std::string& notDurable)
{
    notDurable.clear();
    sqlite3* handle = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &handle, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        return nullptr;
    }
    sqlite3_busy_timeout(handle, Database::busyTimeoutMs);
    // A commit deletes the rollback journal; unless the folder is synced
    // after that, a power cut can bring the journal back, and the next open
    // rolls the saved commit back with it. EXTRA (3) syncs the folder. The
    // pragma reads the file's schema, so a damaged or locked file refuses
    // it; and SQLite takes a level it does not know without a word, so the
    // level is read back.
    int level = -1;
    const int set = sqlite3_exec(handle, "PRAGMA synchronous=EXTRA", nullptr, nullptr, nullptr);
    sqlite3_stmt* query = nullptr;
    if (set == SQLITE_OK && sqlite3_prepare_v2(handle, "PRAGMA synchronous", -1, &query, nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW)
        level = sqlite3_column_int(query, 0);
    sqlite3_finalize(query);
    if (level != 3)
        notDurable = set == SQLITE_OK ? "its sync level did not take" : sqlite3_errmsg(handle);
    return handle;
}

bool Database::open(const std::string& path)
{
    close();
    damagedKeptAs.clear();
    rowsRecovered = 0;
    std::string notDurable;
    sqlite3* handle = openStoreHandle(path, notDurable);
    if (handle && checkDatabaseFile(handle) == FileCheck::damaged) {
        sqlite3_close(handle);
        handle = nullptr;
        damagedKeptAs = keepDamagedFileAside(path, rowsRecovered);
        std::printf("%s is damaged: %s\n", path.c_str(),
                    damagedKeptAs.empty() ? "it cannot be moved aside, and is not written to"
                                          : ("kept as " + damagedKeptAs + ", " + std::to_string(rowsRecovered) +
                                             " entries recovered").c_str());
        std::fflush(stdout);
        // Left in place, the damaged file is only ever read by hand.
        if (!damagedKeptAs.empty())
            handle = openStoreHandle(path, notDurable);
    }
    if (!handle) {
        failure = "the file " + path + " cannot be opened";
        return false;
    }
    // The player, not only a log, must hear it: they may lose what they play.
    if (!notDurable.empty())
        noteSaveProblem(path + ": its saves may not outlive a power cut (" + notDurable +
                        "). Quit from the game's menu before the computer is switched off.");
    db = handle;
    // Fails harmlessly when the table exists already.
    sqlite3_exec(db, createSql, nullptr, nullptr, nullptr);
    return true;
}

void Database::close()
{
    if (db != nullptr)
        sqlite3_close(db);
    db = nullptr;
}

std::string Database::lastError() const
{
    return failure;
}

Database::Read Database::read(const std::string& key, ByteBuffer& out)
{
    std::vector<uint8_t> value;
    int result = run(
        db, getSql, [&](sqlite3_stmt* s) { return bindKey(s, 1, key); },
        [&](sqlite3_stmt* s) {
            const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(s, 0));
            int length = sqlite3_column_bytes(s, 0);
            value.assign(bytes, bytes + (bytes != nullptr ? length : 0));
        });
    if (result == SQLITE_DONE)
        return Read::absent;
    if (result != SQLITE_ROW) {
        noteFailure();
        return Read::failed;
    }
    out.data = std::move(value);
    out.cursor = 0;
    return Read::found;
}

void Database::noteFailure()
{
    failure = db ? sqlite3_errmsg(db) : "the file is not open";
}

bool Database::put(const std::string& key, const std::vector<uint8_t>& value)
{
    return put(key, value.data(), static_cast<int32_t>(value.size()));
}

bool Database::put(const std::string& key, const uint8_t* value, int32_t length)
{
    int exists = run(db, existsSql, [&](sqlite3_stmt* s) { return bindKey(s, 1, key); });
    if (exists != SQLITE_ROW && exists != SQLITE_DONE) {
        noteFailure();
        return false;
    }

    int written;
    if (exists == SQLITE_ROW) {
        written = run(db, updateSql, [&](sqlite3_stmt* s) {
            return bindValue(s, 1, value, length) && bindKey(s, 2, key);
        });
    } else {
        written = run(db, insertSql, [&](sqlite3_stmt* s) {
            return bindKey(s, 1, key) && bindValue(s, 2, value, length);
        });
    }
    if (written != SQLITE_DONE) {
        noteFailure();
        std::puts("DATABASE WRITE ERROR");
        std::fflush(stdout);
        return false;
    }
    return true;
}

bool Database::putTogether(const std::vector<Entry>& entries)
{
    // Waits for another connection's lock as long as a single statement
    // would, then holds the file until the last value is in.
    if (db == nullptr || sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        noteFailure();
        return false;
    }
    bool written = true;
    for (const Entry& entry : entries)
        if (!(written = put(entry.first, entry.second)))
            break;
    if (written && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    if (written)
        noteFailure();
    // SQLite may have rolled back already (a full disk does); then this
    // finds no transaction, which is as wanted.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool Database::rename(const std::string& oldKey, const std::string& newKey)
{
    int result = run(db, renameSql, [&](sqlite3_stmt* s) {
        return bindKey(s, 1, newKey) && bindKey(s, 2, oldKey);
    });
    return result == SQLITE_DONE && sqlite3_changes(db) == 1;
}

bool Database::remove(const std::string& key)
{
    return run(db, removeSql, [&](sqlite3_stmt* s) { return bindKey(s, 1, key); }) ==
           SQLITE_DONE;
}

} // namespace zarn
