#include "platform/window/splash_window.h"

namespace platform::window {

std::unique_ptr<SplashWindow> SplashWindow::show(const std::string& bitmapPath)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return nullptr;
    std::unique_ptr<SplashWindow> splash(new SplashWindow);
    SDL_Surface* image = SDL_LoadBMP(bitmapPath.c_str());
    if (!image)
        return nullptr;
    splash->window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, image->w, image->h,
                                       SDL_WINDOW_BORDERLESS);
    SDL_Surface* surface = splash->window_ ? SDL_GetWindowSurface(splash->window_) : nullptr;
    if (surface) {
        SDL_BlitSurface(image, nullptr, surface, nullptr);
        SDL_UpdateWindowSurface(splash->window_);
    }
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
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace platform::window
