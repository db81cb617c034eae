/*
 * Reads one generic shape of a tagged scene file: creates it empty, fills its fields in whatever
 * order their tags come, and skips tags it doesn't know.
 */
#include "quoral/core/engine.h"
#include "quoral/core/narrow_text.h"
#include "quoral/files/scene_reader.h"
#include "quoral/shapes/generic_shape.h"

namespace quoral {

GenericShape* SceneReader::readGenericShape()
{
    GenericShape* s = engine->createGenericShape(u"", u"");
    beginChunk();
    while (!endChunk()) {
        const std::string tag = readTag();
        if (readName(tag, "GenericShape", s->name))
            continue;
        // Both source tags fill the same field, so the later one in the file wins.
        if (tag == "GenericShape.source")
            s->source = widenNarrow(readValueElement<std::string>());
        else if (tag == "GenericShape.wsource")
            s->source = readValueElement<std::u16string>();
        else if (tag == "GenericShape.position")
            s->position = readValueElement<Vector2f>();
        else if (tag == "GenericShape.size")
            s->size = readValueElement<Vector2f>();
        else
            skipChunk();
    }
    // Rebuilt after the loop, when source, position and size have been read.
    s->rebuild(true);
    return s;
}

} // namespace quoral
