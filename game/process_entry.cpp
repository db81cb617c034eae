/*
 * Runs the game as a process: it starts the devices, the world and the game in order of
 * dependence, loops over events and frames, and takes the parts down again. A failed start-up step
 * returns an exit code, which ends the run before the later steps. In the loop, window events
 * reach the interface engine and the game first, then input is passed on, then one frame is
 * updated, drawn and presented. Start-up and closing problems are gathered as notes and told in
 * message boxes, whose text is wrapped here. Environment variables set the developer options.
 */
#include "game/process_entry.h"

#include "game/diagnostics.h"
#include "game/display.h"
#include "game/display_mode_list.h"
#include "game/game.h"
#include "game/options.h"
#include "game/script/script_runner.h"
#include "game/xaudio2_engine.h"
#include "core/storage/save_notices.h"
#include "platform/files/content_folder.h"
#include "platform/files/folder_lock.h"
#include "platform/gpu/context.h"
#include "platform/gpu/device.h"
#include "platform/gpu/swap_chain.h"
#include "game/input/input_driver.h"
#include "game/net/net_actions.h"
#include "platform/online/enet_transport.h"
#include "platform/input/input_devices.h"
#include "platform/online/identity.h"
#include "platform/window/display_modes.h"
#include "platform/window/message_box.h"
#include "platform/window/splash_window.h"
#include "platform/window/window.h"
#include "platform/window/window_fit.h"
#include "quoral/d3d11/d3d11_engine.h"
#include "quoral/nodes/node.h"
#include "render/device/d3d11_graphics.h"
#include "render/device/d3d11_renderer.h"
#include "render/map/world_map.h"
#include "render/models/sprite_manager.h"
#include "render/render_attachments_install.h"
#include "world/world.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

