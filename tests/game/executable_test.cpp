// The game executable itself, started on a private X server: its frames, a
// screenshot read back from its device, a close of its window, its exit code
// and both of its logs.
#include "platform/files/folder_lock.h"
#include "platform/online/identity.h"
#include "tests/game/game_process.h"
#include "tests/platform/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Whether the wanted lines appear in this order (others may come between).
::testing::AssertionResult inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted)
{
    size_t next = 0;
    for (const std::string& line : lines)
        if (next < wanted.size() && line == wanted[next])
            ++next;
    if (next == wanted.size())
        return ::testing::AssertionSuccess();
    std::string all;
    for (const std::string& line : lines)
        all += "  " + line + "\n";
    return ::testing::AssertionFailure() << "missing in order: \"" << wanted[next] << "\" in\n" << all;
}

// One run of the executable in a working folder of its own, with its
// standard output and error kept in files there.
class GameRun {
public:
    explicit GameRun(const std::string& name)
        : folder(fs::path(testing::TempDir()) / ("dravenmoor_" + name + "_" + std::to_string(getpid())))
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~GameRun()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        fs::remove_all(folder);
    }

    // inChild runs in the new process before the game is started there; it
    // ends that process with code 125 when it cannot do what it must.
    void start(const std::map<std::string, std::string>& environment, const std::function<bool()>& inChild = {})
    {
        const std::string out = (folder / "stdout.txt").string(), err = (folder / "stderr.txt").string();
        const std::string workingFolder = folder.string();
        std::vector<std::string> settings;
        for (const auto& [key, value] : environment)
            settings.push_back(key + "=" + value);
        pid = fork();
        if (pid == 0) {
            if (chdir(workingFolder.c_str()) != 0)
                _exit(126);
            const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(outFd, 1);
            dup2(errFd, 2);
            for (const std::string& setting : settings)
                putenv(const_cast<char*>(setting.c_str()));
            if (inChild && !inChild())
                _exit(125);
            execl(DRAVENMOOR_EXECUTABLE, "dravenmoor", static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    // Waits (at most a few minutes: the sanitizers make start-up slow) for
    // the condition or the end of the process; true when the condition held.
    bool waitUntil(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4);
        while (std::chrono::steady_clock::now() < deadline) {
            if (condition())
                return true;
            if (exited())
                return condition();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    bool exited()
    {
        if (pid <= 0)
            return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != pid)
            return false;
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid = -1;
        return true;
    }

    // Waits for the end; the exit code, or -1 when it did not end.
    int wait()
    {
        waitUntil([] { return false; });
        return exited() ? exitCode : -1;
    }

    std::vector<std::string> startupLog() const { return linesOf(readAll(folder / "log_startup.txt")); }
    std::vector<std::string> standardOutput() const { return linesOf(readAll(folder / "stdout.txt")); }
    std::string standardError() const { return readAll(folder / "stderr.txt"); }

    fs::path folder;
    pid_t pid = -1;
    int exitCode = -1;
};

std::map<std::string, std::string> baseEnvironment()
{
    return {
        {"DRAVENMOOR_NO_MESSAGE_BOX", "1"},
        {"LIBGL_ALWAYS_SOFTWARE", "1"},
        {"SDL_VIDEODRIVER", "x11"},
        {"SDL_AUDIODRIVER", "dummy"},
        // The leak check's report at exit would stand in for the exit code:
        // the system libraries (D-Bus, through SDL) keep blocks for good. The
        // game's own objects are checked by the tests that run them in process.
        {"ASAN_OPTIONS", "detect_leaks=0"},
    };
}

// Asks the window titled "Dravenmoor" to close, as a window manager's close
// button does.
bool closeGameWindow()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    std::function<Window(Window)> find = [&](Window window) -> Window {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name) {
            const bool match = std::string(name) == "Dravenmoor";
            XFree(name);
            if (match)
                return window;
        }
        Window root, parent, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && !found; ++i)
                found = find(children[i]);
            if (children)
                XFree(children);
        }
        return found;
    };
    const Window window = find(DefaultRootWindow(display));
    if (window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(deleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
    }
    XCloseDisplay(display);
    return window != 0;
}

struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

bool readPng(const fs::path& path, Picture& picture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    picture.width = image.width;
    picture.height = image.height;
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) != 0;
}

const std::vector<std::string> fullStartupLog = {
    "Start", "load logo", "create splash window", "set splash image", "SteamAPI_Init", "InitRelayNetworkAccess",
    "create main window", "enum display settings", "load options", "select resolution", "initialize graphics",
    "D3D11CreateDevice", "bufferDesc", "CheckMultisampleQualityLevels", "CreateSwapChain",
    "CreateDepthStencil", "create D3D11Engine", "ok", "initialize audio", "done", "DirectInput8Create",
    "create directinput devices", "create save dir", "create graphics", "create sprites", "create world",
    "create world map", "create renderer", "create game", "OK", "START",
};

const std::vector<std::string> shutdownLines = {
    "waiting for music thread...", "waiting for ai thread...", "waiting for generation thread...",
    "waiting for chunk thread...", "waiting for host thread...", "waiting for map thread...",
    "waiting for receive thread...", "waiting for send thread...", "delete renderer", "delete world map",
    "delete world", "delete gui", "delete sprites", "delete graphics",
};

// A window, not the whole screen, so that it is found and closed by its title.
void writeOptions(const GameRun& run)
{
    writeGameOptions(run.folder, "fullscreen 0\nantiAliasingSamples 4\nvsync 0\n");
}

TEST(GameExecutable, RunsItsFramesTakesAScreenshotAndEndsCleanlyWhenItsWindowCloses)
{
    NEED_X_DISPLAY();
    GameRun run("frames");
    // A resolution larger than the test display, which the window must fit.
    writeGameOptions(run.folder, "fullscreen 0\nantiAliasingSamples 4\nvsync 0\nresolutionX 2560\nresolutionY 1440\n");
    auto environment = baseEnvironment();
    const fs::path shot = run.folder / "shot.png";
    environment["DRAVENMOOR_SCREENSHOT"] = shot.string();
    environment["DRAVENMOOR_SCREENSHOT_FRAME"] = "5";
    run.start(environment);
    ASSERT_TRUE(run.waitUntil([&] { return fs::exists(shot); }))
        << run.standardError() << readAll(run.folder / "stdout.txt");

    Picture picture;
    ASSERT_TRUE(readPng(shot, picture));
    EXPECT_GT(picture.width, 0u);
    EXPECT_GT(picture.height, 0u);
    // The window fits the screen: a larger one shows the player a part of
    // the picture.
    if (Display* x = XOpenDisplay(nullptr)) {
        EXPECT_LE(picture.width, unsigned(DisplayWidth(x, DefaultScreen(x))));
        EXPECT_LE(picture.height, unsigned(DisplayHeight(x, DefaultScreen(x))));
        XCloseDisplay(x);
    } else {
        ADD_FAILURE() << "no X display to measure";
    }
    // The world is drawn over the frame's white (what it shows is the
    // frame's own test's).
    size_t white = 0;
    for (size_t i = 0; i < picture.rgba.size(); i += 4)
        white += picture.rgba[i] == 255 && picture.rgba[i + 1] == 255 && picture.rgba[i + 2] == 255;
    EXPECT_LT(white, size_t(picture.width) * picture.height);

    ASSERT_TRUE(run.waitUntil(closeGameWindow)) << "no window titled Dravenmoor";
    EXPECT_EQ(run.wait(), 0) << run.standardError();
    // The size is the display's, which the private server chooses.
    std::vector<std::string> log = run.startupLog();
    for (std::string& line : log)
        if (line.rfind("bufferDesc ", 0) == 0)
            line = "bufferDesc";
    EXPECT_EQ(log, fullStartupLog);
    const std::vector<std::string> out = run.standardOutput();
    EXPECT_TRUE(inOrder(out, {"STEAM API INITIALIZED SUCCESSFULLY", "InitRelayNetworkAccess...", "QUALITY LEVELS 1",
                              "preload sounds", "load characters", "create iface", "screenshot " + shot.string()}));
    EXPECT_TRUE(inOrder(out, shutdownLines));
    // The interface was built from the installed scene files.
    EXPECT_EQ(std::find(out.begin(), out.end(), "the interface's scene files are incomplete"), out.end());
    // The settings files hold every key after a start, and the identity is
    // kept for the next one.
    EXPECT_EQ(linesOf(readAll(run.folder / "options.cfg")).size(), 21u);
    EXPECT_EQ(linesOf(readAll(run.folder / "controls.cfg")).size(), 23u);
    EXPECT_FALSE(fs::exists(run.folder / "options.cfg.damaged")) << "the test's options are whole";
    EXPECT_TRUE(fs::exists(run.folder / "Save" / "identity.txt"));
}

