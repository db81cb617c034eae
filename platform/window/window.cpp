/*
 * Opens an SDL window with an OpenGL 4.5 core context and turns SDL's event queue into the game's
 * window events. create works in steps and returns null at the first that fails, leaving the
 * destructor to undo the steps already done. After that, show queues a Size event in pending_, and
 * pollEvents hands it over ahead of whatever SDL has waiting.
 */
#include "platform/window/window.h"

#include "platform/window/event_translation.h"

namespace platform::window {

namespace {

bool hasCoreContext45()
{
    // A query that fails leaves 0 here, which fails the test below. The minor version counts only
    // for major 4: 4.5 and 5.0 pass, 4.4 does not.
    int major = 0, minor = 0, profile = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    return (major > 4 || (major == 4 && minor >= 5)) && profile == SDL_GL_CONTEXT_PROFILE_CORE;
}

} // namespace

std::unique_ptr<Window> Window::create(const WindowSettings& settings)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return nullptr;
    // Made only once SDL_InitSubSystem has succeeded, because the destructor calls
    // SDL_QuitSubSystem and the two must balance.
    std::unique_ptr<Window> window(new Window);
    // SDL keeps these attributes globally and reads them when the window and context are made, so
    // they are cleared and set before both.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The frame is drawn into offscreen targets; the window needs no depth
    // and no samples of its own.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
    if (settings.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN;
    const DisplayArea& area = settings.area;
    const bool inArea = area.width > 0 && area.height > 0;
    // Half the spare width goes on the left: a 1280 wide window in an area at x 1920, 1920 wide,
    // starts at 1920 + 320 = 2240.
    const int x = inArea ? area.x + (area.width - settings.width) / 2 : int(SDL_WINDOWPOS_CENTERED);
    const int y = inArea ? area.y + (area.height - settings.height) / 2 : int(SDL_WINDOWPOS_CENTERED);
    window->window_ = SDL_CreateWindow(settings.title.c_str(), x, y, settings.width, settings.height, flags);
    if (!window->window_)
        return nullptr;
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->context_ || !hasCoreContext45() || !window->makeCurrent())
        return nullptr;
    return window;
}

Window::~Window()
{
    // The context goes before the window it was made for, and the video subsystem last.
    if (context_)
        SDL_GL_DeleteContext(context_);
    if (window_)
        SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::makeCurrent()
{
    return SDL_GL_MakeCurrent(window_, context_) == 0;
}

void Window::drawableSize(int& width, int& height) const
{
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void Window::setSwapInterval(int interval)
{
    SDL_GL_SetSwapInterval(interval);
}

void Window::swapBuffers()
{
    SDL_GL_SwapWindow(window_);
}

bool Window::setFullscreen(bool fullscreen)
{
    return SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN : 0) == 0;
}

bool Window::isFullscreen() const
{
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool Window::setDisplayMode(int width, int height, int refreshRate)
{
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    wanted.refresh_rate = refreshRate;
    SDL_DisplayMode closest{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    // SDL may offer a larger mode than the one wanted, so the size must match exactly. The refresh
    // rate may differ.
    if (display < 0 || !SDL_GetClosestDisplayMode(display, &wanted, &closest) || closest.w != width ||
        closest.h != height)
        return false;
    return SDL_SetWindowDisplayMode(window_, &closest) == 0;
}

void Window::show()
{
    SDL_ShowWindow(window_);
    if (shown_)
        return;
    shown_ = true;
    int width = 0, height = 0;
    clientSize(width, height);
    pending_.push_back({WindowEventType::Size, 0, width, height});
}

void Window::clientSize(int& width, int& height) const
{
    SDL_GetWindowSize(window_, &width, &height);
}

void Window::setClientSize(int width, int height)
{
    SDL_SetWindowSize(window_, width, height);
}

void Window::pollEvents(std::vector<WindowEvent>& out, const std::function<void(const SDL_Event&)>& observe)
{
    // Events are appended, so what the caller already holds in out stays in front.
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Calling an empty std::function would throw, and empty is the default.
        if (observe)
            observe(event);
        translateEvent(event, out);
    }
}

} // namespace platform::window
