/*
 * Checks the matrix and texture arithmetic behind drawing to the frame, to masks and back from
 * surfaces, with no GPU. Points go through a world matrix and a projection to normalized device
 * coordinates, from -1 to 1 with y upward, and some are then turned into surface pixels. The last
 * test joins the two halves: what maskTarget() places, surfaceQuad() must find again.
 */
#include "quoral/d3d11/projection.h"
#include "quoral/d3d11/surface_window.h"

#include <gtest/gtest.h>

using namespace quoral;

namespace {

// The world matrix applies first; the other order would scale the translation wrongly.
Vector3f project(const Matrix& projection, const Matrix& world, float x, float y)
{
    return projection.transformPoint(world.transformPoint(Vector3f(x, y, 0)));
}

// The surface pixel an NDC x lands on, for a surface of the given width.
float surfacePixel(float ndc, float width) { return (ndc + 1.0f) / 2.0f * width; }

} // namespace

TEST(OrthographicProjection, FrameMapsCornersAndCarriesDepthWithoutTesting)
{
    // Screen y grows downward, so the top-left origin maps to (-1, 1) and y changes sign.
    Matrix p = frameProjection(1000, 800);
    Vector3f topLeft = p.transformPoint(Vector3f(0, 0, 0));
    Vector3f bottomRight = p.transformPoint(Vector3f(1000, 800, 0));
    EXPECT_FLOAT_EQ(topLeft.x, -1);
    EXPECT_FLOAT_EQ(topLeft.y, 1);
    EXPECT_FLOAT_EQ(bottomRight.x, 1);
    EXPECT_FLOAT_EQ(bottomRight.y, -1);
    EXPECT_EQ(p.m[10], 1.0f / -10000001.0f);
    EXPECT_EQ(p.m[14], 1.0f / 10000001.0f);
    EXPECT_EQ(p.m[12], -1.0f);
    EXPECT_EQ(p.m[13], 1.0f);
    EXPECT_EQ(p.m[15], 1.0f);
    // Elements 0 and 5 are missing here because the corner checks fix them: x = 1000 reaches 1
    // only if element 0 is 2 / 1000.
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 11})
        EXPECT_EQ(p.m[i], 0.0f) << i;
}

TEST(MaskTarget, RenderCacheRoundsWorldTranslationToWholeUnits)
{
    struct Case {
        float in, out;
    };
    // The results match adding 0.5 and dropping the fraction: 10.6 becomes 11.1, then 11, while
    // -2.7 becomes -2.2, then -2. Rounding to the nearest would give -3.
    for (Case c : {Case{10.6f, 11.0f}, Case{-2.7f, -2.0f}, Case{3.2f, 3.0f}, Case{-0.4f, 0.0f},
                   Case{7.0f, 7.0f}}) {
        Matrix world;
        world.translate(c.in, c.in, 0);
        MaskTarget t = maskTarget(world, Vector2f(0, 0), Vector2f(100, 50), 1.0f, false);
        EXPECT_EQ(t.world.m[12], c.out) << c.in;
        EXPECT_EQ(t.world.m[13], c.out) << c.in;
    }
}

TEST(MaskTarget, RenderCacheRectangleFillsTheSurface)
{
    // The rectangle starts at (20, 30) and is 100 by 50, so its far corner is (120, 80); both
    // corners must reach the edges of the surface.
    MaskTarget t = maskTarget(Matrix{}, Vector2f(20, 30), Vector2f(100, 50), 1.0f, false);
    Vector3f a = project(t.projection, t.world, 20, 30);
    Vector3f b = project(t.projection, t.world, 120, 80);
    EXPECT_FLOAT_EQ(a.x, -1);
    EXPECT_FLOAT_EQ(a.y, 1);
    EXPECT_FLOAT_EQ(b.x, 1);
    EXPECT_FLOAT_EQ(b.y, -1);
}

TEST(MaskTarget, HalfScaleLayerDrawsTheViewportIntoTheMiddleHalf)
{
    // Scaling is about the centre, so the corners move from 1 to 0.5 and leave a border of a
    // quarter of the surface on each side.
    MaskTarget t = maskTarget(Matrix{}, Vector2f(0, 0), Vector2f(1000, 800), 0.5f, true);
    Vector3f a = project(t.projection, t.world, 0, 0);
    Vector3f b = project(t.projection, t.world, 1000, 800);
    EXPECT_FLOAT_EQ(a.x, -0.5f);
    EXPECT_FLOAT_EQ(a.y, 0.5f);
    EXPECT_FLOAT_EQ(b.x, 0.5f);
    EXPECT_FLOAT_EQ(b.y, -0.5f);
}