TEST(GameExecutable, StartUpFailuresEndWithTheirMessageOnStandardError)
{
    NEED_X_DISPLAY();
    struct Case {
        const char* step;
        std::function<void(const GameRun&)> prepare;
        std::vector<std::string> logEnd;
        std::string message;      // the last line of standard error, and the box
        const char* reason;       // the line before it, when there is one
        const char* outputLine;   // a line of standard output, when there is one
    };
    const std::string identityFile = "Save/identity.txt";
    const Case cases[] = {
        {"identity", {}, {"SteamAPI_Init"}, "identity: made to fail", nullptr, "STEAM API INIT FAILED"},
        {"", // a damaged identity file is not replaced: the player's id would be lost
         [](const GameRun& run) {
             fs::create_directories(run.folder / "Save");
             std::ofstream(run.folder / "Save" / "identity.txt") << "name Ann\nseed 12\n";
         },
         {"SteamAPI_Init"},
         "Your player identity, " + identityFile +
             ", is damaged. It is kept as it is, since your friends know you by it. To play with a new identity, "
             "move the file out of the folder, then start Dravenmoor again.",
         nullptr, "STEAM API INIT FAILED"},
        {"", // a new identity that cannot be written, as on a full disk
         [](const GameRun& run) { fs::create_directories(run.folder / "Save" / "identity.txt.new"); },
         {"SteamAPI_Init"},
         "A new player identity cannot be saved as " + identityFile +
             ": the disk may be full, or the folder read-only. Make room on the disk, or let Dravenmoor write to "
             "the folder, then start it again.",
         nullptr, "STEAM API INIT FAILED"},
        {"", // anyone who may write the save folder could put their own key in it
         [](const GameRun& run) {
             fs::create_directories(run.folder / "Save");
             fs::permissions(run.folder / "Save", fs::perms::owner_all | fs::perms::group_all);
         },
         {"SteamAPI_Init"},
         "Save: other users can change this folder, so it is not trusted. To use it, let only you change it "
         "(chmod go-w \"Save\").",
         nullptr, "STEAM API INIT FAILED"},
        {"window", {}, {"create main window"}, "Could not create the main window.", "window: made to fail", nullptr},
        {"graphics", {}, {"initialize graphics", "D3D11CreateDevice", "failed: -1", "failed"},
         "Could not initialize Direct3D.", "graphics: made to fail", nullptr},
        {"input", {}, {"DirectInput8Create", "failed"}, "Could not initialize DirectInput8.", "input: made to fail",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        GameRun run(std::string("fail_") + c.step);
        writeOptions(run);
        if (c.prepare)
            c.prepare(run);
        auto environment = baseEnvironment();
        environment["DRAVENMOOR_FAIL"] = c.step;
        run.start(environment);
        EXPECT_EQ(run.wait(), 1);
        const std::vector<std::string> log = run.startupLog();
        ASSERT_GE(log.size(), c.logEnd.size());
        EXPECT_EQ(std::vector<std::string>(log.end() - long(c.logEnd.size()), log.end()), c.logEnd);
        const std::vector<std::string> errors = linesOf(run.standardError());
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.back(), c.message);
        if (c.reason) {
            ASSERT_GE(errors.size(), 2u);
            EXPECT_EQ(errors[errors.size() - 2], c.reason);
        }
        const std::vector<std::string> out = run.standardOutput();
        if (c.outputLine) {
            EXPECT_NE(std::find(out.begin(), out.end(), c.outputLine), out.end());
        }
        // A player who started it from a desktop is shown the message, in
        // their words: no line meant for a launcher.
        std::vector<std::string> box;
        for (const std::string& line : out)
            if (line.rfind("message box: ", 0) == 0)
                box.push_back(line);
        ASSERT_EQ(box.size(), 1u);
        EXPECT_EQ(box[0].substr(0, 13 + c.message.size()), "message box: " + c.message);
        EXPECT_EQ(box[0].find("STEAM"), std::string::npos);
    }
}