namespace zarn {

namespace {

constexpr const char* windowTitle = "Dravenmoor";

// Reads a whole decimal number. An unset or empty variable, text after the digits, or a value
// beyond 32 bits gives the fallback, so "12x" is refused rather than read as 12. A plain "0" is a
// number and does not give the fallback.
uint32_t environmentNumber(const char* name, uint32_t fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    return *end == '\0' && value <= 0xFFFFFFFFul ? uint32_t(value) : fallback;
}

// The main window as the display sees it.
class WindowDisplay final : public DisplayWindow {
public:
    WindowDisplay(platform::window::Window& window, std::vector<platform::window::DisplayMode> modes)
        : window(window), modes(std::move(modes))
    {
    }
    platform::gpu::GlSurface& surface() override { return window; }
    void clientSize(int& width, int& height) const override { window.clientSize(width, height); }
    bool isFullscreen() const override { return window.isFullscreen(); }
    bool setFullscreen(bool fullscreen) override { return window.setFullscreen(fullscreen); }
    void resizeTarget(int width, int height, int refreshRate) override
    {
        // The mode is handed over in both states; only a windowed client area is resized
        // afterwards, because a fullscreen window takes its size from the mode.
        window.setDisplayMode(width, height, refreshRate);
        if (window.isFullscreen())
            return;
        // A window larger than the screen would show a part of the picture.
        const platform::window::DisplayMode fitted =
            platform::window::fitWindow(width, height, modes, platform::window::usableArea());
        window.setClientSize(fitted.width, fitted.height);
    }

private:
    platform::window::Window& window;
    std::vector<platform::window::DisplayMode> modes;
};

bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height)
{
    // The PNG writer trusts the width and height, so a buffer of another size would be read past
    // its end.
    if (rgba.size() != size_t(width) * size_t(height) * 4)
        return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.format = PNG_FORMAT_RGBA;
    // Written aside and renamed, so that whoever waits for the file never
    // reads half of it.
    const std::string partial = path + ".partial";
    // The first 0 asks for no conversion to 8 bits, the second says that the rows follow each
    // other without padding.
    if (png_image_write_to_file(&image, partial.c_str(), 0, rgba.data(), 0, nullptr) == 0)
        return false;
    // The rename replaces an older file of that name in one step. It runs only after a complete
    // write, so a failed write leaves the older picture in place.
    return std::rename(partial.c_str(), path.c_str()) == 0;
}

// Developer timing lines, with DRAVENMOOR_REPORT_ACTIONS=1: "timing <what>
// <ms>" on the monotonic clock, so that whoever started the process can set
// them beside its own clock. The first frame showing the start menu; the
// press that left the front end and the first frame of the world after it
// (shown, then with the player's surroundings meshed); and, in play, the
// milliseconds each hundred frames took ("hundred-frames") with where
// their time went, and the view distance in blocks.
class ProcessTimingReport {
public:
    ProcessTimingReport()
    {
        const char* report = std::getenv("DRAVENMOOR_REPORT_ACTIONS");
        // Unset, empty and "0" all mean off; other values turn the report on.
        on = report && *report && std::string(report) != "0";
    }
    // A later press overwrites an earlier one. When the front end goes, the time kept is that of
    // the last press made in it.
    void pressed()
    {
        if (on)
            pressedAt = now();
    }
    // The game notes its front end in the frame once a player exists; the
    // first frames of a start come before that, with the front end up all
    // the same.
    static bool frontEndUp(const Game& game)
    {
        if (game.frontEndShown)
            return true;
        const Interface& ui = game.interface;
        // The roots are null until the interface has them, so each is tested before it is asked.
        for (const quoral::Node* root : {ui.startMenuRoot, ui.characterSelectionRoot, ui.characterCreationRoot})
            if (root && root->isVisible())
                return true;
        return false;
    }
    // Where a frame's time went: in the game's update (which draws the
    // frame) and in present (which waits for the rasterizer), and the
    // draws and triangles the device was asked for.
    void frameParts(double updateMs, double presentMs, const platform::gpu::Context::Stats& stats)
    {
        if (!on)
            return;
        partUpdateMs += updateMs;
        partPresentMs += presentMs;
        // The device's counters are running totals. The difference from the last frame's totals is
        // this frame's share, and three indices make one triangle: 3000 more indices count as 1000
        // triangles.
        partDraws += stats.draws - lastStats.draws;
        partTriangles += (stats.indicesRequested - lastStats.indicesRequested) / 3;
        lastStats = stats;
    }
    // Moves through three states: front end, world shown, world drawn. Call it after frameParts
    // for the same frame, because the reset in startParts must also drop the parts of the frame
    // that ends a count.
    void framePresented(Game& game)
    {
        if (!on)
            return;
        const double at = now();
        if (frontEndUp(game)) {
            const quoral::Node* menu = game.interface.startMenuRoot;
            if (!menuSeen && menu && menu->isVisible()) {
                line("start-menu", at);
                menuSeen = true;
            }
            // Going back to the front end clears both flags, so the next entry into a world is
            // reported anew. menuSeen stays set, which keeps "start-menu" to one line per process.
            worldShown = worldDrawn = false;
            return;
        }
        if (!worldShown) {
            // The press is printed late but with its own time, since only now is it known to have
            // led into a world.
            if (pressedAt)
                line("start-pressed", *pressedAt);
            line("world-shown", at);
            worldShown = true;
        }
        if (!worldDrawn) {
            if (game.isNeighbourhoodMeshed()) {
                line("world-drawn", at);
                worldDrawn = true;
                // The frame that finds the surroundings meshed is frame zero: counting starts with
                // the next one, and its own parts are thrown away.
                frames = 0;
                hundredStart = at;
                startParts();
            }
        } else if (++frames == 100) {
            // The clock runs from the end of one hundred to the end of the next, so this is the
            // total for the hundred frames and not a mean. A steady 16 ms per frame gives about
            // 1600.
            line("hundred-frames", at - hundredStart);
            line("hundred-frames-update", partUpdateMs);
            line("hundred-frames-present", partPresentMs);
            line("hundred-frames-main-cpu", threadCpuMs() - partCpuStart);
            // Draws and triangles are means per frame, unlike the times above: 250000 draws in the
            // hundred are printed as 2500.
            line("frame-draws", double(partDraws) / 100.0);
            line("frame-triangles", double(partTriangles) / 100.0);
            // Not milliseconds: how far, in blocks, the world is drawn, so
            // that a comparison can draw as far.
            if (game.renderer)
                line("view-distance", double(game.renderer->viewDistance));
            frames = 0;
            hundredStart = at;
            startParts();
        }
    }

private:
    void startParts()
    {
        partUpdateMs = partPresentMs = 0;
        partDraws = partTriangles = 0;
        partCpuStart = threadCpuMs();
    }
    // Processor time of the calling thread. It stands still while the thread sleeps or waits, so
    // set beside the wall time it tells work from waiting.
    static double threadCpuMs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
    }
    static double now()
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    static void line(const char* what, double ms)
    {
        std::printf("timing %s %.3f\n", what, ms);
        // Output to a pipe is buffered; without the flush a reader would get the line long after
        // the moment it names.
        std::fflush(stdout);
    }
    bool on = false;
    bool menuSeen = false;
    bool worldShown = false;
    bool worldDrawn = false;
    // Empty until the first press, which keeps a time of zero from being printed as a real one.
    std::optional<double> pressedAt;
    uint32_t frames = 0;
    double hundredStart = 0;
    double partUpdateMs = 0, partPresentMs = 0, partCpuStart = 0;
    uint64_t partDraws = 0, partTriangles = 0;
    platform::gpu::Context::Stats lastStats;
};

