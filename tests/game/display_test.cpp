#include "game/diagnostics.h"
#include "game/display.h"
#include "game/options.h"
#include "platform/gpu/context.h"
#include "platform/gpu/device.h"
#include "platform/gpu/offscreen_surface.h"
#include "platform/gpu/swap_chain.h"
#include "quoral/d3d11/d3d11_engine.h"
#include "tests/game/game_rig.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// A window that is only a size and a full-screen state, over an offscreen
// context.
class FakeWindow : public zarn::DisplayWindow {
public:
    // Null when no context could be made. NEED_GL checks for that before surface() dereferences
    // it.
    std::unique_ptr<platform::gpu::OffscreenSurface> gl = platform::gpu::OffscreenSurface::create();
    int width = 800, height = 600;
    bool fullscreen = false;
    std::vector<std::string> calls;

    platform::gpu::GlSurface& surface() override { return *gl; }
    void clientSize(int& w, int& h) const override
    {
        w = width;
        h = height;
    }
    bool isFullscreen() const override { return fullscreen; }
    // Changes the flag alone and leaves width and height as they are, so a size seen after a
    // switch to full screen cannot have come from the window.
    bool setFullscreen(bool on) override
    {
        fullscreen = on;
        return true;
    }
    // Stores the size without sending any size message, so a test has to call resizeSwapChain
    // itself to play that part.
    void resizeTarget(int w, int h, int) override
    {
        width = w;
        height = h;
    }
};

std::vector<std::string> lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave only the helper and the test would run on. It also declares the window in the test's own
// scope, so it must stand there as a statement of its own.
#define NEED_GL(window)                                        \
    FakeWindow window;                                         \
    if (!window.gl)                                            \
        GTEST_SKIP() << "no offscreen OpenGL 4.5 context"

TEST(GameDisplay, StartUpLogsEachStepAndFallsBackToTheLargestSampleCount)
{
    NEED_GL(window);
    WorkingFolder folder;
    StepLog out;
    zarn::Options options;
    options.resolutionX = 640;
    options.resolutionY = 360;
    // More samples than the device is expected to offer, which forces the fallback; the assertion
    // that the largest supported count is below 64 confirms it.
    options.antiAliasingSamples = 64;
    zarn::GameDisplay display(window);
    {
        // The inner scope ends the log before its file is read back, so the comparison does not
        // depend on when lines reach the disk.
        zarn::StartupLog log;
        ASSERT_TRUE(display.initGraphics(options, log));
    }
    EXPECT_EQ(lines("log_startup.txt"),
              (std::vector<std::string>{"D3D11CreateDevice", "bufferDesc 640 360", "CheckMultisampleQualityLevels",
                                        "CreateSwapChain", "CreateDepthStencil", "create D3D11Engine", "ok"}));
    // The count depends on the driver, so the expected value is asked of the device instead of
    // being written down. Swap chain and depth buffer must agree on it, since they are bound
    // together.
    const int largest = display.device->supportedSamples(64);
    EXPECT_LT(largest, 64);
    EXPECT_EQ(display.swapChain->sampleCount(), largest);
    EXPECT_EQ(display.depthStencil->samples(), largest);
    EXPECT_EQ(display.sampleQuality, 0);
    const auto said = out.steps();
    // Direct3D 11 numbers quality levels from 0, so a single level leaves 0 as the one valid
    // sampleQuality.
    EXPECT_NE(std::find(said.begin(), said.end(), "QUALITY LEVELS 1"), said.end());
    EXPECT_EQ(display.swapChain->width(), 640);
    EXPECT_EQ(display.context->renderTarget(), display.swapChain->backBuffer());
    EXPECT_EQ(display.context->depthStencil(), display.depthStencil);
}

TEST(GameDisplay, FailedDeviceEndsTheStartWithItsCode)
{
    NEED_GL(window);
    WorkingFolder folder;
    zarn::GameDisplay display(window);
    {
        zarn::StartupLog log;
        // The last argument makes device creation fail. The log must then end with the failed step
        // and its code, with none of the later steps, and no device may be left behind.
        EXPECT_FALSE(display.initGraphics(zarn::Options(), log, true));
    }
    EXPECT_EQ(lines("log_startup.txt"), (std::vector<std::string>{"D3D11CreateDevice", "failed: -1"}));
    EXPECT_EQ(display.device, nullptr);
}

