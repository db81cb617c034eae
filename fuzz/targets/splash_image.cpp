// The splash bitmap ("logo.bmp" beside the game), damaged: it is either
// refused or read into a surface no larger than the largest splash, which
// blits onto a window-sized surface as the splash window does.
#include "fuzz/fuzz_check.h"
#include "platform/window/splash_window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SDL_Surface* image = platform::window::readSplashBitmap(data, size);
    if (!image)
        return 0;
    FUZZ_CHECK(image->w <= platform::window::largestSplashSide && image->h <= platform::window::largestSplashSide);
    SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, image->w, image->h, 32, SDL_PIXELFORMAT_RGB888);
    if (window) {
        SDL_BlitSurface(image, nullptr, window, nullptr);
        SDL_FreeSurface(window);
    }
    SDL_FreeSurface(image);
    return 0;
}
