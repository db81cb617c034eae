/*
 * Checks what the shader set's setters write into the constant buffers, and when they write at
 * all. Each rig test opens its own rig, so it starts from the reset values; it notes the upload
 * counter, calls setters, then compares the counter's growth and the floats read back. The counter
 * must be noted again before each new step, as it only runs on. The sun and vertex tests also
 * check plain functions that need no rig.
 */
#include "tests/render/device_rig.h"

#include "render/device/sun_position.h"
#include "render/device/voxel_vertex.h"

#include <cmath>
#include <limits>

namespace {

using gfx::ConstantBuffer;
using quoral::Vector3f;
using quoral::Vector4f;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

TEST(ShaderSet, FogAngleUploadsTheGradientShift)
{
    RenderRig rig;
    OPEN_RENDER_RIG(rig, 8, 8);
    // The three pairs fit (80 − angle) / 30: 80 is the neutral pitch, and 50 gives 30 / 30 = 1.
    for (auto [angle, shift] : {std::pair{80.0f, 0.0f}, {50.0f, 1.0f}, {110.0f, -1.0f}}) {
        rig.shaders->setFogAngle(angle);
        EXPECT_EQ(rig.scalar(ConstantBuffer::FogAngle), shift) << angle;
    }
}

TEST(ShaderSet, FogDistanceUploadsItsInverseOnceAndIgnoresNonPositive)
{
    RenderRig rig;
    OPEN_RENDER_RIG(rig, 8, 8);
    uint64_t before = rig.uploads();
    rig.shaders->setFogDistance(250);
    EXPECT_EQ(rig.uploads() - before, 1u);
    EXPECT_FLOAT_EQ(rig.scalar(ConstantBuffer::FogDistance), 0.004f);
    before = rig.uploads();
    // 250 is a repeat and the rest are not positive. NaN fails every ordered comparison, so
    // refusing d <= 0 would let it through, where accepting d > 0 does not.
    for (float d : {250.0f, 0.0f, -3.0f, nan})
        rig.shaders->setFogDistance(d);
    EXPECT_EQ(rig.uploads(), before);
    EXPECT_FLOAT_EQ(rig.scalar(ConstantBuffer::FogDistance), 0.004f);
}

TEST(ShaderSet, ScalarsUploadOnlyWhenChangedAndNaNAlways)
{
    RenderRig rig;
    OPEN_RENDER_RIG(rig, 8, 8);
    uint64_t before = rig.uploads();
    rig.shaders->setAlpha(-1); // equals the reset value
    EXPECT_EQ(rig.uploads(), before);
    rig.shaders->setAlpha(1);
    rig.shaders->setAlpha(1);
    EXPECT_EQ(rig.uploads() - before, 1u);
    before = rig.uploads();
    // NaN is unequal even to itself, so the comparison with the stored value finds a change both
    // times.
    rig.shaders->setAlpha(nan);
    rig.shaders->setAlpha(nan);
    EXPECT_EQ(rig.uploads() - before, 2u);
    EXPECT_TRUE(std::isnan(rig.scalar(ConstantBuffer::Alpha)));
    before = rig.uploads();
    // Three calls make one upload: the second repeats the first, and the ambient colour already
    // holds its value.
    rig.shaders->setMaterialColor({1, 1, 1, 1});
    rig.shaders->setMaterialColor({1, 1, 1, 1});
    rig.shaders->setAmbientColor({-1, 0, 0, 0}); // the reset value
    EXPECT_EQ(rig.uploads() - before, 1u);
}

TEST(ShaderSet, PointLightsCompareSixteenEntriesAndUploadTen)
{
    RenderRig rig;
    OPEN_RENDER_RIG(rig, 8, 8);
    Vector4f positions[16], colours[16];
    for (int i = 0; i < 16; ++i) {
        positions[i] = {float(i), 0, 0, 5};
        colours[i] = {1, 0.5f, 0.25f, 0};
    }
    rig.shaders->setPointLights(positions, colours);
    const auto uploaded = rig.floats(ConstantBuffer::PointLights);
    // Ten positions and then ten colours of four floats each, so the colours start at float 40.
    ASSERT_EQ(uploaded.size(), 80u);
    EXPECT_EQ(uploaded[4 * 9], 9.0f);        // the tenth position
    EXPECT_EQ(uploaded[40 + 4 * 9 + 1], 0.5f); // the tenth colour
    uint64_t before = rig.uploads();
    rig.shaders->setPointLights(positions, colours);
    EXPECT_EQ(rig.uploads(), before);
    // Entry 12 lies past the ten that are uploaded, yet changing it still costs an upload, because
    // all sixteen are compared.
    colours[12].x = 0.75f;
    rig.shaders->setPointLights(positions, colours);
    EXPECT_EQ(rig.uploads() - before, 1u);
}

TEST(ShaderSet, LightNormalisesItsDirectionAndAZeroDirectionKeepsThePrevious)
{
    RenderRig rig;
    OPEN_RENDER_RIG(rig, 8, 8);
    const Vector4f front(1, 0.9f, 0.8f, 1), back(0.1f, 0.2f, 0.3f, 1), ambient(0.2f, 0.2f, 0.2f, 0.5f);
    rig.shaders->setLight(front, back, Vector3f(0, 0, 2), ambient);
    auto light = rig.floats(ConstantBuffer::Light);
    // The direction takes floats 8 to 11, with 1 as its fourth; (0, 0, 2) arrives with length 1.
    EXPECT_EQ((std::vector<float>(light.begin() + 8, light.end())), (std::vector<float>{0, 0, 1, 1}));
    EXPECT_EQ(rig.floats(ConstantBuffer::Ambient), (std::vector<float>{0.2f, 0.2f, 0.2f, 0.5f}));
    uint64_t before = rig.uploads();
    rig.shaders->setLight(front, back, Vector3f(0, 0, 7), ambient);
    EXPECT_EQ(rig.uploads(), before); // same after normalising
    const Vector4f dimmer(0.5f, 0.5f, 0.5f, 1);
    // A zero vector cannot be normalised, so the old direction stays while the new front colour
    // still goes up.
    rig.shaders->setLight(dimmer, back, Vector3f(0, 0, 0), ambient);
    light = rig.floats(ConstantBuffer::Light);
    EXPECT_EQ(light[0], 0.5f);
    EXPECT_EQ((std::vector<float>(light.begin() + 8, light.end())), (std::vector<float>{0, 0, 1, 1}));
}

TEST(ShaderSet, MatricesAreUploadedTransposedOnEveryCall)
{
    RenderRig rig;
    OPEN_RENDER_RIG(rig, 8, 8);
    quoral::Matrix world;
    world.translate(1, 2, 3);
    const uint64_t before = rig.uploads();
    // Three matrices, plus the face terms for world and for view, make five uploads;
    // setWorldMatrix adds two. Nothing is skipped, although the matrix is the same each time.
    rig.shaders->setMatrices(world, world, world);
    rig.shaders->setWorldMatrix(world);
    // Each view or world matrix works the per-face terms out again.
    EXPECT_EQ(rig.uploads() - before, 7u);
    const auto rows = rig.floats(ConstantBuffer::World);
    // The translation ends each of the first three rows; without the transpose it would stand at
    // 12 to 14, and float 12 would be 1.
    EXPECT_EQ(rows[3], 1.0f);
    EXPECT_EQ(rows[7], 2.0f);
    EXPECT_EQ(rows[11], 3.0f);
    EXPECT_EQ(rows[12], 0.0f);
}

// A world turned a quarter about z (x to y) and moved, under a view that only
// moves: what the vertex program reads per face direction.
TEST(ShaderSet, FacesHoldTheTurnedNormalsWithTheirLightAndSkyShares)
{
    RenderRig rig;
    OPEN_RENDER_RIG(rig, 8, 8);
    quoral::Matrix world, view;
    world.translate(5, 6, 7);
    // The later call acts on a point first: it is turned, then moved, so the shift stays (5, 6, 7)
    // and is not turned itself.
    world.rotateZ(90);
    view.translate(-1, -2, -3);
    rig.shaders->setLight({1, 1, 1, 1}, {0, 0, 0, 1}, Vector3f(0, 3, 0), {0, 0, 0, 1});
    rig.shaders->setMatrices(world, view, view);
    const std::vector<float> faces = rig.floats(ConstantBuffer::Faces);
    // 16 floats of view × world, 4 of light, then six world normals from 20 and six view normals
    // from 44, four floats each.
    ASSERT_EQ(faces.size(), 68u);
    // Row 0 of view × world: x' = −y + 5 − 1.
    EXPECT_NEAR(faces[0], 0.0f, 1e-6f);
    EXPECT_NEAR(faces[1], -1.0f, 1e-6f);
    EXPECT_NEAR(faces[3], 4.0f, 1e-6f);
    EXPECT_NEAR(faces[7], 4.0f, 1e-6f); // y' = x + 6 − 2
    EXPECT_NEAR(faces[16], -1.0f, 1e-6f); // the light along +y, through view × world
    const float skyX = 0.597022295f, skyY = 0.398014873f, skyZ = 0.696526051f;
    struct Face {
        int index;
        Vector3f normal;
        float slope, sky;
    };
    // The turn takes +x to +y, straight at the light: 0.7 + 0.3 = 1. Its opposite gets −0.4, held
    // at 0, and faces edge-on to the light 0.3.
    for (const Face& f : {Face{0, {0, 1, 0}, 1.0f, 0.5f + 0.5f * skyY}, Face{1, {0, -1, 0}, 0.0f, 0.5f + 0.5f * skyY},
                          Face{2, {-1, 0, 0}, 0.3f, 0.5f + 0.5f * skyX}, Face{5, {0, 0, -1}, 0.3f, 0.5f + 0.5f * skyZ}}) {
        const float* worldNormal = &faces[20 + 4 * f.index];
        const float* viewNormal = &faces[44 + 4 * f.index];
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(worldNormal[k], f.normal[k], 1e-6f) << f.index;
            EXPECT_NEAR(viewNormal[k], f.normal[k], 1e-6f) << f.index;
        }
        EXPECT_NEAR(worldNormal[3], f.slope, 1e-6f) << f.index;
        EXPECT_NEAR(viewNormal[3], f.sky, 1e-6f) << f.index;
    }
}

