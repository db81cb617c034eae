/*
 * Reads one text shape element: makes an empty shape through the engine, fills it property by
 * property in file order, applies the load's text option and rebuilds it at the end. Some settings
 * have several spellings, such as an integer and a float size, that write the same field, so the
 * last one in the file wins. The font container gathers its parts in locals before setting three
 * of those fields together.
 */
#include "quoral/core/engine.h"
#include "quoral/core/narrow_text.h"
#include "quoral/files/scene_reader.h"
#include "quoral/shapes/text_shape.h"

namespace quoral {

namespace {

// The "TextShape.font" container: font name, size and stroke radius set
// together, each empty or 0 when the container leaves it out.
void readFontContainer(SceneReader& reader, TextShape& shape)
{
    std::u16string fileName;
    float size = 0;
    float strokeRadius = 0;
    reader.beginChunk();
    while (!reader.endChunk()) {
        const std::string tag = reader.readTag();
        // An integer size becomes a float, and both stroke spellings are halved: a glowRadius of 3
        // gives a stroke radius of 1.5. Converting to float before halving keeps the fraction.
        if (tag == "TextShape.font.fileName")
            fileName = widenNarrow(reader.readValueElement<std::string>());
        else if (tag == "TextShape.font.wfileName")
            fileName = reader.readValueElement<std::u16string>();
        else if (tag == "TextShape.font.pixelSize")
            size = float(reader.readValueElement<int32_t>());
        else if (tag == "TextShape.font.size")
            size = reader.readValueElement<float>();
        else if (tag == "TextShape.font.glowRadius")
            strokeRadius = float(reader.readValueElement<int32_t>()) * 0.5f;
        else if (tag == "TextShape.font.strokeWidth")
            strokeRadius = reader.readValueElement<float>() * 0.5f;
        else
            reader.skipChunk(); // strokeGlow and pixelFont are dropped
    }
    // All three are assigned even if the container left them out. A "TextShape.pixelSize" of 24
    // followed by a container with only a file name ends as size 0, while the reverse order ends
    // as 24.
    shape.fontName = fileName;
    shape.pixelSize = size;
    shape.strokeRadius = strokeRadius;
}

} // namespace

TextShape* SceneReader::readTextShape()
{
    TextShape* s = engine->createTextShape(u"", u"");
    beginChunk();
    while (!endChunk()) {
        const std::string tag = readTag();
        if (readName(tag, "TextShape", s->name))
            continue;
        // strokeRadius is taken as it stands, but strokeWidth is halved, so a width of 5 gives a
        // radius of 2.5.
        if (tag == "TextShape.string")
            readAttribute(s->string);
        else if (tag == "TextShape.color")
            readAttribute(s->colors);
        else if (tag == "TextShape.strokeColor")
            readAttribute(s->strokeColors);
        else if (tag == "TextShape.extrusionColor")
            readAttribute(s->extrusionColors);
        else if (tag == "TextShape.flags")
            s->flags = readValueElement<int32_t>();
        else if (tag == "TextShape.pixelSize")
            s->pixelSize = readValueElement<float>();
        else if (tag == "TextShape.fontSize")
            s->pixelSize = float(readValueElement<int32_t>());
        else if (tag == "TextShape.strokeRadius")
            s->strokeRadius = readValueElement<float>();
        else if (tag == "TextShape.strokeWidth")
            s->strokeRadius = float(readValueElement<int32_t>()) * 0.5f;
        else if (tag == "TextShape.spacing")
            s->spacing = readValueElement<float>();
        else if (tag == "TextShape.lineSpacing")
            s->lineSpacing = readValueElement<float>();
        else if (tag == "TextShape.wrapWidth")
            s->wrapWidth = readValueElement<float>();
        else if (tag == "TextShape.fontName")
            s->fontName = widenNarrow(readValueElement<std::string>());
        else if (tag == "TextShape.wfontName")
            s->fontName = readValueElement<std::u16string>();
        else if (tag == "TextShape.font")
            readFontContainer(*this, *s);
        else
            skipChunk();
    }
    // The option goes into optionFlags, apart from the flags the file sets, and the other option
    // bits stay. It is set ahead of the rebuild, which must also wait for the loop because a later
    // property can still replace the font or size.
    if (loadFlags & loadFlagTextOption)
        s->optionFlags |= textOptionPixelMode;
    s->rebuild(true);
    return s;
}

} // namespace quoral
