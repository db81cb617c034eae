// A save folder the game cannot use stops it before anything is played: the
// player is told which folder, and what lets the game write there.
#include "platform/files/folder_lock.h"
#include "tests/platform/text_from_child.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::FolderLock;
using platform::FolderProblem;

// Serves as both user and group id for the unprivileged child. The expected advice spells it as
// the name `nobody`, so the system's user list must give this id that name.
constexpr uid_t nobody = 65534;

TEST(FolderLock, WhatToDoNamesTheFolderAndWhatLetsTheGameWriteThere)
{
    // Builds the problem in memory, so no disk is touched and the paths need not exist. An empty
    // `otherOwner` means that the folder does not belong to someone else.
    auto problem = [](bool making, int error, const char* otherOwner) {
        FolderProblem p;
        p.folder = "/home/ann/games/Dravenmoor/Save";
        p.parent = "/home/ann/games/Dravenmoor";
        p.making = making;
        p.error = error;
        p.otherOwner = otherOwner;
        p.player = "ann";
        return p;
    };
    struct Case {
        const char* what;
        FolderProblem problem;
        std::vector<std::string> says;
    };
    const std::string save = "\"/home/ann/games/Dravenmoor/Save\"";
    const std::string game = "\"/home/ann/games/Dravenmoor\"";
    const std::string move = "move the game to a folder you can write to, then start Dravenmoor again.";
    // `making` decides which folder the advice is about. When Save exists but refuses writing,
    // Save itself is to be changed; when it could not be made, the game folder above it is.
    // Ownership is handed over with -R for Save, but without it for the game folder, so the rest
    // of the game is left as it is. An error without advice of its own, such as EIO, gets the
    // plain sentence and the hint to move the game.
    const Case cases[] = {
        {"a read-only disk", problem(false, EROFS, ""),
         {"Dravenmoor cannot save in " + save + ": the disk it is on can only be read.", "Move the game"}},
        {"a read-only disk before the folder is made", problem(true, EROFS, ""),
         {"Dravenmoor cannot make its save folder " + save, "can only be read", "Move the game"}},
        {"a folder of the player's that they may not write", problem(false, EACCES, ""),
         {"cannot save in " + save + ": you may not write to it.", "(chmod 700 " + save + ")", move}},
        {"a folder of another user's", problem(false, EACCES, "root"),
         {"It belongs to root", "(sudo chown -R ann " + save + ")", "(chmod 700 " + save + ")", move}},
        {"a game folder the player may not write", problem(true, EACCES, ""),
         {"cannot make its save folder " + save + ": you may not write to " + game, "(chmod u+w " + game + ")",
          move}},
        {"a game folder of another user's", problem(true, EPERM, "root"), {"(sudo chown ann " + game + ")", move}},
        {"a full disk", problem(false, ENOSPC, ""), {save, "the disk is full. Make room on the disk", move}},
        {"a file in the folder's place", problem(false, ENOTDIR, ""),
         {"in the folder " + save + ", but a file of that name is in its place. Move that file elsewhere"}},
        {"something else in the lock's place", problem(false, EISDIR, ""),
         {"\"/home/ann/games/Dravenmoor/Save/lock\" is not the file Dravenmoor keeps there."}},
        {"a failing disk", problem(false, EIO, ""), {"Dravenmoor cannot save in " + save + ".", move}},
    };
    for (const Case& c : cases) {
        const std::string told = platform::whatToDoWith(c.problem);
        for (const std::string& part : c.says)
            EXPECT_NE(told.find(part), std::string::npos) << c.what << ": " << part << "\nin: " << told;
    }
}

// The defaults describe a child that sent nothing back: not held, and with an empty reason that
// matches none of the expected ones.
struct Taken {
    bool held = false;
    bool heldElsewhere = false;
    bool setUp = true; // false when the child could not prepare what it needs
    std::string reason, whatToDo;
};

// What a child does before it takes the lock: `setUp` as the user this one
// is (false when it cannot be done here), `played` as the user who takes it.
struct InTheChild {
    // Either function may be left empty, and its step is then skipped.
    std::function<bool()> setUp;
    std::function<bool()> played;
};