// The process: what start-up makes, the window procedure, the frame and the
// shut-down. Everything runs on the main thread.
class GameProcess {
public:
    explicit GameProcess(const DeveloperOptions& developer) : developer(developer) {}
    int run();

private:
    // Lets a test force one named step to fail, so that its failure path runs without a broken
    // machine.
    bool failing(const char* step) const { return developer.failStep == step; }
    int fail(const std::string& reason, const std::string& message, bool messageBox);
    void tell(const std::string& text) const;
    bool holdSaveFolder();
    // The steps of start-up; each returns the exit code of a failure, or 0.
    int openIdentity();
    int openWindow();
    int startDevices();
    void createWorld();
    void createGame();
    void enterDeveloperWorld();
    static void noteUnreadFriendLines(const platform::online::Identity& identity);
    void tellSaveProblems();
    void tellUnkeptSaveProblems() const;
    void windowProc(const platform::window::WindowEvent& event);
    void renderFrame();
    void mainLoop();
    void shutDown();

    DeveloperOptions developer;
    StartupLog log;
    Options options; // the live display state; the game keeps its own copy
    // When start-up fails, shutDown does not run and these members are destroyed in reverse order
    // of declaration. The game holds plain pointers to the objects above it, so it must stay
    // declared below them.
    std::unique_ptr<platform::window::SplashWindow> splash;
    std::unique_ptr<platform::FolderLock> saveLock; // one game per save folder
    std::unique_ptr<platform::online::Identity> identity;
    std::unique_ptr<platform::online::EnetTransport> peers; // outlives the game
    std::unique_ptr<platform::window::Window> window;
    std::vector<platform::window::DisplayMode> displayModes;
    std::unique_ptr<WindowDisplay> displayWindow;
    std::unique_ptr<GameDisplay> display;
    std::unique_ptr<XAudio2Engine> audio;
    std::unique_ptr<platform::input::InputDevices> input;
    platform::input::KeyboardState previousKeyboard{};
    platform::input::MouseState previousMouse{};
    DisplayModeTable modeTable;
    std::unique_ptr<gfx::D3D11Graphics> graphics;
    std::unique_ptr<SpriteManager> sprites;
    std::unique_ptr<World> world;
    std::unique_ptr<WorldMap> worldMap;
    std::unique_ptr<gfx::D3D11Renderer> renderer;
    std::unique_ptr<Game> game;
    std::unique_ptr<ScriptRunner> script;
    // Set by a close event or by the game's own request; the loop looks at it once the events are
    // handled.
    bool quitPosted = false;
    bool haveCounter = false;
    std::chrono::steady_clock::time_point previousCounter;
    uint32_t framesRun = 0;
    ProcessTimingReport timing;
};

// Returns 1, so that a start-up step can report and leave in one statement. The error output gets
// the reason before the message, while the box puts the message first and the reason below it. An
// empty reason is left out of both.
int GameProcess::fail(const std::string& reason, const std::string& message, bool messageBox)
{
    if (!reason.empty())
        std::fprintf(stderr, "%s\n", reason.c_str());
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    if (messageBox)
        tell(reason.empty() ? message : message + "\n\n" + reason);
    return 1;
}

// Only records the problems; nothing is shown here, because the game that hands them out for
// display does not exist yet.
void GameProcess::noteUnreadFriendLines(const platform::online::Identity& identity)
{
    const std::string file = std::string(saveFolder) + "/" + platform::online::Identity::friendsFileName;
    if (!identity.friendsRefusal().empty())
        noteSaveProblem(identity.friendsRefusal());
    for (int32_t line : identity.unreadFriendLines())
        noteSaveProblem(line == 0 ? file + " cannot be read: no friend is listed."
                                  : file + ", line " + std::to_string(line) +
                                        ": this friend cannot be read, and is left in the file as it is.");
}

// A player who started the game from a desktop sees no output: what they
// must know comes in a message box. Where boxes are turned off (tests) the
// text goes to standard output instead.
void GameProcess::tell(const std::string& text) const
{
    if (developer.noMessageBox) {
        std::printf("message box: %s\n", text.c_str());
        std::fflush(stdout);
        return;
    }
    platform::window::showMessageBox(windowTitle, brokenForABox(text));
}

