#include "../recording_engine.h"
#include "tests/quoral/d3d11/engine_rig.h"

#include <gtest/gtest.h>

using namespace quoral;

namespace {

// A rectangle over its box in one colour, drawn through a drawing as the
// library's shapes are, so a clipping node gets its mask.
class RectShape : public BoxShape {
public:
    RectShape(Engine* engine, Vector2f lower, Vector2f upper, Vector4f colour)
        : BoxShape(engine, lower, upper), drawing(engine->createDrawing())
    {
        drawing->positions = {lower, {upper.x, lower.y}, upper, {lower.x, upper.y}};
        drawing->texCoords.assign(4, Vector2f(0, 0));
        drawing->colors.assign(4, colour);
        drawing->indices = {0, 1, 2, 0, 3, 2};
        drawing->update();
    }
    ~RectShape() override { delete drawing; }
    void draw(Node* node) override
    {
        ++draws;
        drawing->draw(node, Vector4f(1, 1, 1, 1));
    }
    Drawing* drawing;
    int draws = 0;
};

struct SceneRig : EngineRig {
    RectShape* rect(Node* parent, Vector2f lower, Vector2f upper, Vector4f colour, Node** made)
    {
        auto* shape = new RectShape(engine.get(), lower, upper, colour);
        *made = engine->createNode(nullptr, shape, nullptr, parent ? parent : engine->root, u"rect");
        return shape;
    }
    void render()
    {
        engine->render();
        image = gpu.context().readPixels(gpu.swapChain->backBuffer());
    }
    Pixel at(int x, int y) const { return gpu.pixel(image, x, y); }
    std::vector<uint8_t> image;
};

const Vector4f white(1, 1, 1, 1), red(1, 0, 0, 1), blue(0, 0, 1, 1);

} // namespace

// The children land where the clipping shape covers them; elsewhere the
// shape shows its own colour, and nothing of the children outside it.
TEST(LayerPixels, ClippingNodeShowsItsChildrenThroughItsShape)
{
    SceneRig rig;
    OPEN_ENGINE(rig);
    Node* clip = nullptr;
    Node* child = nullptr;
    rig.rect(nullptr, {0, 0}, {8, 16}, blue, &clip);
    clip->display->clipping.currentValue() = 1;
    rig.rect(clip, {4, 0}, {16, 16}, red, &child);
    rig.render();
    expectNear(rig.at(2, 8), Pixel{0, 0, 255, 255});
    expectNear(rig.at(6, 8), Pixel{255, 0, 0, 255});
    expectNear(rig.at(12, 8), Pixel{0, 0, 0, 255});
    EXPECT_EQ(rig.engine->surfaceDepth, 0);
}

// A sharp white edge at x = 16 becomes a ramp; far from it the image keeps
// its colours, so the blurred node is drawn, not lost.
TEST(LayerPixels, BlurredNodeTurnsASharpEdgeIntoARamp)
{
    SceneRig rig;
    ASSERT_TRUE(rig.open(32, 16));
    Node* node = nullptr;
    rig.rect(nullptr, {0, 0}, {16, 16}, white, &node);
    node->display->flags = 1;
    node->display->blurRadius.currentValue() = 5.6f; // 4 pixels on screen
    rig.render();
    expectNear(rig.at(2, 8), Pixel{255, 255, 255, 255}, 6);
    expectNear(rig.at(29, 8), Pixel{0, 0, 0, 255}, 6);
    int previous = 256;
    for (int x = 12; x <= 20; ++x) {
        const int v = rig.at(x, 8)[0];
        EXPECT_LE(v, previous) << "at x " << x;
        previous = v;
    }
    int between = 0;
    for (int x = 12; x <= 20; ++x)
        between += rig.at(x, 8)[0] > 20 && rig.at(x, 8)[0] < 235;
    EXPECT_GE(between, 4);

    // The same frame again starts from the same surfaces and gives the same image.
    const std::vector<uint8_t> first = rig.image;
    rig.gpu.context().clearRenderTarget(rig.gpu.swapChain->backBuffer(), std::array<float, 4>{0, 0, 0, 1}.data());
    rig.render();
    EXPECT_EQ(rig.image, first);
}

