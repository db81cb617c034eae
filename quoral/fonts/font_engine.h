#pragma once
#include "core/math/vector.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

typedef struct FT_LibraryRec_* FT_Library;

namespace quoral {

class Engine;
class ScalableFont;

// The engine's scalable fonts, one per file name (the text after the last
// separator, compared unit by unit, so case matters). A font is opened at the
// path first asked for, else in the font folders in the order added, and
// kept until the engine ends. Used from the library's thread only.
class FontEngine {
public:
    explicit FontEngine(Engine* engine);
    virtual ~FontEngine();
    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

    // A folder added twice is searched twice. Names that failed before are
    // tried again, as the new folder may hold them.
    void addFontFolder(const std::u16string& folder);
    // Null when no path opens. A name that failed is remembered and refused
    // at once until a folder is added, so that a missing font does not probe
    // every folder again on each rebuild.
    ScalableFont* getFont(const std::u16string& path);
    // Draws through the named font with no node, in device pixels when asked;
    // returns the pen after the text, or (x, y) without the font.
    Vector2f drawText(const std::u16string& fontPath, const std::u16string& text,
                      float letterSpacing, float lineSpacing, float x, float y, float size,
                      float outline, const Vector4f& fillColour, const Vector4f& outlineColour,
                      const Vector4f& extrusionColour, int32_t flags, float wrapWidth,
                      bool pixelMode);

    Engine* const engine;
    std::map<std::u16string, std::unique_ptr<ScalableFont>> scalableFonts;
    std::set<std::u16string> failedNames;
    // Fonts whose scene file was damaged, kept closed for whoever holds them.
    std::vector<std::unique_ptr<ScalableFont>> brokenFonts;
    FT_Library library = nullptr;
    std::vector<std::u16string> fontFolders;
};

// The font text shapes fall back to, and the folder of this system that
// holds it (the start-up adds it with addFontFolder).
inline const std::u16string fallbackFontName = u"DejaVuSans.ttf";
inline const std::u16string systemFontFolder = u"/usr/share/fonts/truetype/dejavu";

} // namespace quoral