// What the game could not save as it closed is left for the next start to
// tell; only when even that record could not be written is it told now.
void GameProcess::tellUnkeptSaveProblems() const
{
    std::string text;
    for (const std::string& line : takeSaveProblems())
        text += "\n" + line;
    if (!text.empty())
        tell("Not everything could be saved as the game closed:" + text);
}

// Runs once after the game is made and again after each frame, so an empty list must stay silent.
// Several problems share one box, a line for each.
void GameProcess::tellSaveProblems()
{
    std::string text;
    for (const std::string& line : game->tellSaveProblems())
        text += (text.empty() ? "" : "\n") + line;
    if (!text.empty())
        tell(text);
}

// One game per save folder: a second one would write over the first's
// saves, and read them while they are written.
bool GameProcess::holdSaveFolder()
{
    platform::FolderLock::Refusal refusal;
    // The lock is held for as long as saveLock lives, which is until the process object goes,
    // after the game has closed.
    saveLock = platform::FolderLock::take(saveFolder, refusal);
    if (!saveLock)
        fail(refusal.reason,
             refusal.heldElsewhere ? "Dravenmoor is already running with this save folder: it cannot be started twice."
                                   : refusal.whatToDo,
             true);
    return saveLock != nullptr;
}

int GameProcess::run()
{
    log.line("Start");
    // The script is loaded before the save folder is locked or a window opened, so a bad one ends
    // the run early. Its failure goes to the error output without a box.
    if (!developer.scriptPath.empty()) {
        std::string why;
        if (!(script = ScriptRunner::fromFile(developer.scriptPath, why)))
            return fail(why, "The play script cannot be played.", false);
    }
    log.line("load logo");
    const std::string logo = platform::contentPath("logo.bmp");
    log.line("create splash window");
    log.line("set splash image");
    splash = platform::window::SplashWindow::show(logo);
    // A missing logo is only noted: the splash pointer stays null and start-up goes on.
    if (!splash)
        diagnosticLine("logo.bmp: no splash (" + logo + " cannot be shown)");

    // Taken before the identity is opened, since that already works in the save folder. The
    // refusal has been told by then, so only the exit code is left to return.
    if (!holdSaveFolder())
        return 1;
    if (const int failed = openIdentity())
        return failed;
    if (const int failed = openWindow())
        return failed;
    if (const int failed = startDevices())
        return failed;
    createWorld();
    createGame();
    if (developer.startWorld)
        enterDeveloperWorld();

    // The splash stays up through the long creation steps and goes just before the main window
    // appears.
    splash.reset();
    window->show();
    SDL_ShowCursor(SDL_DISABLE);
    SDL_RaiseWindow(window->sdlWindow());
    previousKeyboard.fill(0);
    previousMouse = {};
    log.line("START");

    mainLoop();
    // Read before shutDown, which destroys the game that holds it.
    const int exitCode = game->quitExitCode;
    shutDown();
    return exitCode;
}

int GameProcess::openIdentity()
{
    log.line("SteamAPI_Init");
    std::string why;
    if (!failing("identity"))
        identity = platform::online::Identity::open(saveFolder, why);
    else
        why = "identity: made to fail";
    if (!identity) {
        // The line a launcher or a script reads; the player reads the box,
        // which says what happened and what to do.
        diagnosticLine("STEAM API INIT FAILED");
        // The reason is left empty because the text from opening the identity is already the whole
        // message; giving it twice would repeat it in the box.
        return fail("", why, true);
    }
    noteUnreadFriendLines(*identity);
    diagnosticLine("STEAM API INITIALIZED SUCCESSFULLY");
    diagnosticLine("InitRelayNetworkAccess...");
    log.line("InitRelayNetworkAccess");
    return 0;
}

