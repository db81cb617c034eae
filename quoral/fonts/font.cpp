/*
 * Enters each new font in the engine's list and id table, and stores the glyphs of scene fonts.
 */
#include "quoral/fonts/font.h"

#include "quoral/core/engine.h"

namespace quoral {

Font::Font(Engine* engine, std::u16string name) : NamedObject(engine, std::move(name))
{
    fontListPosition = engine->fonts.insert(engine->fonts.end(), this);
    // One above the highest id in the table: after 0, 1 and 2 comes 3.
    id = engine->fontTable.empty() ? 0 : engine->fontTable.rbegin()->first + 1;
    engine->fontTable[id] = this;
}

void QuoralFont::addGlyph(char16_t unit, const Vector2f& offset, const Vector2f& size, Node* node,
                          float advance)
{
    glyphs[unit] = Glyph{offset, size, advance, node};
}

} // namespace quoral