TEST(MaskTarget, SnappedLayerPutsTheScaledTranslationOnWholePixels)
{
    // At half scale the origin starts at pixel 250. A translation of 10.3 would put it at 255.15,
    // so the layer has to shift by a fraction to reach a whole pixel.
    for (float tx : {10.3f, -7.9f, 123.45f}) {
        Matrix world;
        world.translate(tx, 0, 0);
        MaskTarget t = maskTarget(world, Vector2f(0, 0), Vector2f(1000, 800), 0.5f, true);
        float pixel = surfacePixel(project(t.projection, t.world, 0, 0).x, 1000);
        EXPECT_NEAR(pixel, std::round(pixel), 1e-3) << tx;
    }
}

TEST(SurfaceQuad, ScaleOneShowsThePixelsFromTheOffset)
{
    // In parts of the 200 by 100 surface, the size is 50 / 200 and 40 / 100, and the offset 10 /
    // 200 and 20 / 100.
    SurfaceQuad q = surfaceQuad(Matrix{}, Vector2f(50, 40), Vector2f(10, 20), 1.0f, 200, 100);
    EXPECT_EQ(q.size, Vector2f(50, 40));
    EXPECT_FLOAT_EQ(q.textureScale.x, 0.25f);
    EXPECT_FLOAT_EQ(q.textureScale.y, 0.4f);
    EXPECT_FLOAT_EQ(q.textureOffset.x, 0.05f);
    EXPECT_FLOAT_EQ(q.textureOffset.y, 0.2f);
}

TEST(SurfaceQuad, NegativeSizeTakesTheSurfaceSize)
{
    SurfaceQuad q = surfaceQuad(Matrix{}, Vector2f(-1, -1), Vector2f(0, 0), 1.0f, 200, 100);
    EXPECT_EQ(q.size, Vector2f(200, 100));
    EXPECT_EQ(q.textureScale, Vector2f(1, 1));
    EXPECT_EQ(q.textureOffset, Vector2f(0, 0));
}

TEST(SurfaceQuad, NegativeScaleSpansTheWholeWidthAndFollowsItOnHeight)
{
    Matrix world;
    world.translate(3.7f, 2.2f, 0); // no snapping offset applies at k < 0
    // The full width of 102 is used, and the height keeps the quad's proportions: 102 × 50 / 100
    // is 51 of 52 rows, or 0.9808.
    SurfaceQuad q = surfaceQuad(world, Vector2f(100, 50), Vector2f(0, 0), -1.0f, 102, 52);
    EXPECT_EQ(q.textureOffset, Vector2f(0, 0));
    EXPECT_FLOAT_EQ(q.textureScale.x, 1.0f);
    EXPECT_NEAR(q.textureScale.y, 0.9808f, 1e-4);
}

// What a snapped layer drew at k, drawn back over the whole viewport at the
// same k, lands where the world point would have been drawn directly.
TEST(SurfaceQuad, DrawsBackWhatTheScaledLayerDrew)
{
    struct Case {
        float tx, k;
    };
    const float width = 1000, height = 800;
    for (Case c : {Case{10.3f, 0.5f}, Case{-7.9f, 0.25f}, Case{250.6f, 0.125f}, Case{40, 1}}) {
        Matrix world;
        world.translate(c.tx, 0, 0);
        MaskTarget t = maskTarget(world, Vector2f(0, 0), Vector2f(width, height), c.k, true);
        float drawnAt = surfacePixel(project(t.projection, t.world, 0, 0).x, width);

        // Takes the same world matrix and scale as the layer, since the snapping shift depends on
        // both.
        SurfaceQuad q = surfaceQuad(world, Vector2f(width, height), Vector2f(0, 0), c.k,
                                    static_cast<int32_t>(width), static_cast<int32_t>(height));
        // The target pixel tx is u = tx / width across the quad.
        float sampledAt = (q.textureOffset.x + c.tx / width * q.textureScale.x) * width;
        // The quad must repeat the layer's snap. For 10.3 at 0.5, unsnapped sampling would read
        // pixel 255.15 while the layer drew on a whole one, at least 0.15 away and far beyond the
        // tolerance.
        EXPECT_NEAR(sampledAt, drawnAt, 1e-2) << c.tx << " at " << c.k;
    }
}
