/*
 * Draws a generated town through a real offscreen renderer and checks that models of three sorts
 * reach its draw lists. It first gathers the models that the zones around the town call for, and
 * the position of the ground item nearest the centre. It then draws eight frames, two for each of
 * four headings, and counts instances whose model is in the gathered sets. The totals run over all
 * frames and need only be above zero, so no single view has to show everything.
 */
#include "core/records/creature.h"
#include "core/rules/item_rules.h"
#include "render/device/d3d11_renderer.h"
#include "render/frame/offscreen_world_view.h"
#include "render/models/sprite_manager.h"
#include "world/world.h"
#include "world/zone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>

namespace {

// In a town, the frame places models of the zones' decorations, objects and
// ground items, as the model pack gives them: looking down on the item that
// lies nearest the town's centre, every way in turn.
TEST(WorldViewScene, ATownShowsDecorationsObjectsAndItems)
{
    auto view = gfx::OffscreenWorldView::open(160, 90);
    ASSERT_TRUE(view) << "no offscreen OpenGL 4.5 context (EGL on Mesa)";
    // This world serves just to find the town before the view is prepared. Both use the same seed,
    // so the place found here is a town in the view's world too.
    zarn::World probe;
    probe.initialise(123, "");
    const zarn::GridPoint town = probe.placeCentreOfRegion(2, 0);
    const zarn::WorldPosition centre{int64_t{town.x} * 65536, int64_t{town.y} * 65536, 0};
    view->prepare(123, centre, 3);
    zarn::World& world = view->world();
    // Fatal, because the item loop dereferences the local player to resolve what each item looks
    // like.
    ASSERT_TRUE(world.localPlayer);

    std::set<const zarn::Sprite*> decorations, objects, items;
    std::optional<zarn::WorldPosition> nearest;
    float nearestSq = 0;
    zarn::SpriteManager& models = *world.spriteManager;
    const int32_t zx = zarn::fixedToZone(centre.x), zy = zarn::fixedToZone(centre.y);
    for (int32_t x = zx - 3; x <= zx + 3; ++x)
        for (int32_t y = zy - 3; y <= zy + 3; ++y)
            if (const zarn::Zone* zone = world.findZone(x, y)) {
                for (const zarn::ZoneDecoration& d : zone->decorations)
                    decorations.insert(models.getDecorationSprite(d.kind));
                for (const zarn::ZoneObject& o : zone->objects)
                    objects.insert(models.getObjectSprite(int32_t(o.kind)));
                for (const zarn::GroundItem& g : zone->groundItems) {
                    zarn::Item shown;
                    zarn::resolveFor(g.item, *world.localPlayer, shown);
                    zarn::Sprite* model = models.getItemSprite(shown);
                    // An item that would not be shown must not be chosen as the nearest, or the
                    // close camera would aim at an empty spot.
                    if (!model || g.groundTimerB != 0 || !world.isGroundItemAvailable(g))
                        continue;
                    items.insert(model);
                    // The subtraction is done in whole fixed-point units and only the small
                    // difference becomes a float, which keeps precision far from the world's
                    // origin.
                    const float dx = float(g.position.x - centre.x) / 65536;
                    const float dy = float(g.position.y - centre.y) / 65536;
                    // On equal distances the item met first in the scan stays.
                    if (!nearest || dx * dx + dy * dy < nearestSq) {
                        nearest = g.position;
                        nearestSq = dx * dx + dy * dy;
                    }
                }
            }
    ASSERT_TRUE(nearest) << "the town has items lying about";

    // Counts of decorations, objects and ground items, in that order. A model that belongs to more
    // than one set adds to each of them.
    size_t placed[3] = {0, 0, 0};
    auto look = [&](const zarn::WorldPosition& at, float yaw, float pitch) {
        gfx::ViewCamera camera;
        camera.position = at;
        camera.yaw = yaw;
        camera.pitch = pitch;
        camera.zoneRadius = 3;
        view->draw(camera, 43200000.0);
        for (const gfx::DrawList* list : {&view->renderer().worldList, &view->renderer().preWaterList}) {
            for (const auto& [model, instances] : list->opaqueGroups) {
                placed[0] += decorations.count(model) * instances.size();
                placed[1] += objects.count(model) * instances.size();
                placed[2] += items.count(model) * instances.size();
            }
            for (const auto& entry : list->translucent)
                placed[2] += items.count(entry.model);
        }
    };
    const float ground = world.terrainHeight(town.x, town.y, 0);
    for (const float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
        // Twelve blocks above the terrain at the centre, or above height 0 where the terrain is
        // lower.
        look({centre.x, centre.y, int64_t((std::max(ground, 0.0f) + 12.0f) * 65536.0f)}, yaw, -35);
        // From 8 blocks back and 8 up, looking down at the item.
        const float back = -8.0f * 65536.0f;
        // Eight blocks back and eight up make a slope of 45 degrees, so a pitch of -45 points
        // straight at the item. With yaw 0 the offset is -8 blocks in x, and with yaw 90 it is -8
        // in y.
        const zarn::WorldPosition behind{nearest->x + int64_t(back * std::cos(yaw / 57.29578f)),
                                         nearest->y + int64_t(back * std::sin(yaw / 57.29578f)),
                                         nearest->z + 8 * 65536};
        look(behind, yaw, -45);
    }
    EXPECT_GT(placed[0], 0u) << "decorations";
    EXPECT_GT(placed[1], 0u) << "objects";
    EXPECT_GT(placed[2], 0u) << "ground items";
}

} // namespace
