#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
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

// The largest side a splash bitmap may have: more than any screen shows. A
// damaged header could otherwise ask for gigabytes before the first row.
inline constexpr int32_t largestSplashSide = 8192;

// The bitmap of a BMP file's bytes (the caller frees it), or null when the
// bytes are no bitmap or its header states a side beyond the largest.
SDL_Surface* readSplashBitmap(const uint8_t* bytes, size_t size);

} // namespace platform::window
