#include "platform/files/folder_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

std::string userName(uid_t uid)
{
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return found->pw_name;
    // chown takes the number as well.
    return std::to_string(uid);
}

} // namespace

std::string otherOwnerOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || info.st_uid == getuid())
        return "";
    return userName(info.st_uid);
}

namespace {

std::string quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

void describe(FolderLock::Refusal& refusal, const std::string& folder, const std::string& failed, bool making,
              int error)
{
    refusal.reason = failed + ": " + std::strerror(error);
    std::error_code ignored;
    // The player may have started the game from anywhere: a relative name
    // would not tell them which folder it is.
    std::filesystem::path whole = std::filesystem::absolute(folder, ignored).lexically_normal();
    if (whole.filename().empty())
        whole = whole.parent_path();
    FolderProblem problem;
    problem.folder = whole.string();
    problem.parent = whole.parent_path().string();
    problem.making = making;
    problem.error = error;
    problem.otherOwner = making ? otherOwnerOf(problem.parent) : otherOwnerOf(folder);
    if (problem.otherOwner.empty() && !making)
        problem.otherOwner = otherOwnerOf(folder + "/" + FolderLock::fileName);
    problem.player = playerName();
    refusal.whatToDo = whatToDoWith(problem);
}

// Room for a save: the characters' and the world's files grow by about
// this much in a session, with their journals beside them.
constexpr size_t roomForASave = 1 << 20;

// Makes, fills, syncs and removes a file in the folder; 0, or the error of
// the step that failed.
int writeCheck(const std::string& path)
{
    ::unlink(path.c_str()); // one a power cut left behind
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return errno;
    const std::vector<char> zeros(roomForASave, 0);
    int error = 0;
    for (size_t written = 0; written < zeros.size() && error == 0;) {
        const ssize_t n = ::write(fd, zeros.data() + written, zeros.size() - written);
        if (n > 0)
            written += size_t(n);
        else if (n == 0 || errno != EINTR)
            error = n == 0 ? ENOSPC : errno;
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    if (::unlink(path.c_str()) != 0 && error == 0)
        error = errno;
    return error;
}

} // namespace

std::string playerName()
{
    return userName(getuid());
}

std::string whatToDoWith(const FolderProblem& problem)
{
    const std::string folder = quoted(problem.folder);
    const std::string cannot =
        problem.making ? "Dravenmoor cannot make its save folder " + folder : "Dravenmoor cannot save in " + folder;
    const std::string orMove = ", or move the game to a folder you can write to, then start Dravenmoor again.";
    switch (problem.error) {
    case EROFS:
        return cannot + ": the disk it is on can only be read. Move the game to a folder you can write to, then "
                        "start Dravenmoor again.";
    case ENOSPC:
    case EDQUOT:
        return cannot + ": the disk is full. Make room on the disk" + orMove;
    case EACCES:
    case EPERM:
        if (problem.making) {
            const std::string parent = quoted(problem.parent);
            return cannot + ": you may not write to " + parent + ". " +
                   (problem.otherOwner.empty() ? "Let yourself write to it (chmod u+w " + parent + ")"
                                               : "Make it yours (sudo chown " + problem.player + " " + parent + ")") +
                   orMove;
        }
        return cannot + ": you may not write to it. " +
               (problem.otherOwner.empty()
                    ? "Let yourself write to it (chmod 700 " + folder + ")"
                    : "It belongs to " + problem.otherOwner + ": make it and what it holds yours (sudo chown -R " +
                          problem.player + " " + folder + ") and let yourself write to it (chmod 700 " + folder +
                          ")") +
               orMove;
    case ENOTDIR:
        if (!problem.making)
            return "Dravenmoor keeps its saves in the folder " + folder +
                   ", but a file of that name is in its place. Move that file elsewhere, then start Dravenmoor "
                   "again.";
        break;
    case EISDIR:
    case ELOOP:
        return quoted(problem.folder + "/" + FolderLock::fileName) +
               " is not the file Dravenmoor keeps there. Move it out of the save folder, then start Dravenmoor "
               "again.";
    default:
        break;
    }
    return cannot + ". Check that its disk is there and that you may write to the folder" + orMove;
}

std::unique_ptr<FolderLock> FolderLock::take(const std::string& folder, Refusal& refusal)
{
    refusal = {};
    // Owner-only, as the identity kept in it needs.
    if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        describe(refusal, folder, folder, true, errno);
        return nullptr;
    }
    const std::string path = folder + "/" + fileName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        describe(refusal, folder, path, false, errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        refusal.heldElsewhere = error == EWOULDBLOCK;
        describe(refusal, folder, path, false, error);
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<FolderLock> lock(new FolderLock(fd));
    // A lock left by an earlier session opens without the right to write
    // in the folder and without a free block: the saves would fail one by
    // one through the whole session instead.
    const std::string probe = folder + "/" + writeCheckName;
    const int error = writeCheck(probe);
    if (error != 0) {
        describe(refusal, folder, probe, false, error);
        return nullptr;
    }
    return lock;
}

FolderLock::~FolderLock()
{
    ::close(fd);
}

} // namespace platform
