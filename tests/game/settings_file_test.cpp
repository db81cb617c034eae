// The settings files are rewritten on every start: a write that dies or
// fails half way keeps the player's file whole.
#include "game/control_bindings.h"
#include "game/options.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the write in a child process whose files may not grow past a few
// bytes, as on a full disk: with the signal's default action the child is
// killed inside the write, ignoring it the write fails. The child's exit:
// 0 when the write reported success, 1 when it reported failure, 128 +
// the signal when it was killed.
int writeOnAFullDisk(bool killed, const std::function<bool()>& write)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
        rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(write() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

} // namespace

TEST(SettingsFile, AWriteKilledOrRefusedHalfWayKeepsTheOldFileWhole)
{
    const fs::path folder = fs::path(testing::TempDir()) / ("settings_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string options = (folder / "options.cfg").string();
    const std::string controls = (folder / "controls.cfg").string();

    zarn::Options mine;
    mine.renderDistance = 10;
    mine.fullscreen = 0;
    zarn::ControlBindings rebound;
    rebound[3].code = 250;
    ASSERT_NE(rebound, zarn::ControlBindings());
    ASSERT_TRUE(mine.write(options));
    ASSERT_TRUE(rebound.write(controls));

    struct Case {
        const char* file;
        std::function<bool()> write;
    };
    const Case cases[] = {
        {"options.cfg", [&] { return zarn::Options().write(options); }},
        {"controls.cfg", [&] { return zarn::ControlBindings().write(controls); }},
    };
    for (const Case& c : cases)
        for (const bool killed : {true, false}) {
            const std::string before = fileText(folder / c.file);
            EXPECT_EQ(writeOnAFullDisk(killed, c.write), killed ? 128 + SIGXFSZ : 1) << c.file;
            EXPECT_EQ(fileText(folder / c.file), before) << c.file << (killed ? " killed" : " refused");
        }

    zarn::Options read;
    read.read(options);
    EXPECT_EQ(read.renderDistance, 10);
    EXPECT_EQ(read.fullscreen, 0);
    zarn::ControlBindings reread;
    reread.read(controls);
    EXPECT_EQ(reread, rebound);
    // What a killed write left beside the file does not stop the next one.
    ASSERT_TRUE(zarn::Options().write(options));
    EXPECT_NE(fileText(options).find("renderDistance 50\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(options + ".new"));
    fs::remove_all(folder);
}
