#pragma once

#include "core/records/creature.h"
#include "render/creatures/creature_drawer.h"
#include "render/creatures/creature_pose.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"
#include "tests/render/models/last_mesh_graphics.h"

#include <gtest/gtest.h>

// A creature built of empty part models of distinct sizes, standing on the
// ground 30 blocks up, drawn with origin offsets that bring it to x = y = 0.
struct DrawnCreature : ::testing::Test {
    static constexpr float k = 1.0f / 11.2f; // body units to blocks at size 1
    static constexpr int64_t kBlock = 65536;

    LastMeshGraphics graphics;
    zarn::SpriteManager models{&graphics, "/dev/null/no-models"};
    zarn::Creature creature{1};
    zarn::CreatureDrawer drawer{creature};
    zarn::CreatureDisplay display;
    gfx::DrawList list;
    quoral::Vector4f colour{1.0f, 1.0f, 1.0f, 1.0f};
    int64_t originX = -100 * kBlock, originY = -200 * kBlock;

    zarn::Sprite* head = sized(10, 8, 7, 6);
    zarn::Sprite* hair = sized(11, 9, 8, 3);
    zarn::Sprite* hand = sized(12, 3, 3, 4);
    zarn::Sprite* foot = sized(13, 4, 6, 3);
    zarn::Sprite* body = sized(14, 10, 6, 12);
    zarn::Sprite* tail = sized(15, 2, 6, 2);
    zarn::Sprite* arm = sized(16, 3, 3, 5);
    zarn::Sprite* wing = sized(17, 2, 8, 10);

    DrawnCreature()
    {
        creature.entity.kind = 1; // wears whatever it is given
        creature.entity.physicsFlags = 1;
        creature.entity.appearance.partModels = {10, 11, 12, 13, 14, 15, 16, 17};
        creature.displayPosition = {100 * kBlock, 200 * kBlock, 30 * kBlock};
    }

    zarn::Sprite* sized(int32_t slot, int32_t x, int32_t y, int32_t z)
    {
        zarn::Sprite* s = models.getSprite(slot);
        s->resize(x, y, z);
        return s;
    }

    void draw(float elapsedMs = 0.0f)
    {
        drawer.draw(list, models, elapsedMs, colour, 1.0f, &originX, &originY, nullptr, display);
    }

    // Every instance of the model, mirrored ones after the others.
    const std::vector<gfx::DrawInstance>& instancesOf(zarn::Sprite* model, bool mirrored = false) const
    {
        static const std::vector<gfx::DrawInstance> none;
        const auto& groups = mirrored ? list.mirroredGroups : list.opaqueGroups;
        const auto found = groups.find(model);
        return found == groups.end() ? none : found->second;
    }

    // Where the middle of a model lands under a matrix.
    static quoral::Vector3f middleOf(const quoral::Matrix& m, const zarn::Sprite* model)
    {
        return m.transformPoint({0.5f * float(model->getSizeX()), 0.5f * float(model->getSizeY()),
                                 0.5f * float(model->getSizeZ())});
    }

    // A point in body units of an unturned creature of size 1, in blocks.
    static quoral::Vector3f bodyPoint(float x, float y, float z) { return {k * x, k * y, 30.0f + k * z}; }
};

inline void expectNearPoint(const quoral::Vector3f& got, const quoral::Vector3f& want, float tolerance,
                        const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

// The sign of the determinant of the upper 3 × 3: negative for a mirror image.
inline float handedness(const quoral::Matrix& m)
{
    const float* a = m.m;
    return a[0] * (a[5] * a[10] - a[9] * a[6]) - a[4] * (a[1] * a[10] - a[9] * a[2]) +
           a[8] * (a[1] * a[6] - a[5] * a[2]);
}
