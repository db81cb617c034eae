/*
 * Renders one picture with a creature in each animation that has pose rules, writes it as a PNG to
 * look at, and fails if a body model is missing or the picture is nearly dark. The ids come from
 * the two phase tables. Each id gets its own creature and drawer, the drawers fill the renderer's
 * world list, and the lists are drawn once after the loop before the pixels are read back.
 */
#include "tests/render/device_rig.h"
#include "tests/render/creatures/creature_picture_light.h"

#include "core/records/creature.h"
#include "core/rules/race_appearance.h"
#include "render/creatures/animation_pose_rules.h"
#include "render/creatures/creature_drawer.h"
#include "render/creatures/creature_pose.h"
#include "render/device/d3d11_renderer.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace animation_contact_sheet_test {

using quoral::Matrix;
using quoral::Vector3f;
using quoral::Vector4f;

constexpr int kSheetWidth = 1000, kSheetHeight = 1000;
constexpr int kColumns = 10;
constexpr int64_t kBlockUnits = 65536;
constexpr float kSheetGround = 30.0f;
constexpr float kCellWidth = 2.4f, kCellHeight = 3.0f;

// Seen from the creatures' left, far enough off along −x to take in the
// whole grid: view x is world y, view y is up.
Matrix gridView() {
    // Vectors multiply from the left, so the translation sits in elements 12 to 14. A creature at
    // x = 0 and height 30 lands at view height 0 and depth 29.
    Matrix v;
    v.m[0] = 0, v.m[1] = 0, v.m[2] = 1;
    v.m[4] = 1, v.m[5] = 0, v.m[6] = 0;
    v.m[8] = 0, v.m[9] = 1, v.m[10] = 0;
    v.m[12] = 0, v.m[13] = -kSheetGround, v.m[14] = 29;
    return v;
}

Matrix gridProjection() {
    Matrix p;
    p.setPerspective(1.0f, -float(kSheetWidth) / float(kSheetHeight), 0.05f, 100.0f);
    return p;
}

// An animation has a row for each of its phases; the set drops the repeats and sorts the ids,
// which fixes the order of the cells.
std::vector<int32_t> posedAnimations() {
    std::set<int32_t> ids;
    for (const zarn::PosePhase& p : zarn::combatPosePhases())
        ids.insert(p.animation);
    for (const zarn::PosePhase& p : zarn::creaturePosePhases())
        ids.insert(p.animation);
    return {ids.begin(), ids.end()};
}

// One person of the model pack for every animation, each 250 ms into it
// (its wind-up for most), laid out in rows in animation order.
TEST(AnimationContactSheet, APersonOfTheModelPackInEveryAnimation) {
    RendererRig rig;
    OPEN_RENDERER_RIG(rig, kSheetWidth, kSheetHeight);
    gfx::D3D11Renderer& r = *rig.renderer;
    zarn::SpriteManager models(rig.graphics.get());
    const std::vector<int32_t> animations = posedAnimations();
    // Both vectors live until the lists are drawn, and the drawers, declared later, are destroyed
    // before the creatures they were built on.
    std::vector<std::unique_ptr<zarn::Creature>> people;
    std::vector<std::unique_ptr<zarn::CreatureDrawer>> drawers;
    test::setUpCreaturePicture(r, kSheetWidth, kSheetHeight, gridView(), gridProjection());
    const int64_t none = 0;
    const Vector4f white(1, 1, 1, 1);
    const zarn::LookRecord look{1, 0, 3, 4, zarn::RgbColor(200, 120, 60)};
    // Rounds up so that a part-filled last row counts: 41 animations give 50 / 10 = 5 rows.
    const int rows = int(animations.size() + kColumns - 1) / kColumns;
    for (size_t i = 0; i < animations.size(); ++i) {
        auto person = std::make_unique<zarn::Creature>(int64_t(i + 1));
        zarn::setAppearanceForType(person->entity.race, person->entity.appearance, &look, false);
        person->entity.physicsFlags = 1;
        // Some rules go by the action time and others by the animation time, so both are set to
        // the same moment.
        person->entity.actionTime = 250.0f;
        // Centres the columns on y = 0: column 0 stands at -4.5 * 2.4 = -10.8 and column 9 at
        // 10.8.
        const float y = (float(i % kColumns) - float(kColumns - 1) / 2.0f) * kCellWidth;
        // The first row is the highest. With 5 rows it stands at 30 + 2 * 3 - 1 = 35 and the last
        // at 23.
        const float z = kSheetGround + (float(rows - 1) / 2.0f - float(i / kColumns)) * kCellHeight - 1.0f;
        // Positions are fixed point, 65536 to a world unit.
        person->displayPosition = {0, int64_t(y * float(kBlockUnits)), int64_t(z * float(kBlockUnits))};
        drawers.push_back(std::make_unique<zarn::CreatureDrawer>(*person));
        zarn::CreatureDrawer& drawer = *drawers.back();
        drawer.animation = animations[i];
        drawer.animationTime = 250.0f;
        zarn::CreatureDisplay display;
        // A large step makes the smoothed pose reach its targets at once.
        drawer.draw(r.worldList, models, 100000.0f, white, 1.0f, &none, &none, nullptr, display);
        ASSERT_TRUE(drawer.bodyModel && drawer.bodyModel->hasGrid()) << animations[i];
        // Moving the pointer leaves the creature at its address, so the drawer's creature stays
        // valid.
        people.push_back(std::move(person));
    }
    r.drawDrawList(r.worldList, gfx::passZoneLights);
    r.drawTranslucentList(r.worldList, gfx::passZoneLights);
    const std::vector<uint8_t> image = rig.swapChain->readPixels();
    png_image png{};
    // libpng rejects an image whose version is not set, and wants the rest of the struct zeroed
    // first.
    png.version = PNG_IMAGE_VERSION;
    png.width = kSheetWidth;
    png.height = kSheetHeight;
    png.format = PNG_FORMAT_RGBA;
    const std::string path = "creature_animations.png";
    EXPECT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, image.data(), 0, nullptr) != 0) << path;
    std::printf("%zu animations written to %s\n", animations.size(), path.c_str());
    size_t litPixels = 0;
    // Counts pixels whose red, green and blue add up to more than 30; alpha is left out.
    for (size_t i = 0; i + 3 < image.size(); i += 4)
        litPixels += image[i] + image[i + 1] + image[i + 2] > 30 ? 1 : 0;
    // The limit is on the whole sheet: 80 animations need more than 4000 lit pixels.
    EXPECT_GT(litPixels, size_t(animations.size()) * 50) << "every cell shows a person";
}

} // namespace animation_contact_sheet_test
