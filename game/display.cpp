/*
 * Creates the device, swap chain, depth buffer and engine, and keeps the buffers in step with the
 * window and the display options. initGraphics has to succeed first: until then context is null
 * and resizeSwapChain returns at once. followOptions compares the live options with the wanted
 * ones and, on a difference, goes through resizeSwapChain, which also passes the new size to the
 * engine and the game. The depth buffer is a raw pointer released by hand; the other owned objects
 * sit in unique_ptrs.
 */
#include "game/display.h"

#include "game/diagnostics.h"
#include "game/game.h"
#include "game/options.h"
#include "platform/gpu/context.h"
#include "platform/gpu/device.h"
#include "platform/gpu/gl_surface.h"
#include "platform/gpu/swap_chain.h"
#include "quoral/d3d11/d3d11_engine.h"
#include "quoral/fonts/font_engine.h"

#include <algorithm>

namespace zarn {

GameDisplay::GameDisplay(DisplayWindow& window) : window(window) {}

GameDisplay::~GameDisplay()
{
    // Reverse order of creation: the engine was built on the device and context, and releaseDepth
    // still calls the context, so the device has to go last.
    engine.reset();
    releaseDepth();
    swapChain.reset();
    device.reset();
}

void GameDisplay::releaseDepth()
{
    if (!depthStencil)
        return;
    // Takes the depth buffer off the context but leaves the colour target bound, so the context
    // does not keep a pointer to a released buffer.
    if (context && context->depthStencil() == depthStencil)
        context->setRenderTarget(context->renderTarget(), nullptr);
    depthStencil->release();
    depthStencil = nullptr;
}

bool GameDisplay::initGraphics(const Options& options, StartupLog& log, bool failDevice)
{
    const int width = std::max(1, options.resolutionX);
    const int height = std::max(1, options.resolutionY);

    log.line("D3D11CreateDevice");
    // failDevice takes the same way out as a surface that cannot be made current. Nothing has been
    // created yet, so there is nothing to release.
    if (failDevice || !window.surface().makeCurrent()) {
        log.line("failed: -1");
        return false;
    }
    device = std::make_unique<platform::gpu::Device>(window.surface());
    context = &device->immediateContext();
    log.line("bufferDesc " + std::to_string(width) + " " + std::to_string(height));

    log.line("CheckMultisampleQualityLevels");
    const int wanted = std::max(1, options.antiAliasingSamples);
    const int samples = device->supportedSamples(wanted);
    if (samples != wanted)
        diagnosticLine("antiAliasingSamples " + std::to_string(wanted) + " is not offered; drawing with " +
                       std::to_string(samples));
    // Our device has one quality level for every count it offers.
    const int qualityLevels = 1;
    sampleQuality = qualityLevels - 1;

    log.line("CreateSwapChain");
    swapChain = std::make_unique<platform::gpu::SwapChain>(*device, width, height, samples);
    diagnosticLine("QUALITY LEVELS " + std::to_string(qualityLevels));

    log.line("CreateDepthStencil");
    // Uses the swap chain's own sample count, because a colour and a depth target bound together
    // must agree on it.
    depthStencil = device->createDepthStencil(width, height, swapChain->sampleCount());
    bindTargets(width, height);

    log.line("create D3D11Engine");
    engine = std::make_unique<quoral::D3D11Engine>(*device, *context);
    engine->fontEngine->addFontFolder(quoral::systemFontFolder);
    // Undone in the destructor's order. Clearing context makes later resizeSwapChain calls return
    // early.
    if (!engine->initialize()) {
        log.line("failed: 0");
        engine.reset();
        releaseDepth();
        swapChain.reset();
        context = nullptr;
        device.reset();
        return false;
    }
    log.line("ok");
    return true;
}

void GameDisplay::bindTargets(int width, int height)
{
    context->setRenderTarget(swapChain->backBuffer(), depthStencil);
    context->setViewport({0, 0, float(width), float(height), 0, 1});
}

void GameDisplay::resizeSwapChain(const Options& options, Game* game)
{
    if (!context)
        return;
    int width = 0, height = 0;
    window.clientSize(width, height);
    if (window.isFullscreen()) {
        width = options.resolutionX;
        height = options.resolutionY;
    }
    // A minimised window can report a client size of 0; the buffers are then made 1 pixel wide and
    // high.
    width = std::max(1, width);
    height = std::max(1, height);
    // Unbinds both targets before their buffers are replaced; bindTargets then binds the new pair.
    context->setRenderTarget(nullptr, nullptr);
    swapChain->resize(width, height);
    releaseDepth();
    depthStencil = device->createDepthStencil(width, height, swapChain->sampleCount());
    bindTargets(width, height);
    if (engine)
        engine->setViewport(0, 0, width, height, true);
    if (game)
        game->resize(width, height);
}

bool GameDisplay::followOptions(Options& live, const Options& wanted, bool foreground, Game* game)
{
    // Example: live and wanted both say 1 and the window loses full screen. In the background they
    // still match and nothing happens; in front, live becomes 0, differs, and full screen is set
    // again.
    if (foreground)
        live.fullscreen = window.isFullscreen() ? 1 : 0;
    if (live.resolutionX == wanted.resolutionX && live.resolutionY == wanted.resolutionY &&
        live.refreshRate == wanted.refreshRate && live.fullscreen == wanted.fullscreen &&
        live.antiAliasing == wanted.antiAliasing && live.vsync == wanted.vsync)
        return false;
    live = wanted;
    // Comes before resizeSwapChain, which asks the window whether it is full screen to choose
    // between the client size and the options' resolution.
    window.setFullscreen(live.fullscreen != 0);
    resizeSwapChain(live, game);
    window.resizeTarget(live.resolutionX, live.resolutionY, live.refreshRate);
    return true;
}

} // namespace zarn
