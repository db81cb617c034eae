/*
 * Answers questions about display 0, opening SDL's video subsystem for each and closing it again
 * on return.
 */
#include "platform/window/display_modes.h"

#include <SDL.h>

namespace platform::window {

namespace {

// Holds the video subsystem for as long as a question to it takes.
struct VideoScope {
    // SDL counts these openings, so the matching quit leaves the subsystem running for a window
    // that already uses it.
    bool ready = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    ~VideoScope()
    {
        if (ready)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

} // namespace

std::vector<DisplayMode> listDisplayModes()
{
    VideoScope video;
    std::vector<DisplayMode> modes;
    if (!video.ready)
        return modes;
    const int count = SDL_GetNumDisplayModes(0);
    // A failed count is negative, so the loop does not run and the list stays empty.
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        // This tests storage size, so formats with 24 colour bits in four bytes pass too.
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && SDL_BYTESPERPIXEL(mode.format) == 4)
            modes.push_back({mode.w, mode.h, mode.refresh_rate});
    }
    return modes;
}

DisplayMode desktopMode()
{
    VideoScope video;
    SDL_DisplayMode mode{};
    if (!video.ready || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return {};
    return {mode.w, mode.h, mode.refresh_rate};
}

DisplayArea usableArea()
{
    VideoScope video;
    SDL_Rect r{};
    if (!video.ready || SDL_GetDisplayUsableBounds(0, &r) != 0)
        return {};
    return {r.x, r.y, r.w, r.h};
}

} // namespace platform::window
