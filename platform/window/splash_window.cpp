/*
 * Shows a BMP file in a borderless window that lasts as long as its SplashWindow. show opens the
 * video subsystem, reads the whole file, checks the stated sides before SDL decodes it, and copies
 * the picture to the window's surface once. The object owns both the window and its hold on the
 * subsystem.
 */
#include "platform/window/splash_window.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform::window {
namespace {

// Copied because header fields may be unaligned, then swapped on big-endian machines.
int32_t readInt32(const uint8_t* at)
{
    uint32_t v = 0;
    std::memcpy(&v, at, 4);
    return static_cast<int32_t>(SDL_SwapLE32(v));
}

// The sides the header states: after the 14-byte file header, the info
// header's size and then its width and height (16 bits each in the oldest
// form, 32 in every later one).
bool sidesWithinLimit(const uint8_t* bytes, size_t size)
{
    // The 32-bit height ends at byte 22 + 4 = 26. A missing file reads as no bytes and is refused
    // here too.
    if (size < 26)
        return false;
    const int32_t infoSize = readInt32(bytes + 14);
    int64_t width = 0, height = 0;
    if (infoSize == 12) {
        width = bytes[18] | bytes[19] << 8;
        height = bytes[20] | bytes[21] << 8;
    } else {
        width = readInt32(bytes + 18);
        height = readInt32(bytes + 22);
    }
    // A negative height marks rows stored top down, so the size alone counts. In 64 bits even the
    // lowest int32 value has an absolute value.
    return std::llabs(width) <= largestSplashSide && std::llabs(height) <= largestSplashSide;
}

} // namespace

SDL_Surface* readSplashBitmap(const uint8_t* bytes, size_t size)
{
    if (!sidesWithinLimit(bytes, size))
        return nullptr;
    // The 1 makes SDL close the stream, whether loading works or not.
    return SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes, static_cast<int>(size)), 1);
}

std::unique_ptr<SplashWindow> SplashWindow::show(const std::string& bitmapPath)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return nullptr;
    // From here the destructor balances the opened subsystem on each early return.
    std::unique_ptr<SplashWindow> splash(new SplashWindow);
    std::ifstream in(bitmapPath, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    SDL_Surface* image = readSplashBitmap(bytes.data(), bytes.size());
    if (!image)
        return nullptr;
    splash->window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, image->w, image->h,
                                       SDL_WINDOW_BORDERLESS);
    SDL_Surface* surface = splash->window_ ? SDL_GetWindowSurface(splash->window_) : nullptr;
    if (surface) {
        SDL_BlitSurface(image, nullptr, surface, nullptr);
        SDL_UpdateWindowSurface(splash->window_);
    }
    // The pixels are already copied. The window's surface belongs to the window and is not freed
    // here.
    SDL_FreeSurface(image);
    if (!surface)
        return nullptr;
    SDL_PumpEvents();
    return splash;
}

SplashWindow::~SplashWindow()
{
    if (window_)
        SDL_DestroyWindow(window_);
    // The window must go before the subsystem it lives in.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace platform::window
