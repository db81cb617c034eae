/*
 * SmoothMeshShape elements are written with SceneWriter and read by a SceneReader tied to an
 * engine, and the resulting shape is inspected. PanelElement describes one rectangular panel; a
 * test changes the fields it is about and calls write. readFirstShape runs the reader over
 * everything written and returns the first shape, which is the smooth shape itself or, when the
 * load flags ask for freezing, possibly a StaticMeshShape in its place. The engine is declared by
 * the test and has to outlive that pointer.
 */
#include "../recording_engine.h"
#include "quoral/files/io_exception.h"
#include "quoral/files/scene_reader.h"
#include "quoral/files/scene_writer.h"
#include "quoral/shapes/smooth_mesh_shape.h"
#include "quoral/shapes/static_mesh_shape.h"
#include "quoral/smooth/mesh_flags.h"
#include "quoral/textures/texture.h"

#include <gtest/gtest.h>

using namespace quoral;

namespace {

// The count is passed apart from the values, so that a list can claim a length its data does not
// have.
void countedInts(SceneWriter& w, const std::string& tag, const std::vector<int32_t>& values,
                 int32_t count)
{
    w.beginElement(tag);
    w.writeInt(count);
    for (int32_t v : values)
        w.writeInt(v);
    w.endElement();
}

// A square panel element; extra properties go in before it closes.
struct PanelElement {
    std::vector<int32_t> face = {0, 1, 2, 3};
    int32_t flags = meshStroke;
    int32_t subdivisions = 2;
    bool sequence = false;
    // While this is empty, write leaves out both texture elements.
    std::vector<int32_t> textureValues;

    void write(SceneWriter& w) const
    {
        w.beginElement("SmoothMeshShape");
        w.valueElement("SmoothMeshShape.name", std::string("panel"));
        Vector2ArrayAttribute positions("positions", {{0, 0}, {8, 0}, {8, 4}, {0, 4}});
        if (sequence) {
            positions.values.push_back({{1, 0}, {9, 0}, {9, 4}, {1, 4}});
            // The attribute starts with two values, so the pushed one is value 2, which the key at
            // time 100 names.
            positions.addSequence(u"slide")->insertKey(2, 100, 0);
        }
        w.attributeElement("SmoothMeshShape.vertexPositions", positions);
        Vector4ArrayAttribute colors("colors", std::vector<Vector4f>(4, Vector4f(0, 1, 0, 1)));
        w.attributeElement("SmoothMeshShape.vertexColors", colors);
        FloatArrayAttribute widths("strokeWidths", {2, 2, 2, 2});
        w.attributeElement("SmoothMeshShape.strokeWidths", widths);
        countedInts(w, "SmoothMeshShape.vertexFlags", {1, 1, 1, 1}, 4);
        countedInts(w, "SmoothMeshShape.face", face, int32_t(face.size()));
        if (!textureValues.empty()) {
            IntAttribute texture("texture", textureValues[0]);
            // Replaces the values from the constructor, so the frames written are exactly
            // textureValues.
            texture.values = textureValues;
            w.attributeElement("SmoothMeshShape.texture", texture);
            w.attributeElement("SmoothMeshShape.strokeTexture", texture);
        }
        FloatAttribute stretch("strokeTextureStretch", 4);
        w.attributeElement("SmoothMeshShape.strokeTextureStretch", stretch);
        w.valueElement("SmoothMeshShape.subdivisions", subdivisions);
        w.valueElement("SmoothMeshShape.smoothWeight", 0.5f);
        w.valueElement("SmoothMeshShape.flags", flags);
        w.valueElement("SmoothMeshShape.strokeJointType", int32_t(1));
        w.valueElement("SmoothMeshShape.strokeCapType", int32_t(2));
        w.valueElement("SmoothMeshShape.strokeAlignment", int32_t(-1));
        w.valueElement("SmoothMeshShape.strokePattern", int32_t(1));
        w.valueElement("SmoothMeshShape.strokeDash", 2.5f);
        w.valueElement("SmoothMeshShape.strokeGap", 0.5f);
        w.valueElement("SmoothMeshShape.unknown", int32_t(7));
        w.endElement();
    }
};

Shape* readFirstShape(RecordingEngine& engine, const SceneWriter& w, int32_t flags)
{
    // The reader is gone when this function returns, while the shape lives on with the engine.
    // read has to finish before shapeAt, so that the shape is built, or replaced, by then.
    SceneReader reader(&engine, &engine.documentProperties, engine.root, flags, w.bytes(), "s.qrx");
    reader.read();
    return reader.shapeAt(0);
}

} // namespace

