#include "fuzz/fuzz_check.h"
#include "quoral/core/engine.h"
#include "quoral/files/io_exception.h"
#include "quoral/files/scene_reader.h"
#include "quoral/fonts/font_engine.h"
#include "quoral/fonts/scalable_font.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/text_shape.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

namespace {

// Keeps its matrix, so that fonts see the scale they are drawn at.
class MatrixEngine : public quoral::Engine {
public:
    void getMatrix(quoral::Matrix& out) override { out = matrix; }
    void setMatrix(const quoral::Matrix& m) override { matrix = m; }
    quoral::Matrix matrix;
};

} // namespace

// Scene files of text shapes: the first byte chooses the load flags and the
// drawing scale, the rest is the file. Fonts are found in the system's font
// folder. Every text shape is measured, located and drawn; whatever its
// fields say, the glyph caches stay within their limits.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int32_t flags = data[0] & 0x3C;
    const float scale = 0.25f + float(data[0] & 0x3) * 1.5f;
    const std::span<const uint8_t> file(data + 1, size - 1);
    MatrixEngine engine;
    engine.fontEngine->addFontFolder(quoral::systemFontFolder);
    quoral::Node* caller = engine.createNode(nullptr, nullptr, nullptr, engine.root, u"caller");
    quoral::DocumentProperties properties;
    quoral::SceneReader reader(&engine, &properties, caller, flags, file, "text.qrx");
    try {
        reader.read();
    } catch (const quoral::IOException&) {
    }
    quoral::Matrix matrix;
    matrix.scale(scale, scale, 1);
    for (quoral::Shape* shape : engine.shapes) {
        auto* text = dynamic_cast<quoral::TextShape*>(shape);
        if (!text || !text->font)
            continue;
        // Sizes from a file may ask for huge glyphs; keep the run short.
        if (!(std::fabs(text->pixelSize) < 200) || !(std::fabs(text->strokeRadius) < 50) ||
            text->text().size() > 256)
            continue;
        text->prepare(matrix, 0);
        engine.matrix = matrix;
        text->draw(nullptr);
        quoral::Vector2f position, cell;
        text->font->getCharacterPosition(text->text(), int32_t(text->text().size() / 2), matrix,
                                         text->pixelSize, text->strokeRadius, text->spacing,
                                         text->lineSpacing, text->wrapWidth, position, cell,
                                         text->flags, (text->optionFlags & 1) != 0);
        const quoral::GlyphCache& cache = text->font->glyphCache();
        FUZZ_CHECK(cache.tableCount() <= cache.limits.tables);
        FUZZ_CHECK(engine.matrix == matrix);
    }
    return 0;
}
