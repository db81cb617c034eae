// The real game, started as a player starts it: the executable of this
// build in a folder of its own, drawing on the X display the benchmark was
// given (Xvfb; Mesa's llvmpipe). The figures are the process's own, read
// from its timing lines (DRAVENMOOR_REPORT_ACTIONS=1) on the monotonic
// clock this program shares with it:
//   - from the process's start to the first frame showing the start menu;
//   - from "Start" pressed (a new world, or "Continue") to the first frame
//     of the world with the player's surroundings drawn;
//   - the frame in play, in the start village with the HUD shown, at the
//     display's size (run under `xvfb-run -s "-screen 0 1280x720x24"`;
//     the game runs full screen);
//   - the resident memory after minutes of walking across lands.
// Beside them: bench_world_view_bench's BM_WorldViewFirstPicture and
// BM_WorldViewFrame, the world drawn without the game around it.
#include "tests/game/game_process.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

double clockMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A PNG's size from its header.
std::optional<std::pair<int, int>> pngSize(const fs::path& path)
{
    const std::string bytes = readAll(path);
    if (bytes.size() < 24 || bytes.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    auto word = [&](size_t at) {
        return int((uint8_t(bytes[at]) << 24) | (uint8_t(bytes[at + 1]) << 16) | (uint8_t(bytes[at + 2]) << 8) |
                   uint8_t(bytes[at + 3]));
    };
    return std::make_pair(word(16), word(20));
}

// This build's game, or DRAVENMOOR_GAME_EXECUTABLE (a copy kept running
// while the build changes; its content must stand beside it).
const char* executable()
{
    const char* chosen = std::getenv("DRAVENMOOR_GAME_EXECUTABLE");
    return chosen && *chosen ? chosen : DRAVENMOOR_EXECUTABLE;
}

// One run of the game in its own folder, its output kept there.
class GameRun {
public:
    explicit GameRun(const std::string& name, bool fresh = true, const std::string& extraOptions = "")
        : folder(fs::temp_directory_path() / ("dravenmoor_process_bench_" + std::to_string(getpid())) / name)
    {
        if (fresh)
            fs::remove_all(folder);
        fs::create_directories(folder);
        // The whole display (a window keeps its first 1920 × 1080, whatever
        // the display's size), no frame limit, no waiting for the display's
        // refresh: the figures are what the game can do.
        writeGameOptions(folder, "fullscreen 1\nvsync 0\nminTimeStep 0\n" + extraOptions);
    }
    ~GameRun() { stop(); }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // The clock just before the process was made.
    double start(std::vector<std::string> settings)
    {
        settings.insert(settings.end(), {"LIBGL_ALWAYS_SOFTWARE=1", "SDL_AUDIODRIVER=dummy",
                                         "DRAVENMOOR_NO_MESSAGE_BOX=1", "DRAVENMOOR_REPORT_ACTIONS=1"});
        const double at = clockMs();
        pid = startGame(folder, settings, executable());
        return at;
    }

    bool running()
    {
        if (pid <= 0)
            return false;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            pid = -1;
            return false;
        }
        return true;
    }

    // Waits, polling the output, until the condition holds; false when the
    // process ended first or the time ran out.
    bool waitUntil(const std::function<bool()>& done, std::chrono::seconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (done())
                return true;
            if (!running())
                return done();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Until the game closes itself; its exit code, or -1.
    int wait(std::chrono::seconds limit)
    {
        waitUntil([] { return false; }, limit);
        if (running())
            stop();
        return exitCode;
    }

    void stop()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }

    std::string output() const { return readAll(folder / "stdout.txt"); }
    std::string errors() const { return readAll(folder / "stderr.txt"); }

    // Every "timing <what> <value>" line's value, in order.
    std::vector<double> timings(const std::string& what) const
    {
        std::vector<double> values;
        std::istringstream lines(output());
        const std::string head = "timing " + what + " ";
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(head, 0) == 0)
                values.push_back(std::atof(line.c_str() + head.size()));
        return values;
    }
    std::optional<double> timing(const std::string& what) const
    {
        const std::vector<double> values = timings(what);
        return values.empty() ? std::nullopt : std::optional<double>(values.front());
    }
    bool has(const std::string& what) const { return timing(what).has_value(); }

    // A line of /proc/<pid>/status in megabytes ("VmRSS", "VmHWM").
    double statusMb(const std::string& key) const
    {
        std::ifstream in("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind(key + ":", 0) == 0)
                return std::atof(line.c_str() + key.size() + 1) / 1024.0;
        return 0;
    }

    // The player's reported block positions.
    std::vector<std::array<double, 3>> positions() const
    {
        std::vector<std::array<double, 3>> at;
        std::istringstream lines(output());
        for (std::string line; std::getline(lines, line);) {
            std::array<double, 3> p{};
            if (std::sscanf(line.c_str(), "position %lf %lf %lf", &p[0], &p[1], &p[2]) == 3)
                at.push_back(p);
        }
        return at;
    }

    void fail(benchmark::State& state, const std::string& what)
    {
        const std::string text = what + " (exit " + std::to_string(exitCode) + ")\n" + errors();
        state.SkipWithError(text.c_str());
    }

    fs::path folder;
    pid_t pid = -1;
    int exitCode = -1;
};

