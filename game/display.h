#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform::gpu {
class Context;
class DepthStencil;
class Device;
class GlSurface;
class SwapChain;
} // namespace platform::gpu

namespace quoral {
class D3D11Engine;
}

namespace zarn {

class Game;
class StartupLog;
struct Options;

// What the display needs of the main window: the surface it draws into, its
// client size and its full-screen state.
class DisplayWindow {
public:
    virtual ~DisplayWindow() = default;
    virtual platform::gpu::GlSurface& surface() = 0;
    virtual void clientSize(int& width, int& height) const = 0;
    virtual bool isFullscreen() const = 0;
    virtual bool setFullscreen(bool fullscreen) = 0;
    // The display mode of full screen; in a window, the client size.
    virtual void resizeTarget(int width, int height, int refreshRate) = 0;
};

// The device everything draws with: its immediate context, the multisampled
// swap chain with its depth buffer, and the scene library's engine on the
// same device. Main thread only.
class GameDisplay {
public:
    explicit GameDisplay(DisplayWindow& window);
    ~GameDisplay();
    GameDisplay(const GameDisplay&) = delete;
    GameDisplay& operator=(const GameDisplay&) = delete;

    // Makes everything, one start-up log line a step. The sample count is
    // the options' antiAliasingSamples, or the largest the device offers
    // below it. False, with "failed: " and a code in the log, when a step
    // fails: the device is then released.
    bool initGraphics(const Options& options, StartupLog& log, bool failDevice = false);
    // Makes the back buffer and the depth buffer anew at the window's client
    // size (in full screen at the options' resolution), with the sample
    // count and quality of the start, and tells the engine and the game.
    void resizeSwapChain(const Options& options, Game* game);
    // The frame's check of the display options. In front, the live record
    // takes the window's real full-screen state first; then, when a display
    // field of the game's copy (resolution, refresh rate, full screen,
    // anti-aliasing switch, vertical sync) differs from the live record, the
    // copy replaces it and the display follows: full screen, buffers, and
    // the window or mode size. So a full screen left while the player was
    // away is taken again. True when the display changed.
    bool followOptions(Options& live, const Options& wanted, bool foreground, Game* game);

    DisplayWindow& window;
    std::unique_ptr<platform::gpu::Device> device;
    platform::gpu::Context* context = nullptr;
    std::unique_ptr<platform::gpu::SwapChain> swapChain;
    platform::gpu::DepthStencil* depthStencil = nullptr;
    // The number of quality levels of the sample count, minus 1.
    int32_t sampleQuality = 0;
    std::unique_ptr<quoral::D3D11Engine> engine;

private:
    void releaseDepth();
    void bindTargets(int width, int height);
};

} // namespace zarn
