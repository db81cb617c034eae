// The settings files are rewritten on every start: a write that dies or
// fails half way keeps the player's file whole, and a damaged file is kept
// aside and told before it is written over.
#include "core/storage/save_notices.h"
#include "game/control_bindings.h"
#include "game/options.h"
#include "tests/platform/text_from_child.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The whole file in one string. A missing or unreadable file gives an empty string, so a
// comparison with a text that is not empty fails for it as well.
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
    // The signal's action and the size limit belong to the whole process and would spoil every
    // later write of the tests, so they are set in a child only. It has a copy of the memory and
    // can call `write` with all that it captured.
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
        // Soft and hard limit are both 16 bytes, less than either settings file takes, so the
        // write always runs into it.
        rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Leaves without the exit handlers and without flushing the buffers copied from the
        // parent, which would otherwise print the test's pending output a second time.
        _exit(write() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// Joins the waiting notes, each closed by a line end, and takes them away: a second call right
// after gives an empty string. The tests rely on that to tell the notes of one start from those of
// the next.
std::string allNotes()
{
    std::string text;
    for (const std::string& line : zarn::takeSaveProblems())
        text += line + "\n";
    return text;
}

} // namespace

// Each case is started on twice as the game starts (the options are read
// and written back; the controls only read): what it tells at the first
// start (nothing at the second), whether the player's text is kept aside
// whole, and the lines of the file after it that show what was kept of the
// player's values.
TEST(SettingsFile, ADamagedOrShortFileIsKeptAsideAndToldOnceAndWhatReadsIsKept)
{
    // The process id in the name keeps test runs at the same time out of each other's folder, and
    // the removal clears what an earlier run with the same id may have left.
    const fs::path folder = fs::path(testing::TempDir()) / ("settings_damage_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    zarn::Options mine;
    // All three values differ from the defaults 1, 100 and 8, so the written file shows whether a
    // value was kept or fell back.
    mine.fullscreen = 0;
    mine.soundVolume = 37;
    mine.antiAliasingSamples = 1;
    std::ostringstream mineText;
    mine.writeTo(mineText);
    zarn::ControlBindings rebound;
    // A binding is written as the action, its code and its device, here "ButtonUp 72 0" and for
    // the mouse "ButtonZoomOut 3 1". The defaults of these three are 17 0, 57 0 and 0 0, so a lost
    // binding shows.
    rebound[zarn::ButtonUp] = {72, zarn::keyboardDevice};
    rebound[zarn::ButtonJump] = {44, zarn::keyboardDevice};
    rebound[zarn::ButtonZoomOut] = {3, zarn::mouseDevice};
    std::ostringstream reboundText;
    rebound.writeTo(reboundText);
    const std::string options = mineText.str(), controls = reboundText.str();
    // Keeps the text up to and including the first `part`: cut after "soundVolume 3", the line
    // "soundVolume 37" ends in a 3 that still reads as a number. The part must occur in the text,
    // since the position is not checked.
    auto cutAfter = [](const std::string& text, const std::string& part) {
        return text.substr(0, text.find(part) + part.size());
    };
    // Changes the first `part` only, in a copy of the text. A part that does not occur makes
    // std::string::replace throw, so a mistyped case cannot pass unnoticed.
    auto replaced = [](std::string text, const std::string& part, const std::string& by) {
        return text.replace(text.find(part), part.size(), by);
    };
    std::string flipped = options;
    // Flipping bit 0x20 changes the case of a letter: the fourth one, n, becomes N, and the key
    // reads "souNdVolume".
    flipped[options.find("soundVolume") + 3] ^= 0x20;
    // A megabyte of blanks after settings that are whole. The closing line end keeps the case from
    // counting as a last line cut short.
    const std::string tooLarge = options + std::string(1 << 20, ' ') + "\n";

    struct Case {
        const char* what;
        const char* file;
        std::optional<std::string> text; // none: no file
        // Only the reason that stands between the brackets of the note; the loop below builds the
        // sentence around it.
        std::string told;                // empty: nothing told and nothing kept aside
        std::vector<std::string> lines;  // in the file written after the start
    };
    // What is expected when the damage lies in another setting: a bad value of cpuPerformance, for
    // example, must not cost any of these three.
    const std::vector<std::string> allMine = {"fullscreen 0", "soundVolume 37", "antiAliasingSamples 1"};
    const std::vector<std::string> allRebound = {"ButtonUp 72 0", "ButtonJump 44 0", "ButtonZoomOut 3 1"};
    // A last line without its end is not believed even if it reads: 37 cut to 3 gives the default
    // 100, and 16 cut to 1 gives 8. A key given twice, 37 and then 90, takes neither value but the
    // default. A missing file is no damage and tells nothing, while an empty one does. Where
    // several things are wrong, one reason is told: the flipped key is named, not the soundVolume
    // that is missing with it.
    const Case cases[] = {
        {"options as written", "options.cfg", options, "", allMine},
        {"no options", "options.cfg", std::nullopt, "", {"fullscreen 1", "soundVolume 100", "antiAliasingSamples 8"}},
        {"empty options", "options.cfg", "", "it is empty",
         {"fullscreen 1", "soundVolume 100", "antiAliasingSamples 8"}},
        {"options of blanks", "options.cfg", " \n\n", "it is empty", {"fullscreen 1"}},
        {"options cut at a line's end", "options.cfg", cutAfter(options, "soundVolume 37\n"),
         "musicVolume and 12 more settings are missing", {"fullscreen 0", "soundVolume 37", "antiAliasingSamples 8"}},
        {"options cut before the last line", "options.cfg", cutAfter(options, "mapScale 1\n"),
         "antiAliasingSamples is missing", {"fullscreen 0", "soundVolume 37", "antiAliasingSamples 8"}},
        {"options without a line", "options.cfg", replaced(options, "language 0\n", ""), "language is missing",
         allMine},
        {"options cut mid-line", "options.cfg", cutAfter(options, "soundVolume 3"), "its last line is cut short",
         {"fullscreen 0", "soundVolume 100", "antiAliasingSamples 8"}},
        {"options cut in the last value", "options.cfg",
         cutAfter(replaced(options, "antiAliasingSamples 1", "antiAliasingSamples 16"), "antiAliasingSamples 1"),
         "its last line is cut short", {"fullscreen 0", "soundVolume 37", "antiAliasingSamples 8"}},
        {"options with a key given twice", "options.cfg",
         replaced(options, "soundVolume 37\n", "soundVolume 37\nsoundVolume 90\n"), "soundVolume is given twice",
         {"fullscreen 0", "soundVolume 100", "antiAliasingSamples 1"}},
        {"options with a key given twice, the second no number", "options.cfg",
         replaced(options, "soundVolume 37\n", "soundVolume 37\nsoundVolume x90\n"), "soundVolume is given twice",
         {"fullscreen 0", "soundVolume 100", "antiAliasingSamples 1"}},
        {"options cut in a key", "options.cfg", cutAfter(options, "camera"), "its last line is cut short",
         {"fullscreen 0", "soundVolume 37", "antiAliasingSamples 8"}},
        {"options with a word for a number early", "options.cfg",
         replaced(options, "cpuPerformance 1", "cpuPerformance x1"), "the value of cpuPerformance is not a number",
         allMine},
        {"options with a number too large for one", "options.cfg",
         replaced(options, "resolutionX 0", "resolutionX 99999999999"), "the value of resolutionX is not a number",
         allMine},
        {"options with an unknown key", "options.cfg", replaced(options, "soundVolume", "brightness 70\nsoundVolume"),
         "\"brightness\" is no setting", allMine},
        {"options with a flipped byte", "options.cfg", flipped, "\"souNdVolume\" is no setting",
         {"fullscreen 0", "soundVolume 100", "antiAliasingSamples 1"}},
        {"options out of range", "options.cfg", replaced(options, "soundVolume 37", "soundVolume 370"),
         "the value of soundVolume, 370, is out of its range",
         {"fullscreen 0", "soundVolume 100", "antiAliasingSamples 1"}},
        {"options far too large", "options.cfg", tooLarge, "it is far too large", allMine},
        {"controls as written", "controls.cfg", controls, "", allRebound},
        {"no controls", "controls.cfg", std::nullopt, "", {"ButtonUp 17 0", "ButtonJump 57 0", "ButtonZoomOut 0 0"}},
        {"empty controls", "controls.cfg", "", "it is empty", {"ButtonUp 17 0", "ButtonJump 57 0", "ButtonZoomOut 0 0"}},
        {"controls cut at a line's end", "controls.cfg", cutAfter(controls, "ButtonJump 44 0\n"),
         "ButtonDodge and 14 more actions are missing", {"ButtonUp 72 0", "ButtonJump 44 0", "ButtonZoomOut 0 0"}},
        {"controls cut mid-line", "controls.cfg", cutAfter(controls, "ButtonJump 4"), "its last line is cut short",
         {"ButtonUp 72 0", "ButtonJump 57 0", "ButtonZoomOut 0 0"}},
        {"controls cut before the last line's end", "controls.cfg", cutAfter(controls, "ButtonZoomOut 3 1"),
         "its last line is cut short", {"ButtonUp 72 0", "ButtonJump 44 0", "ButtonZoomOut 0 0"}},
        {"controls with an action given twice", "controls.cfg",
         replaced(controls, "ButtonJump 44 0\n", "ButtonJump 44 0\nButtonJump 45 0\n"), "ButtonJump is given twice",
         {"ButtonUp 72 0", "ButtonJump 57 0", "ButtonZoomOut 3 1"}},
        {"controls with a word for a number early", "controls.cfg",
         replaced(controls, "ButtonAttack 0 1", "ButtonAttack left 1"),
         "the binding of ButtonAttack is not two numbers", allRebound},
        {"controls with an unknown key", "controls.cfg",
         replaced(controls, "ButtonUp", "ButtonFly 57 0\nButtonUp"), "\"ButtonFly\" is no action", allRebound},
    };
    // Drops notes left by tests that ran before in this process; they would be counted to the
    // first case.
    allNotes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = folder / c.file;
        const fs::path kept = folder / (std::string(c.file) + ".damaged");
        // The cases share two file names. A copy left by the case before would pass for one made
        // by this case, or fail a case that must keep none.
        fs::remove(path);
        fs::remove(kept);
        // An empty text still makes a file, of no bytes; only a case without a text leaves the
        // file out.
        if (c.text)
            std::ofstream(path) << *c.text;
        const bool isOptions = std::string(c.file) == "options.cfg";
        std::ostringstream held; // what the game holds after the second start
        for (int start = 0; start < 2; ++start) {
            // Emptied at each start, so after the loop it holds the second start's values: those
            // that lasted through the file, not just through the first read.
            held.str("");
            if (isOptions) {
                zarn::Options read;
                read.read(path.string());
                // Writing back is part of the start, so the second start reads the file that the
                // first one wrote.
                ASSERT_TRUE(read.write(path.string()));
                read.writeTo(held);
            } else {
                zarn::ControlBindings read;
                // Nothing is written here after the read, so the silence expected of the second
                // start depends on what the read itself leaves in the folder.
                read.read(path.string());
                read.writeTo(held);
            }
            const std::string told = allNotes();
            // The second start must be silent in every case, the damaged ones included, or the
            // player would be told again each time the game starts.
            if (start == 1 || c.told.empty()) {
                EXPECT_EQ(told, "") << "start " << start;
                continue;
            }
            // Compared as a whole, so one file gives exactly one note, however many of its lines
            // are bad.
            EXPECT_EQ(told, path.string() + " is damaged (" + c.told + "): it is kept as " + kept.string() +
                                ", and what could not be read is back to its default.\n");
        }
        // Looked at after both starts: the second one must neither remove the copy nor put the
        // mended file in its place.
        EXPECT_EQ(fs::exists(kept), !c.told.empty());
        if (!c.told.empty()) {
            EXPECT_EQ(fileText(kept), *c.text);
        }
        EXPECT_EQ(fs::exists(path), c.text || isOptions) << "a missing controls file is only written on a rebinding";
        // The line end is part of what is searched for, so "antiAliasingSamples 1" is not found in
        // a line that says 16.
        for (const std::string& line : c.lines)
            EXPECT_NE(held.str().find(line + "\n"), std::string::npos) << line << " in\n" << held.str();
    }
    fs::remove_all(folder);
}