TEST(GameDisplay, SwapChainFollowsResizeAndFullScreenAndKeepsItsSampleCount)
{
    NEED_GL(window);
    WorkingFolder folder;
    zarn::Options options;
    options.resolutionX = 1024;
    options.resolutionY = 768;
    options.antiAliasingSamples = 4;
    zarn::GameDisplay display(window);
    zarn::StartupLog log;
    ASSERT_TRUE(display.initGraphics(options, log));
    // Taken from the swap chain and not from the options, because the device may have settled on
    // fewer than the 4 samples asked for.
    const int samples = display.swapChain->sampleCount();

    // The sample count of a changed option waits for the next start.
    options.antiAliasingSamples = 1;
    struct Case {
        int clientWidth, clientHeight;
        bool fullscreen;
        int width, height;
    };
    // In a window the buffers take the client size; in full screen they take the resolution of the
    // options, so a client size of 320 by 200 gives 1024 by 768. A client size of 0 by 0 is raised
    // to 1 by 1, because a buffer cannot have an empty side.
    const Case cases[] = {
        {800, 600, false, 800, 600},
        {320, 200, false, 320, 200},
        {320, 200, true, 1024, 768},
        {0, 0, false, 1, 1},
    };
    for (const Case& c : cases) {
        window.width = c.clientWidth;
        window.height = c.clientHeight;
        window.fullscreen = c.fullscreen;
        display.resizeSwapChain(options, nullptr);
        EXPECT_EQ(display.swapChain->width(), c.width) << c.clientWidth;
        EXPECT_EQ(display.swapChain->height(), c.height) << c.clientWidth;
        EXPECT_EQ(display.depthStencil->width(), c.width);
        EXPECT_EQ(display.depthStencil->height(), c.height);
        EXPECT_EQ(display.swapChain->sampleCount(), samples);
        EXPECT_EQ(display.depthStencil->samples(), samples);
        // A resize replaces the buffers, so the new ones have to be bound again and both viewports
        // set to match, or drawing would go on with the old targets.
        EXPECT_EQ(display.context->renderTarget(), display.swapChain->backBuffer());
        EXPECT_EQ(display.context->depthStencil(), display.depthStencil);
        EXPECT_EQ(display.context->viewport().width, float(c.width));
        EXPECT_EQ(display.engine->viewport, (quoral::Vector4i{0, 0, c.width, c.height}));
    }
}

TEST(GameDisplay, ResizeTellsTheGame)
{
    NEED_GL(window);
    GameRig rig;
    rig.start();
    zarn::Options options;
    options.resolutionX = 300;
    options.resolutionY = 200;
    zarn::GameDisplay display(window);
    zarn::StartupLog log;
    ASSERT_TRUE(display.initGraphics(options, log));
    // Differs from the 300 by 200 of the options, so the size the game is told must be the
    // window's client size.
    window.width = 640;
    window.height = 480;
    display.resizeSwapChain(options, rig.game.get());
    EXPECT_EQ(rig.game->windowWidth, 640);
    EXPECT_EQ(rig.game->windowHeight, 480);
}

TEST(GameDisplay, FrameFollowsTheGamesDisplayOptions)
{
    NEED_GL(window);
    WorkingFolder folder;
    zarn::Options live;
    live.fullscreen = 1;
    live.resolutionX = 1024;
    live.resolutionY = 768;
    live.antiAliasingSamples = 4;
    zarn::GameDisplay display(window);
    zarn::StartupLog log;
    ASSERT_TRUE(display.initGraphics(live, log));
    // Set by hand so that the window agrees with the live options before the first call.
    window.fullscreen = true;
    zarn::Options wanted = live;

    // Nothing changed: nothing happens.
    EXPECT_FALSE(display.followOptions(live, wanted, true, nullptr));

    // The system left full screen while the player was away: nothing while
    // the window is behind, full screen again once it is in front.
    window.fullscreen = false;
    window.width = 500;
    window.height = 400;
    EXPECT_FALSE(display.followOptions(live, wanted, false, nullptr));
    EXPECT_FALSE(window.fullscreen);
    // Here the two sets of options are equal and only the window's state is off. The client size
    // is still 500 by 400, so buffers of 1024 by 768 show that the resolution of the options was
    // used.
    EXPECT_TRUE(display.followOptions(live, wanted, true, nullptr));
    EXPECT_TRUE(window.fullscreen);
    EXPECT_EQ(live, wanted);
    EXPECT_EQ(display.swapChain->width(), 1024);
    EXPECT_EQ(display.swapChain->height(), 768);

    // A new window size from the options screen: the window follows, and the
    // anti-aliasing count waits for the next start.
    wanted.fullscreen = 0;
    wanted.resolutionX = 800;
    wanted.resolutionY = 600;
    wanted.vsync = 0;
    wanted.antiAliasingSamples = 1;
    const int samples = display.swapChain->sampleCount();
    EXPECT_TRUE(display.followOptions(live, wanted, true, nullptr));
    EXPECT_FALSE(window.fullscreen);
    EXPECT_EQ(window.width, 800);
    EXPECT_EQ(window.height, 600);
    // The wanted options have been copied into the live ones, sample count included, so live now
    // says 1 while the swap chain keeps its old count.
    EXPECT_EQ(live, wanted);
    EXPECT_EQ(display.swapChain->sampleCount(), samples);
    // Its size message makes the buffers anew at the new size.
    display.resizeSwapChain(live, nullptr);
    EXPECT_EQ(display.swapChain->width(), 800);
    EXPECT_EQ(display.depthStencil->samples(), samples);

    // Other fields are read where they are used, and reset nothing.
    wanted.renderDistance = 90;
    wanted.guiScale = 2.0f;
    // False means that no reset took place, not that the options are equal: wanted still differs
    // from live in two fields here.
    EXPECT_FALSE(display.followOptions(live, wanted, true, nullptr));
}

} // namespace
