#pragma once

#include <SDL.h>

#include <memory>
#include <string>

namespace platform::window {

// A borderless window in the middle of the screen showing a bitmap while the
// game starts.
class SplashWindow {
public:
    // Null when the bitmap cannot be read or there is no display.
    static std::unique_ptr<SplashWindow> show(const std::string& bitmapPath);
    ~SplashWindow();
    SplashWindow(const SplashWindow&) = delete;
    SplashWindow& operator=(const SplashWindow&) = delete;

    SDL_Window* sdlWindow() const { return window_; }

private:
    SplashWindow() = default;
    SDL_Window* window_ = nullptr;
};

} // namespace platform::window
