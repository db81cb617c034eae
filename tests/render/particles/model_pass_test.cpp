#include "tests/render/drawing_rig.h"

#include "render/particles/particle_boxes.h"

#include <cmath>

namespace {

using quoral::Matrix;
using quoral::Vector3f;
using quoral::Vector4f;

constexpr float pi = 3.14159265358979f;

gfx::ParticleBurst burst(int32_t time, int32_t count = 1)
{
    gfx::ParticleBurst b;
    b.startColour = {1, 0, 0, 1};
    b.endColour = {0, 0, 1, 0};
    b.time = time;
    b.radius = 2;
    b.particleSize = 0.4f;
    b.count = count;
    return b;
}

void expectClose(const Vector3f& a, const Vector3f& b, float tolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Life runs over 2 s per particle, each 443 ms behind the one before; the
// box is nothing at the start and end of life and largest half-way, and the
// colour goes from the start colour to the end colour.
TEST(BurstParticles, LifeScaleAndColourFollowTheTime)
{
    const struct {
        int32_t time, i;
        float life;
    } cases[] = {{0, 0, 0}, {1000, 0, 0.5f}, {1999, 0, 0.9995f}, {2000, 0, 0}, {0, 1, 0.2215f},
                 {1800, 3, 0.5645f}, {-1, 0, 0.6475f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.time) + " / " + std::to_string(c.i));
        const gfx::BurstParticle p = gfx::burstParticle(gfx::BurstShape::rising, burst(c.time), 0, c.i);
        EXPECT_NEAR(p.life, c.life, 1e-6f);
        EXPECT_LT(p.life, 1.0f);
        const float pulse = 2 * pi * float(uint32_t(c.time) % 500u) / 500.0f;
        const float rise = 2 * c.life - 1;
        EXPECT_NEAR(p.scale, (0.5f * std::cos(13.0f * float(c.i) + pulse) + 1) * 0.4f * (1 - rise * rise), 1e-5f);
        EXPECT_NEAR(p.colour.x, 1 - c.life, 1e-5f);
        EXPECT_NEAR(p.colour.z, c.life, 1e-5f);
        EXPECT_NEAR(p.colour.w, 1 - c.life, 1e-5f);
    }
    EXPECT_EQ(gfx::burstParticle(gfx::BurstShape::rising, burst(0), 0, 0).scale, 0.0f);
    // Half-way through life the box is particleSize × (0.5 cos(13 i + p) + 1).
    EXPECT_NEAR(gfx::burstParticle(gfx::BurstShape::swirl, burst(1000), 0, 0).scale, 0.6f, 1e-6f);
}

// Two seconds on, a particle is at the same point of its life; its angle
// moves on with the time modulo ten seconds, so ten seconds on it is where
// it was.
TEST(BurstParticles, TwoSecondsOnTheLifeRepeatsAndTheAngleMovesOn)
{
    for (gfx::BurstShape shape : {gfx::BurstShape::rising, gfx::BurstShape::arc, gfx::BurstShape::swirl})
        for (int32_t t : {0, 730, 4321}) {
            SCOPED_TRACE(t);
            const gfx::BurstParticle now = gfx::burstParticle(shape, burst(t), 0.5f, 2);
            const gfx::BurstParticle later = gfx::burstParticle(shape, burst(t + 2000), 0.5f, 2);
            const gfx::BurstParticle muchLater = gfx::burstParticle(shape, burst(t + 10000), 0.5f, 2);
            EXPECT_EQ(later.life, now.life);
            EXPECT_EQ(later.colour, now.colour);
            EXPECT_GT(std::hypot(later.offset.x - now.offset.x, later.offset.y - now.offset.y), 0.1f);
            expectClose(muchLater.offset, now.offset, 1e-3f);
        }
}

// Where each shape puts a particle of radius 2 at the start, middle and
// near the end of its life (particle 0 at time t has angle 2π · t / 10,000).
TEST(BurstParticles, ShapesPlaceTheirParticles)
{
    const struct {
        const char* name;
        gfx::BurstShape shape;
        int32_t time;
        Vector3f offset;
    } cases[] = {
        {"rising, at birth: on the circle", gfx::BurstShape::rising, 0, {2, 0, 0}},
        {"rising, half-way: a radius up", gfx::BurstShape::rising, 1000, {2 * std::cos(0.2f * pi), 2 * std::sin(0.2f * pi), 2}},
        {"arc, at birth: the top of the sphere", gfx::BurstShape::arc, 0, {0, 0, 2}},
        {"arc, half-way: the equator", gfx::BurstShape::arc, 1000, {2 * std::cos(0.2f * pi), 2 * std::sin(0.2f * pi), 0}},
        {"swirl, at birth: the centre", gfx::BurstShape::swirl, 0, {0, 0, 0}},
        {"swirl, half-way: half out, a radius up, turned by π · twist", gfx::BurstShape::swirl, 1000,
         {std::cos(0.2f * pi + pi), std::sin(0.2f * pi + pi), 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectClose(gfx::burstParticle(c.shape, burst(c.time), 1.0f, 0).offset, c.offset);
    }
}

// The side and up directions a stream winds in: unit, across the reach and
// across each other, for any reach, straight up and of no length included.
TEST(StreamAxes, AreUnitAndAcrossTheReachForEveryReach)
{
    const Vector3f reaches[] = {{3, 4, 0}, {1, 2, 3}, {0, 0, 5}, {0, 0, -3}, {0.001f, 0, 0}, {0, 0, 0.001f}, {0, 0, 0}};
    for (const Vector3f& reach : reaches) {
        SCOPED_TRACE(std::to_string(reach.x) + ", " + std::to_string(reach.y) + ", " + std::to_string(reach.z));
        const gfx::StreamAxes a = gfx::streamAxes(reach);
        EXPECT_NEAR(a.side.length(), 1, 1e-5f);
        EXPECT_NEAR(a.up.length(), 1, 1e-5f);
        EXPECT_NEAR(Vector3f::dot(a.side, a.up), 0, 1e-5f);
        if (reach.lengthSquared() > 0) {
            EXPECT_NEAR(Vector3f::dot(a.side, reach.normalized()), 0, 1e-5f);
            EXPECT_NEAR(Vector3f::dot(a.up, reach.normalized()), 0, 1e-5f);
        }
    }
    // A reach with a horizontal part winds about the vertical.
    expectClose(gfx::streamAxes({3, 4, 0}).side, {-0.8f, 0.6f, 0});
}

// A beam is a unit box stretched from its start along its reach, whichever
// way it points, straight against +y included.
TEST(BeamMatrix, RunsFromTheStartAlongTheReach)
{
    const Vector3f start(10, 20, 30);
    const Vector3f reaches[] = {{0, 5, 0}, {0, -5, 0}, {3, 0, 4}, {0, 0, -2}, {-1, -1, 0.5f}};
    for (const Vector3f& reach : reaches) {
        SCOPED_TRACE(std::to_string(reach.x) + ", " + std::to_string(reach.y) + ", " + std::to_string(reach.z));
        gfx::Beam beam;
        beam.reach = reach;
        beam.width = 0.5f;
        const Matrix m = gfx::beamMatrix(beam, start);
        expectClose(m.transformPoint({0.5f, 0, 0.5f}), start);
        expectClose(m.transformPoint({0.5f, 1, 0.5f}), {start.x + reach.x, start.y + reach.y, start.z + reach.z});
        // Half the width either side of the axis.
        const Vector3f side = m.transformPoint({1, 0, 0.5f});
        EXPECT_NEAR(Vector3f(side.x - start.x, side.y - start.y, side.z - start.z).length(), 0.25f, 1e-5f);
    }
}

// A renderer that keeps every box the model pass draws.
class BoxRecorder : public RecordingRenderer {
public:
    using RecordingRenderer::RecordingRenderer;
    std::vector<Matrix> worlds;
    std::vector<Vector4f> colours;
    void setWorldMatrix(const Matrix& m) override
    {
        RecordingRenderer::setWorldMatrix(m);
        worlds.push_back(m);
    }
    void setMaterialColor(const Vector4f& c) override
    {
        RecordingRenderer::setMaterialColor(c);
        colours.push_back(c);
    }
};

using ModelPass = DrawingRig;

// Every effect of every list, in list order, each box one world matrix and
// one colour; a record with no count draws nothing.
TEST_F(ModelPass, DrawsEveryListInOrderWithOneBoxPerParticle)
{
    BoxRecorder boxes{&world};
    prepare(boxes);
    gfx::ParticleStream stream;
    stream.reach = {4, 0, 0};
    stream.count = 2;
    stream.colour1 = {1, 0, 0, 1};
    stream.colour2 = {0, 1, 0, 1};
    stream.colour3 = {0, 0, 1, 1};
    boxes.particleStreams = {stream};
    boxes.risingBursts = {burst(0, 3), burst(0, 0)};
    boxes.arcBursts = {burst(500, 1)};
    gfx::SwirlBurst swirl;
    swirl.count = 2;
    swirl.startColour = swirl.endColour = {0.5f, 0.5f, 0.5f, 1};
    boxes.swirlBursts = {swirl};
    gfx::Beam beam;
    beam.reach = {0, 1, 0};
    beam.width = 1;
    beam.colour = {0.1f, 0.2f, 0.3f, 1};
    boxes.beams = {beam};
    const int drawsBefore = counting->draws;
    boxes.drawModels();
    ASSERT_EQ(boxes.worlds.size(), 6u + 3u + 1u + 2u + 1u);
    EXPECT_EQ(counting->draws - drawsBefore, 13);
    ASSERT_EQ(boxes.colours.size(), boxes.worlds.size());
    EXPECT_EQ(boxes.colours[0], stream.colour1);
    EXPECT_EQ(boxes.colours[1], stream.colour2);
    EXPECT_EQ(boxes.colours[2], stream.colour3);
    EXPECT_EQ(boxes.colours[6], Vector4f(1, 0, 0, 1)) << "the rising burst at the start of its life";
    EXPECT_EQ(boxes.colours.back(), beam.colour);
    EXPECT_EQ(std::count(boxes.log.begin(), boxes.log.end(), "glow"), 1);
}

// The point a box of the model pass is centred on.
Vector3f centreOf(const Matrix& m)
{
    return m.transformPoint({0.5f, 0.5f, 0.5f});
}

// Against a wall one block ahead a clipped stream ends after that block,
// while the turn of its boxes still follows its whole reach.
TEST_F(ModelPass, AClippedStreamStopsAtTheWallButTurnsAsTheWholeReach)
{
    zarn::Zone& zone = addZone(0, 0);
    for (int32_t y = 28; y <= 36; ++y)
        for (int32_t z = 16; z <= 24; ++z)
            zone.setBlock(11, y, z, zarn::solidBlock);
    gfx::ParticleStream stream;
    stream.origin = at(10, 32.5f, 20.5f);
    stream.reach = {8, 0, 0};
    stream.count = 8;
    stream.time = 1234;
    stream.twist = 1;
    stream.particleSize = 1;
    std::vector<Matrix> drawn[2];
    for (int clip : {0, 1}) {
        BoxRecorder boxes{&world};
        prepare(boxes);
        stream.clipToTerrain = clip;
        boxes.particleStreams = {stream};
        boxes.drawModels();
        drawn[clip] = boxes.worlds;
    }
    ASSERT_EQ(drawn[0].size(), 24u);
    ASSERT_EQ(drawn[1].size(), 24u);
    const float step = 1.0f + 1.0f / 8.0f; // the last step may pass the end by its phase
    for (size_t b = 0; b < 24; ++b) {
        SCOPED_TRACE(b);
        const Vector3f free = centreOf(drawn[0][b]), clipped = centreOf(drawn[1][b]);
        EXPECT_GE(clipped.x, 10.0f - 1e-4f);
        EXPECT_LE(clipped.x, 10.0f + step + 1e-4f);
        EXPECT_NEAR(clipped.y, 32.5f, 1e-4f);
        EXPECT_NEAR(clipped.z, 20.5f, 1e-4f);
        EXPECT_NEAR((free.x - 10.0f) / 8.0f, clipped.x - 10.0f, 1e-3f);
        for (int e : {0, 1, 2, 4, 5, 6, 8, 9, 10})
            EXPECT_NEAR(drawn[1][b].m[e], drawn[0][b].m[e], 1e-5f) << "element " << e;
    }
}

// A stream straight up still winds its strands round its reach.
TEST_F(ModelPass, AVerticalStreamWindsRoundItsReach)
{
    BoxRecorder boxes{&world};
    prepare(boxes);
    gfx::ParticleStream stream;
    stream.origin = at(32, 32, 20);
    stream.reach = {0, 0, 6};
    stream.count = 5;
    stream.spread = 2;
    stream.twist = 1;
    stream.particleSize = 1;
    boxes.particleStreams = {stream};
    boxes.drawModels();
    ASSERT_EQ(boxes.worlds.size(), 15u);
    float widest = 0;
    for (const Matrix& m : boxes.worlds) {
        for (float e : m.m)
            ASSERT_TRUE(std::isfinite(e));
        const Vector3f c = centreOf(m);
        widest = std::max(widest, std::hypot(c.x - 32.0f, c.y - 32.0f));
    }
    EXPECT_GT(widest, 1.0f);
}

} // namespace
