#include "tests/render/drawing_rig.h"

#include "render/frame/cloud_pass.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using quoral::Matrix;

TEST(CloudAnchor, OddColumnsSitHalfACellAlongY)
{
    const struct {
        int64_t gx, gy, x, y;
    } cases[] = {{0, 0, 0, 0},         {1, 0, 200, 100},    {2, 3, 400, 600},     {-1, 0, -200, -100},
                 {-3, 2, -600, 300},   {-2, 5, -400, 1000}, {3, -1, 600, -100},   {-5, -5, -1000, -1100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.gx) + ", " + std::to_string(c.gy));
        const gfx::CloudAnchor a = gfx::cloudAnchor(c.gx, c.gy);
        EXPECT_EQ(a.x, c.x);
        EXPECT_EQ(a.y, c.y);
    }
}

// Nothing nearer than 81 blocks, faded up to 180, opaque from there on; the
// dark model only above a dark-lands weight of 0.3.
TEST(CloudFade, FadesInFrom81To180Blocks)
{
    const struct {
        float distance, fade;
    } cases[] = {{0, 0}, {80, 0}, {80.5f, 0.005f}, {81, 0.01f}, {130, 0.5f}, {179.9f, 0.999f}, {180, 1}, {600, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        EXPECT_NEAR(gfx::cloudFade(c.distance * c.distance), c.fade, 1e-4f);
    }
    for (const auto& [weight, slot] : {std::pair{0.0f, 3512}, {0.3f, 3512}, {0.3001f, 3513}, {1.0f, 3513}})
        EXPECT_EQ(gfx::cloudModelSlot(weight), slot) << weight;
}

// Where a planned cloud's bottom centre is drawn, render space.
quoral::Vector3f anchorOf(const gfx::CloudDraw& d)
{
    return d.matrix.transformPoint(
        {float(d.model->getSizeX()) / 2.0f, float(d.model->getSizeY()) / 2.0f, 0.0f});
}

class CloudPass : public DrawingRig {
public:
    // The first cell with a cloud, scanning from (gx, gy) along x.
    std::optional<std::pair<int64_t, int64_t>> cloudyCell(int64_t gx, int64_t gy)
    {
        for (int64_t i = 0; i < 40; ++i)
            if (gfx::cloudSpot(world, gx + i, gy))
                return std::pair{gx + i, gy};
        return std::nullopt;
    }
};

// The same cell gives the same cloud; it floats 170 to 230 blocks over the
// ground (over the sea, over height 0), 5 to 9 times its model's size,
// turned by a quarter for each step of gx + gy. Dry cells have none.
TEST_F(CloudPass, ACellsCloudFollowsFromTheCellAndTheLand)
{
    int present = 0, absent = 0;
    for (int64_t gx = -6; gx <= 6; ++gx)
        for (int64_t gy = -6; gy <= 6; gy += 3) {
            SCOPED_TRACE(std::to_string(gx) + ", " + std::to_string(gy));
            const std::optional<gfx::CloudSpot> a = gfx::cloudSpot(world, gx, gy);
            const std::optional<gfx::CloudSpot> b = gfx::cloudSpot(world, gx, gy);
            ASSERT_EQ(a.has_value(), b.has_value());
            if (!a) {
                ++absent;
                continue;
            }
            ++present;
            EXPECT_EQ(a->anchor, b->anchor);
            const gfx::CloudAnchor anchor = gfx::cloudAnchor(gx, gy);
            EXPECT_EQ(a->anchor.x, anchor.x * 65536);
            EXPECT_EQ(a->anchor.y, anchor.y * 65536);
            const float ground = std::max(world.terrainHeight(int32_t(anchor.x), int32_t(anchor.y), 1), 0.0f);
            const float over = float(a->anchor.z) / 65536.0f - ground;
            EXPECT_GE(over, 170.0f - 0.01f);
            EXPECT_LE(over, 230.0f + 0.01f);
            EXPECT_GE(a->scale, 5.0f);
            EXPECT_LE(a->scale, 9.0f);
            EXPECT_EQ(a->turn, float(90 * (gx + gy)));
        }
    EXPECT_GT(present, 0);
    EXPECT_GT(absent, 0);
}

// A camera straight under a cloud, at several distances below it.
TEST_F(CloudPass, NearCloudsAreFadedAndTheNearestAreNotDrawn)
{
    const auto cell = cloudyCell(1, 1);
    ASSERT_TRUE(cell);
    const gfx::CloudSpot spot = *gfx::cloudSpot(world, cell->first, cell->second);
    r.viewDistance = 150; // a 5 × 5 grid
    const struct {
        float below;
        const char* where; // "none", "near" or "opaque"
        float fade;
    } cases[] = {{50, "none", 0}, {80.5f, "none", 0}, {81, "near", 0.01f}, {130, "near", 0.5f}, {180, "opaque", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.below);
        r.cameraPosition = spot.anchor;
        r.cameraPosition.z -= int64_t(c.below * 65536.0f);
        const gfx::CloudPlan plan = gfx::planClouds(r);
        const auto isThis = [&](const gfx::CloudDraw& d) {
            const quoral::Vector3f a = anchorOf(d);
            return std::fabs(a.x - float(spot.blockX)) < 0.01f && std::fabs(a.y - float(spot.blockY)) < 0.01f;
        };
        const auto inNear = std::find_if(plan.near.begin(), plan.near.end(), isThis);
        const auto inOpaque = std::find_if(plan.opaque.begin(), plan.opaque.end(), isThis);
        EXPECT_EQ(inNear != plan.near.end(), std::string(c.where) == "near");
        EXPECT_EQ(inOpaque != plan.opaque.end(), std::string(c.where) == "opaque");
        if (inNear != plan.near.end()) {
            EXPECT_NEAR(inNear->fade, c.fade, 1e-3f);
        }
        for (const gfx::CloudDraw& d : plan.near) {
            EXPECT_GE(d.fade, 0.01f);
            EXPECT_LT(d.fade, 1.0f);
        }
    }
}

// Drawn twice from the same spot the clouds are the same; a camera moved by
// less than a cell sees every cloud both views share at the same place.
TEST_F(CloudPass, CloudsStayPutWhileTheCameraMoves)
{
    r.viewDistance = 600;
    r.cameraPosition = at(250, 250, -100);
    const auto all = [](const gfx::CloudPlan& p) {
        std::vector<gfx::CloudDraw> d = p.opaque;
        d.insert(d.end(), p.near.begin(), p.near.end());
        return d;
    };
    const std::vector<gfx::CloudDraw> first = all(gfx::planClouds(r));
    ASSERT_FALSE(first.empty());
    const std::vector<gfx::CloudDraw> again = all(gfx::planClouds(r));
    ASSERT_EQ(again.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(again[i].matrix, first[i].matrix);
        EXPECT_EQ(again[i].model, first[i].model);
    }
    r.cameraPosition = at(300, 320, -60);
    size_t shared = 0;
    for (const gfx::CloudDraw& d : all(gfx::planClouds(r))) {
        const quoral::Vector3f a = anchorOf(d);
        if (std::hypot(a.x - 300.0f, a.y - 320.0f) >= 400.0f)
            continue;
        ++shared;
        EXPECT_NE(std::find_if(first.begin(), first.end(),
                               [&](const gfx::CloudDraw& f) { return f.matrix == d.matrix && f.model == d.model; }),
                  first.end());
    }
    EXPECT_GT(shared, 0u);
}

// A renderer that notes each alpha and world matrix set, in order.
class AlphaRecorder : public RecordingRenderer {
public:
    using RecordingRenderer::RecordingRenderer;
    std::vector<std::pair<float, Matrix>> steps; // the alpha in force at each world matrix
    float alpha = -1;
    void setAlpha(float a) override { alpha = a; }
    void setWorldMatrix(const Matrix& m) override { steps.push_back({alpha, m}); }
};

// The opaque clouds are drawn at once; the near ones after them, first all
// with alpha 0 for their depth, then each with its fade; the caller's light
// comes back at the end.
TEST_F(CloudPass, NearCloudsGoLastDepthFirst)
{
    const auto cell = cloudyCell(1, 1);
    ASSERT_TRUE(cell);
    AlphaRecorder a{&world};
    prepare(a);
    a.viewDistance = 600;
    a.cameraPosition = gfx::cloudSpot(world, cell->first, cell->second)->anchor;
    a.cameraPosition.z -= 130 * 65536;
    const gfx::CloudPlan plan = gfx::planClouds(a);
    ASSERT_FALSE(plan.near.empty());
    ASSERT_FALSE(plan.opaque.empty());
    const int before = counting->draws;
    a.drawClouds({1, 1, 1, 1}, {0, 0, 0, 1}, {0, 0, -1}, {0.2f, 0.2f, 0.2f, 1});
    const size_t o = plan.opaque.size(), n = plan.near.size();
    ASSERT_EQ(a.steps.size(), o + 2 * n);
    EXPECT_EQ(counting->draws - before, int(o + 2 * n));
    for (size_t i = 0; i < o; ++i)
        EXPECT_EQ(a.steps[i], std::pair(1.0f, plan.opaque[i].matrix));
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(a.steps[o + i], std::pair(0.0f, plan.near[i].matrix));
        EXPECT_EQ(a.steps[o + n + i], std::pair(plan.near[i].fade, plan.near[i].matrix));
    }
    EXPECT_EQ(a.log.front(), "mode 10");
    EXPECT_EQ(a.log.back(), "light");
}

