#pragma once

#include "platform/gpu/gl_surface.h"

#include <memory>

namespace platform::gpu {

// A windowless OpenGL 4.5 core context through EGL: Mesa's surfaceless
// platform where it exists, else a small pbuffer on the default display.
// For tests, benchmarks and tools; it is current on the creating thread.
class OffscreenSurface final : public GlSurface {
public:
    // Null when no such context can be had.
    static std::unique_ptr<OffscreenSurface> create();
    ~OffscreenSurface() override;

    bool makeCurrent() override;
    bool hasDefaultFramebuffer() const override { return false; }
    void drawableSize(int& width, int& height) const override { width = height = 0; }
    void setSwapInterval(int) override {}
    void swapBuffers() override {}

private:
    OffscreenSurface() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* pbuffer_ = nullptr;
};

} // namespace platform::gpu