// Takes the lock in a child process, as another user when this one may write
// anywhere: root passes every permission check.
Taken takeInAChild(const fs::path& folder, bool asAnotherUser, const InTheChild& before = {})
{
    // The child's answer comes back as text: a letter, the reason, a newline, then the advice. H
    // is held, E held elsewhere, N refused for another reason and U a failed setup. An empty text
    // means that the user could not be switched or that `played` failed.
    const std::string text = test_support::textFromChild([&]() -> std::string {
        // Runs before the switch of user, while the child still has the rights that mounting
        // needs.
        if (before.setUp && !before.setUp())
            return "U";
        // The group has to change first: once setuid() has given up root, setgid() would be
        // refused.
        if (asAnotherUser && (setgid(nobody) != 0 || setuid(nobody) != 0))
            return "";
        if (before.played && !before.played())
            return "";
        FolderLock::Refusal refusal;
        // The returned lock is a temporary, so it is let go again at the end of this statement.
        // Only the fact that it could be taken is kept.
        const bool held = FolderLock::take(folder.string(), refusal) != nullptr;
        const char result = held ? 'H' : refusal.heldElsewhere ? 'E' : 'N';
        return result + refusal.reason + '\n' + refusal.whatToDo;
    });
    Taken taken;
    if (text.empty())
        return taken;
    taken.setUp = text[0] != 'U';
    taken.held = text[0] == 'H';
    taken.heldElsewhere = text[0] == 'E';
    // Splits at the first newline, so the reason has to be a single line while the advice may be
    // longer. After a failed setup there is no newline, and only `setUp` is meaningful.
    const size_t line = text.find('\n');
    taken.reason = text.substr(1, line - 1);
    taken.whatToDo = text.substr(line + 1);
    return taken;
}

