#include "core/storage/database_salvage.h"

#include "core/storage/save_notices.h"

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

// What ends a copy early that is no damage of the file's: what it left
// behind can still be read.
bool stopsACopy(int code)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return true;
    default:
        return false;
    }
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
// stops at the first page that does not. A copy that could not be made
// whole for another cause (a locked file, a full disk) is told: the rest is
// only in the damaged file.
int32_t copyReadableRows(const std::string& from, const std::string& to)
{
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    int32_t copied = 0;
    std::string notDurable;
    std::string unfinished;
    if (sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        unfinished = source ? sqlite3_errmsg(source) : "it cannot be opened";
    else if ((target = openStoreHandle(to, notDurable)) == nullptr)
        unfinished = to + " cannot be made";
    if (target) {
        if (!notDurable.empty())
            noteSaveProblem(to + ": what is recovered may not outlive a power cut (" + notDurable +
                            "). Quit from the game's menu before the computer is switched off.");
        sqlite3_exec(target, "CREATE TABLE blobs(key TEXT PRIMARY KEY, value BLOB);", nullptr, nullptr, nullptr);
        sqlite3_stmt* rows = nullptr;
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(source, "SELECT key, value FROM blobs", -1, &rows, nullptr);
        sqlite3_prepare_v2(target, "INSERT OR REPLACE INTO blobs(key, value) VALUES(?, ?)", -1, &insert, nullptr);
        int stepped = SQLITE_DONE;
        while (rows && insert && (stepped = sqlite3_step(rows)) == SQLITE_ROW) {
            sqlite3_bind_value(insert, 1, sqlite3_column_value(rows, 0));
            sqlite3_bind_value(insert, 2, sqlite3_column_value(rows, 1));
            if (sqlite3_step(insert) == SQLITE_DONE)
                ++copied;
            else if (unfinished.empty())
                unfinished = sqlite3_errmsg(target);
            sqlite3_reset(insert);
        }
        if (!insert && unfinished.empty())
            unfinished = sqlite3_errmsg(target);
        else if (unfinished.empty() && stopsACopy(rows ? stepped : sqlite3_errcode(source)))
            unfinished = sqlite3_errmsg(source);
        sqlite3_finalize(rows);
        sqlite3_finalize(insert);
    }
    if (!unfinished.empty())
        noteSaveProblem(to + ": not all that could be read of " + from + " was recovered (" + unfinished +
                        "). What was not is still in " + from + ": keep that file.");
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
    // Kept on the disk before anything moves, for a power cut before the
    // caller tells the salvage in its own words.
    const std::string untilTold = path + " was damaged: it is kept as " + kept +
                                  ", and what could be read of it is copied into a new " + path +
                                  "; what a power cut kept from being copied is still in " + kept + ".";
    noteSaveProblemUntilDone(untilTold);
    const bool moved = std::rename(path.c_str(), kept.c_str()) == 0;
    if (!moved) {
        withdrawSaveProblem(untilTold);
        return {};
    }
    // A journal left beside the damaged file belongs to it: beside the new
    // file, SQLite would roll it back into that one.
    const std::string journal = path + "-journal";
    std::error_code ignored;
    if (std::filesystem::exists(journal, ignored))
        std::rename(journal.c_str(), (kept + "-journal").c_str());
    rowsRecovered = copyReadableRows(kept, path);
    withdrawSaveProblem(untilTold);
    return kept;
}

} // namespace zarn
