/*
 * Keeps a texture's pixels in memory and enters each new texture in the engine's records; bind and
 * upload do nothing here.
 */
#include "quoral/textures/texture.h"

#include "quoral/core/engine.h"

#include <algorithm>

namespace quoral {

Texture::Texture(Engine* engine, std::u16string name, bool transient)
    : NamedObject(engine, std::move(name)), transient(transient)
{
    // enter() leaves the engine locked, so each constructor must unlock it.
    enter();
    engine->unlock();
}

Texture::Texture(Engine* engine, int32_t width, int32_t height, const uint8_t* pixels,
                 const TextureFormat& format, std::u16string name, bool transient)
    : NamedObject(engine, std::move(name)), transient(transient)
{
    enter();
    setImage(width, height, pixels, format);
    engine->unlock();
}

void Texture::enter()
{
    textureListPosition = engine->registerTexture(this);
    engine->lock();
    if (!transient) {
        auto& table = engine->textureTable;
        // One above the highest id in use: ids 0 and 3 give 4. Transient textures get no id here.
        id = table.empty() ? 0 : table.rbegin()->first + 1;
        table[id] = this;
    }
}

void Texture::bind(int32_t) {}
void Texture::upload(const uint8_t*) {}

size_t Texture::byteCount(const TextureFormat& f) const
{
    // A negative size from a file holds no pixels.
    return static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) *
           static_cast<size_t>(f.bytesPerPixel());
}

void Texture::setImage(int32_t w, int32_t h, const uint8_t* source, const TextureFormat& f)
{
    // Size comes first, because byteCount reads it. A non-null source must hold that many bytes.
    width = w;
    height = h;
    format = f;
    if (source)
        pixels.assign(source, source + byteCount(f));
    else
        pixels.assign(byteCount(f), 0);
}

void Texture::setFormat(const TextureFormat& f)
{
    format = f;
    // Existing bytes are kept without conversion; added ones are zero.
    pixels.resize(byteCount(f), 0);
}

} // namespace quoral