TEST(SmoothMeshElement, SetsEveryPropertyThenBuildsTheShape)
{
    SceneWriter w;
    PanelElement().write(w);
    RecordingEngine engine;
    auto* s = dynamic_cast<SmoothMeshShape*>(readFirstShape(engine, w, 0));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, u"panel");
    EXPECT_EQ(s->faces, (std::vector<std::vector<int32_t>>{{0, 1, 2, 3}}));
    EXPECT_EQ(s->vertexFlags, (std::vector<int32_t>{1, 1, 1, 1}));
    EXPECT_EQ(s->subdivisions, 2);
    EXPECT_EQ(s->smoothWeight, 0.5f);
    EXPECT_EQ(s->flags, meshStroke);
    EXPECT_EQ(s->strokeJointType, 1);
    EXPECT_EQ(s->strokeCapType, 2);
    EXPECT_EQ(s->strokeAlignment, -1);
    EXPECT_EQ(s->strokePattern, 1);
    EXPECT_EQ(s->strokeDash, 2.5f);
    EXPECT_EQ(s->strokeGap, 0.5f);
    EXPECT_EQ(s->strokeTextureStretch.currentValue(), 4);
    // Built: a quad refined twice, its stroke dashed.
    ASSERT_NE(s->fill, nullptr);
    // Each refinement splits a quad into four, so two give 4 x 4 = 16 quads of two triangles, 6
    // indices each: 96.
    EXPECT_EQ(s->fill->indices.size(), 6u * 16u);
    ASSERT_NE(s->stroke, nullptr);
    EXPECT_FALSE(s->stroke->indices.empty());
    EXPECT_EQ(s->getBoundsMax().x, 8);
    // The per-point arrays follow the positions.
    EXPECT_EQ(s->texCoords.currentValue().size(), 4u);
    // The element wrote neither of these two arrays, yet both have an entry for each of the four
    // positions.
    EXPECT_EQ(s->extrusionFrontColors.currentValue().size(), 4u);
}

TEST(SmoothMeshElement, TextureIdsBecomeTheEnginesInEveryValue)
{
    SceneWriter w;
    w.beginElement("Texture");
    // This is the file's own id, given ahead of the shape that uses it. The engine gives the
    // texture another id, which is read back from engine.textures below.
    w.valueElement("Texture.id", int32_t(7));
    w.endElement();
    PanelElement panel;
    panel.textureValues = {5, -1, 7};
    panel.write(w);
    RecordingEngine engine;
    auto* s = dynamic_cast<SmoothMeshShape*>(readFirstShape(engine, w, 0));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(engine.textures.size(), 1u);
    const int32_t id = engine.textures.back()->id;
    // 5 names no texture in the file and becomes 0, -1 is kept as it is, and 7 becomes the
    // engine's id.
    EXPECT_EQ(s->texture.values, (std::vector<int32_t>{0, -1, id}));
    EXPECT_EQ(s->strokeTexture.values, (std::vector<int32_t>{0, -1, id}));
}