// The runs' folders go when the program ends.
struct RunFolders {
    ~RunFolders()
    {
        std::error_code ignored;
        fs::remove_all(fs::temp_directory_path() / ("dravenmoor_process_bench_" + std::to_string(getpid())), ignored);
    }
} runFolders;

bool haveDisplay(benchmark::State& state)
{
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
        return true;
    state.SkipWithError("no X display: run under xvfb-run");
    return false;
}

// Copies a screenshot to DRAVENMOOR_KEEP_SHOTS, when given, to be looked at.
void keepShot(const fs::path& shot, const std::string& name)
{
    if (const char* keep = std::getenv("DRAVENMOOR_KEEP_SHOTS"); keep && *keep && fs::exists(shot))
        fs::copy_file(shot, fs::path(keep) / (name + ".png"), fs::copy_options::overwrite_existing);
}

void BM_GameStartToStartMenu(benchmark::State& state)
{
    if (!haveDisplay(state))
        return;
    for (auto _ : state) {
        // A first start: no identity, no saves.
        GameRun run("start_menu");
        const double started = run.start({});
        if (!run.waitUntil([&] { return run.has("start-menu"); }, std::chrono::seconds(120))) {
            run.fail(state, "the start menu was not shown");
            break;
        }
        state.SetIterationTime((*run.timing("start-menu") - started) / 1000.0);
    }
}
BENCHMARK(BM_GameStartToStartMenu)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// A new world of the seed made through the front end's own buttons before
// the first frame (DRAVENMOOR_START_WORLD): from that press to the first
// frame of the world; "shown_ms" is the same to the first frame without the
// front end, "process_ms" the process's start to the first world frame.
void BM_GameNewWorldToFirstFrame(benchmark::State& state)
{
    if (!haveDisplay(state))
        return;
    double shown = 0, process = 0;
    for (auto _ : state) {
        GameRun run("new_world");
        const double started = run.start({"DRAVENMOOR_START_WORLD=" + std::to_string(state.range(0))});
        if (!run.waitUntil([&] { return run.has("world-drawn"); }, std::chrono::seconds(180))) {
            run.fail(state, "no frame of the world");
            break;
        }
        const double pressed = *run.timing("start-pressed");
        state.SetIterationTime((*run.timing("world-drawn") - pressed) / 1000.0);
        shown += *run.timing("world-shown") - pressed;
        process += *run.timing("world-drawn") - started;
    }
    state.counters["shown_ms"] = benchmark::Counter(shown, benchmark::Counter::kAvgIterations);
    state.counters["process_ms"] = benchmark::Counter(process, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GameNewWorldToFirstFrame)->Arg(5)->Arg(77)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// A character saved in a world of seed 5, the game started again and
// "Continue" clicked on the start menu: from the click's release to the
// first frame of the world.
void BM_GameContinueToFirstFrame(benchmark::State& state)
{
    if (!haveDisplay(state))
        return;
    // The save, and the window's size from a screenshot of it.
    GameRun first("continue");
    const fs::path shot = first.folder / "first.png";
    first.start({"DRAVENMOOR_START_WORLD=5", "DRAVENMOOR_SCREENSHOT=" + shot.string(),
                 "DRAVENMOOR_SCREENSHOT_FRAME=5", "DRAVENMOOR_CLOSE_AFTER_FRAMES=30"});
    if (first.wait(std::chrono::seconds(180)) != 0) {
        first.fail(state, "the first run did not end cleanly");
        return;
    }
    const auto size = pngSize(shot);
    if (!size) {
        first.fail(state, "no screenshot from the first run");
        return;
    }
    // The start menu (200 × 100) stands centred across and a little below
    // the middle; with a saved character "Continue" is its second entry,
    // its baseline 80 below the menu's top.
    const int left = int((float(size->first) - 200) * 0.5f), top = int((1.6f * float(size->second) - 100) * 0.5f);
    const std::string click = "10@" + std::to_string(left + 100) + ":" + std::to_string(top + 75);
    double shown = 0;
    for (auto _ : state) {
        GameRun run("continue", false);
        run.start({"DRAVENMOOR_INJECT_CLICKS=" + click});
        if (!run.waitUntil([&] { return run.has("world-drawn"); }, std::chrono::seconds(180))) {
            run.fail(state, "no frame of the world after Continue");
            break;
        }
        if (!run.has("start-pressed")) {
            run.fail(state, "the click was not seen");
            break;
        }
        const double pressed = *run.timing("start-pressed");
        state.SetIterationTime((*run.timing("world-drawn") - pressed) / 1000.0);
        shown += *run.timing("world-shown") - pressed;
    }
    state.counters["shown_ms"] = benchmark::Counter(shown, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GameContinueToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The frame in play: a new character of the seed stands in its start
// village, the camera behind it, the HUD shown; drawn with the game's own
// multisampling (second argument 0) or with the given samples, and at the
// game's own render distance (third argument 0) or the given one. On a
// software rasterizer the frame's time follows the triangles drawn, which
// follow the render distance. The first hundred frames are left out (the
// zones beyond the first still being made); the time is the mean frame of
// the next three hundred. Beside it, per frame of those: the triangles
// asked of the device, the main thread's processor time (which draws them:
// a software rasterizer shades their vertices and bins them there), and
// the time spent in present, waiting for the rasterizer's threads.
void BM_GameVillageFrame(benchmark::State& state)
{
    if (!haveDisplay(state))
        return;
    double frames = 0, seconds = 0, worst = 0, triangles = 0, mainCpu = 0, present = 0;
    for (auto _ : state) {
        const int64_t samples = state.range(1), distance = state.range(2);
        std::string settings;
        if (samples)
            settings += "antiAliasingSamples " + std::to_string(samples) + "\n";
        if (distance)
            settings += "renderDistance " + std::to_string(distance) + "\n";
        GameRun run("village", true, settings);
        const fs::path shot = run.folder / "village.png";
        run.start({"DRAVENMOOR_START_WORLD=" + std::to_string(state.range(0)),
                   "DRAVENMOOR_SCREENSHOT=" + shot.string(), "DRAVENMOOR_SCREENSHOT_FRAME=20"});
        if (!run.waitUntil([&] { return run.timings("hundred-frames").size() >= 4; }, std::chrono::seconds(900))) {
            run.fail(state, "fewer than 400 frames of play");
            break;
        }
        run.stop();
        const std::vector<double> hundreds = run.timings("hundred-frames");
        double ms = 0;
        for (size_t i = 1; i < 4; ++i)
            ms += hundreds[i];
        const double frameMs = ms / 300.0;
        state.SetIterationTime(frameMs / 1000.0);
        frames += 300;
        seconds += ms / 1000.0;
        for (size_t i = 1; i < 4; ++i)
            worst = std::max(worst, hundreds[i] / 100.0);
        auto meanOf = [&](const std::string& what, double per) {
            const std::vector<double> values = run.timings(what);
            double sum = 0;
            for (size_t i = 1; i < 4 && i < values.size(); ++i)
                sum += values[i] / per;
            return values.size() >= 4 ? sum / 3.0 : 0.0;
        };
        triangles += meanOf("frame-triangles", 1.0);
        mainCpu += meanOf("hundred-frames-main-cpu", 100.0);
        present += meanOf("hundred-frames-present", 100.0);
        if (const auto size = pngSize(shot)) {
            state.counters["width"] = size->first;
            state.counters["height"] = size->second;
        }
        keepShot(shot, "village_" + std::to_string(state.range(0)) + "_" + std::to_string(samples) + "_" +
                           std::to_string(distance));
    }
    if (seconds > 0)
        state.counters["fps"] = frames / seconds;
    // The mean frame of the slowest hundred.
    state.counters["slowest_hundred_ms"] = worst;
    state.counters["triangles"] = benchmark::Counter(triangles, benchmark::Counter::kAvgIterations);
    state.counters["main_cpu_ms"] = benchmark::Counter(mainCpu, benchmark::Counter::kAvgIterations);
    state.counters["present_ms"] = benchmark::Counter(present, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GameVillageFrame)
    ->Args({5, 0, 0})
    ->Args({5, 1, 0})
    ->Args({5, 0, 20})
    ->Args({5, 1, 20})
    ->Args({5, 1, 10})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// The game's memory after the given seconds of play: a new character of
// seed 5 walks the whole time (right and back in turns), jumping every
// ninety frames to climb what stands in the way, away from its village
// across the land. Resident memory at the end, its highest mark, and how far the
// player went. The second argument, when not 0, is the render distance
// (the game's own is 50), which sets how far round the player the world is
// made and kept. Run it on its own: --benchmark_filter=ResidentMemory.
void BM_GameResidentMemoryAfterPlay(benchmark::State& state)
{
    if (!haveDisplay(state))
        return;
    const auto seconds = std::chrono::seconds(state.range(0));
    // W down from the first frame; a jump every 90 frames for as many
    // frames as the fastest play could run.
    // Straight ahead the new character soon stands at a wall of its
    // village; right and back, in turns, it goes round what stands in the
    // way and away from the village.
    std::ostringstream keyList;
    keyList << "2+D";
    for (int64_t frame = 90; frame < state.range(0) * 120; frame += 90)
        keyList << ',' << frame << "+Space," << frame + 3 << "-Space";
    for (int64_t frame = 150, turn = 0; frame < state.range(0) * 120; frame += 150, ++turn)
        keyList << ',' << frame << (turn % 2 ? "-S," : "-D,") << frame << (turn % 2 ? "+D" : "+S");
    const std::string keys = keyList.str();
    const int64_t distance = state.range(1);
    for (auto _ : state) {
        GameRun run("memory", true, distance ? "renderDistance " + std::to_string(distance) + "\n" : "");
        run.start({"DRAVENMOOR_START_WORLD=5", "DRAVENMOOR_INJECT_KEYS=" + keys});
        if (!run.waitUntil([&] { return run.has("world-drawn"); }, std::chrono::seconds(180))) {
            run.fail(state, "no frame of the world");
            break;
        }
        // What the world round the start holds, before any walking.
        state.counters["rss_at_world_mb"] = run.statusMb("VmRSS");
        const auto end = std::chrono::steady_clock::now() + seconds;
        double highest = 0;
        while (std::chrono::steady_clock::now() < end && run.running()) {
            highest = std::max(highest, run.statusMb("VmRSS"));
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        if (!run.running()) {
            run.fail(state, "the game ended during play");
            break;
        }
        const double rss = run.statusMb("VmRSS"), hwm = run.statusMb("VmHWM");
        run.stop();
        state.SetIterationTime(double(seconds.count()));
        state.counters["rss_mb"] = rss;
        state.counters["hwm_mb"] = hwm;
        state.counters["highest_sampled_rss_mb"] = std::max(highest, rss);
        state.counters["frames"] = double(run.timings("hundred-frames").size() * 100);
        const auto at = run.positions();
        if (at.size() >= 2) {
            const double dx = at.back()[0] - at.front()[0], dy = at.back()[1] - at.front()[1];
            state.counters["distance_blocks"] = std::sqrt(dx * dx + dy * dy);
        }
    }
}
BENCHMARK(BM_GameResidentMemoryAfterPlay)->Args({600, 0})->Args({300, 20})->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

} // namespace