// What a start as the game makes it, in a child process as an ordinary
// user (the administrator reads anything), told and did: the notes, then
// whether the start's write and a later one from the settings screens were
// made. `largestFile` bounds what the child may write, as a nearly full
// disk does.
std::string startAsAPlayer(const std::string& path, bool isOptions, uid_t player, rlim_t largestFile)
{
    // Giving up the administrator's rights and lowering the hard limit cannot be undone by an
    // ordinary user, so both happen in a child and its findings come back as text.
    return test_support::textFromChild([&]() -> std::string {
        // With the signal ignored, a write past the limit fails with an error the game can handle
        // instead of ending the child.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{largestFile, largestFile};
        // The group goes before the user, because after setuid the process may no longer change
        // its group. If a step fails the text is empty, which matches no case, as each one expects
        // a note.
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0 ||
            (geteuid() == 0 && (setgid(player) != 0 || setuid(player) != 0)))
            return "";
        bool startWrote = false, laterWrote = false;
        if (isOptions) {
            zarn::Options options;
            if (options.read(path))
                startWrote = options.write(path);
            // Tried whatever the read returned. No case expects "written later", so the object
            // that read the file has to refuse this write by itself.
            laterWrote = options.write(path);
        } else {
            zarn::ControlBindings controls;
            controls.read(path);
            // The game applies what it read, which writes the file.
            startWrote = controls.write(path);
            // The result of the read is not looked at here, so both writes of the controls must be
            // refused inside `write`.
            laterWrote = controls.write(path);
        }
        return allNotes() + (startWrote ? "written at the start\n" : "") + (laterWrote ? "written later\n" : "");
    });
}

