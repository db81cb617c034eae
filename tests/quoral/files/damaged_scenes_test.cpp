#include "../recording_engine.h"
#include "quoral/files/io_exception.h"
#include "quoral/files/legacy_scene_reader.h"
#include "quoral/files/scene_reader.h"
#include "quoral/files/scene_writer.h"
#include "quoral/keyables/display.h"
#include "quoral/shapes/smooth_mesh_shape.h"
#include "quoral/smooth/mesh_flags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

using namespace quoral;

namespace {

// A kept fuzz input: its first byte the load flags, the rest the file.
std::vector<uint8_t> keptInput(const std::string& target, const std::string& name)
{
    std::ifstream in(std::string(DRAVENMOOR_TEST_DATA) + "/fuzz/" + target + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The frames that follow a load: input, advances and draws.
void playFrames(Engine& engine)
{
    engine.refreshLayout();
    engine.setViewport(0, 0, 640, 480, true);
    for (int32_t step : {16, 500, 1000}) {
        engine.mouseMove(float(step % 640), float(step % 480));
        engine.leftButtonDown();
        engine.leftButtonUp();
        engine.advance(step);
        engine.render();
    }
}

std::vector<SmoothMeshShape*> smoothMeshes(Engine& engine)
{
    std::vector<SmoothMeshShape*> found;
    for (Shape* shape : engine.shapes)
        if (auto* smooth = dynamic_cast<SmoothMeshShape*>(shape))
            found.push_back(smooth);
    return found;
}

// Damaged files that once threw out of a frame, built millions of vertices
// or faulted in the tessellator: each now loads, and its frames run.
TEST(DamagedScenes, LoadAndPlayWithinBounds)
{
    struct Case {
        const char* target;
        const char* name;
        int32_t subdivisions;  // of the one smooth mesh; -1: not asked
        bool fillEmpty;        // the fill drawing holds no triangles
        bool emptiedVisibility; // a display's visibility lost every value
    };
    const Case cases[] = {
        {"scene_load", "emptied-display-visibility.input", -1, false, true},
        {"scene_load", "smooth-mesh-270-faces.input", 4, false, false},
        {"scene_load", "nan-position-outline-fill.input", -1, true, false},
        {"legacy_scene_load", "nan-position-outline-fill-legacy.input", -1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> input = keptInput(c.target, c.name);
        ASSERT_GT(input.size(), 1u);
        const std::span<const uint8_t> file(input.data() + 1, input.size() - 1);
        RecordingEngine engine;
        Node* caller = engine.addNode(nullptr, u"caller");
        DocumentProperties properties;
        if (std::string(c.target) == "scene_load") {
            SceneReader reader(&engine, &properties, caller, input[0] & 0x7C, file, "damaged.qrx");
            try {
                reader.read();
            } catch (const IOException&) {
            }
        } else {
            readLegacyScene(engine, file, caller, input[0] & 0x07, properties);
        }
        if (c.emptiedVisibility) {
            bool emptied = false;
            for (const Display* d : engine.displays)
                emptied = emptied || d->visibility.values.empty();
            EXPECT_TRUE(emptied) << "the file empties a visibility";
        }
        ASSERT_NO_THROW(playFrames(engine));
        const std::vector<SmoothMeshShape*> meshes = smoothMeshes(engine);
        if (c.subdivisions >= 0) {
            ASSERT_EQ(meshes.size(), 1u);
            EXPECT_EQ(meshes[0]->subdivisions, c.subdivisions);
            ASSERT_NE(meshes[0]->fill, nullptr);
            EXPECT_LE(int64_t(meshes[0]->fill->positions.size()), 2 * SceneReader::maxRefinedQuads);
        }
        if (c.fillEmpty) {
            ASSERT_EQ(meshes.size(), 1u);
            bool finite = true;
            for (const Vector2f& p : meshes[0]->positions.currentValue())
                finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
            EXPECT_FALSE(finite) << "the file holds a corner that is not finite";
            ASSERT_NE(meshes[0]->fill, nullptr);
            EXPECT_TRUE(meshes[0]->fill->indices.empty());
        }
    }
}

// The quads a mesh refines into, and the levels that fit a budget.
TEST(DamagedScenes, RefinementIsCountedAndBoundedByLevels)
{
    const std::vector<std::vector<int32_t>> quad{{0, 1, 2, 3}};
    const std::vector<std::vector<int32_t>> triangleAndLine{{0, 1, 2}, {0, 1}};
    const std::vector<std::vector<int32_t>> many(270, {0, 1, 2, 3});
    struct Case {
        const std::vector<std::vector<int32_t>>* faces;
        int32_t levels;
        int64_t budget;
        int32_t fitting;
        int64_t quads; // at the fitting level
    };
    const Case cases[] = {
        {&quad, 6, SceneReader::maxRefinedQuads, 6, 4096},
        {&quad, 9, SceneReader::maxRefinedQuads, 6, 4096},
        {&quad, -1, SceneReader::maxRefinedQuads, 0, 0},
        {&quad, 3, 0, 0, 0},
        {&triangleAndLine, 2, 100, 2, 12},
        {&many, 6, SceneReader::maxRefinedQuads, 4, 270 * 4 * 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.faces->size() << " faces, " << c.levels << " levels");
        const int32_t fitting = SmoothMeshShape::levelsWithin(*c.faces, c.levels, c.budget);
        EXPECT_EQ(fitting, c.fitting);
        EXPECT_EQ(SmoothMeshShape::refinedQuads(*c.faces, fitting), c.quads);
    }
}

// The budget is the load's: a later mesh gets what the earlier left.
TEST(DamagedScenes, OneLoadSharesItsRefinementBudget)
{
    SceneWriter w;
    for (int32_t copies : {270, 800, 1}) {
        w.beginElement("SmoothMeshShape");
        Vector2ArrayAttribute positions("positions", {{0, 0}, {8, 0}, {8, 4}, {0, 4}});
        w.attributeElement("SmoothMeshShape.vertexPositions", positions);
        for (int32_t i = 0; i < copies; ++i) {
            w.beginElement("SmoothMeshShape.face");
            w.writeInt(4);
            for (int32_t v : {0, 1, 2, 3})
                w.writeInt(v);
            w.endElement();
        }
        w.valueElement("SmoothMeshShape.subdivisions", int32_t(6));
        w.valueElement("SmoothMeshShape.flags", int32_t(meshNoFill));
        w.endElement();
    }
    RecordingEngine engine;
    SceneReader reader(&engine, &engine.documentProperties, engine.root, 0, w.bytes(), "s.qrx");
    reader.read();
    const std::vector<SmoothMeshShape*> meshes = smoothMeshes(engine);
    ASSERT_EQ(meshes.size(), 3u);
    // 270 quads fit at 4 levels (69,120 quads); 800 alone would too
    // (204,800), but only 3 fit in what is left; one quad keeps all 6.
    EXPECT_EQ(meshes[0]->subdivisions, 4);
    EXPECT_EQ(meshes[1]->subdivisions, 3);
    EXPECT_EQ(meshes[2]->subdivisions, 6);
}

} // namespace
