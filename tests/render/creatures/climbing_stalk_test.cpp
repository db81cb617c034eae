/*
 * Draws a climbing plant's stalk into a draw list and checks the resulting matrices, with no model
 * files involved. The height comes from the z of the plant's aim vector and is filled with pieces
 * two blocks apart, the last one shrunk to fit. A plant of another race must leave the list empty.
 */
#include "render/creatures/climbing_stalk.h"

#include "core/records/creature.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"
#include "tests/render/models/last_mesh_graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(ClimbingStalk, FiveBlocksGrowTwoPiecesAndAHalfTop) {
    LastMeshGraphics graphics;
    zarn::SpriteManager models(&graphics, "/dev/null/no-models");
    zarn::Sprite* stalk = models.getSprite(3635);
    ASSERT_NE(stalk, nullptr);
    stalk->resize(4, 2, 6); // 3 / 6: half a block of model per voxel
    zarn::Creature plant(1);
    plant.entity.race = 302;
    // Five blocks split into 2 + 2 + 1, hence two whole pieces and one at half size.
    plant.aimVector() = {0, 0, 5};
    plant.entity.appearance.scale = {1, 1, 2};
    plant.displayPosition = {10 * 65536, 20 * 65536, 7 * 65536};

    gfx::DrawList list;
    // Positions and offsets count 65536 to a block, so the axis lies at x = 10 - 1 = 9 and y = 20
    // + 2 = 22.
    zarn::drawClimbingStalk(list, models, plant, -65536, 2 * 65536, 30.0f, 1.0f);
    const std::vector<gfx::DrawInstance>& pieces = list.opaqueGroups[stalk];
    // Must be an ASSERT: the loop below indexes three pieces.
    ASSERT_EQ(pieces.size(), 3u);
    const float baseZ = 7.0f - 1.0f;
    for (int i = 0; i < 3; ++i) {
        const gfx::DrawInstance& piece = pieces[static_cast<size_t>(i)];
        // The centre of the model's foot lies on the stalk's axis, two blocks apart.
        const quoral::Vector3f foot = piece.matrix.transformPoint({2, 1, 0});
        EXPECT_NEAR(foot.x, 9.0f, 1e-4f) << i;
        EXPECT_NEAR(foot.y, 22.0f, 1e-4f) << i;
        EXPECT_NEAR(foot.z, baseZ + 2.0f * static_cast<float>(i), 1e-4f) << i;
        const quoral::Vector3f top = piece.matrix.transformPoint({2, 1, 6});
        // A whole piece is 6 × 0.5 = 3 blocks tall but the next starts after 2, so neighbours
        // overlap by one block.
        EXPECT_NEAR(top.z - foot.z, i < 2 ? 3.0f : 1.5f, 1e-4f) << i;
        // Each piece turned a quarter more: the model's x axis points at 30 + 90 i degrees.
        const quoral::Vector3f side = piece.matrix.transformDirection({1, 0, 0});
        const float angle = 30.0f + 90.0f * static_cast<float>(i);
        const float length = i < 2 ? 0.5f : 0.25f;
        EXPECT_NEAR(side.x, length * std::cos(angle * 3.14159265f / 180.0f), 1e-4f) << i;
        EXPECT_NEAR(side.y, length * std::sin(angle * 3.14159265f / 180.0f), 1e-4f) << i;
        EXPECT_EQ(piece.alpha, 1.0f);
        EXPECT_EQ(piece.glow, 0.0f);
    }

    gfx::DrawList other;
    // Aim and scale stay as they were, so the race alone decides the outcome.
    plant.entity.race = 301;
    zarn::drawClimbingStalk(other, models, plant, 0, 0, 0.0f, 1.0f);
    EXPECT_TRUE(other.opaqueGroups.empty()) << "only the climbing plant grows a stalk";
}

} // namespace
