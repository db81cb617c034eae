// The settings files are rewritten on every start: a write that dies or
// fails half way keeps the player's file whole, and a damaged file is kept
// aside and told before it is written over.
#include "core/storage/save_notices.h"
#include "game/control_bindings.h"
#include "game/options.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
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

std::string allNotes()
{
    std::string text;
    for (const std::string& line : zarn::takeSaveProblems())
        text += line + "\n";
    return text;
}

} // namespace

TEST(SettingsFile, ADamagedFileIsKeptAsideAndToldOnceAndAnOldOrMissingOneIsNot)
{
    const fs::path folder = fs::path(testing::TempDir()) / ("settings_damage_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    zarn::Options mine;
    mine.fullscreen = 0;
    mine.soundVolume = 37;
    mine.antiAliasingSamples = 1;
    std::ostringstream mineText;
    mine.writeTo(mineText);
    zarn::ControlBindings rebound;
    rebound[zarn::ButtonJump] = {44, zarn::keyboardDevice};
    std::ostringstream reboundText;
    rebound.writeTo(reboundText);
    const std::string options = mineText.str(), controls = reboundText.str();
    const size_t jumpLine = controls.find("ButtonJump");

    struct Case {
        const char* what;
        const char* file;
        std::optional<std::string> text; // none: no file
        const char* told;                // empty: a sound file
    };
    std::string flipped = options;
    flipped[options.find("soundVolume") + 3] ^= 0x20;
    const Case cases[] = {
        {"options with a flipped byte", "options.cfg", flipped, "(\"souNdVolume\" is no setting)"},
        {"options cut in a value", "options.cfg", options.substr(0, options.find("soundVolume 37") + 13),
         "(its last line is cut short)"},
        {"options cut in a key", "options.cfg", options.substr(0, options.find("cameraSpeed") + 6),
         "(\"camera\" is no setting)"},
        {"options out of range", "options.cfg", "soundVolume 370\n",
         "(the value of soundVolume, 370, is out of its range)"},
        {"controls cut after a rebound key", "controls.cfg", controls.substr(0, jumpLine + 29),
         "(the binding of ButtonDodge is not two numbers)"},
        {"controls cut before a line's end", "controls.cfg", controls.substr(0, jumpLine + 31),
         "(its last line is cut short)"},
        {"options of an older game", "options.cfg", options.substr(0, options.find("language")), ""},
        {"controls of an older game", "controls.cfg", controls.substr(0, jumpLine + 16), ""},
        {"empty options", "options.cfg", "", ""},
        {"no options", "options.cfg", std::nullopt, ""},
    };
    allNotes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = folder / c.file;
        fs::remove(path);
        fs::remove(folder / (std::string(c.file) + ".damaged"));
        if (c.text)
            std::ofstream(path) << *c.text;
        const bool isOptions = std::string(c.file) == "options.cfg";
        // Read and written back, as every start does, twice.
        zarn::Options readOptions;
        zarn::ControlBindings readControls;
        for (int start = 0; start < 2; ++start) {
            if (isOptions) {
                readOptions.read(path.string());
                ASSERT_TRUE(readOptions.write(path.string()));
            } else {
                readControls.read(path.string());
                ASSERT_TRUE(readControls.write(path.string()));
            }
            const std::string told = allNotes();
            if (start == 1 || !*c.told) {
                EXPECT_EQ(told, "") << "start " << start;
                continue;
            }
            EXPECT_NE(told.find(path.string() + " is damaged " + c.told + ": it is kept as " + path.string() +
                                ".damaged, and what could not be read is back to its default."),
                      std::string::npos)
                << told;
        }
        EXPECT_EQ(fs::exists(folder / (std::string(c.file) + ".damaged")), *c.told != 0);
        if (*c.told) {
            EXPECT_EQ(fileText(folder / (std::string(c.file) + ".damaged")), *c.text);
        }
        // What could be read was kept.
        if (isOptions && c.text && c.text->find("fullscreen 0\n") != std::string::npos) {
            EXPECT_EQ(readOptions.fullscreen, 0);
        }
        if (!isOptions && c.text && c.text->size() >= jumpLine + 16) {
            EXPECT_EQ(readControls[zarn::ButtonJump], rebound[zarn::ButtonJump]);
        }
    }
    fs::remove_all(folder);
}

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
