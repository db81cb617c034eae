// A dead creature's body parts fall apart into their surface voxels.
#include "tests/game/effects/effects_rig.h"

#include "core/random/crt_random.h"
#include "game/events/model_burst.h"
#include "render/models/sprite.h"

#include <set>
#include <tuple>

namespace zarn {
namespace {

// A solid box of one colour, with any voxels given in another.
std::unique_ptr<Sprite> box(int32_t sx, int32_t sy, int32_t sz, const std::vector<std::array<int32_t, 3>>& marked = {},
                            std::array<uint8_t, 3> markColour = {255, 0, 0})
{
    auto model = std::make_unique<Sprite>(nullptr, false);
    std::vector<uint8_t> rgb(size_t(sx * sy * sz) * 3, 100);
    for (const auto& v : marked) {
        // Voxels are stored with x running fastest, then y, then z, three bytes each: (2, 2, 2) in
        // a box of 3 is voxel 2 + 3 * (2 + 3 * 2) = 26 and starts at byte 78.
        const size_t at = size_t(v[0] + sx * (v[1] + sy * v[2])) * 3;
        std::copy(markColour.begin(), markColour.end(), rgb.begin() + long(at));
    }
    model->setVoxels(sx, sy, sz, rgb.data(), true);
    return model;
}

// Which voxel corners the burst's particles start at, in the model's grid,
// for a placement that only moves the model to (10, 20, 30).
std::set<std::tuple<int64_t, int64_t, int64_t>> corners(const std::vector<Particle>& list)
{
    std::set<std::tuple<int64_t, int64_t, int64_t>> found;
    for (const Particle& p : list)
        found.insert({p.position.x / 65536 - 10, p.position.y / 65536 - 20, p.position.z / 65536 - 30});
    return found;
}

quoral::Matrix movedTo(float x, float y, float z)
{
    quoral::Matrix m;
    m.translate(x, y, z);
    return m;
}

TEST(ModelBurst, AOneVoxelModelIsAllSurfaceAndFliesFromItsCentre)
{
    const auto model = box(1, 1, 1);
    int32_t bursts = 0;
    // Whether a surface voxel bursts is left to chance, so one seed proves little; over 40 seeds
    // the voxel must burst sometimes but not every time.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        zarn::srand(seed);
        const auto list = burstParticles(*model, movedTo(10, 20, 30), {0.5f, 1, 1, 1}, 0, 0, 0);
        ASSERT_LE(list.size(), 1u);
        if (list.empty())
            continue;
        ++bursts;
        const Particle& p = list[0];
        EXPECT_EQ(p.position, EffectsRig::at(10, 20, 30));
        // The voxel's corner is at 0 and the model's centre at 0.5, so each axis gets 2 * (0 -
        // 0.5) = -1.
        EXPECT_EQ(p.velocity, quoral::Vector3f(-1, -1, -1)) << "twice the way from the centre";
        EXPECT_GT(p.age, -1000);
        EXPECT_LE(p.age, 0);
        EXPECT_EQ(p.lifetime, 5000);
        EXPECT_TRUE(p.collides);
        // The tint multiplies the voxel's own colour: 100 / 255 * 0.5 is about 0.196.
        EXPECT_FLOAT_EQ(p.colour.x, 100.0f / 255.0f * 0.5f);
        // The shift to (10, 20, 30) is carried by the position alone and must not come in again
        // through the matrix.
        EXPECT_EQ(p.matrix.m[12], 0.0f);
        EXPECT_EQ(p.matrix.m[14], 0.0f);
        for (float spin : {p.spin.x, p.spin.y, p.spin.z})
            EXPECT_LE(std::fabs(spin), 50.0f);
    }
    EXPECT_GT(bursts, 5);
    EXPECT_LT(bursts, 35);
}

TEST(ModelBurst, TheInsideAndTheMarkersNeverBurst)
{
    const auto solid = box(3, 3, 3);
    const auto marked = box(3, 3, 3, {{0, 0, 0}, {2, 2, 2}});
    const auto green = box(3, 3, 3, {{0, 0, 0}, {2, 2, 2}}, {0, 255, 0});
    std::set<std::tuple<int64_t, int64_t, int64_t>> seen, seenMarked, seenGreen;
    // One burst throws out only part of the surface, so the voxels of 60 seeds are gathered. Of 27
    // voxels only (1, 1, 1) is inside, which leaves 26, and the two marked corners bring that down
    // to 24.
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        zarn::srand(seed);
        for (auto c : corners(burstParticles(*solid, movedTo(10, 20, 30), {1, 1, 1, 1}, 0, 0, 0)))
            seen.insert(c);
        for (auto c : corners(burstParticles(*marked, movedTo(10, 20, 30), {1, 1, 1, 1}, 0, 0, 0)))
            seenMarked.insert(c);
        for (auto c : corners(burstParticles(*green, movedTo(10, 20, 30), {1, 1, 1, 1}, 0, 0, 0)))
            seenGreen.insert(c);
    }
    EXPECT_EQ(seen.size(), 26u) << "every surface voxel bursts some time";
    EXPECT_FALSE(seen.contains({1, 1, 1}));
    EXPECT_FALSE(seenMarked.contains({0, 0, 0}));
    EXPECT_FALSE(seenMarked.contains({2, 2, 2}));
    EXPECT_FALSE(seenGreen.contains({0, 0, 0}));
    EXPECT_EQ(seenMarked.size(), 24u);
}

TEST(ModelBurst, TheGameAddsTheBurstInWorldPlaceAfterItsDebris)
{
    EffectsRig rig;
    const auto model = box(2, 2, 2);
    // The placement is relative to the drawing origin, so x = 1 has to come out at 1 + 100 = 101
    // in the world.
    rig.game->drawingOriginX = -100 * 65536; // drawn around x = 100
    rig.game->debrisParticles.resize(3);
    zarn::srand(3);
    const auto expected = burstParticles(*model, movedTo(1, 2, 3), {1, 1, 1, 1}, 0, -100 * 65536, 0);
    // Seeding again with the same number makes the game's burst draw the same random values as the
    // direct call, so the two lists can be compared one by one.
    zarn::srand(3);
    rig.game->burstModel(model.get(), movedTo(1, 2, 3), {1, 1, 1, 1}, 0);
    // A null model must add nothing; the size check below would show it.
    rig.game->burstModel(nullptr, movedTo(1, 2, 3), {1, 1, 1, 1}, 0);
    ASSERT_EQ(rig.game->debrisParticles.size(), 3 + expected.size());
    ASSERT_FALSE(expected.empty());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rig.game->debrisParticles[3 + i].position, expected[i].position);
        EXPECT_GE(expected[i].position.x, 101 * 65536);
    }
}

} // namespace
} // namespace zarn
