#pragma once
#include "core/math/vector.h"

#include <cstdint>

namespace quoral {

class GlyphAtlas;
class Node;
class Texture;

// One character of a scalable font at one size: its quad hangs from the pen
// by (left, top), y downwards.
struct Glyph {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
    float advance = 0;
    // Scene-file glyphs: the node's bounds, for measuring, and the node drawn.
    Vector2f nodeMin;
    Vector2f nodeMax;
    Node* node = nullptr;
    // FreeType glyphs: an engine texture with a one-pixel transparent border.
    Texture* texture = nullptr;
    // FreeType glyphs: the same bitmap in the atlas of its size (and
    // transform), when it had room, at this top-left texel.
    GlyphAtlas* atlas = nullptr;
    int32_t atlasX = 0;
    int32_t atlasY = 0;
};

} // namespace quoral
