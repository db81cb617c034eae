/*
 * Slips a recording layer under SQLite by registering a copy of the default file system whose open
 * and delete are replaced. Opened files get a shim that forwards calls to the real file, and a
 * successful sync also copies the file's contents into the live PowerCutVfs. Deletes are recorded
 * there too, and imageAfterCut writes the record out as files. SQLite's callbacks carry no pointer
 * to that object, so they reach it through file-level state, which allows one instance at a time.
 */
#include "tests/core/storage/power_cut_vfs.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

namespace fs = std::filesystem;

namespace {

PowerCutVfs* watcher = nullptr;
sqlite3_vfs* realVfs = nullptr;
// SQLite keeps a pointer to the registered structure, so it must outlive the registration.
sqlite3_vfs shimVfs;

// The shim's file, with the real file's own state right behind it.
struct ShimFile {
    // Must stay first: SQLite passes a pointer to this member, and the callbacks cast it back to
    // the whole ShimFile.
    sqlite3_file base;
    sqlite3_file* real;
    std::string* watchedName; // null for files outside the folder
};

sqlite3_file* realOf(sqlite3_file* f)
{
    return reinterpret_cast<ShimFile*>(f)->real;
}

// The caller owns the returned string. Only direct children count: with the folder /t/a, the path
// /t/a/x.db gives "x.db" while /t/a/b/x.db gives null. SQLite passes a null path for temporary
// files.
std::string* watchedNameOf(const char* path)
{
    if (path == nullptr || watcher == nullptr)
        return nullptr;
    const fs::path p(path);
    if (p.parent_path() != watcher->folder)
        return nullptr;
    return new std::string(p.filename().string());
}

int shimClose(sqlite3_file* f)
{
    auto* shim = reinterpret_cast<ShimFile*>(f);
    // The memory of the ShimFile belongs to SQLite, so only the real file is closed and the name
    // freed.
    const int rc = shim->real->pMethods ? shim->real->pMethods->xClose(shim->real) : SQLITE_OK;
    delete shim->watchedName;
    shim->watchedName = nullptr;
    return rc;
}

int shimRead(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset)
{
    return realOf(f)->pMethods->xRead(realOf(f), out, amount, offset);
}

// Nothing is recorded here: written bytes count as lost until shimSync copies them.
int shimWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
{
    return realOf(f)->pMethods->xWrite(realOf(f), data, amount, offset);
}

int shimTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}

// What a sync makes durable: the whole file as it is now. A file's
// directory entry is taken as made at its first sync, as SQLite syncs the
// directory then for the journals it creates.
int shimSync(sqlite3_file* f, int flags)
{
    auto* shim = reinterpret_cast<ShimFile*>(f);
    sqlite3_file* real = shim->real;
    // The real sync goes first, so a failed one leaves the earlier snapshot standing.
    const int rc = real->pMethods->xSync(real, flags);
    if (rc != SQLITE_OK || shim->watchedName == nullptr || watcher == nullptr)
        return rc;
    sqlite3_int64 size = 0;
    if (real->pMethods->xFileSize(real, &size) != SQLITE_OK)
        std::abort();
    PowerCutVfs::Durable now{true, std::vector<unsigned char>(static_cast<size_t>(size))};
    // Read through the handle already open: on POSIX, opening and closing the file a second time
    // would drop this process's locks on it.
    if (size > 0 && real->pMethods->xRead(real, now.bytes.data(), static_cast<int>(size), 0) != SQLITE_OK)
        std::abort();
    // Replaces the earlier snapshot, and makes a file present again that a delete had marked as
    // gone.
    watcher->durable[*shim->watchedName] = std::move(now);
    return rc;
}

int shimFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}

int shimLock(sqlite3_file* f, int level)
{
    return realOf(f)->pMethods->xLock(realOf(f), level);
}

int shimUnlock(sqlite3_file* f, int level)
{
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}

int shimCheckReservedLock(sqlite3_file* f, int* out)
{
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}

int shimFileControl(sqlite3_file* f, int op, void* arg)
{
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}

int shimSectorSize(sqlite3_file* f)
{
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}

int shimDeviceCharacteristics(sqlite3_file* f)
{
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}

// Version 1: no shared memory and no memory mapping, which a rollback
// journal does without.
const sqlite3_io_methods shimMethods = {
    1,          shimClose,    shimRead,      shimWrite,       shimTruncate,          shimSync,
    shimFileSize, shimLock,   shimUnlock,    shimCheckReservedLock, shimFileControl, shimSectorSize,
    shimDeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

int shimOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* shim = reinterpret_cast<ShimFile*>(f);
    // The room behind the shim exists because the constructor adds the real file's size to
    // szOsFile, which is what SQLite allocates.
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    // Zeroed so that pMethods reads as null if the real open fails before setting it.
    std::memset(shim->real, 0, static_cast<size_t>(realVfs->szOsFile));
    shim->watchedName = nullptr;
    const int rc = realVfs->xOpen(realVfs, name, shim->real, flags, outFlags);
    // The real file's methods, when set, must be closed through ours even
    // when the open failed.
    shim->base.pMethods = shim->real->pMethods ? &shimMethods : nullptr;
    if (rc == SQLITE_OK)
        shim->watchedName = watchedNameOf(name);
    return rc;
}

// An unlink is durable only when the directory is synced after it.
int shimDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    const int rc = realVfs->xDelete(realVfs, name, syncDir);
    std::string* watched = watchedNameOf(name);
    // Without the directory sync the entry stays as it was, so a deleted journal can reappear in
    // the image. A file that was never synced gets an entry marked absent, which the image skips.
    if (rc == SQLITE_OK && watched != nullptr && syncDir != 0)
        watcher->durable[*watched].present = false;
    delete watched;
    return rc;
}

std::vector<unsigned char> contentsOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

PowerCutVfs::PowerCutVfs(const fs::path& folder_) : folder(fs::absolute(folder_).lexically_normal())
{
    if (watcher != nullptr)
        std::abort();
    // The folder must exist already, or the iterator throws. Subfolders are not taken in.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            durable[entry.path().filename().string()] = {true, contentsOf(entry.path())};
    realVfs = sqlite3_vfs_find(nullptr);
    // The copy keeps the real file system's other functions, such as those for access checks, time
    // and randomness.
    shimVfs = *realVfs;
    shimVfs.zName = "power-cut";
    shimVfs.pNext = nullptr;
    shimVfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + realVfs->szOsFile;
    shimVfs.xOpen = shimOpen;
    shimVfs.xDelete = shimDelete;
    watcher = this;
    // The 1 makes it the default. Connections opened earlier keep the file system they started
    // with.
    sqlite3_vfs_register(&shimVfs, 1);
}

PowerCutVfs::~PowerCutVfs()
{
    // The real one becomes the default again before the shim goes. With watcher null, later syncs
    // and deletes through the shim record nothing.
    sqlite3_vfs_register(realVfs, 1);
    sqlite3_vfs_unregister(&shimVfs);
    watcher = nullptr;
}

void PowerCutVfs::imageAfterCut(const fs::path& target) const
{
    // Works from the record alone, so it can be called while stores are open. Files already in
    // target under other names stay, so an exact image needs an empty folder.
    fs::create_directories(target);
    for (const auto& [name, file] : durable) {
        if (!file.present)
            continue;
        std::ofstream out(target / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
    }
}
