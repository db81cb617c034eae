/*
 * Finds the zone objects and ground items near the player and picks what the prompt should point
 * at. Two results are tracked side by side: the thing under the crosshair nearest the camera, and
 * the thing nearest the player. Objects are searched first and ground items second, and an item
 * found replaces an earlier creature or object. fallBackToNearest then uses the nearest results
 * where the crosshair found nothing. Settled money skips all this and goes straight into the
 * player's interaction queue.
 */
#include "game/control/control_frame.h"

#include "core/records/zone_records.h"
#include "core/rules/item_rules.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"
#include "world/world.h"
#include "world/zone.h"

namespace zarn {

bool pickUpQueued(const std::list<Interaction>& queue, const Item& item, const ZoneObjectRef& ref)
{
    for (const Interaction& q : queue)
        if (q.kind == Interaction::pickUp && q.zoneX == ref.zoneX && q.zoneY == ref.zoneY && q.index == ref.index
            && q.item.equals(item))
            return true;
    return false;
}

namespace {

// The zones whose ground touches the square of 8 blocks around the point.
std::vector<std::pair<Zone*, GridPoint>> zonesAround(World& world, const WorldPosition& at)
{
    std::vector<std::pair<Zone*, GridPoint>> zones;
    const int64_t reach = 8 * fixedOne;
    // The two opposite corners of the square give the zone range, so a point near a border also
    // brings in the neighbouring zones. Zones that findZone does not return are left out.
    const int32_t x0 = fixedToZone(fixedAdd(at.x, -reach)), x1 = fixedToZone(fixedAdd(at.x, reach));
    const int32_t y0 = fixedToZone(fixedAdd(at.y, -reach)), y1 = fixedToZone(fixedAdd(at.y, reach));
    for (int32_t zx = x0; zx <= x1; ++zx)
        for (int32_t zy = y0; zy <= y1; ++zy)
            if (Zone* zone = world.findZone(zx, zy))
                zones.push_back({zone, GridPoint{zx, zy}});
    return zones;
}

bool hoverableObjectKind(uint32_t kind)
{
    // An object of another kind can still be hovered if it holds an item; the caller checks that.
    static constexpr uint32_t single[] = {0, 3, 4, 5, 6, 21, 22, 58, 95, 96, 115, 130};
    for (uint32_t k : single)
        if (kind == k)
            return true;
    return (kind >= 27 && kind <= 32) || (kind >= 83 && kind <= 87) || (kind >= 98 && kind <= 104)
        || (kind >= 118 && kind <= 126);
}

// The item's model box placed the way the item is drawn lying on the ground.
bool groundItemUnderCrosshair(const GroundItem& ground, const Vec3f& at, const Sprite& model, const ControlInput& in)
{
    const float sx = static_cast<float>(model.getSizeX()), sy = static_cast<float>(model.getSizeY()),
                sz = static_cast<float>(model.getSizeZ());
    const uint8_t type = ground.item.type;
    quoral::Matrix m;
    // The steps apply to a corner in reverse order: the model is centred, then turned, scaled and
    // moved to its place.
    m.translate(at[0], at[1], at[2]);
    const float scale = modelScale(ground.item);
    m.scale(scale, scale, scale);
    if (type < 12 || type > 13)
        m.rotateZ(ground.angle);
    // These types are tipped so their x extent stands upright. Centred, it runs from -sx/2 to
    // sx/2; the lift of sx/2 makes that 0 to sx, so the model rests on the ground.
    if (type == 3 || type == 4 || type == 12 || type == 13) {
        m.translate(0.0f, 0.0f, sx * 0.5f);
        m.rotateY(90.0f);
    }
    m.translate(-sx * 0.5f, -sy * 0.5f, -sz * 0.5f);
    std::array<Vec3f, 8> corners;
    for (int i = 0; i < 8; ++i) {
        // The three bits of i choose the far side on x, y and z: i = 5 gives (sx, 0, sz).
        const quoral::Vector3f c = m.transformPoint(
            quoral::Vector3f{(i & 1) ? sx : 0.0f, (i & 2) ? sy : 0.0f, (i & 4) ? sz : 0.0f});
        corners[i] = {c[0], c[1], c[2]};
    }
    return boxUnderCrosshair(corners, in.viewMatrix, in.projectionMatrix);
}

// Coins and mana that have settled are picked up without a button, once.
bool pickedUpAutomatically(ControlFrame& f, const GroundItem& ground, const ZoneObjectRef& ref)
{
    const bool money = ground.item.type == 12 || ground.item.type == 14;
    if (!(money && !(ground.groundFlag & 0x2) && ground.groundTimerA == 0.0f))
        return false;
    if (!pickUpQueued(f.player.interactions, ground.item, ref))
        f.player.interactions.push_back(makeInteraction(Interaction::pickUp, ground.item, ref));
    // True even if the pick-up was already queued, so money waiting to be collected never becomes
    // a hover target.
    return true;
}

// The ground items found so far: the nearest to the player, and the
// nearest to the camera under the crosshair (squared blocks).
struct ItemSearch {
    float nearestDistance = std::numeric_limits<float>::max();
    float hoveredCameraDistance = std::numeric_limits<float>::max();
};

void considerGroundItem(ControlFrame& f, const GroundItem& ground, const ZoneObjectRef& ref, ItemSearch& search)
{
    const Vec3f itemAt = f.local(ground.position);
    float d = lengthSq(sub(itemAt, f.playerAt));
    // Candidates lie within a squared distance of 16, so the penalty puts items with no room
    // behind those that fit: a full one at 1 counts as 17 and loses to one at 15.
    if (!f.player.canCarryMore(ground.item))
        d += 16.0f;
    if (d < search.nearestDistance) {
        search.nearestDistance = d;
        f.nearestItem = ref;
        // The first item considered always gets here, so any such item removes the creature and
        // object from the fallback, even if they are closer.
        f.nearestCreature = nullptr;
        f.nearestObject = noObjectRef;
    }
    const float dc = lengthSq(sub(itemAt, f.cameraAt)) + (f.player.canCarryMore(ground.item) ? 0.0f : 16.0f);
    // The cheap distance test comes first, so the sight line and model box are only worked out for
    // items that could win.
    if (dc < search.hoveredCameraDistance && f.world.spriteManager
        && f.world.isLineClear(f.in.cameraPosition, ground.position, false, 200.0f)) {
        if (Sprite* model = f.world.spriteManager->getItemSprite(ground.item)) {
            if (groundItemUnderCrosshair(ground, itemAt, *model, f.in)) {
                search.hoveredCameraDistance = dc;
                f.out.hoveredGroundItem = ref;
                f.out.hoveredCreatureId = 0;
                f.out.hoveredObject = noObjectRef;
            }
        }
    }
}

} // namespace

void hoverZoneObjects(ControlFrame& f)
{
    float nearestObjectDistance = std::numeric_limits<float>::max();
    float hoveredObjectCameraDistance = std::numeric_limits<float>::max();
    f.zonesNear = zonesAround(f.world, f.e.position);
    for (const auto& [zone, at] : f.zonesNear) {
        for (size_t i = 0; i < zone->objects.size(); ++i) {
            const ZoneObject& object = zone->objects[i];
            if (!hoverableObjectKind(object.kind) && object.item.type == 0)
                continue;
            const Vec3f base = f.local(object.position);
            const float d = lengthSq(sub(base, f.playerAt));
            // Squared blocks, so the reach is 4 blocks from the player.
            if (d > 16.0f)
                continue;
            const quoral::Vector3f size = objectSize(object);
            Vec3f centre = base;
            centre[2] += size[2] * 0.5f;
            const ZoneObjectRef ref{at.x, at.y, static_cast<int32_t>(i)};
            // Sight is checked from the player to the middle of the object, not from the camera,
            // so an object behind a wall stays out of reach even when the camera sees it.
            const bool clear = f.world.isLineClear(f.e.position, f.placed(centre), false, 8.0f);
            if (clear && d < nearestObjectDistance) {
                nearestObjectDistance = d;
                f.nearestObject = ref;
                f.nearestCreature = nullptr;
            }
            const float dc = lengthSq(sub(centre, f.cameraAt));
            if (clear && dc < hoveredObjectCameraDistance) {
                Vec3f box{size[0], size[1], size[2]};
                // An odd orientation is a quarter turn, so the footprint swaps: a size of (2, 1,
                // 3) becomes (1, 2, 3).
                if (object.orientation & 1)
                    std::swap(box[0], box[1]);
                if (boxUnderCrosshair(boxCorners(centre, box), f.in.viewMatrix, f.in.projectionMatrix)) {
                    hoveredObjectCameraDistance = dc;
                    f.out.hoveredCreatureId = 0;
                    f.out.hoveredObject = ref;
                }
            }
        }
    }
}

void hoverNothingWhenDead(ControlFrame& f)
{
    f.dead = f.e.health <= 0.0f;
    if (f.dead) {
        f.out.hoveredCreatureId = 0;
        // Differs from noObjectRef, so a dead player can be told apart from one who simply has no
        // target.
        f.out.hoveredObject = deadObjectRef;
    }
}

void hoverGroundItems(ControlFrame& f)
{
    ItemSearch search;
    for (const auto& [zone, at] : f.zonesNear) {
        for (size_t i = 0; i < zone->groundItems.size(); ++i) {
            const GroundItem& ground = zone->groundItems[i];
            if (!f.world.isGroundItemAvailable(ground))
                continue;
            if (lengthSq(sub(f.local(ground.position), f.playerAt)) > 16.0f)
                continue;
            const ZoneObjectRef ref{at.x, at.y, static_cast<int32_t>(i)};
            if (!pickedUpAutomatically(f, ground, ref))
                considerGroundItem(f, ground, ref, search);
        }
    }
}

// Fallbacks when the crosshair finds nothing.
void fallBackToNearest(ControlFrame& f)
{
    ControlOutput& out = f.out;
    // Both must be empty, so a target under the crosshair is never replaced by a merely near one.
    // Creatures of kinds 1 and 7 are not offered this way.
    if (!f.dead && out.hoveredCreatureId == 0 && isRefNone(out.hoveredObject)) {
        const Creature* nearest = f.nearestCreature;
        if (nearest && nearest->entity.kind != 1 && nearest->entity.kind != 7)
            out.hoveredCreatureId = nearest->id;
        if (!isRefNone(f.nearestObject))
            out.hoveredObject = f.nearestObject;
    }
    // Decided separately from the block above, so the nearest item is offered even beside a
    // hovered creature or object.
    if (isRefNone(out.hoveredGroundItem))
        out.hoveredGroundItem = f.nearestItem;
}

} // namespace zarn
