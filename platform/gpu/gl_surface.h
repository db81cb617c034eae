#pragma once

// Where the device's GL context comes from: an offscreen EGL context for
// tests and tools, or the game window's context. The device does not care
// which; only a window has a default framebuffer to present into.
namespace platform::gpu {

class GlSurface {
public:
    virtual ~GlSurface() = default;
    virtual bool makeCurrent() = 0;
    virtual bool hasDefaultFramebuffer() const = 0;
    // The size of the default framebuffer; 0 × 0 without one.
    virtual void drawableSize(int& width, int& height) const = 0;
    virtual void setSwapInterval(int interval) = 0;
    virtual void swapBuffers() = 0;
    virtual bool setFullscreen(bool /*fullscreen*/) { return false; }
};

} // namespace platform::gpu
