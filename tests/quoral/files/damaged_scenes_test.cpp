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
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <utility>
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
// or faulted in the tessellator: each now loads or is refused, and its
// frames run.
TEST(DamagedScenes, LoadAndPlayWithinBounds)
{
    struct Case {
        const char* target;
        const char* name;
        int32_t subdivisions;  // of the one smooth mesh; -1: not asked
        bool fillEmpty;        // the fill drawing holds no triangles
        bool emptiedVisibility; // a display's visibility lost every value
        bool refused = false;  // its smooth mesh refines past the budget
    };
    const Case cases[] = {
        {"scene_load", "emptied-display-visibility.input", -1, false, true},
        {"scene_load", "smooth-mesh-270-faces.input", -1, false, false, true},
        {"scene_load", "smooth-mesh-coincident-quads-at-six-levels.input", -1, false, false, true},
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
            bool threw = false;
            try {
                reader.read();
            } catch (const IOException& e) {
                threw = true;
                if (c.refused) {
                    EXPECT_EQ(e.message(), "damaged.qrx has invalid format.");
                }
            }
            if (c.refused) {
                EXPECT_TRUE(threw);
                // The refused mesh took no faces a frame could refine.
                for (const SmoothMeshShape* mesh : smoothMeshes(engine))
                    EXPECT_TRUE(mesh->faces.empty());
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
        {&many, 6, SceneReader::maxRefinedQuads, 3, 270 * 4 * 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.faces->size() << " faces, " << c.levels << " levels");
        const int32_t fitting = SmoothMeshShape::levelsWithin(*c.faces, c.levels, c.budget);
        EXPECT_EQ(fitting, c.fitting);
        EXPECT_EQ(SmoothMeshShape::refinedQuads(*c.faces, fitting), c.quads);
    }
}

// The budget is the load's: meshes within it keep the levels they ask for;
// a later mesh that asks for more than the earlier left refuses the file.
TEST(DamagedScenes, OneLoadSharesItsRefinementBudget)
{
    const auto load = [](std::initializer_list<std::pair<int32_t, int32_t>> meshes) {
        SceneWriter w;
        for (const auto& [copies, levels] : meshes) {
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
            w.valueElement("SmoothMeshShape.subdivisions", levels);
            w.valueElement("SmoothMeshShape.flags", int32_t(meshNoFill));
            w.endElement();
        }
        auto engine = std::make_unique<RecordingEngine>();
        SceneReader reader(engine.get(), &engine->documentProperties, engine->root, 0, w.bytes(), "s.qrx");
        reader.read();
        return engine;
    };
    // 4,096 quads, then 48 x 1,024 (49,152): 53,248 of 65,536; asking for
    // 9 levels is asking for 6.
    const auto engine = load({{1, 9}, {48, 5}, {270, 0}});
    const std::vector<SmoothMeshShape*> meshes = smoothMeshes(*engine);
    ASSERT_EQ(meshes.size(), 3u);
    EXPECT_EQ(meshes[0]->subdivisions, 6);
    EXPECT_EQ(meshes[1]->subdivisions, 5);
    EXPECT_EQ(meshes[2]->subdivisions, 0);
    // Four quads at 6 levels alone fit (16,384), but not in the 12,288 left.
    EXPECT_NO_THROW(load({{4, 6}}));
    try {
        load({{1, 6}, {48, 5}, {4, 6}});
        ADD_FAILURE() << "the file asks for more refinement than a load may have";
    } catch (const IOException& e) {
        EXPECT_EQ(e.message(), "s.qrx has invalid format.");
    }
}

} // namespace
