/*
 * Draws a 5 by 3 image at 24, 32 and 8 bits per pixel and returns each as the bytes of a BMP file.
 */
#include "fuzz/seeds/seed_registry.h"

#include <SDL.h>

#include <vector>

namespace {

// A small bitmap of the given depth, written by SDL's own BMP writer.
std::vector<uint8_t> bitmap(int depth, Uint32 format)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, depth, format);
    if (!surface)
        return {};
    if (surface->format->palette) {
        SDL_Color colours[4] = {{0, 0, 0, 255}, {200, 40, 40, 255}, {40, 200, 40, 255}, {250, 250, 250, 255}};
        SDL_SetPaletteColors(surface->format->palette, colours, 0, 4);
    }
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    // The palette above sets four colours, so 8-bit pixels stay within indices 0 to 3.
    for (int i = 0; i < surface->pitch * surface->h; ++i)
        pixels[i] = static_cast<uint8_t>(depth == 8 ? i % 4 : i * 37);
    std::vector<uint8_t> bytes(4096);
    SDL_RWops* out = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    // The last argument, 0, keeps the stream open, so SDL_RWtell can report the file's length
    // afterwards. A failed save gives an empty seed.
    const bool written = SDL_SaveBMP_RW(surface, out, 0) == 0;
    bytes.resize(written ? static_cast<size_t>(SDL_RWtell(out)) : 0);
    SDL_RWclose(out);
    SDL_FreeSurface(surface);
    return bytes;
}

} // namespace

FUZZ_SEEDS(splash_image)
{
    return {bitmap(24, SDL_PIXELFORMAT_BGR24), bitmap(32, SDL_PIXELFORMAT_ARGB8888), bitmap(8, SDL_PIXELFORMAT_INDEX8)};
}