TEST(SmoothMeshElement, FreezingReplacesShapesWithoutSequences)
{
    // Freezing takes both the load flag and a shape without a sequence: the third case has the
    // flag but also "slide", the fourth has no flag.
    struct Case {
        int32_t loadFlags;
        int32_t meshFlags;
        bool sequence;
        bool frozen;
    };
    for (Case c : {Case{loadFlagFreezeMeshes, meshStroke | meshExtrusion, false, true},
                   Case{loadFlagFreezeMeshes, meshNoFill | meshStroke, false, true},
                   Case{loadFlagFreezeMeshes, meshStroke, true, false},
                   Case{0, meshStroke, false, false}}) {
        SceneWriter w;
        PanelElement panel;
        panel.flags = c.meshFlags;
        panel.sequence = c.sequence;
        panel.write(w);
        RecordingEngine engine;
        Shape* shape = readFirstShape(engine, w, c.loadFlags);
        ASSERT_NE(shape, nullptr);
        // One shape in either outcome: a frozen mesh replaces the smooth one instead of joining
        // it.
        EXPECT_EQ(engine.shapes.size(), 1u) << "the smooth shape is destroyed";
        auto* frozen = dynamic_cast<StaticMeshShape*>(shape);
        ASSERT_EQ(frozen != nullptr, c.frozen) << c.meshFlags;
        if (!frozen)
            continue;
        EXPECT_EQ(frozen->name, u"panel");
        // The second case has neither fill nor extrusion, and both are null pointers there, not
        // empty meshes.
        EXPECT_EQ(frozen->fill != nullptr, (c.meshFlags & meshNoFill) == 0);
        EXPECT_NE(frozen->stroke, nullptr);
        EXPECT_EQ(frozen->extrusion != nullptr, (c.meshFlags & meshExtrusion) != 0);
        // The box of its drawings: the square and the stroke's square caps reach.
        EXPECT_LE(frozen->getBoundsMin().x, 0);
        EXPECT_GE(frozen->getBoundsMax().x, 8);
    }
}

TEST(SmoothMeshElement, DamagedListsAreRefusedOrSkipped)
{
    {
        // A face naming a point the shape does not have: no faces at all.
        SceneWriter w;
        PanelElement panel;
        // The points are 0 to 3, so 9 is out of range and the whole face goes, not just that
        // index. The shape itself still loads, with a fill that has no indices.
        panel.face = {0, 1, 9};
        panel.write(w);
        RecordingEngine engine;
        auto* s = dynamic_cast<SmoothMeshShape*>(readFirstShape(engine, w, 0));
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->faces.empty());
        EXPECT_TRUE(s->fill->indices.empty());
    }
    {
        // Counts of 0 or less read nothing and change nothing.
        SceneWriter w;
        w.beginElement("SmoothMeshShape");
        Vector2ArrayAttribute positions("positions", {{0, 0}, {1, 0}, {1, 1}});
        w.attributeElement("SmoothMeshShape.vertexPositions", positions);
        countedInts(w, "SmoothMeshShape.vertexFlags", {1, 2, 3}, 3);
        // Comes after a good list, which a count of -4 has to leave in place.
        countedInts(w, "SmoothMeshShape.vertexFlags", {}, -4);
        countedInts(w, "SmoothMeshShape.face", {}, -1);
        countedInts(w, "SmoothMeshShape.face", {0, 1, 2}, 3);
        w.endElement();
        RecordingEngine engine;
        auto* s = dynamic_cast<SmoothMeshShape*>(readFirstShape(engine, w, 0));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->vertexFlags, (std::vector<int32_t>{1, 2, 3}));
        // Each face element adds a face, the one with count -1 too, so there are two.
        EXPECT_EQ(s->faces.size(), 2u);
    }
    {
        // A count its chunk cannot hold is a damaged file.
        SceneWriter w;
        w.beginElement("SmoothMeshShape");
        // 1000 values need 4000 bytes, while the chunk holds 8 after the count. This ends the load
        // with an exception, unlike the lists above.
        countedInts(w, "SmoothMeshShape.vertexParameters", {0, 0}, 1000);
        w.endElement();
        RecordingEngine engine;
        EXPECT_THROW(readFirstShape(engine, w, 0), InvalidFileFormatException);
    }
}
