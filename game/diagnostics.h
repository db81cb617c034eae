#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace zarn {

// One diagnostic line of the game on standard output, flushed. Safe from any
// thread; the lines of two threads never mix.
void diagnosticLine(const std::string& line);

// Where diagnostic lines go besides standard output, for a test that wants
// to see them in order with what else happens; empty: nowhere else.
void setDiagnosticObserver(std::function<void(const std::string&)> observer);

// The start-up log "log_startup.txt": truncated when opened, every line
// followed by a newline and a flush, so that the line of the step that
// failed is there even when the process dies in it.
class StartupLog {
public:
    static constexpr const char* fileName = "log_startup.txt";

    explicit StartupLog(const std::string& path = fileName);
    ~StartupLog();
    StartupLog(const StartupLog&) = delete;
    StartupLog& operator=(const StartupLog&) = delete;

    void line(const std::string& text);
    bool isOpen() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
};

} // namespace zarn
