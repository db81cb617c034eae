#pragma once
#include "quoral/textures/texture.h"

namespace platform::gpu {
class Texture2D;
}

namespace quoral {

class D3D11Engine;

// A texture whose pixels reach the GPU the first time it is bound; a
// transient one then drops its pixel copy.
class D3D11Texture : public Texture {
public:
    D3D11Texture(D3D11Engine* engine, int32_t width, int32_t height, const uint8_t* pixels,
                 const TextureFormat& format, std::u16string name, bool transient);
    ~D3D11Texture() override;

    void bind(int32_t slot) override;
    // Takes width × height pixels of the texture's format; three-byte pixels
    // are given an opaque alpha on the way. Too few pixels upload nothing.
    void upload(const uint8_t* pixels) override;

    platform::gpu::Texture2D* view = nullptr;

private:
    void uploadFrom(const uint8_t* pixels, size_t available);
    D3D11Engine* gpuEngine;
};

} // namespace quoral
