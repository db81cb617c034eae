#include "interface/widgets/sprite_widget.h"

#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"
#include "world/world.h"
#include "tests/quoral/recording_engine.h"
#include "tests/render/recording_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using quoral::Matrix;
using quoral::Vector4f;
using zarn::SpriteWidget;

// Keeps the model matrices and light colours the previews set.
class PreviewLog : public RecordingRenderer {
public:
    explicit PreviewLog(zarn::World* world = nullptr) : RecordingRenderer(world)
    {
        screenWidth = 1024;
        screenHeight = 1024; // the previews' own scale is then 1
    }
    void setMatrices(const Matrix& world, const Matrix&, const Matrix&) override { worlds.push_back(world); }
    void setLight(const Vector4f& front, const Vector4f&, const quoral::Vector3f&, const Vector4f&) override
    {
        fronts.push_back(front);
    }
    std::vector<Matrix> worlds;
    std::vector<Vector4f> fronts;
};

class PipelineCount : public RecordingEngine {
public:
    void bindPipeline() override { ++binds; }
    int binds = 0;
};

// A model's grid sizes, with no mesh to draw.
std::unique_ptr<zarn::Sprite> gridModel(int x, int y, int z)
{
    auto model = std::make_unique<zarn::Sprite>(nullptr, false);
    model->resize(x, y, z);
    return model;
}

float columnLength(const Matrix& m, int column)
{
    const float* c = &m.m[column * 4];
    return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
}

class SpriteView : public ::testing::Test {
public:
    SpriteWidget* view(float x, float y, float w, float h)
    {
        quoral::Node* node = engine.addNode(nullptr, u"slot");
        moveTo(node, x, y);
        auto* widget = new SpriteWidget(nullptr, &renderer, node);
        widget->bind({0, 0}, {w, h}, {0, 0}, {w, h}, {});
        return widget;
    }
    PipelineCount engine;
    PreviewLog renderer;
};

TEST(SpriteViewScale, FitsTheLargestSideAndGuardsAnEmptyModel)
{
    const struct {
        int x, y, z;
        float width, scale;
    } cases[] = {{20, 10, 5, 100, 0.0025f}, {5, 30, 8, 60, 0.001f}, {1, 1, 40, 100, 0.00125f}, {0, 0, 0, 100, 0}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(SpriteWidget::modelScale(c.width, *gridModel(c.x, c.y, c.z)), c.scale) << c.x << "×" << c.y;
}

// Only the item draws while one is set; with the item cleared the model
// shows at its scale, and the library's pipeline is bound again either way.
// The item preview and the model preview tell themselves apart by their
// lights.
TEST_F(SpriteView, AnItemIsShownInPreferenceToTheModel)
{
    // Models for items from a catalogue without files: every slot empty.
    zarn::SpriteManager models(nullptr, testing::TempDir() + "/no_models_here");
    zarn::World world(&models);
    PreviewLog itemRenderer(&world);
    const auto model = gridModel(20, 10, 5);
    SpriteWidget* slot = view(10, 20, 100, 60);
    slot->renderer = &itemRenderer;
    EXPECT_TRUE(slot->flags & quoral::widgetFlagRenderBeforeChildren);
    slot->render();
    EXPECT_TRUE(itemRenderer.log.empty()) << "nothing to show";
    EXPECT_EQ(engine.binds, 0);

    const Vector4f itemLight(0.7f, 0.7f, 0.2f, 1), modelLight(1, 1, 0.8f, 1);
    slot->sprite = model.get();
    slot->item.type = 3;
    slot->render();
    EXPECT_EQ(itemRenderer.log.front(), "mode 0");
    EXPECT_EQ(itemRenderer.fronts, std::vector<Vector4f>{itemLight});
    EXPECT_EQ(engine.binds, 1);

    itemRenderer.worlds.clear();
    slot->item.clear();
    slot->render();
    EXPECT_EQ(itemRenderer.fronts, (std::vector<Vector4f>{itemLight, modelLight}));
    ASSERT_EQ(itemRenderer.worlds.size(), 1u);
    for (int column = 0; column < 3; ++column)
        EXPECT_NEAR(columnLength(itemRenderer.worlds[0], column), 0.0025f, 1e-7f);
    EXPECT_EQ(engine.binds, 2);
}

TEST_F(SpriteView, AnEmptyModelIsNotDrawn)
{
    const auto empty = gridModel(0, 0, 0);
    SpriteWidget* slot = view(0, 0, 50, 50);
    slot->sprite = empty.get();
    slot->render();
    EXPECT_TRUE(renderer.worlds.empty());
    EXPECT_EQ(engine.binds, 1) << "the pipeline still comes back";
}

// The angle depends on the engine's clock alone: two views of one model
// turn in step, and both move on together.
TEST_F(SpriteView, ViewsShareTheSpinAngleOfTheClock)
{
    const auto model = gridModel(8, 8, 8);
    SpriteWidget* a = view(0, 0, 80, 80);
    SpriteWidget* b = view(300, 100, 80, 80);
    a->sprite = b->sprite = model.get();
    engine.clock = 4321;
    a->render();
    b->render();
    engine.clock = 6789;
    a->render();
    ASSERT_EQ(renderer.worlds.size(), 3u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(renderer.worlds[0].m[i], renderer.worlds[1].m[i]) << i;
    EXPECT_NE(renderer.worlds[0].m[0], renderer.worlds[2].m[0]);
}

} // namespace
