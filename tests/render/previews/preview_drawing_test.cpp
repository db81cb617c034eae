#include "tests/render/drawing_rig.h"

#include "core/rules/item_rules.h"
#include "core/rules/race_appearance.h"
#include "render/previews/preview_projection.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using quoral::Matrix;
using quoral::Vector3f;
using quoral::Vector4f;

TEST(ItemPreviewSize, FitsTheLargestSideWithRoomForFlatModels)
{
    const struct {
        const char* name;
        uint8_t type;
        int32_t sx, sy, sz, n;
    } cases[] = {
        {"a small cube, flat: 2 + 4", 1, 2, 2, 2, 6},
        {"tall enough to stand", 1, 10, 3, 12, 12},
        {"type 4 gets half again", 4, 10, 10, 10, 15},
        {"type 4, flat: trunc(1.5 × 13)", 4, 5, 9, 3, 19},
        {"exactly 4 high is not flat", 2, 3, 3, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zarn::Item item;
        item.type = c.type;
        EXPECT_EQ(gfx::itemPreviewSize(item, c.sx, c.sy, c.sz), c.n);
    }
}

// A picture scaled by the fit stays inside the square of its size however
// the preview turns the model (tilted 225 degrees, spun about its height):
// a block shrinks, a long thin model keeps its size.
TEST(ItemPictureFit, KeepsEveryTurnInsideTheSquare)
{
    const struct {
        int32_t sx, sy, sz;
        float fittedTo, leastFit;
    } cases[] = {{4, 4, 4, 4, 0.5f}, {5, 5, 5, 5, 0.5f}, {6, 4, 4, 6, 0.7f}, {3, 3, 20, 20, 0.97f},
                 {7, 7, 1, 11, 1.0f}, {0, 0, 0, 0, 1.0f}};
    const float pi = 3.14159265f, tilt = 225 * pi / 180;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sx) + "x" + std::to_string(c.sy) + "x" + std::to_string(c.sz));
        const float fit = gfx::itemPictureFit(c.fittedTo, c.sx, c.sy, c.sz);
        EXPECT_GE(fit, c.leastFit);
        EXPECT_LE(fit, 1.0f);
        for (int spin = 0; spin < 360; spin += 5) {
            const float a = float(spin) * pi / 180;
            float lowX = 0, highX = 0, lowY = 0, highY = 0;
            for (int corner = 0; corner < 8; ++corner) {
                const float x = (corner & 1 ? 0.5f : -0.5f) * float(c.sx), y = (corner & 2 ? 0.5f : -0.5f) * float(c.sy),
                            z = (corner & 4 ? 0.5f : -0.5f) * float(c.sz);
                // About z by the spin, then about x by the tilt.
                const float x1 = x * std::cos(a) - y * std::sin(a), y1 = x * std::sin(a) + y * std::cos(a);
                const float y2 = y1 * std::cos(tilt) - z * std::sin(tilt);
                lowX = std::min(lowX, x1), highX = std::max(highX, x1);
                lowY = std::min(lowY, y2), highY = std::max(highY, y2);
            }
            EXPECT_LE((highX - lowX) * fit, c.fittedTo + 1e-3f) << spin;
            EXPECT_LE((highY - lowY) * fit, c.fittedTo + 1e-3f) << spin;
        }
    }
}

// A point on the view axis lands on the widget's pixel, whatever its depth,
// and the depth argument moves it in depth only; x is mirrored.
TEST(PreviewProjection, PutsTheViewAxisOnTheWidgetPixel)
{
    const int32_t w = 800, h = 600;
    const struct {
        float x, y, z, ndcX, ndcY;
    } cases[] = {{400, 300, 0, 0, 0}, {200, 150, 0, -0.5f, 0.5f}, {800, 600, 0.25f, 1, -1}};
    for (const auto& c : cases) {
        const Matrix p = gfx::previewProjection(w, h, c.x, c.y, c.z);
        for (float depth : {0.5f, 3.0f, 40.0f}) {
            SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(depth));
            const float* m = p.m;
            const float cw = m[3] * 0 + m[7] * 0 + m[11] * depth + m[15];
            EXPECT_NEAR((m[8] * depth + m[12]) / cw, c.ndcX, 1e-5f);
            EXPECT_NEAR((m[9] * depth + m[13]) / cw, c.ndcY, 1e-5f);
            EXPECT_NEAR((m[10] * depth + m[14]) / cw, (1.0001f * depth - 0.10001f) / depth + c.z, 1e-4f);
        }
        // A point to the right of the axis appears left of the pixel.
        EXPECT_LT(p.m[0], 0.0f);
    }
}

// A renderer that keeps what the previews set.
class PreviewRecorder : public RecordingRenderer {
public:
    using RecordingRenderer::RecordingRenderer;
    struct Draw {
        Matrix world, view, projection;
    };
    std::vector<Draw> matrices;
    std::vector<Vector4f> colours;
    std::vector<float> depthOffsets;
    void setMatrices(const Matrix& w, const Matrix& v, const Matrix& p) override
    {
        log.push_back("matrices");
        matrices.push_back({w, v, p});
    }
    void setMaterialColor(const Vector4f& c) override
    {
        RecordingRenderer::setMaterialColor(c);
        colours.push_back(c);
    }
    void setDepthOffset(float d) override
    {
        RecordingRenderer::setDepthOffset(d);
        depthOffsets.push_back(d);
    }
};

