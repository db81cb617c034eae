#pragma once

#include "game/options.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The real game executable started from a test: in a folder of its own,
// with developer settings in its environment, its output kept in
// "stdout.txt" and "stderr.txt" there.

// The options the game starts with: these lines over the defaults, written
// whole, as the game writes them (a file that lacks a key is damaged).
inline void writeGameOptions(const std::filesystem::path& folder, const std::string& lines)
{
    zarn::Options options;
    std::istringstream in(lines);
    options.readFrom(in);
    options.write((folder / zarn::Options::fileName).string());
}

// Starts the executable with the settings added to its environment; its
// process id.
inline pid_t startGame(const std::filesystem::path& folder, const std::vector<std::string>& settings,
                       const char* executable = DRAVENMOOR_EXECUTABLE)
{
    const std::string out = (folder / "stdout.txt").string(), err = (folder / "stderr.txt").string();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
        dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        for (const std::string& setting : settings)
            putenv(const_cast<char*>(setting.c_str()));
        execl(executable, "dravenmoor", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// The game's exit code, or -1 when it had to be stopped at the deadline.
inline int waitForGame(pid_t pid, std::chrono::steady_clock::time_point deadline)
{
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// Runs the executable in its own folder until it closes itself after the
// given frames; its exit code, or -1 when it had to be stopped after the
// time allowed.
inline int runGame(const std::filesystem::path& folder, const std::vector<std::string>& settings,
                   std::chrono::seconds allowed = std::chrono::minutes(4))
{
    // The sanitizers and the software renderer make start-up slow.
    return waitForGame(startGame(folder, settings), std::chrono::steady_clock::now() + allowed);
}

