/*
 * Reads one smooth mesh element into a shape made by the engine. Properties may come in any order,
 * so attributes and most fields are set as they are met, while faces, subdivision level and smooth
 * weight wait in locals until the chunk ends. The refinement is then charged to the reader's quad
 * budget, and only after that does the shape take its mesh. A load that freezes meshes may return
 * a static shape instead of the smooth one.
 */
#include "quoral/core/engine.h"
#include "quoral/files/scene_reader.h"
#include "quoral/shapes/smooth_mesh_shape.h"
#include "quoral/shapes/static_mesh_shape.h"

#include <vector>

namespace quoral {

namespace {

// "k, then k values" lists: a count the chunk cannot hold is a damaged file;
// a count of 0 or less reads nothing and leaves the list as it was.
template <class T>
void readCountedList(SceneReader& reader, std::vector<T>& list)
{
    reader.beginChunk();
    const int32_t k = reader.readInt();
    if (k > 0) {
        // Checked before the resize, so a false count cannot ask for memory. An int or float entry
        // takes four bytes, so 10 bytes left allow a count of 2. Dividing the bytes left, rather
        // than multiplying the count, cannot overflow.
        if (static_cast<size_t>(k) > reader.bytesLeft() / 4)
            reader.fail();
        list.resize(static_cast<size_t>(k));
        for (T& v : list)
            reader.readInto(v);
    }
    reader.finishChunk();
}

// The file's texture ids become the engine's, in every value.
void translateTextureIds(const SceneReader& reader, IntAttribute& attribute)
{
    for (int32_t& id : attribute.values)
        id = reader.engineTextureId(id);
}

} // namespace

Shape* SceneReader::readSmoothMeshShape()
{
    SmoothMeshShape* s = engine->createSmoothMeshShape(u"");
    const std::string owner = "SmoothMeshShape";
    std::vector<std::vector<int32_t>> faces;
    // Both locals start from the shape's own values, which therefore stand when the file leaves
    // the property out.
    int32_t subdivisions = s->subdivisions;
    float smoothWeight = s->smoothWeight;
    // Properties named as the attribute or field they set.
    FloatAttribute* floats[] = {&s->textureOpacity,          &s->textureBrightness,
                                &s->textureContrast,         &s->textureSaturation,
                                &s->strokeTextureOpacity,    &s->strokeTextureBrightness,
                                &s->strokeTextureContrast,   &s->strokeTextureSaturation,
                                &s->strokeTextureStretch};
    // Entry i of this array is the target of tag i in the next one, so the two must keep the same
    // order and length. The same holds for the plain floats below.
    int32_t* ints[] = {&subdivisions,      &s->flags,         &s->strokeJointType,
                       &s->strokeCapType,  &s->strokeAlignment, &s->strokePattern};
    const char* intTags[] = {"subdivisions",  "flags",           "strokeJointType",
                             "strokeCapType", "strokeAlignment", "strokePattern"};
    float* plainFloats[] = {&smoothWeight, &s->strokeDash, &s->strokeGap};
    const char* plainFloatTags[] = {"smoothWeight", "strokeDash", "strokeGap"};

    beginChunk();
    while (!endChunk()) {
        const std::string tag = readTag();
        // A name has been read in full here; going on would treat the following bytes as this
        // property's chunk.
        if (readName(tag, owner, s->name))
            continue;
        // Cuts off the 16 characters of "SmoothMeshShape.", so "SmoothMeshShape.face" becomes
        // "face". A tag of another owner becomes the empty text, which equals none of the literal
        // names below.
        const std::string property =
            tag.compare(0, owner.size() + 1, owner + ".") == 0 ? tag.substr(owner.size() + 1) : "";
        bool handled = true;
        // Each face has its own element. One with a count of 0 is still added as an empty list, so
        // faces keep their file order and numbering.
        if (property == "face") {
            std::vector<int32_t> face;
            readCountedList(*this, face);
            faces.push_back(std::move(face));
        } else if (property == "vertexFlags") {
            readCountedList(*this, s->vertexFlags);
        } else if (property == "vertexParameters") {
            readCountedList(*this, s->vertexParameters);
        } else if (property == "vertexPositions") {
            readAttribute(s->positions);
        } else if (property == "vertexTexCoords") {
            readAttribute(s->texCoords);
        } else if (property == "vertexColors") {
            readAttribute(s->colors);
        } else if (property == "strokeColors") {
            readAttribute(s->strokeColors);
        } else if (property == "extrusionFrontColors") {
            readAttribute(s->extrusionFrontColors);
        } else if (property == "extrusionBackColors") {
            readAttribute(s->extrusionBackColors);
        } else if (property == "strokeWidths") {
            readAttribute(s->strokeWidths);
        } else if (property == "texture" || property == "strokeTexture") {
            IntAttribute& attribute = property == "texture" ? s->texture : s->strokeTexture;
            readAttribute(attribute);
            // The lookup happens now, after the values are read, so a texture must stand before
            // this mesh in the file; an id not yet defined becomes 0.
            translateTextureIds(*this, attribute);
        } else if (property == "textureTranslation") {
            readAttribute(s->textureTranslation);
        } else if (property == "textureRotation") {
            readAttribute(s->textureRotation);
        } else if (property == "textureDeformation") {
            readAttribute(s->textureDeformation);
        } else if (property == "texturePivot") {
            readAttribute(s->texturePivot);
        } else if (property == "extrusionMatrix") {
            readAttribute(s->extrusionMatrix);
        } else {
            handled = false;
        }
        // These attributes are matched by their own name field, so renaming one in the shape also
        // changes the tag it is read from.
        for (size_t i = 0; !handled && i < std::size(floats); ++i) {
            if (property == floats[i]->name) {
                readAttribute(*floats[i]);
                handled = true;
            }
        }
        for (size_t i = 0; !handled && i < std::size(ints); ++i) {
            if (property == intTags[i]) {
                *ints[i] = readValueElement<int32_t>();
                handled = true;
            }
        }
        for (size_t i = 0; !handled && i < std::size(plainFloats); ++i) {
            if (property == plainFloatTags[i]) {
                *plainFloats[i] = readValueElement<float>();
                handled = true;
            }
        }
        // The unknown element's chunk must still be consumed, or the next readTag would take its
        // byte count for a tag id.
        if (!handled)
            skipChunk();
    }

    s->smoothWeight = smoothWeight;
    // Before the shape takes its faces: a refused file leaves nothing that
    // a later rebuild would refine.
    const int64_t quads = SmoothMeshShape::refinedQuads(faces, subdivisions);
    // The budget is shared by the meshes of one load. A quad face at level 3 makes 64 quads, so it
    // lowers a fresh budget of 65,536 to 65,472. Using up exactly what is left is allowed.
    if (quads > refinedQuadBudget)
        fail();
    refinedQuadBudget -= quads;
    // Faces naming points the file does not have are refused: the shape
    // keeps none.
    s->setMesh(faces, false);
    s->setSubdivisions(subdivisions, true);
    // A single sequence on the shape is enough to keep it smooth, even when the load asks for
    // freezing.
    if ((loadFlags & loadFlagFreezeMeshes) == 0 || s->countSequences() != 0)
        return s;
    s->rebuild(true);
    StaticMeshShape* frozen = s->freeze();
    frozen->updateBounds();
    // Destroyed last, since freeze is called on this shape. Its pointer is dead from here on, and
    // callers must keep the returned one.
    engine->destroyShape(s);
    return frozen;
}

} // namespace quoral