class Previews : public DrawingRig {
public:
    PreviewRecorder p{&world};
    void SetUp() override
    {
        DrawingRig::SetUp();
        p.screenWidth = 1024;
        p.screenHeight = 768;
    }
};

zarn::Item weaponWithUpgrades(int count)
{
    zarn::Item item;
    item.type = 3;
    item.subtype = 1;
    for (int i = 0; i < count; ++i)
        item.putUpgrade(i + 1, -2, 3 * i, uint8_t(0x80 + i));
    return item;
}

// Only a weapon with upgrade entries gets markers: one unit box in each
// cell an entry names, along the given matrix's own axes, in the colour of
// the entry's material.
TEST_F(Previews, ItemMarkersOnlyForWeaponsWithUpgrades)
{
    Matrix base;
    base.translate(5, 6, 7);
    base.rotateZ(90);
    const Vector4f colour(1, 0.5f, 1, 1);
    zarn::Item plain = weaponWithUpgrades(2);
    plain.type = 5;
    for (const zarn::Item& item : {weaponWithUpgrades(0), plain}) {
        p.drawItemMarkers(item, base, Matrix(), Matrix(), colour, 0.5f);
        EXPECT_TRUE(p.log.empty());
    }
    const zarn::Item weapon = weaponWithUpgrades(2);
    p.drawItemMarkers(weapon, base, Matrix(), Matrix(), colour, 0.5f);
    ASSERT_EQ(p.matrices.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Turned a quarter about z: the entry's x runs along y.
        const Vector3f at = p.matrices[size_t(i)].world.transformPoint({0, 0, 0});
        EXPECT_NEAR(at.x, 5 + 2, 1e-5f);
        EXPECT_NEAR(at.y, 6 + float(i + 1), 1e-5f);
        EXPECT_NEAR(at.z, 7 + 3 * float(i), 1e-5f);
        EXPECT_EQ(p.colours[size_t(i)], zarn::materialColor(0x80 + i, colour, 0.5f));
    }
}

// With the outline a black copy is drawn first through a view shifted by
// a tenth of the scale, and the item itself then sits 0.1 deeper in the
// depth offset; both are centred on (0, 0, 1) of the preview's space.
TEST_F(Previews, AnItemPreviewWithOutlineDrawsABlackCopyFirst)
{
    p.drawItemPreview(nullptr, 100, 100, {0, 0, 0}, 1, 0, true);
    EXPECT_TRUE(p.log.empty());

    zarn::Item item;
    item.type = 5;
    item.subtype = 1;
    p.drawItemPreview(&item, 100, 200, {10, 20, 30}, 2, 0.3f, true);
    ASSERT_EQ(p.matrices.size(), 2u);
    const Matrix& outline = p.matrices[0].view;
    EXPECT_NEAR(outline.m[12], -0.2f, 1e-6f);
    EXPECT_NEAR(outline.m[13], -0.2f, 1e-6f);
    EXPECT_EQ(p.matrices[1].view, Matrix());
    EXPECT_EQ(p.colours.front(), Vector4f(0, 0, 0, 1));
    EXPECT_EQ(p.colours.back(), Vector4f(1, 1, 1, 1));
    EXPECT_EQ(p.depthOffsets, (std::vector<float>{0, 0.1f}));
    EXPECT_EQ(p.matrices[1].projection, gfx::previewProjection(1024, 768, 100, 200, 0.3f));
    zarn::Sprite* model = world.spriteManager->getItemSprite(item);
    ASSERT_NE(model, nullptr);
    const Vector3f centre = p.matrices[1].world.transformPoint(
        {float(model->getSizeX()) / 2, float(model->getSizeY()) / 2, float(model->getSizeZ()) / 2});
    EXPECT_NEAR(centre.x, 0, 1e-4f);
    EXPECT_NEAR(centre.y, 0, 1e-4f);
    EXPECT_NEAR(centre.z, 1, 1e-4f);

    p.matrices.clear();
    p.depthOffsets.clear();
    p.drawItemPreview(&item, 100, 200, {10, 20, 30}, 2, 0.3f, false);
    ASSERT_EQ(p.matrices.size(), 1u);
    EXPECT_EQ(p.depthOffsets, (std::vector<float>{0}));
}

// The creature is posed at the origin for the preview, its drawn position
// kept, and each part placed at the widget's pixel.
TEST_F(Previews, ACreaturePreviewDrawsThePartsAtTheWidget)
{
    zarn::Creature* c = addPlayer(40, 50);
    const zarn::LookRecord look{1, 0, 3, 4, zarn::RgbColor(200, 120, 60)};
    zarn::setAppearanceForType(c->entity.race, c->entity.appearance, &look, false);
    c->displayPosition = at(40, 50, 3);
    ASSERT_NE(c->drawer, nullptr);
    p.drawCreaturePreview(*c->drawer, 256, 192, {0, 0, 45}, 0.5f);
    EXPECT_EQ(c->displayPosition, at(40, 50, 3));
    EXPECT_GT(std::count(p.log.begin(), p.log.end(), "projection"), 0);
    EXPECT_NEAR(p.lastProjection.m[12], -0.5f, 1e-6f);
    EXPECT_NEAR(p.lastProjection.m[13], 0.5f, 1e-6f);
    // Each part is drawn round the origin, seen 17 blocks away.
    EXPECT_NEAR(p.lastWorld.m[14], 17, 4);
    EXPECT_EQ(std::count(p.log.begin(), p.log.end(), "lights off"), 2) << "the preview's own, then the list's";
}

} // namespace
