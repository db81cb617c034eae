#pragma once

#include <memory>
#include <string>

namespace platform {

// A hold on a folder that one process at a time may have: an exclusive
// lock on a file inside it ("lock"), kept while the object lives. The
// system lets go of it when the process ends, however it ends, so a crash
// leaves nothing to clear by hand.
class FolderLock {
public:
    static constexpr const char* fileName = "lock";

    // Makes the folder (owner-only) when missing and takes the lock. Null, with the
    // reason in error, when another process holds it (heldElsewhere is then
    // set) or the folder cannot be used.
    static std::unique_ptr<FolderLock> take(const std::string& folder, std::string& error, bool& heldElsewhere);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    explicit FolderLock(int fd) : fd(fd) {}
    int fd;
};

} // namespace platform
