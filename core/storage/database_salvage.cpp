#include "core/storage/database_salvage.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace zarn {
namespace {

bool isDamage(int code)
{
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

} // namespace

std::string freeDamagedFileName(const std::string& path)
{
    std::error_code ignored;
    const std::string base = path + ".damaged";
    std::string name = base;
    for (int n = 2; std::filesystem::symlink_status(name, ignored).type() != std::filesystem::file_type::not_found; ++n)
        name = base + "." + std::to_string(n);
    return name;
}

namespace {

// Every row that reads, in the order the damaged file gives them; the walk
// stops at the first page that does not.
int32_t copyReadableRows(const std::string& from, const std::string& to)
{
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    int32_t copied = 0;
    std::string notDurable;
    if (sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        (target = openStoreHandle(to, notDurable)) != nullptr) {
        if (!notDurable.empty()) {
            std::printf("%s: what is recovered may not outlive a power cut (%s)\n", to.c_str(), notDurable.c_str());
            std::fflush(stdout);
        }
        sqlite3_exec(target, "CREATE TABLE blobs(key TEXT PRIMARY KEY, value BLOB);", nullptr, nullptr, nullptr);
        sqlite3_stmt* rows = nullptr;
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(source, "SELECT key, value FROM blobs", -1, &rows, nullptr);
        sqlite3_prepare_v2(target, "INSERT OR REPLACE INTO blobs(key, value) VALUES(?, ?)", -1, &insert, nullptr);
        while (rows && insert && sqlite3_step(rows) == SQLITE_ROW) {
            sqlite3_bind_value(insert, 1, sqlite3_column_value(rows, 0));
            sqlite3_bind_value(insert, 2, sqlite3_column_value(rows, 1));
            if (sqlite3_step(insert) == SQLITE_DONE)
                ++copied;
            sqlite3_reset(insert);
        }
        sqlite3_finalize(rows);
        sqlite3_finalize(insert);
    }
    sqlite3_close(source);
    sqlite3_close(target);
    return copied;
}

} // namespace

FileCheck checkDatabaseFile(sqlite3* db)
{
    sqlite3_stmt* check = nullptr;
    const int prepared = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (prepared != SQLITE_OK) {
        sqlite3_finalize(check);
        return isDamage(prepared) ? FileCheck::damaged : FileCheck::unknown;
    }
    const int stepped = sqlite3_step(check);
    FileCheck result = FileCheck::unknown;
    if (stepped == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        result = text && std::strcmp(text, "ok") == 0 ? FileCheck::sound : FileCheck::damaged;
    } else if (isDamage(stepped)) {
        result = FileCheck::damaged;
    }
    sqlite3_finalize(check);
    return result;
}

std::string keepDamagedFileAside(const std::string& path, int32_t& rowsRecovered)
{
    rowsRecovered = 0;
    const std::string kept = freeDamagedFileName(path);
    if (std::rename(path.c_str(), kept.c_str()) != 0)
        return {};
    // A journal left beside the damaged file belongs to it: beside the new
    // file, SQLite would roll it back into that one.
    const std::string journal = path + "-journal";
    std::error_code ignored;
    if (std::filesystem::exists(journal, ignored))
        std::rename(journal.c_str(), (kept + "-journal").c_str());
    rowsRecovered = copyReadableRows(kept, path);
    return kept;
}

} // namespace zarn