// The main window, the display modes it offers, the options, and the
// resolution: the stored one when offered, else the desktop's.
int GameProcess::openWindow()
{
    log.line("create main window");
    // 1920 × 1080, unless the screen holds less: then the largest of its
    // modes that fits where windows may go.
    displayModes = platform::window::listDisplayModes();
    const platform::window::DisplayArea area = platform::window::usableArea();
    const platform::window::DisplayMode size = platform::window::fitWindow(1920, 1080, displayModes, area);
    // A forced failure leaves the pointer null, so it takes the same way out as a real one.
    if (!failing("window"))
        window = platform::window::Window::create({windowTitle, size.width, size.height, false, area});
    if (!window)
        return fail(failing("window") ? "window: made to fail" : SDL_GetError(), "Could not create the main window.",
                    true);
    const platform::window::DisplayMode desktop = platform::window::desktopMode();
    // The desktop's size is filled in before the options are read, so it stands wherever reading
    // leaves these fields alone.
    options.resolutionX = desktop.width;
    options.resolutionY = desktop.height;

    log.line("enum display settings");
    // Groups the modes by size: 1920 × 1080 at 60 and at 144 Hz becomes one entry with two rates.
    for (const platform::window::DisplayMode& mode : displayModes)
        modeTable[{mode.width, mode.height}].insert(mode.refreshRate);

    log.line("load options");
    if (options.read())
        options.write();

    log.line("select resolution");
    const auto offered = modeTable.find({options.resolutionX, options.resolutionY});
    // Size and rate must be offered together. If only the rate is unknown, say 75 Hz where the
    // size is listed with 60, all three values still fall back to the desktop's, so no mixed mode
    // can arise.
    if (offered == modeTable.end() || !offered->second.count(options.refreshRate)) {
        options.resolutionX = desktop.width;
        options.resolutionY = desktop.height;
        options.refreshRate = desktop.refreshRate;
    }
    return 0;
}

// Graphics, audio (the game goes on without it) and input.
int GameProcess::startDevices()
{
    log.line("initialize graphics");
    // Keeps a reference to the window and a copy of the modes. The display in turn works through
    // this object, so both must outlive it.
    displayWindow = std::make_unique<WindowDisplay>(*window, displayModes);
    display = std::make_unique<GameDisplay>(*displayWindow);
    if (!display->initGraphics(options, log, failing("graphics"))) {
        log.line("failed");
        return fail(failing("graphics") ? "graphics: made to fail" : "", "Could not initialize Direct3D.", true);
    }

    log.line("initialize audio");
    audio = std::make_unique<XAudio2Engine>();
    // The engine object is kept even when it cannot start, because the volume call below and the
    // game are still given it. Resetting it here would make that call use a null pointer.
    if (failing("audio") || !audio->init())
        log.line("failed");
    log.line("done");
    // The option is a percentage and the engine takes a factor: 50 becomes 0.5.
    audio->setMusicVolume(float(options.musicVolume) * 0.01f, 0.0f);

    log.line("DirectInput8Create");
    if (failing("input") || SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        log.line("failed");
        // Copied at once, because a later SDL call may replace the error text.
        const std::string reason = failing("input") ? "input: made to fail" : SDL_GetError();
        audio.reset();
        return fail(reason, "Could not initialize DirectInput8.", true);
    }
    log.line("create directinput devices");
    input = std::make_unique<platform::input::InputDevices>();
    return 0;
}

// Each object is given plain pointers or references to ones made before it: sprites need the
// graphics, the world needs the sprites, the map needs the world, and the renderer needs world and
// map. The order of the steps follows from that.
void GameProcess::createWorld()
{
    log.line("create save dir");
    ::mkdir(saveFolder, 0755);

    log.line("create graphics");
    gfx::installRenderAttachments();
    graphics = std::make_unique<gfx::D3D11Graphics>(*display->device, *display->context);
    log.line("create sprites");
    sprites = std::make_unique<SpriteManager>(graphics.get());
    log.line("create world");
    world = std::make_unique<World>(sprites.get());
    log.line("create world map");
    worldMap = std::make_unique<WorldMap>(world.get(), display->engine.get());
    log.line("create renderer");
    renderer = std::make_unique<gfx::D3D11Renderer>(world.get(), worldMap.get(), display->engine.get(),
                                                    *display->device, *display->context);
}

void GameProcess::createGame()
{
    log.line("create game");
    GameSetup setup;
    setup.identity = identity.get();
    {
        // Friends reach the game over UDP; without the port the player
        // still plays, alone, through the game's own host.
        platform::online::EnetTransportConfig config;
        config.port = developer.port;
        config.friends = identity->friends();
        std::string error;
        // Failure gives null and a text. The null then goes into the setup, which is how the game
        // learns that it has no network.
        peers = platform::online::EnetTransport::open(*identity, config, error);
        if (peers)
            diagnosticLine("listening for friends on UDP port " + std::to_string(peers->port()));
        else
            diagnosticLine("no network: " + error);
        setup.peers = peers.get();
    }
    game = std::make_unique<Game>(world.get(), worldMap.get(), renderer.get(), display->engine.get(), audio.get(), options,
                                  displayModeList(modeTable), std::move(setup));
    log.line("OK");
    // What was noted during start-up is told here, before the main window is shown.
    tellSaveProblems();
}