TEST(ShaderSet, SunPositionIsProjectedAndShiftedByThePitch)
{
    quoral::Matrix identity;
    // With identity matrices x and y come out 100 times the input, z is width over height, and w
    // is 1 for a sun in front.
    Vector4f p = gfx::sunScreenPosition(Vector3f(0.001f, 0.002f, 0.005f), identity, identity, 80, 1280, 720);
    EXPECT_FLOAT_EQ(p.x, 0.1f);
    EXPECT_FLOAT_EQ(p.y, 0.2f);
    EXPECT_FLOAT_EQ(p.z, 1280.0f / 720.0f);
    EXPECT_EQ(p.w, 1.0f);
    // Pitch 50 adds the same shift of 1 that setFogAngle uploads, keeping the sun in step with the
    // sky.
    p = gfx::sunScreenPosition(Vector3f(0, 0.002f, -0.005f), identity, identity, 50, 100, 100);
    EXPECT_FLOAT_EQ(p.y, 0.2f + 1.0f);
    EXPECT_EQ(p.w, 0.0f); // behind
    quoral::Matrix moved; // the view's translation does not move the sun
    moved.translate(50, 60, 70);
    const Vector4f q = gfx::sunScreenPosition(Vector3f(0.001f, 0.002f, 0.005f), moved, identity, 80, 1280, 720);
    EXPECT_EQ(q.x, gfx::sunScreenPosition(Vector3f(0.001f, 0.002f, 0.005f), identity, identity, 80, 1280, 720).x);

    RenderRig rig;
    OPEN_RENDER_RIG(rig, 8, 8);
    const Vector3f angles(80, 0, 0);
    rig.shaders->setSunPosition(Vector3f(0.001f, 0.002f, 0.005f), identity, identity, angles, 1280, 720);
    const uint64_t before = rig.uploads();
    rig.shaders->setSunPosition(Vector3f(0.001f, 0.002f, 0.005f), identity, identity, angles, 1280, 720);
    EXPECT_EQ(rig.uploads(), before);
    EXPECT_FLOAT_EQ(rig.floats(ConstantBuffer::SunPos)[1], 0.2f);
}

TEST(VoxelVertex, BytesFromPositionNormalAndColour)
{
    gfx::VoxelVertex v{};
    gfx::makeVoxelVertex(v, 300, -1, 5, 0, -1, 0, 0.999f, 0.5f, 0, 1);
    // Coordinates keep their low byte, 300 − 256 = 44 and −1 as 255; colours are cut, not rounded:
    // 0.999 × 255 = 254.7 gives 254.
    EXPECT_EQ(v.x, 44);
    EXPECT_EQ(v.y, 255);
    EXPECT_EQ(v.z, 5);
    EXPECT_EQ(v.face, 3);
    EXPECT_EQ(v.red, 254);
    EXPECT_EQ(v.green, 127);
    EXPECT_EQ(v.blue, 0);
    EXPECT_EQ(v.light, 255);
    const int normals[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // The code is twice the axis, plus one for the negative side; the face terms above are indexed
    // by it.
    for (uint8_t code = 0; code < 6; ++code) {
        gfx::makeVoxelVertex(v, 0, 0, 0, normals[code][0], normals[code][1], normals[code][2], 0, 0, 0, 0);
        EXPECT_EQ(v.face, code);
    }
}

} // namespace
