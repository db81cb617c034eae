#pragma once

#include "platform/gpu/gl_surface.h"
#include "platform/window/display_modes.h"
#include "platform/window/window_event.h"

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::window {

struct WindowSettings {
    std::string title;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // Centred in this area; on the display, when it is empty.
    DisplayArea area;
};

// The game's main window with its OpenGL 4.5 core context, into which the
// GPU device draws and presents. It is made hidden; show() shows it. Main
// thread only, the context current on it.
class Window final : public gpu::GlSurface {
public:
    // Null when there is no display or no OpenGL 4.5 core context.
    static std::unique_ptr<Window> create(const WindowSettings& settings);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool makeCurrent() override;
    bool hasDefaultFramebuffer() const override { return true; }
    void drawableSize(int& width, int& height) const override;
    void setSwapInterval(int interval) override;
    void swapBuffers() override;
    // Full screen in the display mode set by setDisplayMode.
    bool setFullscreen(bool fullscreen) override;

    // The first show is followed by one Size event, as the game expects.
    void show();
    void clientSize(int& width, int& height) const;
    void setClientSize(int width, int height);
    bool isFullscreen() const;
    // The mode used in full screen; false when the display has no such mode.
    bool setDisplayMode(int width, int height, int refreshRate);

    // Takes every waiting SDL event: each goes to observe (the input layer
    // wants them too) and what it means to the game is appended to out.
    void pollEvents(std::vector<WindowEvent>& out, const std::function<void(const SDL_Event&)>& observe = {});

    SDL_Window* sdlWindow() const { return window_; }

private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool shown_ = false;
    std::vector<WindowEvent> pending_;
};

} // namespace platform::window