void GameProcess::enterDeveloperWorld()
{
    // No button is pressed on this path, so the request itself counts as the press and
    // "start-pressed" has a time to print.
    timing.pressed();
    game->enterNewWorld(*developer.startWorld);
    game->giveStartingCoins(int32_t(developer.startCoins));
    // Play begins on land: the workers make the start's zones meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    // Looks every 10 ms and gives up after 90 seconds, so surroundings that never get ready delay
    // the start but cannot hang it.
    while (!game->isNeighbourhoodMeshed() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The order within a turn matters: events are handled before the input is passed on, and both
// before the frame that uses them. A quit is acted on between events and frame, so no further
// frame is drawn after it.
void GameProcess::mainLoop()
{
    std::vector<platform::window::WindowEvent> events;
    InputDriver inputDriver;
    if (script)
        inputDriver.followScript();
    NetActions netActions;
    for (;;) {
        if (game->quitRequested())
            quitPosted = true;
        if (script)
            script->beforeEvents(window->sdlWindow(), *game, inputDriver);
        inputDriver.inject(window->sdlWindow(), framesRun);
        events.clear();
        // The callback gives the raw SDL events to the input devices, while the window events are
        // collected and handled after the poll.
        window->pollEvents(events, [this](const SDL_Event& event) { input->handleEvent(event); });
        for (const platform::window::WindowEvent& event : events) {
            windowProc(event);
            // Only noted here: the remaining events of this poll are still delivered before the
            // loop ends.
            if (game->quitRequested())
                quitPosted = true;
        }
        if (quitPosted)
            return;
        const bool foreground = (SDL_GetWindowFlags(window->sdlWindow()) & SDL_WINDOW_INPUT_FOCUS) != 0;
        inputDriver.pass(*input, window->sdlWindow(), *game, foreground);
        // Without the focus each turn waits at least 16 ms more, which holds a background game to
        // about 60 frames a second.
        if (!foreground)
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        renderFrame();
        tellSaveProblems();
        const bool netClose = netActions.step(*game, framesRun, inputDriver);
        // renderFrame has already counted this frame, so a limit of 1 closes after the first one,
        // and 0 means no limit. The close goes through the ordinary event path; the loop leaves in
        // its next turn, before drawing again.
        if (netClose || (developer.closeAfterFrames && framesRun == developer.closeAfterFrames))
            windowProc({platform::window::WindowEventType::Close, 0, 0, 0});
    }
}

void GameProcess::windowProc(const platform::window::WindowEvent& event)
{
    using platform::window::WindowEventType;
    switch (event.type) {
    case WindowEventType::KeyDown:
        // Key and character events go to the interface engine first and then to the game, and both
        // receive them.
        display->engine->keyDown(uint16_t(event.code));
        game->keyDown(event.code);
        break;
    case WindowEventType::KeyUp:
        display->engine->keyUp(uint16_t(event.code));
        game->keyUp(event.code);
        break;
    case WindowEventType::Character:
        display->engine->charInput(uint16_t(event.code));
        game->charInput(char16_t(event.code));
        break;
    case WindowEventType::MouseDown:
        // While captured, the mouse still reports to this window when it is dragged outside, so
        // the release is not lost.
        SDL_CaptureMouse(SDL_TRUE);
        game->mouseButtonDown(event.code);
        break;
    case WindowEventType::MouseUp:
        SDL_CaptureMouse(SDL_FALSE);
        // Must be asked before the game handles the release, because that may leave the front end
        // and the press would then go unrecorded.
        if (ProcessTimingReport::frontEndUp(*game))
            timing.pressed();
        game->mouseButtonUp(event.code);
        break;
    case WindowEventType::MouseWheel:
        // Only the direction is kept: a code of 3 counts as one step up, like a code of 1.
        game->mouseWheel(event.code < 0 ? -1 : event.code > 0 ? 1 : 0);
        break;
    case WindowEventType::Size:
        // The game is passed as well, since a new size of the swap chain concerns it too.
        display->resizeSwapChain(options, game.get());
        break;
    case WindowEventType::Close:
        // The window goes, and with it the loop.
        SDL_HideWindow(window->sdlWindow());
        quitPosted = true;
        break;
    }
}

// Draws one frame in a fixed order: clear, update and draw, follow changed options, take
// screenshots, wait out the minimum step, present. Screenshots come before the present, while the
// finished picture is still in the back buffer.
void GameProcess::renderFrame()
{
    if (!display->device || !game)
        return;
    const auto start = std::chrono::steady_clock::now();
    platform::gpu::Context& context = *display->context;
    const float white[4] = {1, 1, 1, 1};
    context.setRenderTarget(display->swapChain->backBuffer(), display->depthStencil);
    context.clearRenderTarget(display->swapChain->backBuffer(), white);
    context.clearDepth(display->depthStencil, 1.0f);

    const auto counter = std::chrono::steady_clock::now();
    // The first frame has no predecessor. Starting from its own time gives it a step of zero, so
    // the time spent loading does not reach the game as one huge step.
    if (!haveCounter) {
        previousCounter = counter;
        haveCounter = true;
    }
    const double elapsedNs = double(std::chrono::duration_cast<std::chrono::nanoseconds>(counter - previousCounter).count());
    previousCounter = counter;
    // The game counts in milliseconds: 16000000 ns arrive as 16.0.
    game->update(elapsedNs / 1e9 * 1000.0);
    const auto updated = std::chrono::steady_clock::now();

    const bool foreground = (SDL_GetWindowFlags(window->sdlWindow()) & SDL_WINDOW_INPUT_FOCUS) != 0;
    // Changes made in the game's own copy of the options are carried over to the live display
    // state after the update that made them.
    display->followOptions(options, game->options, foreground, game.get());

    ++framesRun;
    // The count starts at 1 for the first frame, and the test for equality takes one picture
    // rather than one per frame from then on.
    if (!developer.screenshotPath.empty() && framesRun == developer.screenshotFrame) {
        // The draws must be complete before their pixels are read back.
        context.finish();
        const bool written = writePng(developer.screenshotPath, display->swapChain->readShownPixels(),
                                      display->swapChain->width(), display->swapChain->height());
        diagnosticLine(std::string(written ? "screenshot " : "screenshot failed: ") + developer.screenshotPath);
    }
    // Without a script the text is empty, as it is when the script wants no picture in this frame.
    if (const std::string shot = script ? script->takeScreenshot() : std::string(); !shot.empty()) {
        context.finish();
        const bool written = writePng(shot, display->swapChain->readShownPixels(), display->swapChain->width(),
                                      display->swapChain->height());
        diagnosticLine(std::string(written ? "screenshot " : "screenshot failed: ") + shot);
    }

    const int32_t minTimeStep = game->options.minTimeStep;
    const auto spent = std::chrono::steady_clock::now() - start;
    // Sleeps only for what is left of the step: with a minimum of 16 ms and 10 spent, 6 remain. A
    // step of 0 turns the limit off.
    if (minTimeStep > 0 && spent < std::chrono::milliseconds(minTimeStep))
        std::this_thread::sleep_for(std::chrono::milliseconds(minTimeStep) - spent);
    const auto presenting = std::chrono::steady_clock::now();
    display->swapChain->present(options.vsync != 0);
    const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    // The update is timed from the counter to its end, and the present on its own, so the sleep
    // between them is in neither number. It does show in the hundred frames' total.
    timing.frameParts(ms(updated - counter), ms(std::chrono::steady_clock::now() - presenting), context.stats());
    timing.framePresented(*game);
}

// Takes the parts down from user to used: the game before all it points to, the world before its
// sprites, the sprites before the graphics, and the graphics before the display that owns the
// device. Moving a reset upwards would leave a live object with a dangling pointer.
void GameProcess::shutDown()
{
    SDL_MinimizeWindow(window->sdlWindow());
    game.reset();
    // Comes after the game is gone, because its closing is what may add such problems.
    tellUnkeptSaveProblems();
    diagnosticLine("delete renderer");
    renderer.reset();
    diagnosticLine("delete world map");
    diagnosticLine("delete world");
    world.reset();
    diagnosticLine("delete gui");
    display->engine.reset();
    diagnosticLine("delete sprites");
    sprites.reset();
    diagnosticLine("delete graphics");
    graphics.reset();
    input.reset();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    display.reset();
    // The transport was opened on the identity, so it goes first.
    peers.reset();
    identity.reset();
    audio.reset();
}

} // namespace

namespace {

// The line's pieces between spaces, where a quoted text (a folder's name,
// its spaces kept as they are) is one piece, and so is a bracketed command
// that fits on a line of its own: the player copies them whole.
std::vector<std::string> unbrokenPieces(const std::string& line, size_t columns)
{
    std::vector<std::string> pieces;
    std::string piece;
    bool quoted = false;
    for (char c : line) {
        if (c == ' ' && !quoted) {
            if (!piece.empty())
                pieces.push_back(std::move(piece));
            // A string that was moved from holds no promised value, so it is emptied before it is
            // filled again.
            piece.clear();
            continue;
        }
        // Flips at each quotation mark; the mark itself stays in the piece.
        quoted ^= c == '"';
        piece += c;
    }
    if (!piece.empty())
        pieces.push_back(std::move(piece));
    std::vector<std::string> joined;
    for (size_t first = 0; first < pieces.size(); ++first) {
        joined.push_back(pieces[first]);
        // Empty pieces were never stored, so front() is valid. A piece such as "(now)" is closed
        // already and needs no joining.
        if (pieces[first].front() != '(' || pieces[first].find(')') != std::string::npos)
            continue;
        std::string group = pieces[first];
        // Gathers pieces until one closes the bracket. With 20 columns "(run it now)" has 12
        // characters and becomes one piece; a group that outgrows the columns is given up, and its
        // words stay separate.
        for (size_t next = first + 1; next < pieces.size() && group.size() <= columns; ++next) {
            group += " " + pieces[next];
            if (pieces[next].find(')') != std::string::npos) {
                if (group.size() <= columns) {
                    joined.back() = group;
                    // The loop's own step then goes on to the piece after the closing bracket, so
                    // none of the joined words appears twice.
                    first = next;
                }
                break;
            }
        }
    }
    return joined;
}

} // namespace

// Fills each line with as many pieces as fit and keeps the breaks the text already has, blank
// lines between paragraphs included. Blank lines at the very start vanish, because a break is
// added only once there is text. Widths are counted in bytes, so a character outside ASCII in
// UTF-8 counts more than once.
std::string brokenForABox(const std::string& text, size_t columns)
{
    std::string broken;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!broken.empty())
            broken += '\n';
        size_t width = 0;
        for (const std::string& piece : unbrokenPieces(line, columns)) {
            // The 1 is the space between: with 10 columns "hello" and "four" need exactly 10 and
            // share a line, while "hello" and "world" need 11 and do not. A piece longer than the
            // columns is not cut; it overruns its line.
            if (width > 0 && width + 1 + piece.size() > columns) {
                broken += '\n';
                width = 0;
            } else if (width > 0) {
                broken += ' ';
                ++width;
            }
            broken += piece;
            width += piece.size();
        }
    }
    return broken;
}

