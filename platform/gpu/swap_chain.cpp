/*
 * Keeps a colour texture and the render target over it as an offscreen back buffer, and copies
 * that to the window's framebuffer in present(). create() and destroy() handle the two as a pair,
 * so resize() replaces both and pointers to the old back buffer must be fetched again. present()
 * makes GL calls and needs the context current.
 */
#include "platform/gpu/swap_chain.h"

#include "platform/gpu/context.h"
#include "platform/gpu/device.h"
#include "platform/gpu/gl.h"
#include "platform/gpu/gl_surface.h"

#include <algorithm>

namespace platform::gpu {

// Sizes are clamped to at least 1, so a minimised window of 0 by 0 still gets a valid texture.
// samples_ holds the count the device grants, which may differ from the one asked for.
SwapChain::SwapChain(Device& device, int width, int height, int samples)
    : device_(device), width_(std::max(1, width)), height_(std::max(1, height)),
      samples_(device.supportedSamples(samples))
{
    create();
}

SwapChain::~SwapChain()
{
    destroy();
}

void SwapChain::create()
{
    colour_ = samples_ > 1 ? device_.createMultisampledTexture2D(width_, height_, samples_)
                           : device_.createTexture2D(width_, height_, nullptr);
    backBuffer_ = device_.createBackBufferTarget(colour_);
}

void SwapChain::destroy()
{
    Context& context = device_.immediateContext();
    // The context has to let go of the target before its reference is dropped; the depth buffer
    // bound with it stays bound.
    if (context.renderTarget() == backBuffer_)
        context.setRenderTarget(nullptr, context.depthStencil());
    if (backBuffer_)
        backBuffer_->release();
    if (colour_)
        colour_->release();
    backBuffer_ = nullptr;
    colour_ = nullptr;
}

void SwapChain::resize(int width, int height)
{
    destroy();
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    create();
}

void SwapChain::present(bool verticalSync)
{
    GlSurface& surface = device_.surface();
    backBuffer_->realise();
    if (surface.hasDefaultFramebuffer()) {
        int w = 0, h = 0;
        surface.drawableSize(w, h);
        // A multisampled source must be resolved at its own size first.
        GLuint source = backBuffer_->glName();
        // Both names stay 0 unless the intermediate copy is made, which is how the cleanup below
        // knows whether there is anything to delete.
        GLuint resolvedFbo = 0, resolved = 0;
        if (samples_ > 1 && (w != width_ || h != height_)) {
            glCreateTextures(GL_TEXTURE_2D, 1, &resolved);
            glTextureStorage2D(resolved, 1, GL_RGBA8, width_, height_);
            glCreateFramebuffers(1, &resolvedFbo);
            glNamedFramebufferTexture(resolvedFbo, GL_COLOR_ATTACHMENT0, resolved, 0);
            glBlitNamedFramebuffer(source, resolvedFbo, 0, 0, width_, height_, 0, 0, width_, height_,
                                   GL_COLOR_BUFFER_BIT, GL_NEAREST);
            source = resolvedFbo;
        }
        glBlitNamedFramebuffer(source, 0, 0, 0, width_, height_, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                               source == backBuffer_->glName() ? GL_NEAREST : GL_LINEAR);
        if (resolvedFbo) {
            glDeleteFramebuffers(1, &resolvedFbo);
            glDeleteTextures(1, &resolved);
        }
        surface.setSwapInterval(verticalSync ? 1 : 0);
        surface.swapBuffers();
    } else {
        glFlush();
    }
    // Runs with or without a window, so released objects do not pile up when rendering offscreen.
    device_.collectReleased();
}

bool SwapChain::setFullscreen(bool fullscreen)
{
    return device_.surface().setFullscreen(fullscreen);
}

std::vector<uint8_t> SwapChain::readPixels()
{
    return device_.immediateContext().readPixels(backBuffer_);
}

std::vector<uint8_t> SwapChain::readShownPixels()
{
    std::vector<uint8_t> rgba = readPixels();
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return rgba;
}

} // namespace platform::gpu
