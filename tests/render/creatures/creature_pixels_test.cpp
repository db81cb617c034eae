#include "tests/render/device_rig.h"
#include "tests/render/creatures/creature_picture_light.h"

#include "core/records/creature.h"
#include "core/rules/race_appearance.h"
#include "render/creatures/creature_drawer.h"
#include "render/creatures/creature_pose.h"
#include "render/device/d3d11_renderer.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"

#include "tests/platform/png_picture.h"

#include <algorithm>
#include <cstdio>
#include <numbers>
#include <string>

namespace {

using quoral::Matrix;
using quoral::Vector3f;
using quoral::Vector4f;
using Rgba = std::array<uint8_t, 4>;

constexpr int kWidth = 320, kHeight = 240;
constexpr int64_t kBlock = 65536;
constexpr float kGround = 30.0f;

// Seen from the creatures' left, 6 blocks off along −x, at their height:
// view x is world y, view y is up, view z the distance.
Matrix sideView()
{
    Matrix v;
    v.m[0] = 0, v.m[1] = 0, v.m[2] = 1;
    v.m[4] = 1, v.m[5] = 0, v.m[6] = 0;
    v.m[8] = 0, v.m[9] = 1, v.m[10] = 0;
    v.m[12] = 0, v.m[13] = -kGround, v.m[14] = 6;
    return v;
}

Matrix projection()
{
    Matrix p;
    p.setPerspective(1.0f, -float(kWidth) / float(kHeight), 0.05f, 100.0f);
    return p;
}

std::pair<int, int> pixelOf(const Vector3f& world)
{
    const Vector3f ndc = projection().transformPoint(sideView().transformPoint(world));
    return {int((ndc.x + 1) / 2 * kWidth), int((1 - ndc.y) / 2 * kHeight)};
}

bool lit(const Rgba& p) { return p[0] + p[1] + p[2] > 30; }

// Whether anything is drawn within two pixels of (x, y): a part's middle
// may fall between the voxels of a model that is not a full box.
bool litNear(const RendererRig& rig, const std::vector<uint8_t>& image, int x, int y)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (lit(rig.pixel(image, std::clamp(x + dx, 0, kWidth - 1), std::clamp(y + dy, 0, kHeight - 1))))
                return true;
    return false;
}

// A person of the model pack, its looks from its race and a fixed look.
void makePerson(zarn::Creature& c, float y)
{
    const zarn::LookRecord look{1, 0, 3, 4, zarn::RgbColor(200, 120, 60)};
    zarn::setAppearanceForType(c.entity.race, c.entity.appearance, &look, false);
    c.entity.physicsFlags = 1;
    c.displayPosition = {0, int64_t(y * float(kBlock)), int64_t(kGround * float(kBlock))};
}

Vector3f middleOf(const Matrix& m, const zarn::Sprite* s)
{
    return m.transformPoint(
        {0.5f * float(s->getSizeX()), 0.5f * float(s->getSizeY()), 0.5f * float(s->getSizeZ())});
}

// One person standing and one mid-stride, side by side, drawn with the
// pack's models through the renderer and written to a picture.
TEST(CreaturePixels, APersonOfTheModelPackStandsAndWalks)
{
    RendererRig rig;
    OPEN_RENDERER_RIG(rig, kWidth, kHeight);
    gfx::D3D11Renderer& r = *rig.renderer;
    zarn::SpriteManager models(rig.graphics.get());
    zarn::Creature standing(1), walking(2);
    makePerson(standing, -1.2f);
    makePerson(walking, 1.2f);
    zarn::CreatureDrawer still(standing), stride(walking);
    zarn::CreatureDisplay rest, mid;
    mid.gait.walkAmplitude = 0.15f;

    test::setUpCreaturePicture(r, kWidth, kHeight, sideView(), projection());
    const int64_t none = 0;
    const Vector4f white(1, 1, 1, 1);
    still.draw(r.worldList, models, 0.0f, white, 1.0f, &none, &none, nullptr, rest);
    stride.draw(r.worldList, models, 0.0f, white, 1.0f, &none, &none, nullptr, mid);
    for (const zarn::CreatureDrawer* d : {&still, &stride})
        for (const zarn::Sprite* part : {d->headModel, d->bodyModel, d->handModel, d->footModel})
            ASSERT_TRUE(part && part->hasGrid()) << "a person has head, body, hands and feet in the pack";
    r.drawDrawList(r.worldList, gfx::passZoneLights);
    r.drawTranslucentList(r.worldList, gfx::passZoneLights);
    const std::vector<uint8_t> image = rig.swapChain->readPixels();
    const std::string path = "creature_standing_and_walking.png";
    EXPECT_TRUE(writePngPicture(path, image, kWidth, kHeight)) << path;
    std::printf("creatures written to %s\n", path.c_str());

    // Every part shows where its matrix puts it, the mirrored right side too.
    for (const zarn::CreatureDrawer* d : {&still, &stride}) {
        const struct {
            const char* part;
            const Matrix& matrix;
            const zarn::Sprite* model;
        } parts[] = {{"head", d->headMatrix, d->headModel},
                     {"body", d->bodyPartMatrix, d->bodyModel},
                     {"left foot", d->leftFootMatrix, d->footModel},
                     {"right foot", d->rightFootMatrix, d->footModel}};
        for (const auto& p : parts) {
            const auto [x, y] = pixelOf(middleOf(p.matrix, p.model));
            ASSERT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << p.part;
            EXPECT_TRUE(litNear(rig, image, x, y)) << p.part << " at " << x << ", " << y;
        }
    }
    // Standing, the feet are side by side: from the left they nearly
    // overlap (the far one a little smaller and nearer the middle).
    const auto standingLeft = pixelOf(middleOf(still.leftFootMatrix, still.footModel));
    const auto standingRight = pixelOf(middleOf(still.rightFootMatrix, still.footModel));
    EXPECT_LE(std::abs(standingLeft.first - standingRight.first), 4);
    // Mid-stride the left foot is ahead of the right by most of a block.
    const Vector3f front = middleOf(stride.leftFootMatrix, stride.footModel);
    const Vector3f back = middleOf(stride.rightFootMatrix, stride.footModel);
    EXPECT_GT(front.y - back.y, 0.6f);
    EXPECT_GT(std::abs(pixelOf(front).first - pixelOf(back).first), 15);
    // Nothing above the heads.
    const auto [skyX, skyY] = pixelOf({0.0f, -1.2f, kGround + 2.5f});
    EXPECT_FALSE(lit(rig.pixel(image, skyX, skyY)));
}

} // namespace
