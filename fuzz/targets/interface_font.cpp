// The TrueType font the interface loads ("resource1.dat" beside the game),
// damaged: whatever the file holds, opening it either fails or gives a font
// whose glyphs draw and measure within the cache's limits.
#include "fuzz/fuzz_check.h"
#include "fuzz/store_fixture.h"
#include "quoral/core/engine.h"
#include "quoral/fonts/font_engine.h"
#include "quoral/fonts/scalable_font.h"

#include <fstream>

namespace {

// The file's own name: the font engine keeps fonts by file name, and the
// name's extension says it is a TrueType file.
std::string fontFilePath() { return "/dev/shm/dravenmoor-fuzz-" + std::to_string(getpid()) + "-resource1.dat"; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fontFilePath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    quoral::Engine engine;
    const std::u16string name(path.begin(), path.end());
    quoral::ScalableFont* font = engine.fontEngine->getFont(name);
    if (font) {
        const quoral::Vector4f white(1, 1, 1, 1);
        for (const float pixels : {9.0f, 24.0f})
            engine.fontEngine->drawText(name, u"Dravenmoor 0123 \u00e9\u00df!?", 0, 3, 10, 20, pixels, 2, white,
                                        white, white, 0, 300, true);
        const quoral::GlyphCache& cache = font->glyphCache();
        FUZZ_CHECK(cache.tableCount() <= cache.limits.tables);
    }
    std::remove(path.c_str());
    return 0;
}
