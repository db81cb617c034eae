#pragma once
#include "core/math/vector.h"
#include "quoral/core/object.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

namespace quoral {

class Node;

// A font of the engine's own lookup (the fonts legacy scene files list),
// registered in the engine with an id that counts up from 0 and is never
// reused. The engine deletes fonts only when it ends.
class Font : public NamedObject {
public:
    Font(Engine* engine, std::u16string name);

    std::list<Font*>::iterator fontListPosition;
    int32_t id = 0;
    // The file name (after the last slash or backslash) the font was made from.
    std::u16string fileName;
    float size = 0;
    float parameter = 0;
};

// A TrueType file requested at a fixed size: it is known by its file name,
// size and parameter only, and draws nothing.
class PixelFont : public Font {
public:
    using Font::Font;
};

// A vector font whose glyphs are scene nodes under the engine's "fonts" node.
class QuoralFont : public Font {
public:
    struct Glyph {
        Vector2f offset; // the box's lower corner from the node's translation
        Vector2f size;
        float advance = 0;
        Node* node = nullptr; // the engine's, not the font's
    };

    using Font::Font;

    // A second glyph for the same unit overwrites the first.
    void addGlyph(char16_t unit, const Vector2f& offset, const Vector2f& size, Node* node,
                  float advance);

    std::map<char16_t, Glyph> glyphs;
};

} // namespace quoral
