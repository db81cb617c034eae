#include "quoral/fonts/font_engine.h"

#include "quoral/core/engine.h"
#include "quoral/core/path_names.h"
#include "quoral/fonts/scalable_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace quoral {

FontEngine::FontEngine(Engine* engine) : engine(engine)
{
    if (FT_Init_FreeType(&library) != 0)
        library = nullptr;
}

FontEngine::~FontEngine()
{
    scalableFonts.clear();
    if (library)
        FT_Done_FreeType(library);
}

void FontEngine::addFontFolder(const std::u16string& folder)
{
    fontFolders.push_back(folder);
    failedNames.clear();
}

ScalableFont* FontEngine::getFont(const std::u16string& path)
{
    const std::u16string name = fileNameOf(path);
    auto found = scalableFonts.find(name);
    if (found != scalableFonts.end())
        return found->second.get();
    if (failedNames.count(name))
        return nullptr;
    // Entered before it opens: a scene-file font whose scene asks for it by
    // name finds it instead of opening it again.
    ScalableFont* font = new ScalableFont(engine);
    scalableFonts[name].reset(font);
    bool opened = false;
    try {
        opened = font->open(library, path);
        for (size_t i = 0; !opened && i < fontFolders.size(); ++i)
            opened = font->open(library, fontFolders[i] + u"/" + name);
    } catch (...) {
        // A damaged scene-file font leaves no entry behind. Shapes its scene
        // made before the damage may hold it, so it stays, closed and empty.
        auto entry = scalableFonts.find(name);
        brokenFonts.push_back(std::move(entry->second));
        scalableFonts.erase(entry);
        brokenFonts.back()->close();
        throw;
    }
    if (opened)
        return font;
    scalableFonts.erase(name);
    failedNames.insert(name);
    return nullptr;
}

Vector2f FontEngine::drawText(const std::u16string& fontPath, const std::u16string& text,
                              float letterSpacing, float lineSpacing, float x, float y,
                              float size, float outline, const Vector4f& fillColour,
                              const Vector4f& outlineColour, const Vector4f& extrusionColour,
                              int32_t flags, float wrapWidth, bool pixelMode)
{
    ScalableFont* font = getFont(fontPath);
    if (!font)
        return Vector2f(x, y);
    engine->prepareDraw(nullptr);
    const Vector2f pen =
        font->drawText(text, x, y, size, outline, letterSpacing, lineSpacing, wrapWidth,
                       fillColour, outlineColour, extrusionColour, flags, pixelMode);
    engine->finishDraw(nullptr);
    return pen;
}

} // namespace quoral