TEST(GameExecutable, ASecondGameOnTheSameSaveFolderSaysSoAndTouchesNothing)
{
    GameRun run("second_game");
    writeOptions(run);
    const fs::path save = run.folder / "Save";
    platform::FolderLock::Refusal refusal;
    // This process stands for the game already playing there.
    auto first = platform::FolderLock::take(save.string(), refusal);
    ASSERT_TRUE(first) << refusal.reason;
    run.start(baseEnvironment());
    EXPECT_EQ(run.wait(), 1);
    const std::vector<std::string> errors = linesOf(run.standardError());
    ASSERT_FALSE(errors.empty());
    const std::string message = "Dravenmoor is already running with this save folder: it cannot be started twice.";
    EXPECT_EQ(errors.back(), message);
    const std::vector<std::string> out = run.standardOutput();
    EXPECT_NE(std::find(out.begin(), out.end(), "message box: " + message), out.end());
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(save))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{platform::FolderLock::fileName}) << "nothing was made or written";
}

// Only the game's process sees the folder read-only: a mount of its own.
bool mountReadOnly(const char* folder)
{
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount(folder, folder, nullptr, MS_BIND, nullptr) == 0 &&
           mount(nullptr, folder, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// The administrator passes every permission check: the game is run as an
// ordinary user, in a working folder of theirs.
constexpr uid_t ordinaryUser = 65534;

bool asThePlayer()
{
    return geteuid() != 0 || (setgid(ordinaryUser) == 0 && setuid(ordinaryUser) == 0);
}

void giveToThePlayer(const fs::path& folder)
{
    if (geteuid() != 0)
        return;
    [[maybe_unused]] const int folderGiven = ::chown(folder.c_str(), ordinaryUser, ordinaryUser);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        [[maybe_unused]] const int given = ::lchown(entry.path().c_str(), ordinaryUser, ordinaryUser);
}

// A folder the game played in keeps its lock, which opens without the right
// to write there and without a free block: the game must still stop at the
// start, not fail every save of a whole session.
TEST(GameExecutable, ASaveFolderPlayedInThenMadeUnusableStopsItAtTheStart)
{
    const bool root = geteuid() == 0;
    // With the lock, the identity and a save a session leaves.
    auto playedIn = [](const fs::path& save) {
        fs::create_directories(save);
        std::ofstream(save / platform::FolderLock::fileName);
        std::string why;
        EXPECT_TRUE(platform::online::Identity::open(save.string(), why)) << why;
        std::ofstream(save / "characters.db") << "played";
    };
    struct Case {
        const char* name;
        bool rootOnly;
        std::function<void(const fs::path& save)> prepare; // after the folder is the player's
        std::function<bool()> inChild;                     // before the game runs as the player
        std::string reason;
        std::string says; // after the folder's whole path
    };
    const Case cases[] = {
        {"read_only", false,
         [](const fs::path& save) { fs::permissions(save, fs::perms::owner_read | fs::perms::owner_exec); }, {},
         "Permission denied", ": you may not write to it. Let yourself write to it (chmod 700 \""},
        {"not_the_players", true,
         [](const fs::path& save) {
             if (::chown(save.c_str(), 0, 0) != 0)
                 std::printf("the folder could not be given to root\n");
         },
         {}, "Permission denied",
         ": you may not write to it. It belongs to root: make it and what it holds yours (sudo chown -R nobody \""},
        {"full_disk", true, [](const fs::path&) {},
         [playedIn] {
             // A disk of its own, played in and then filled.
             const std::string options = "size=256k,mode=0700,uid=" + std::to_string(ordinaryUser);
             if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                 mount("tmpfs", "Save", "tmpfs", 0, options.c_str()) != 0)
                 return false;
             playedIn("Save");
             giveToThePlayer("Save");
             std::ofstream fill("Save/world_0.db", std::ios::binary);
             const std::string block(4096, 'x');
             while (fill.write(block.data(), std::streamsize(block.size())) && fill.flush()) {
             }
             return true;
         },
         "No space left on device", ": the disk is full. Make room on the disk, or move the game to a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rootOnly && !root) {
            std::printf("%s: needs the administrator to make; not tried\n", c.name);
            continue;
        }
        GameRun run(std::string("played_in_") + c.name);
        writeOptions(run);
        const fs::path save = run.folder / "Save";
        playedIn(save);
        giveToThePlayer(run.folder);
        c.prepare(save);
        const std::function<bool()> inChild = c.inChild;
        run.start(baseEnvironment(), [inChild] { return (!inChild || inChild()) && asThePlayer(); });
        const int code = run.wait();
        std::error_code ignored;
        fs::permissions(save, fs::perms::owner_all, ignored);
        if (code == 125) {
            std::printf("%s: cannot be made here; not tried\n", c.name);
            continue;
        }
        EXPECT_EQ(code, 1) << run.standardError();
        const std::string whole = fs::canonical(run.folder).string() + "/Save";
        const std::vector<std::string> errors = linesOf(run.standardError());
        ASSERT_GE(errors.size(), 2u) << run.standardError();
        EXPECT_EQ(errors[errors.size() - 2],
                  std::string("Save/") + platform::FolderLock::writeCheckName + ": " + c.reason);
        const std::string message = errors.back();
        EXPECT_EQ(message.find("Dravenmoor cannot save in \"" + whole + "\"" + c.says), 0u) << message;
        const std::vector<std::string> out = run.standardOutput();
        EXPECT_NE(std::find(out.begin(), out.end(), "message box: " + message), out.end());
        EXPECT_FALSE(fs::exists(save / platform::FolderLock::writeCheckName));
        EXPECT_EQ(readAll(save / "characters.db"), "played") << "nothing of the player's is written over";
    }
}

TEST(GameExecutable, ASaveFolderItCannotUseSaysWhichAndWhatToDo)
{
    // The administrator may write anywhere: for them the folder is made
    // read-only by a mount, as a read-only disk is.
    const bool root = geteuid() == 0;
    struct Case {
        const char* name;
        std::function<void(const fs::path& save)> prepare;
        std::function<bool()> inChild;
        std::string reason;            // the line before the message, "Save" and after it
        std::vector<std::string> says; // in the message, after the folder's whole path
    };
    const Case cases[] = {
        {"file_in_place", [](const fs::path& save) { std::ofstream(save) << "not a folder"; }, {},
         "/lock: Not a directory",
         {", but a file of that name is in its place. Move that file elsewhere, then start Dravenmoor again."}},
        {"read_only",
         [root](const fs::path& save) {
             fs::create_directories(save);
             if (!root)
                 fs::permissions(save, fs::perms::owner_read | fs::perms::owner_exec);
         },
         root ? std::function<bool()>([] { return mountReadOnly("Save"); }) : std::function<bool()>(),
         root ? "/lock: Read-only file system" : "/lock: Permission denied",
         {root ? ": the disk it is on can only be read. Move the game to a folder you can write to, then start "
                 "Dravenmoor again."
               : ": you may not write to it. Let yourself write to it (chmod 700 \""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRun run(std::string("unusable_save_") + c.name);
        writeOptions(run);
        const fs::path save = run.folder / "Save";
        c.prepare(save);
        run.start(baseEnvironment(), c.inChild);
        const int code = run.wait();
        std::error_code ignored;
        fs::permissions(save, fs::perms::owner_all, ignored);
        if (code == 125) {
            std::printf("%s: a read-only mount cannot be made here; not tried\n", c.name);
            continue;
        }
        EXPECT_EQ(code, 1);
        // The player may have started the game from anywhere: the whole
        // path says which folder.
        const std::string whole = fs::canonical(run.folder).string() + "/Save";
        const std::vector<std::string> errors = linesOf(run.standardError());
        ASSERT_GE(errors.size(), 2u) << run.standardError();
        EXPECT_EQ(errors[errors.size() - 2], "Save" + c.reason);
        const std::string message = errors.back();
        EXPECT_EQ(message.find("Dravenmoor"), 0u) << message;
        for (const std::string& part : c.says)
            EXPECT_NE(message.find("\"" + whole + "\"" + part), std::string::npos) << part << "\nin: " << message;
        const std::vector<std::string> out = run.standardOutput();
        EXPECT_NE(std::find(out.begin(), out.end(), "message box: " + message), out.end())
            << run.standardError();
        EXPECT_FALSE(fs::exists(run.folder / "options.cfg.damaged"));
    }
}

TEST(GameExecutable, WithoutSoundTheGameRunsOn)
{
    NEED_X_DISPLAY();
    GameRun run("silent");
    writeOptions(run);
    auto environment = baseEnvironment();
    environment["DRAVENMOOR_FAIL"] = "audio";
    environment["DRAVENMOOR_CLOSE_AFTER_FRAMES"] = "3";
    run.start(environment);
    EXPECT_EQ(run.wait(), 0) << run.standardError();
    const std::vector<std::string> log = run.startupLog();
    EXPECT_TRUE(inOrder(log, {"initialize audio", "failed", "done", "DirectInput8Create", "START"}));
    EXPECT_TRUE(inOrder(run.standardOutput(), shutdownLines));
}


// ---- The start menu in the running game ------------------------------------------

namespace start_menu {

// The start menu's text at a window point, as an outlined text shows: near
// white letters beside their black outline.
struct Ink {
    size_t white = 0;
    size_t black = 0;
    bool text() const { return white >= 20 && black >= 20; }
};

Ink inkIn(const Picture& picture, int x0, int y0, int x1, int y1)
{
    Ink ink;
    for (int y = std::max(0, y0); y < std::min(int(picture.height), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(int(picture.width), x1); ++x) {
            const uint8_t* p = &picture.rgba[(size_t(y) * picture.width + size_t(x)) * 4];
            ink.white += p[0] >= 235 && p[1] >= 235 && p[2] >= 235;
            ink.black += p[0] <= 25 && p[1] <= 25 && p[2] <= 25;
        }
    return ink;
}

// Where the menu's entries stand for a window of the picture's size: the
// menu (200 × 100) centred across and a little below the middle, entries
// centred on its middle, their baselines 50 apart.
struct MenuPlace {
    int left, top;
    int entryX() const { return left + 100; }
    int baseline(int entry) const { return top + 30 + 50 * entry; }
};

MenuPlace menuPlace(const Picture& picture)
{
    const float w = float(picture.width), h = float(picture.height);
    return {int((w - 200) * 0.5f), int((1.6f * h - 100) * 0.5f)};
}

// The band of one entry's letters around its baseline.
Ink entryInk(const Picture& picture, const MenuPlace& menu, int entry)
{
    return inkIn(picture, menu.entryX() - 60, menu.baseline(entry) - 16, menu.entryX() + 60, menu.baseline(entry) + 5);
}

// "Back" stands 20 units in from the top left corner.
Ink backInk(const Picture& picture) { return inkIn(picture, 20, 20, 220, 60); }

// Runs the game with the clicks given, takes a screenshot at the frame and
// closes; the picture, or a failed assertion.
::testing::AssertionResult shoot(const std::string& name, const std::string& clicks, int frame, Picture& picture,
                                 std::string& output)
{
    GameRun run(name);
    writeOptions(run);
    auto environment = baseEnvironment();
    const fs::path shot = run.folder / "shot.png";
    environment["DRAVENMOOR_SCREENSHOT"] = shot.string();
    environment["DRAVENMOOR_SCREENSHOT_FRAME"] = std::to_string(frame);
    environment["DRAVENMOOR_CLOSE_AFTER_FRAMES"] = std::to_string(frame + 1);
    if (!clicks.empty())
        environment["DRAVENMOOR_INJECT_CLICKS"] = clicks;
    run.start(environment);
    const int code = run.wait();
    output = readAll(run.folder / "stdout.txt") + run.standardError();
    if (code != 0)
        return ::testing::AssertionFailure() << "exit code " << code << "\n" << output;
    if (!readPng(shot, picture))
        return ::testing::AssertionFailure() << "no screenshot\n" << output;
    if (const char* keep = std::getenv("DRAVENMOOR_KEEP_SHOTS"))
        fs::copy_file(shot, fs::path(keep) / (name + ".png"), fs::copy_options::overwrite_existing);
    return ::testing::AssertionSuccess();
}

} // namespace start_menu

TEST(GameExecutable, ShowsItsStartMenuWhereTheLayoutPutsIt)
{
    NEED_X_DISPLAY();
    using namespace start_menu;
    Picture picture;
    std::string output;
    ASSERT_TRUE(shoot("start_menu", "", 12, picture, output));
    const MenuPlace menu = menuPlace(picture);
    // No saved character: "Start Game", "Options" and "Exit", nothing
    // below them and nothing between them.
    for (int entry = 0; entry < 3; ++entry)
        EXPECT_TRUE(entryInk(picture, menu, entry).text())
            << "entry " << entry << " at " << menu.entryX() << "," << menu.baseline(entry) << "\n" << output;
    EXPECT_FALSE(entryInk(picture, menu, 3).text()) << "a fourth entry";
    for (int gap = 0; gap < 2; ++gap)
        EXPECT_FALSE(inkIn(picture, menu.entryX() - 60, menu.baseline(gap) + 9, menu.entryX() + 60,
                           menu.baseline(gap) + 30)
                         .text())
            << "between entries " << gap << " and " << gap + 1;
    // The front end's later screens and the game's HUD are not shown.
    EXPECT_FALSE(backInk(picture).text());
}

TEST(GameExecutable, TheStartMenuLeadsToTheCharacterListAndBack)
{
    NEED_X_DISPLAY();
    using namespace start_menu;
    // A first run finds the window's size, and so where the entries are.
    Picture first;
    std::string output;
    ASSERT_TRUE(shoot("menu_size", "", 6, first, output));
    const MenuPlace menu = menuPlace(first);
    const std::string startGame =
        "10@" + std::to_string(menu.entryX()) + ":" + std::to_string(menu.baseline(0) - 5);
    const std::string back = "30@100:40";

    // "Start Game" hides the menu and shows the character list with "Back".
    Picture list;
    ASSERT_TRUE(shoot("character_list", startGame, 26, list, output));
    EXPECT_FALSE(entryInk(list, menu, 0).text()) << output;
    EXPECT_FALSE(entryInk(list, menu, 2).text()) << output;
    EXPECT_TRUE(backInk(list).text()) << output;

    // "Back" leads to the start menu again.
    Picture again;
    ASSERT_TRUE(shoot("menu_again", startGame + "," + back, 46, again, output));
    for (int entry = 0; entry < 3; ++entry)
        EXPECT_TRUE(entryInk(again, menu, entry).text()) << "entry " << entry << "\n" << output;
    EXPECT_FALSE(backInk(again).text()) << output;
}

TEST(GameExecutable, AnInterfaceThatCannotBeBuiltEndsTheProcessWithAFailure)
{
    NEED_X_DISPLAY();
    GameRun run("no_interface");
    writeOptions(run);
    const fs::path content = run.folder / "empty_content";
    fs::create_directories(content);
    auto environment = baseEnvironment();
    environment["DRAVENMOOR_CONTENT"] = content.string();
    run.start(environment);
    EXPECT_EQ(run.wait(), 1) << run.standardError();
    const std::vector<std::string> out = run.standardOutput();
    EXPECT_NE(std::find(out.begin(), out.end(), "the interface's scene files are incomplete"), out.end())
        << readAll(run.folder / "stdout.txt");
    EXPECT_TRUE(inOrder(out, shutdownLines)) << "the game still shuts down in order";
}

} // namespace
