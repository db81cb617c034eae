#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// An X display for window tests: the one in DISPLAY, or a private Xvfb
// started here and stopped when the test program ends. Mesa draws into it in
// software.
class XDisplay {
public:
    // Empty when a display is ready; otherwise why there is none.
    static std::string ensure()
    {
        static XDisplay display;
        return display.problem_;
    }

private:
    XDisplay()
    {
        const char* current = std::getenv("DISPLAY");
        if (current && *current)
            return;
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            problem_ = "no pipe for Xvfb";
            return;
        }
        // Made before the fork: the child may only exec.
        const std::string fd = std::to_string(pipeFds[1]);
        server_ = fork();
        if (server_ == 0) {
            close(pipeFds[0]);
            // The game fits its window to the screen, and the play scripts
            // click where a 1920 x 1080 window has its buttons.
            // Without -noreset the server resets when its last client leaves,
            // and a game started just after another one closed can find
            // the display gone for that moment.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        char c;
        while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(pipeFds[0]);
        if (server_ < 0 || number.empty()) {
            problem_ = "Xvfb could not be started (is the xvfb package installed?)";
            return;
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
    }

    ~XDisplay()
    {
        // SDL lets go of the display (and of D-Bus) only when it quits.
        SDL_Quit();
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
    }

    pid_t server_ = -1;
    std::string problem_;
};

#define NEED_X_DISPLAY()                                              \
    do {                                                              \
        const std::string problem = XDisplay::ensure();               \
        if (!problem.empty())                                         \
            GTEST_SKIP() << "no X display for window tests: " << problem; \
    } while (false)

struct SDL_Window;

// Mesa unloads its DRI driver when SDL lets go of the display, with blocks
// the driver still points at from its own data; unmapped, that data is no
// longer scanned and the leak check at exit reports the blocks as leaked
// from an "<unknown module>". Called once a GL context exists, this keeps
// every loaded DRI driver loaded to the end of the process, so its data is
// scanned like any library's, and leaks of our own are still reported.
void holdGlDriverLoaded();

// Xlib keeps two small blocks for good the first time an image is put into a
// window, and our code never sees them: drawing calls made under this guard
// are left out of the leak check.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
using XlibDrawingGuard = __lsan::ScopedDisabler;
#else
struct XlibDrawingGuard {
    XlibDrawingGuard() {}
    ~XlibDrawingGuard() {}
};
#endif

// What the X server shows at a point of an SDL window, as red, green, blue;
// all zero when it cannot be read.
std::array<uint8_t, 3> shownPixel(SDL_Window* window, int x, int y);
