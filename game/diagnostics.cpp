/*
 * Writes flushed text lines to standard output and to the start-up log. Printing a line and
 * replacing the observer share one mutex, while StartupLog takes no lock.
 */
#include "game/diagnostics.h"

#include <cstdio>
#include <mutex>

namespace zarn {

namespace {

std::mutex& lineMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<void(const std::string&)>& observer()
{
    static std::function<void(const std::string&)> current;
    return current;
}

} // namespace

void diagnosticLine(const std::string& line)
{
    std::lock_guard guard(lineMutex());
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    // Called with the mutex held: an observer must not call diagnosticLine or
    // setDiagnosticObserver, because std::mutex is not recursive.
    if (observer())
        observer()(line);
}

void setDiagnosticObserver(std::function<void(const std::string&)> replacement)
{
    std::lock_guard guard(lineMutex());
    observer() = std::move(replacement);
}

StartupLog::StartupLog(const std::string& path) : file_(std::fopen(path.c_str(), "w")) {}

StartupLog::~StartupLog()
{
    if (file_)
        std::fclose(file_);
}

void StartupLog::line(const std::string& text)
{
    // When the file could not be opened, lines are dropped and start-up goes on.
    if (!file_)
        return;
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
}

} // namespace zarn
