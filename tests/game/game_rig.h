#pragma once

#include "game/audio.h"
#include "game/diagnostics.h"
#include "game/game.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

// A fresh working folder (with "Save") for the time of a test: the game reads
// and writes its settings and saves relative to it.
class WorkingFolder {
public:
    WorkingFolder()
    {
        path_ = std::filesystem::path(testing::TempDir()) /
                ("game_" + std::to_string(getpid()) + "_" + std::to_string(counter()++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_ / "Save");
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~WorkingFolder()
    {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    static int& counter()
    {
        static int n = 0;
        return n;
    }
    std::filesystem::path path_, previous_;
};

// An audio engine that only says what it was asked.
class RecordingAudio : public zarn::Audio {
public:
    explicit RecordingAudio(std::function<void(const std::string&)> say = {}) : say(std::move(say)) {}
    void releaseFinishedSounds() override {}
    bool playMusic(const std::string& name, const std::string&, bool) override
    {
        tell("play " + name);
        return true;
    }
    void update() override {}
    void stopMusic() override { tell("stop music"); }
    bool isMusicPlaying() override { return false; }
    void setMusicVolume(float, float) override {}
    void playSound(int32_t, float, float) override {}
    int32_t loadSound(const std::string&) override { return 0; }

private:
    void tell(const std::string& what)
    {
        if (say)
            say(what);
    }
    std::function<void(const std::string&)> say;
};

// The steps of a game's life in the order they happened: its trace, its
// diagnostic lines and what its stand-in threads report, all in one list.
class StepLog {
public:
    StepLog() { zarn::setDiagnosticObserver([this](const std::string& line) { add(line); }); }
    ~StepLog() { zarn::setDiagnosticObserver({}); }

    void add(const std::string& step)
    {
        {
            std::lock_guard guard(mutex_);
            steps_.push_back(step);
        }
        changed_.notify_all();
    }
    void waitFor(const std::string& step)
    {
        std::unique_lock guard(mutex_);
        changed_.wait(guard, [&] { return std::find(steps_.begin(), steps_.end(), step) != steps_.end(); });
    }
    std::vector<std::string> steps()
    {
        std::lock_guard guard(mutex_);
        return steps_;
    }
    void clear()
    {
        std::lock_guard guard(mutex_);
        steps_.clear();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> steps_;
};

// Tests of the game's other parts play without its network: the host keeps
// no land and the client receives nothing by itself, and the frame does not
// update the client, whose first update would join the own host and leave
// the game's world a copy of the host's.
inline void leaveNetworkOut(zarn::GameSetup& setup)
{
    setup.networkThreads = false;
}
inline void leaveNetworkOut(zarn::Game& game)
{
    game.frameHooks.updateClient = {};
}

// A game on a world without models and without a device, its workers idle
// stand-ins that end when told to.
struct GameRig {
    // Set before start: the frame updates the client as in play.
    bool network = false;
    WorkingFolder folder;
    StepLog log;
    RecordingAudio audio{[this](const std::string& what) { log.add(what); }};
    zarn::World world;
    std::unique_ptr<zarn::Game> game;

    // With ownLoops the workers run the game's own loops.
    void start(zarn::Options options = {}, zarn::GameSetup setup = {}, bool ownLoops = false)
    {
        if (!setup.threadBody && !ownLoops)
            setup.threadBody = [](zarn::Game& game, zarn::ThreadSlot) {
                while (game.running)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return true;
            };
        setup.trace = [this](const std::string& step) { log.add(step); };
        if (!network)
            leaveNetworkOut(setup);
        game = std::make_unique<zarn::Game>(&world, nullptr, nullptr, nullptr, &audio, options,
                                            zarn::DisplayModeList{{1280, 720, {60}}}, std::move(setup));
        if (!network)
            leaveNetworkOut(*game);
    }
    // The same on a headless scene engine, so that the game builds its
    // interface; what the game printed while it was made.
    std::string startOnEngine(quoral::Engine& engine, zarn::Options options = {},
                              zarn::DisplayModeList modes = zarn::DisplayModeList{{1280, 720, {60}}})
    {
        zarn::GameSetup setup;
        setup.threadBody = [](zarn::Game& game, zarn::ThreadSlot) {
            while (game.running)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return true;
        };
        leaveNetworkOut(setup);
        testing::internal::CaptureStdout();
        game = std::make_unique<zarn::Game>(&world, nullptr, nullptr, &engine, &audio, options, std::move(modes),
                                            std::move(setup));
        leaveNetworkOut(*game);
        return testing::internal::GetCapturedStdout();
    }
    ~GameRig() { game.reset(); }
};
