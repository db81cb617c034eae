#pragma once
#include "quoral/core/object.h"

#include <cstdint>
#include <list>
#include <vector>

namespace quoral {

struct TextureFormat {
    int32_t pixelFormat = 1; // 0: 3 bytes per pixel (RGB); any other: 4 (RGBA)
    int32_t minFilter = 1;   // 0 samples the nearest pixel (pixel fonts)
    int32_t maxFilter = 1;
    int32_t horizontalWrap = 1;
    int32_t verticalWrap = 1;

    int bytesPerPixel() const { return pixelFormat == 0 ? 3 : 4; }
};

// An image held by the engine, found by its id. Ids count up from 0 in
// creation order and are never reused; a transient texture takes none (-1).
class Texture : public NamedObject {
public:
    Texture(Engine* engine, std::u16string name, bool transient);
    Texture(Engine* engine, int32_t width, int32_t height, const uint8_t* pixels,
            const TextureFormat& format, std::u16string name, bool transient);

    // Nothing here; the back end binds and uploads.
    virtual void bind(int32_t slot);
    virtual void upload(const uint8_t* pixels);

    // Copies width × height × bytes per pixel bytes, which the caller holds.
    void setImage(int32_t width, int32_t height, const uint8_t* pixels, const TextureFormat& format);
    // Resizes the pixels for the new format without converting them; added
    // bytes are zero.
    void setFormat(const TextureFormat& format);

    std::vector<uint8_t> pixels;
    TextureFormat format;
    int32_t width = 0;
    int32_t height = 0;
    int32_t id = -1;
    bool transient;
    std::list<Texture*>::iterator textureListPosition;

private:
    // Registers and takes an id; returns with the engine lock held.
    void enter();
    size_t byteCount(const TextureFormat& f) const;
};

} // namespace quoral
