// The game executable itself, started on a private X server: its frames, a
// screenshot read back from its device, a close of its window, its exit code
// and both of its logs.
#include "tests/platform/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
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

    void start(const std::map<std::string, std::string>& environment)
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
    std::ofstream out(run.folder / "options.cfg");
    out << "fullscreen 0\nantiAliasingSamples 4\nvsync 0\n";
}

TEST(GameExecutable, RunsItsFramesTakesAScreenshotAndEndsCleanlyWhenItsWindowCloses)
{
    NEED_X_DISPLAY();
    GameRun run("frames");
    writeOptions(run);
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
    EXPECT_TRUE(fs::exists(run.folder / "Save" / "identity.txt"));
}

TEST(GameExecutable, StartUpFailuresEndWithTheirMessageOnStandardError)
{
    NEED_X_DISPLAY();
    struct Case {
        const char* step;
        std::function<void(const GameRun&)> prepare;
        std::vector<std::string> logEnd;
        const char* message;
    };
    const Case cases[] = {
        {"identity", {}, {"SteamAPI_Init"}, "STEAM API INIT FAILED"},
        {"", // a damaged identity file is not replaced: the player's id would be lost
         [](const GameRun& run) {
             fs::create_directories(run.folder / "Save");
             std::ofstream(run.folder / "Save" / "identity.txt") << "name Ann\nseed 12\n";
         },
         {"SteamAPI_Init"}, "STEAM API INIT FAILED"},
        {"window", {}, {"create main window"}, "Could not create the main window."},
        {"graphics", {}, {"initialize graphics", "D3D11CreateDevice", "failed: -1", "failed"},
         "Could not initialize Direct3D."},
        {"input", {}, {"DirectInput8Create", "failed"}, "Could not initialize DirectInput8."},
    };
    for (const Case& c : cases) {
        GameRun run(std::string("fail_") + c.step);
        writeOptions(run);
        if (c.prepare)
            c.prepare(run);
        auto environment = baseEnvironment();
        environment["DRAVENMOOR_FAIL"] = c.step;
        run.start(environment);
        EXPECT_EQ(run.wait(), 1) << c.step;
        const std::vector<std::string> log = run.startupLog();
        ASSERT_GE(log.size(), c.logEnd.size()) << c.step;
        EXPECT_EQ(std::vector<std::string>(log.end() - long(c.logEnd.size()), log.end()), c.logEnd) << c.step;
        const std::vector<std::string> errors = linesOf(run.standardError());
        ASSERT_FALSE(errors.empty()) << c.step;
        EXPECT_EQ(errors.back(), c.message) << c.step;
        // The reason comes first.
        EXPECT_GE(errors.size(), 2u) << c.step;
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

} // namespace