// A wide blur runs at a smaller scale and still covers the node.
TEST(LayerPixels, WideBlurDrawnAtASmallerScaleKeepsTheNodeInPlace)
{
    SceneRig rig;
    ASSERT_TRUE(rig.open(64, 64));
    Node* node = nullptr;
    rig.rect(nullptr, {16, 16}, {48, 48}, red, &node);
    node->display->flags = 1;
    node->display->blurRadius.currentValue() = 28.0f; // margin 20: drawn at 0.4
    rig.render();
    // Centred where the node is: the same falloff on every side.
    EXPECT_GT(rig.at(32, 32)[0], 100);
    EXPECT_LT(rig.at(32, 32)[1], 10);
    for (int offset : {8, 16, 24}) {
        const int left = rig.at(32 - offset, 32)[0];
        EXPECT_NEAR(rig.at(31 + offset, 32)[0], left, 6) << offset;
        EXPECT_NEAR(rig.at(32, 32 - offset)[0], left, 6) << offset;
        EXPECT_LT(left, rig.at(32, 32)[0]);
    }
}

// The cached image matches the direct drawing, and an unchanged subtree is
// drawn from the cache without drawing its shapes.
TEST(LayerPixels, CachedNodeDrawsTheSameImageFromItsSurface)
{
    SceneRig rig;
    OPEN_ENGINE(rig);
    Node* node = nullptr;
    RectShape* shape = rig.rect(nullptr, {2, 2}, {10, 10}, white, &node);
    Node* child = nullptr;
    rig.rect(node, {6, 6}, {10, 10}, red, &child);
    rig.render();
    const std::vector<uint8_t> direct = rig.image;

    node->flags |= nodeFlagRenderCache;
    for (int frame = 0; frame < 2; ++frame) {
        rig.gpu.context().clearRenderTarget(rig.gpu.swapChain->backBuffer(),
                                            std::array<float, 4>{0, 0, 0, 1}.data());
        rig.render();
        node->changed = false;
        for (auto [x, y] : {std::pair{4, 4}, {8, 8}, {1, 1}, {12, 12}, {3, 9}})
            expectNear(rig.at(x, y), rig.gpu.pixel(direct, x, y), 4);
    }
    EXPECT_EQ(shape->draws, 2); // the direct frame and the one that filled the cache
}

// A cache whose redraw drew nothing is transparent: laying it would blend a
// surface's worth of pixels for no change, so it is left out until something
// is drawn into it again. Both kinds of cache, the node's and its widget's.
TEST(LayerPixels, CacheIntoWhichNothingWasDrawnIsNotLaid)
{
    for (const bool widgetCache : {false, true}) {
        SCOPED_TRACE(widgetCache ? "widget cache" : "node cache");
        SceneRig rig;
        OPEN_ENGINE(rig);
        Node* node = rig.engine->createNode(
            nullptr, new BoxShape(rig.engine.get(), {2, 2}, {10, 10}), nullptr, rig.engine->root, u"box");
        Widget* widget = nullptr;
        if (widgetCache) {
            widget = rig.engine->createWidget(node, u"panel");
            widget->bind({0, 0}, {16, 16}, {0, 0}, {16, 16}, Matrix{});
            widget->flags |= widgetFlagRenderCache;
        } else {
            node->flags |= nodeFlagRenderCache;
        }
        auto drawsOfAFrame = [&] {
            const uint64_t before = rig.gpu.context().stats().draws;
            rig.render();
            node->changed = false;
            if (widget)
                widget->changed = false;
            return rig.gpu.context().stats().draws - before;
        };
        rig.engine->advance(16);
        EXPECT_EQ(drawsOfAFrame(), 0u) << "redrawn empty";
        EXPECT_EQ(drawsOfAFrame(), 0u) << "kept empty";
        EXPECT_EQ(rig.at(4, 4), (Pixel{0, 0, 0, 255}));

        Node* child = nullptr;
        rig.rect(node, {6, 6}, {10, 10}, red, &child);
        node->changed = true;
        EXPECT_EQ(drawsOfAFrame(), 2u) << "the rectangle into the cache, and the cache";
        EXPECT_EQ(drawsOfAFrame(), 1u) << "the kept cache";
        EXPECT_EQ(rig.at(8, 8), (Pixel{255, 0, 0, 255}));
    }
}