TEST(FolderLock, AFolderTheGameCannotUseIsRefusedWithWhatToDo)
{
    const fs::path base = fs::path(testing::TempDir()) / ("folder_lock_" + std::to_string(getpid()));
    fs::remove_all(base);
    fs::create_directories(base);
    // The execute bits for group and others let the child reach Save after it has become another
    // user.
    fs::permissions(base, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const fs::path save = base / "Save";
    // Root passes permission checks, so as root the child plays as `nobody` in folders that belong
    // to root, and the advice is to change the owner. Otherwise the folders are the player's own
    // with writing taken away, and the advice is chmod.
    const bool root = geteuid() == 0;
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::string reason;
        std::vector<std::string> says;
    };
    const std::string shown = "\"" + save.string() + "\"";
    const Case cases[] = {
        {"a file in the folder's place", [&] { std::ofstream(save) << "not a folder"; },
         save.string() + "/lock: Not a directory", {"in the folder " + shown + ", but a file of that name"}},
        {"a folder in the lock's place", [&] { fs::create_directories(save / "lock"); },
         save.string() + "/lock: Is a directory", {"\"" + save.string() + "/lock\" is not the file"}},
        {"a folder the player may not write",
         [&] {
             fs::create_directories(save);
             // For root, owner_all is enough to shut out the child, which is not the owner. An
             // ordinary user has to lose their own write permission.
             fs::permissions(save, root ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_exec);
         },
         save.string() + "/lock: Permission denied",
         {"Dravenmoor cannot save in " + shown + ": you may not write to it.",
          root ? "It belongs to root: make it and what it holds yours (sudo chown -R nobody " + shown + ")"
               : "(chmod 700 " + shown + ")"}},
        {"a game folder the player may not write",
         [&] { fs::permissions(base, root ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_exec); },
         save.string() + ": Permission denied",
         {"Dravenmoor cannot make its save folder " + shown + ": you may not write to \"" + base.string() + "\"",
          root ? "(sudo chown nobody \"" + base.string() + "\")" : "(chmod u+w \"" + base.string() + "\")"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last case takes write permission away from the base folder, and Save can only be
        // removed or made while the base is writable.
        fs::permissions(base, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        fs::remove_all(save);
        c.prepare();
        const Taken taken = takeInAChild(save, root);
        EXPECT_FALSE(taken.held);
        EXPECT_FALSE(taken.heldElsewhere);
        EXPECT_EQ(taken.reason, c.reason);
        for (const std::string& part : c.says)
            EXPECT_NE(taken.whatToDo.find(part), std::string::npos) << part << "\nin: " << taken.whatToDo;
    }
    fs::permissions(base, fs::perms::owner_all);
    fs::remove_all(base);
}

// The lock of a folder played in opens without the right to write there
// and without a free block; the saves would then fail all session long.
TEST(FolderLock, AFolderPlayedInThenMadeUnwritableOrFullIsRefusedWithWhatToDo)
{
    const fs::path base = fs::path(testing::TempDir()) / ("folder_lock_played_" + std::to_string(getpid()));
    const fs::path save = base / "Save";
    const bool root = geteuid() == 0;
    // The user the child will play as: Save is handed to them so that they start as its rightful
    // owner.
    const uid_t player = root ? nobody : geteuid();
    const std::string shown = "\"" + save.string() + "\"";
    // Played in: made and locked by the player, and let go.
    auto playIn = [&] {
        fs::remove_all(base);
        fs::create_directories(save);
        fs::permissions(base, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        // This first hold leaves a lock file that belongs to the player. It can still be opened
        // later when the folder itself no longer accepts new files, which is the situation under
        // test.
        return ::chown(save.c_str(), player, player) == 0 && takeInAChild(save, root).held;
    };
    // A disk of 1.5 MiB of the player's, which a file then fills.
    const InTheChild fullDisk{
        [&] {
            const std::string options = "size=1536k,mode=0700,uid=" + std::to_string(player);
            // Root only needs its own mount namespace. An ordinary user also needs a user
            // namespace, which grants the right to mount inside it.
            const int spaces = root ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS;
            // Mounts are made private first, so that the small disk does not spread to the rest of
            // the system. It disappears together with the child.
            return unshare(spaces) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   mount("tmpfs", save.c_str(), "tmpfs", 0, options.c_str()) == 0;
        },
        [&] {
            FolderLock::Refusal refusal;
            // Takes the lock once while there is still room, so that the lock file already exists
            // on the disk when it fills up.
            if (!FolderLock::take(save.string(), refusal))
                return false;
            std::ofstream fill(save / "characters.db", std::ios::binary);
            const std::string block(4096, 'x');
            // Flushing after each block makes a full disk show at once instead of staying hidden
            // in the stream's buffer. 1536 KiB hold at most 384 blocks of 4096 bytes, so the loop
            // ends soon.
            while (fill.write(block.data(), std::streamsize(block.size())) && fill.flush()) {
            }
            return true;
        }};
    struct Case {
        const char* what;
        std::function<void()> after;
        InTheChild inChild;
        std::string reason;
        std::vector<std::string> says;
    };
    const Case cases[] = {
        {"made read-only", [&] { fs::permissions(save, fs::perms::owner_read | fs::perms::owner_exec); }, {},
         "Permission denied", {"Dravenmoor cannot save in " + shown + ": you may not write to it.",
                               "(chmod 700 " + shown + ")"}},
        {"given to another user, its lock left the player's",
         [&] {
             if (::chown(save.c_str(), 0, 0) != 0)
                 return;
             // Others may still enter and read the folder, so the player can open their old lock
             // file but cannot create a new file beside it.
             fs::permissions(save, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
         },
         {}, "Permission denied",
         {"It belongs to root: make it and what it holds yours (sudo chown -R " +
              std::string(root ? "nobody" : "") + " " + shown + ")"}},
        {"on a full disk", [] {}, fullDisk, "No space left on device",
         {"Dravenmoor cannot save in " + shown + ": the disk is full. Make room on the disk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(playIn());
        if (!root && std::string(c.what).find("another user") != std::string::npos) {
            std::printf("%s: only the administrator can give a folder away; not tried\n", c.what);
            continue;
        }
        c.after();
        const Taken taken = takeInAChild(save, root, c.inChild);
        // Mounting may be forbidden where the tests run; the case is then reported and skipped,
        // not failed.
        if (!taken.setUp) {
            std::printf("%s: a small disk cannot be mounted here; not tried\n", c.what);
            continue;
        }
        EXPECT_FALSE(taken.held);
        EXPECT_FALSE(taken.heldElsewhere);
        // The reason names the write check's file and not the lock: the lock opened, and the trial
        // write is what failed.
        EXPECT_EQ(taken.reason, save.string() + "/" + FolderLock::writeCheckName + ": " + c.reason);
        for (const std::string& part : c.says)
            EXPECT_NE(taken.whatToDo.find(part), std::string::npos) << part << "\nin: " << taken.whatToDo;
        // A refused attempt leaves no trial file behind. For the full disk this looks at the
        // folder beneath, since the child's mount is not visible here.
        EXPECT_FALSE(fs::exists(save / FolderLock::writeCheckName));
    }
    std::error_code ignored;
    // Without write permission on Save its contents could not be deleted. The error code keeps a
    // failure here from throwing before the removal is tried.
    fs::permissions(save, fs::perms::owner_all, ignored);
    fs::remove_all(base);
}

TEST(FolderLock, ASecondHoldIsRefusedAsHeldElsewhere)
{
    const fs::path save = fs::path(testing::TempDir()) / ("folder_lock_held_" + std::to_string(getpid()));
    // Save must not exist yet, because the check of its permissions below is about a folder that
    // take() makes itself, open to its owner alone.
    fs::remove_all(save);
    FolderLock::Refusal refusal;
    auto first = FolderLock::take(save.string(), refusal);
    ASSERT_TRUE(first) << refusal.reason;
    EXPECT_EQ(fs::status(save).permissions() & fs::perms::all, fs::perms::owner_all);
    // The child stays the same user, so permissions cannot be the cause and the refusal must come
    // from the lock held by this process.
    const Taken second = takeInAChild(save, false);
    EXPECT_FALSE(second.held);
    EXPECT_TRUE(second.heldElsewhere);
    EXPECT_EQ(second.reason, save.string() + "/lock: Resource temporarily unavailable");
    // Letting go of the lock is enough for another process to take it, although the lock's folder
    // is still there.
    first.reset();
    EXPECT_TRUE(takeInAChild(save, false).held);
    fs::remove_all(save);
}

} // namespace