DeveloperOptions DeveloperOptions::fromEnvironment()
{
    DeveloperOptions options;
    if (const char* step = std::getenv("DRAVENMOOR_FAIL"))
        options.failStep = step;
    // Set but empty, or "0", keeps the boxes.
    if (const char* quiet = std::getenv("DRAVENMOOR_NO_MESSAGE_BOX"))
        options.noMessageBox = *quiet && std::string(quiet) != "0";
    if (const char* path = std::getenv("DRAVENMOOR_SCREENSHOT"))
        options.screenshotPath = path;
    options.screenshotFrame = environmentNumber("DRAVENMOOR_SCREENSHOT_FRAME", 10);
    options.closeAfterFrames = environmentNumber("DRAVENMOOR_CLOSE_AFTER_FRAMES", 0);
    if (const char* seed = std::getenv("DRAVENMOOR_START_WORLD")) {
        char* end = nullptr;
        const long value = std::strtol(seed, &end, 10);
        // The whole text must be a number within int32; otherwise startWorld stays empty and the
        // game begins in its front end. Zero is a seed like others, which is why an optional holds
        // it.
        if (*seed && *end == '\0' && value >= INT32_MIN && value <= INT32_MAX)
            options.startWorld = int32_t(value);
    }
    // Enough for any price of the world, and still an int32 of money.
    options.startCoins = std::min<uint32_t>(environmentNumber("DRAVENMOOR_START_COINS", 0), 1000000);
    // The range is checked before the cast, which would otherwise wrap: 70000 would turn into port
    // 4464. Values out of range leave the default port.
    if (const uint32_t port = environmentNumber("DRAVENMOOR_PORT", 0); port > 0 && port <= 65535)
        options.port = uint16_t(port);
    if (const char* path = std::getenv("DRAVENMOOR_SCRIPT"))
        options.scriptPath = path;
    return options;
}

// The process object is local, so what shutDown leaves, such as the window and the folder lock, is
// released before this returns.
int runGameProcess(const DeveloperOptions& developer)
{
    GameProcess process(developer);
    return process.run();
}

} // namespace zarn