// From below, a cloud's tops and the sides turned away are left out, as the
// rasterizer would drop them; drawn with every face they are all sent.
TEST_F(CloudPass, FacesTurnedFromTheEyeAreLeftOut)
{
    const auto cell = cloudyCell(1, 1);
    ASSERT_TRUE(cell);
    r.viewDistance = 600;
    r.cameraPosition = gfx::cloudSpot(world, cell->first, cell->second)->anchor;
    r.cameraPosition.z -= 130 * 65536;
    const gfx::CloudPlan plan = gfx::planClouds(r);
    int64_t whole = 0;
    for (const gfx::CloudDraw& d : plan.opaque)
        whole += d.model->getTriangleCount();
    for (const gfx::CloudDraw& d : plan.near)
        whole += 2 * int64_t(d.model->getTriangleCount());
    ASSERT_GT(whole, 0);
    auto sent = [&](bool leaveOut) {
        r.leaveOutFacesTurnedAway = leaveOut;
        const int64_t before = counting->triangles;
        r.drawClouds({1, 1, 1, 1}, {0, 0, 0, 1}, {0, 0, -1}, {0.2f, 0.2f, 0.2f, 1});
        return counting->triangles - before;
    };
    EXPECT_EQ(sent(false), whole);
    const int64_t facing = sent(true);
    EXPECT_GT(facing, 0);
    EXPECT_LT(facing, whole * 3 / 4);
    r.leaveOutFacesTurnedAway = true;
}

} // namespace
