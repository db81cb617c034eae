#pragma once

#include "platform/gpu/resources.h"

#include <cstdint>
#include <vector>

namespace platform::gpu {

class Device;

// The frame's colour target. It is drawn multisampled offscreen and resolved
// at present, so the sample count can follow options read after the window
// exists; a count the driver refuses falls back to the largest it offers.
class SwapChain {
public:
    SwapChain(Device& device, int width, int height, int samples);
    ~SwapChain();
    SwapChain(const SwapChain&) = delete;
    SwapChain& operator=(const SwapChain&) = delete;

    // Not referenced for the caller; valid until the next resize.
    RenderTarget* backBuffer() const { return backBuffer_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int sampleCount() const { return samples_; }

    // Makes the back buffer anew at the size, keeping the sample count.
    void resize(int width, int height);
    // Shows the frame (when the surface has a window) and then deletes what
    // was released during it: the next frame begins.
    void present(bool verticalSync);
    bool setFullscreen(bool fullscreen);

    // The presented image, top row first.
    std::vector<uint8_t> readPixels();
    // The same image as a window shows it: its colour alone, every pixel
    // opaque (translucent passes leave their own alpha in the target).
    std::vector<uint8_t> readShownPixels();

private:
    void create();
    void destroy();

    Device& device_;
    int width_, height_, samples_;
    Texture2D* colour_ = nullptr;
    RenderTarget* backBuffer_ = nullptr;
};

} // namespace platform::gpu
