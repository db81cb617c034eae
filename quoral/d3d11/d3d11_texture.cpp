/*
 * Gives a texture its GPU copy on the first bind and reuses it for later ones. Both this delayed
 * path and a direct upload end in uploadFrom, which releases the old GPU copy before it makes the
 * next.
 */
#include "quoral/d3d11/d3d11_texture.h"

#include "platform/gpu/context.h"
#include "platform/gpu/device.h"
#include "platform/gpu/resources.h"
#include "quoral/d3d11/d3d11_engine.h"
#include "quoral/d3d11/rgba_pixels.h"

namespace quoral {

D3D11Texture::D3D11Texture(D3D11Engine* engine, int32_t width, int32_t height,
                           const uint8_t* pixels, const TextureFormat& format, std::u16string name,
                           bool transient)
    : Texture(engine, width, height, pixels, format, std::move(name), transient), gpuEngine(engine)
{}

D3D11Texture::~D3D11Texture()
{
    if (view)
        view->release();
}

void D3D11Texture::bind(int32_t slot)
{
    if (!view) {
        uploadFrom(pixels.data(), pixels.size());
        if (transient)
            std::vector<uint8_t>().swap(pixels);
    }
    gpuEngine->gpuContext().setPixelShaderResource(slot, view);
}

void D3D11Texture::upload(const uint8_t* source)
{
    // A side of zero or less counts as no pixels, which keeps the casts from turning a negative
    // side into a huge count.
    size_t count = width > 0 && height > 0 ? size_t(width) * size_t(height) : 0;
    uploadFrom(source, count * size_t(format.bytesPerPixel()));
}

void D3D11Texture::uploadFrom(const uint8_t* source, size_t available)
{
    if (view)
        view->release();
    // Cleared before the conversion, so refused pixels leave a null view and not a pointer to the
    // released texture.
    view = nullptr;
    std::vector<uint8_t> rgba = rgbaPixels(source, available, width, height, format.bytesPerPixel());
    if (!rgba.empty())
        view = gpuEngine->gpuDevice().createTexture2D(width, height, rgba.data());
}

} // namespace quoral