// A file the player cannot read still holds their settings: taken for a
// missing one, it would be written over with the defaults. A damaged file
// whose copy could not be kept is the only place left of what it holds.
TEST(SettingsFile, AFileThatCannotBeReadOrKeptAsideIsToldAndNeverWrittenOver)
{
    // Permission bits do not stop root, so a run as root plays the part of user 65534 instead; any
    // other user plays itself.
    const bool root = geteuid() == 0;
    const uid_t player = root ? 65534 : geteuid();
    const fs::path folder = fs::path(testing::TempDir()) / ("settings_held_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The player has to be able to make files in the folder. Otherwise the writes would fail for
    // want of that right, and the cases would pass without the game having held back.
    ASSERT_EQ(::chown(folder.c_str(), player, player), 0);
    zarn::Options mine;
    mine.soundVolume = 37;
    std::ostringstream optionsText;
    mine.writeTo(optionsText);
    zarn::ControlBindings rebound;
    rebound[zarn::ButtonJump] = {44, zarn::keyboardDevice};
    std::ostringstream controlsText;
    rebound.writeTo(controlsText);
    // With its line end this is 4097 bytes, so a copy of the file cannot fit under the limit of
    // 2048 that the damaged cases set.
    const std::string padding = std::string(4096, '7') + "\n";
    // Used in the advice for files that belong to root. Those cases are skipped when the test does
    // not run as root, so the name may stay empty then.
    const std::string playerName = root ? "nobody" : "";

    struct Case {
        const char* what;
        const char* file;
        fs::perms mode;
        bool rootsFile;
        std::string extra; // after the player's lines
        rlim_t largestFile;
        std::string told; // after the file's name
    };
    // The path in quotes, as it stands in the commands the note tells the player to type.
    auto whole = [&](const char* file) { return "\"" + (folder / file).string() + "\""; };
    const std::string playsOn = "the game plays with the default settings and leaves the file as it is, with yours "
                                "in it, until it can be read. ";
    // The advice follows the owner: a player's own file with no rights set asks for chmod, one
    // that belongs to root asks for chown. The damaged cases can be read, but their extra line
    // makes the file too long to copy.
    const Case cases[] = {
        {"options the player may not read", "options.cfg", fs::perms::none, false, "", RLIM_INFINITY,
         " cannot be read (Permission denied): " + playsOn + "Let yourself read it (chmod u+rw " +
             whole("options.cfg") + "), then start Dravenmoor again."},
        {"the administrator's options", "options.cfg", fs::perms::owner_read | fs::perms::owner_write, true, "",
         RLIM_INFINITY,
         " cannot be read (Permission denied): " + playsOn + "It belongs to root: make it yours (sudo chown " +
             playerName + " " + whole("options.cfg") + "), then start Dravenmoor again."},
        {"controls the player may not read", "controls.cfg", fs::perms::none, false, "", RLIM_INFINITY,
         " cannot be read (Permission denied): " + playsOn + "Let yourself read it (chmod u+rw " +
             whole("controls.cfg") + "), then start Dravenmoor again."},
        {"the administrator's controls", "controls.cfg", fs::perms::owner_read | fs::perms::owner_write, true, "",
         RLIM_INFINITY,
         " cannot be read (Permission denied): " + playsOn + "It belongs to root: make it yours (sudo chown " +
             playerName + " " + whole("controls.cfg") + "), then start Dravenmoor again."},
        {"damaged options whose copy does not fit", "options.cfg", fs::perms::owner_read | fs::perms::owner_write,
         false, "brightness " + padding, 2048,
         " is damaged (\"brightness\" is no setting): it could not be kept aside, so it is left as it is, and what "
         "could not be read is back to its default until the game can keep a copy of it beside it."},
        {"damaged controls whose copy does not fit", "controls.cfg", fs::perms::owner_read | fs::perms::owner_write,
         false, "ButtonFly " + padding, 2048,
         " is damaged (\"ButtonFly\" is no action): it could not be kept aside, so it is left as it is, and what "
         "could not be read is back to its default until the game can keep a copy of it beside it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.rootsFile && !root) {
            std::printf("%s: only the administrator can give a file away; not tried\n", c.what);
            continue;
        }
        const fs::path path = folder / c.file;
        // The case before left the file read-only, and an ordinary user could not open it for
        // writing again. Removing it needs rights to the folder only.
        fs::remove(path);
        const bool isOptions = std::string(c.file) == "options.cfg";
        const std::string text = (isOptions ? optionsText.str() : controlsText.str()) + c.extra;
        std::ofstream(path) << text;
        // Owner and mode are set after the text is written, as a file without any rights could not
        // be opened to fill it.
        ASSERT_EQ(::chown(path.c_str(), c.rootsFile ? 0 : player, c.rootsFile ? 0 : player), 0);
        fs::permissions(path, c.mode);
        // The game names the file as it opens it, from its working folder.
        const std::string told = startAsAPlayer(path.string(), isOptions, player, c.largestFile);
        // Equal to the note and nothing more: a write at the start or later would add its own line
        // and fail here.
        EXPECT_EQ(told, path.string() + c.told + "\n");
        // Checked before the next line changes the mode, which an ordinary user needs in order to
        // read the file back.
        EXPECT_EQ(fs::status(path).permissions(), c.mode);
        fs::permissions(path, fs::perms::owner_read);
        EXPECT_EQ(fileText(path), text);
        // Nor may a copy that ran into the limit stay behind half written, where it could pass for
        // the whole one.
        EXPECT_FALSE(fs::exists(path.string() + ".damaged"));
    }
    fs::remove_all(folder);
}

// Writes both files with values of the player's, then tries to write the defaults over them, each
// file once killed and once refused. The killed write comes first, so the refused one already
// meets whatever that left in the folder.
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
    // If 250 were the default code, the file would hold the defaults already and a write that got
    // through would change nothing to be seen.
    ASSERT_NE(rebound, zarn::ControlBindings());
    ASSERT_TRUE(mine.write(options));
    ASSERT_TRUE(rebound.write(controls));

    struct Case {
        const char* file;
        std::function<bool()> write;
    };
    // Both write plain defaults, which differ from what the files hold, so even a partly
    // successful write changes the text.
    const Case cases[] = {
        {"options.cfg", [&] { return zarn::Options().write(options); }},
        {"controls.cfg", [&] { return zarn::ControlBindings().write(controls); }},
    };
    for (const Case& c : cases)
        for (const bool killed : {true, false}) {
            const std::string before = fileText(folder / c.file);
            // The exit shows that the write really ended as intended, by the signal or with a
            // reported failure. Without it an unchanged file could also mean that nothing had been
            // tried.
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
    // The default 50 in place of the player's 10 shows that this write, made without a limit,
    // reached the file.
    EXPECT_NE(fileText(options).find("renderDistance 50\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(options + ".new"));
    fs::remove_all(folder);
}
