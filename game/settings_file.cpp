#include "game/settings_file.h"

#include "core/storage/database_salvage.h"
#include "core/storage/save_notices.h"
#include "platform/files/folder_lock.h"
#include "platform/files/whole_file_write.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <unistd.h>

namespace zarn {

namespace {

// Ten thousand times what the game writes: more is no settings file.
constexpr size_t largestSettingsFile = 1 << 20;

constexpr const char* blanks = " \t\r\n\v\f";

bool lastLineEnded(const std::string& text)
{
    const size_t last = text.find_last_not_of(blanks);
    return last == std::string::npos || text.find('\n', last) != std::string::npos;
}

// The player's copy must be on the disk before the game writes the file
// anew: a power cut in between must leave one of them. A file too large to
// read whole is moved aside instead, which copies nothing and loses
// nothing; the new file's write then puts both names on the disk at once.
bool keepAside(const std::string& path, const std::string& text, bool readWhole, const std::string& kept)
{
    if (!readWhole)
        return std::rename(path.c_str(), kept.c_str()) == 0;
    std::error_code failed;
    const auto permissions = std::filesystem::status(path, failed).permissions();
    const mode_t mode = failed ? 0644 : mode_t(permissions & std::filesystem::perms::all);
    return platform::writeWholeFile(kept, text, mode);
}

// The files this start may not write over: one that cannot be read, or a
// damaged one whose copy could not be kept, still holds what the player set.
std::mutex heldFilesLock;
std::set<std::string> heldFiles; // under heldFilesLock

void hold(const std::string& path, bool held)
{
    std::lock_guard guard(heldFilesLock);
    if (held)
        heldFiles.insert(path);
    else
        heldFiles.erase(path);
}

bool isHeld(const std::string& path)
{
    std::lock_guard guard(heldFilesLock);
    return heldFiles.count(path) != 0;
}

// Up to `limit` bytes of the file; the error of the open or read that
// failed, ENOENT when there is no file.
int readUpTo(const std::string& path, size_t limit, std::string& text)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    text.resize(limit);
    size_t got = 0;
    int error = 0;
    while (got < limit) {
        const ssize_t n = ::read(fd, text.data() + got, limit - got);
        if (n > 0)
            got += size_t(n);
        else if (n == 0)
            break;
        else if (errno != EINTR) {
            error = errno;
            break;
        }
    }
    ::close(fd);
    text.resize(got);
    return error;
}

std::string cannotBeRead(const std::string& path, int error)
{
    std::error_code ignored;
    const std::string whole = "\"" + std::filesystem::absolute(path, ignored).lexically_normal().string() + "\"";
    const std::string owner = platform::otherOwnerOf(path);
    const std::string letRead =
        error != EACCES && error != EPERM
            ? "Check that its disk is there and that it is a file you may read"
        : owner.empty() ? "Let yourself read it (chmod u+rw " + whole + ")"
                        : "It belongs to " + owner + ": make it yours (sudo chown " + platform::playerName() + " " +
                              whole + ")";
    return path + " cannot be read (" + std::strerror(error) +
           "): the game plays with the default settings and leaves the file as it is, with yours in it, until it "
           "can be read. " +
           letRead + ", then start Dravenmoor again.";
}

} // namespace

std::string missingKeysFault(const char* first, int count, const char* what)
{
    return count == 1 ? std::string(first) + " is missing"
                      : std::string(first) + " and " + std::to_string(count - 1) + " more " + what + " are missing";
}

std::string readSettingsText(const std::string& text, const SettingsReader& read)
{
    // Only whole lines are read: a value cut short may still read as a
    // number, and not the player's.
    const bool cutShort = !lastLineEnded(text);
    std::istringstream in(cutShort ? text.substr(0, text.rfind('\n') + 1) : text);
    std::string missing;
    std::string fault = read(in, missing);
    if (text.find_first_not_of(blanks) == std::string::npos)
        return "it is empty";
    if (fault.empty() && cutShort)
        fault = "its last line is cut short";
    return fault.empty() ? missing : fault;
}

SettingsFileState readSettingsFile(const std::string& path, const SettingsReader& read)
{
    hold(path, false);
    std::string text;
    if (const int error = readUpTo(path, largestSettingsFile + 1, text); error != 0) {
        if (error == ENOENT)
            return SettingsFileState::sound;
        // Taken for a missing file, it would be written over with the
        // defaults.
        hold(path, true);
        noteSaveProblem(cannotBeRead(path, error));
        return SettingsFileState::notKept;
    }
    std::string fault;
    const bool readWhole = text.size() <= largestSettingsFile;
    if (!readWhole) {
        text.resize(largestSettingsFile);
        fault = "it is far too large";
    }
    const std::string readFault = readSettingsText(text, read);
    if (fault.empty())
        fault = readFault;
    if (fault.empty())
        return SettingsFileState::sound;
    const std::string kept = freeDamagedFileName(path);
    const bool keptAside = keepAside(path, text, readWhole, kept);
    hold(path, !keptAside);
    noteSaveProblem(path + " is damaged (" + fault + "): " +
                    (keptAside ? "it is kept as " + kept + ", and what could not be read is back to its default."
                               : "it could not be kept aside, so it is left as it is, and what could not be read is "
                                 "back to its default until the game can keep a copy of it beside it."));
    return keptAside ? SettingsFileState::keptAside : SettingsFileState::notKept;
}

std::string shownToken(const std::string& token)
{
    constexpr size_t longest = 24;
    std::string shown;
    for (char c : token.substr(0, longest))
        shown += c > ' ' && c < 127 ? c : '?';
    return "\"" + shown + (token.size() > longest ? "…\"" : "\"");
}

bool writeSettingsFile(const std::string& path, const std::function<void(std::ostream&)>& write)
{
    // Written on every start: a kill in that moment must not cost the
    // player's settings.
    if (isHeld(path))
        return false;
    std::ostringstream text;
    write(text);
    return text && platform::writeWholeFile(path, text.str(), 0644);
}

} // namespace zarn
