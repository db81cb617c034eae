#pragma once

#include <memory>
#include <string>

namespace platform {

// Why a folder could not be made or written, as the player must hear it.
struct FolderProblem {
    std::string folder; // the whole path, as the player finds it
    std::string parent; // the folder it is made in
    bool making = false; // the folder was missing and could not be made
    int error = 0;       // the system's error of the step that failed
    // Who owns the folder (or, while it is made, its parent), or a file in
    // it the game must write, when that is not the player: empty when the
    // player owns them all.
    std::string otherOwner;
    std::string player; // the player's user name
};

// The user who owns the path when that is not the player; empty when it is,
// or when nothing is there.
std::string otherOwnerOf(const std::string& path);
// The player's user name (chown takes it), or their number.
std::string playerName();

// What is wrong with the folder and what the player can do about it: which
// folder, and the commands that let them write to it, or else to move the
// game to a folder they can write to.
std::string whatToDoWith(const FolderProblem& problem);

// A hold on a folder that one process at a time may have: an exclusive
// lock on a file inside it ("lock"), kept while the object lives. The
// system lets go of it when the process ends, however it ends, so a crash
// leaves nothing to clear by hand.
class FolderLock {
public:
    static constexpr const char* fileName = "lock";
    // Made and removed at every take, to prove the folder can be written
    // and has room for a save.
    static constexpr const char* writeCheckName = "write_check";

    struct Refusal {
        std::string reason;     // the path and the system's error
        std::string whatToDo;   // whatToDoWith, for the player
        bool heldElsewhere = false; // another process holds the lock
    };

    // Makes the folder (owner-only) when missing and takes the lock, then
    // proves the folder can be written and has room for a save (a file
    // made, filled, synced and removed there). Null, with the refusal
    // filled, when another process holds it or the folder cannot be used.
    static std::unique_ptr<FolderLock> take(const std::string& folder, Refusal& refusal);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    explicit FolderLock(int fd) : fd(fd) {}
    int fd;
};

} // namespace platform
