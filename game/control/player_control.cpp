#include "game/control/player_control.h"

#include "core/math/angles.h"
#include "core/records/creature.h"
#include "core/records/inventory.h"
#include "core/records/zone_records.h"
#include "core/rules/action_tables.h"
#include "core/rules/item_rules.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"
#include "world/world.h"
#include "world/zone.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace zarn {

namespace {

constexpr float degreesPerRadian = 180.0f / std::numbers::pi_v<float>;

bool held(const ControlInput& in, Action a) { return in.actions[static_cast<size_t>(a)] != 0; }

Vec3f add(const Vec3f& a, const Vec3f& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3f sub(const Vec3f& a, const Vec3f& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3f mul(const Vec3f& a, float s) { return {a[0] * s, a[1] * s, a[2] * s}; }
float dot(const Vec3f& a, const Vec3f& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float lengthSq(const Vec3f& a) { return dot(a, a); }
Vec3f cross(const Vec3f& a, const Vec3f& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec3f normalised(const Vec3f& a)
{
    const float l = std::sqrt(lengthSq(a));
    return l > 0.0f ? mul(a, 1.0f / l) : a;
}

Vec3f blocksOf(const WorldPosition& p)
{
    return {static_cast<float>(static_cast<double>(p.x) / fixedOne),
            static_cast<float>(static_cast<double>(p.y) / fixedOne),
            static_cast<float>(static_cast<double>(p.z) / fixedOne)};
}
WorldPosition positionOf(const Vec3f& v)
{
    return {fixedFromDouble(v[0]), fixedFromDouble(v[1]), fixedFromDouble(v[2])};
}
// The matrix's axis c (its column).
Vec3f axisOf(const quoral::Matrix& m, int c) { return {m.m[4 * c], m.m[4 * c + 1], m.m[4 * c + 2]}; }

bool actionRunning(const Creature& c)
{
    return c.entity.actionTime <= static_cast<float>(c.actionDuration());
}

bool isRefNone(const ZoneObjectRef& r) { return r.zoneX == 2147483647; }

Interaction makeInteraction(uint8_t kind, const Item& item, const ZoneObjectRef& ref)
{
    Interaction request;
    request.item = item;
    request.zoneX = ref.zoneX;
    request.zoneY = ref.zoneY;
    request.index = ref.index;
    request.kind = kind;
    request.flag = 1;
    return request;
}

// The zones whose ground touches the square of 8 blocks around the point.
std::vector<std::pair<Zone*, GridPoint>> zonesAround(World& world, const Vec3f& at)
{
    std::vector<std::pair<Zone*, GridPoint>> zones;
    const int32_t x0 = static_cast<int32_t>(std::floor((at[0] - 8.0f) / 64.0f));
    const int32_t x1 = static_cast<int32_t>(std::floor((at[0] + 8.0f) / 64.0f));
    const int32_t y0 = static_cast<int32_t>(std::floor((at[1] - 8.0f) / 64.0f));
    const int32_t y1 = static_cast<int32_t>(std::floor((at[1] + 8.0f) / 64.0f));
    for (int32_t zx = x0; zx <= x1; ++zx)
        for (int32_t zy = y0; zy <= y1; ++zy)
            if (Zone* zone = world.findZone(zx, zy))
                zones.push_back({zone, GridPoint{zx, zy}});
    return zones;
}

bool hoverableObjectKind(uint32_t kind)
{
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
    m.translate(at[0], at[1], at[2]);
    const float scale = modelScale(ground.item);
    m.scale(scale, scale, scale);
    if (type < 12 || type > 13)
        m.rotateZ(ground.angle);
    if (type == 3 || type == 4 || type == 12 || type == 13) {
        m.translate(0.0f, 0.0f, sx * 0.5f);
        m.rotateY(90.0f);
    }
    m.translate(-sx * 0.5f, -sy * 0.5f, -sz * 0.5f);
    std::array<Vec3f, 8> corners;
    for (int i = 0; i < 8; ++i) {
        const quoral::Vector3f c = m.transformPoint(
            quoral::Vector3f{(i & 1) ? sx : 0.0f, (i & 2) ? sy : 0.0f, (i & 4) ? sz : 0.0f});
        corners[i] = {c[0], c[1], c[2]};
    }
    return boxUnderCrosshair(corners, in.viewMatrix, in.projectionMatrix);
}

} // namespace

std::array<Vec3f, 8> boxCorners(const Vec3f& centre, const Vec3f& size)
{
    std::array<Vec3f, 8> corners;
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k)
            corners[i][k] = centre[k] + ((i >> k) & 1 ? 0.5f : -0.5f) * size[k];
    return corners;
}

bool boxUnderCrosshair(const std::array<Vec3f, 8>& corners, const quoral::Matrix& view,
                       const quoral::Matrix& projection)
{
    bool left = false, right = false, below = false, above = false;
    for (const Vec3f& c : corners) {
        const quoral::Vector3f v = view.transformPoint(quoral::Vector3f{c[0], c[1], c[2]});
        if (!(v[2] > 0.0f))
            continue;
        const quoral::Vector3f p = projection.transformPoint(v);
        left = left || p[0] < 0.0f;
        right = right || p[0] > 0.0f;
        below = below || p[1] < 0.0f;
        above = above || p[1] > 0.0f;
    }
    return left && right && below && above;
}

std::pair<int32_t, int32_t> weaponActionPair(const Creature& creature)
{
    const EntityData& e = creature.entity;
    const Item& main = e.equipment[7];
    const Item& off = e.equipment[6];
    const bool second = e.specialization == 1;
    const bool isWeapon7 = main.type == 3;
    const bool isWeapon6 = off.type == 3;
    if (isWeapon7 && main.subtype == 10)
        return second ? std::pair{33, 34} : std::pair{31, 32};
    if (isWeapon7 && main.subtype == 12)
        return second ? std::pair{43, 44} : std::pair{41, 38};
    if (isWeapon7 && main.subtype == 11)
        return second ? std::pair{107, 106} : std::pair{104, 105};
    const int32_t normal = creature.attackAction(false);
    auto is7 = [&](int32_t s) { return isWeapon7 && main.subtype == s; };
    auto is6 = [&](int32_t s) { return isWeapon6 && off.subtype == s; };
    int32_t special = 64;
    if (is7(5))
        special = 6;
    else if (is7(3))
        special = 18;
    else if (is7(4))
        special = 21;
    else if (is7(6) || is6(6))
        special = 26;
    else if (is7(7) || is6(7))
        special = 25;
    else if (is7(8))
        special = 28;
    else if (creature.wieldsTwoHandedWeapon())
        special = 60;
    else if (is6(13))
        special = 9;
    return {normal, special};
}

int32_t releasedAction(int32_t action, float charge, int32_t specialisation)
{
    const bool weak = charge < 0.01f;
    switch (action) {
    case 9: return weak ? 0 : 116;
    case 25: return 24;
    case 26: return 56;
    case 28: return 27;
    case 36: return 0;
    case 37: return 38;
    case 60: return weak ? 0 : (specialisation == 0 ? 61 : 62);
    case 64: return weak ? 0 : 12;
    case 65: return 17;
    case 147: return 148;
    default: return -1;
    }
}

std::vector<int32_t> standingDodgeSkills(int32_t classId, int32_t specialisation)
{
    std::vector<int32_t> skills;
    if (classId == 3)
        skills.push_back(51);
    if (classId == 1)
        skills.push_back(55);
    if (classId == 2 && specialisation == 1)
        skills.push_back(22);
    if (classId == 4 && specialisation == 0)
        skills.push_back(160);
    if (classId == 2 && specialisation == 0)
        skills.push_back(52);
    return skills;
}

std::u16string fullBagMessage(int32_t bag)
{
    switch (bag) {
    case 0: return u"Your equipment bag is full.\n";
    case 2: return u"Your item bag is full.\n";
    case 3: return u"Your ingredient bag is full.\n";
    case 4: return u"Your pet bag is full.\n";
    default: return {};
    }
}

int32_t wrapQuickItemIndex(int32_t index, int32_t count)
{
    int64_t n = index;
    if (n < 0)
        n = static_cast<int64_t>(count) * (-n / count + 1) + n;
    return static_cast<int32_t>(n % count);
}

bool pickUpQueued(const std::list<Interaction>& queue, const Item& item, const ZoneObjectRef& ref)
{
    for (const Interaction& q : queue)
        if (q.kind == Interaction::pickUp && q.zoneX == ref.zoneX && q.zoneY == ref.zoneY && q.index == ref.index
            && q.item.equals(item))
            return true;
    return false;
}

std::vector<std::pair<int32_t, int32_t>> consumableSlots(const Creature& player)
{
    std::vector<std::pair<int32_t, int32_t>> slots;
    const auto& bags = player.inventory.bags;
    for (size_t b = 0; b < bags.size(); ++b)
        for (size_t s = 0; s < bags[b].size(); ++s)
            if (bags[b][s].count != 0 && bags[b][s].item.type == 1)
                slots.emplace_back(static_cast<int32_t>(b), static_cast<int32_t>(s));
    return slots;
}

void PlayerControl::smashDash(Creature& player)
{
    EntityData& e = player.entity;
    Vec3f v = mul(player.aimVector(), 2.0f);
    // The dash lasts as long as the dash covers at its full speed; the
    // World's action motion reads it from the velocity.
    const float length = std::sqrt(lengthSq(v));
    if (length > 50.0f)
        v = mul(v, 50.0f / length);
    v[2] = 15.0f;
    e.velocity = v;
}

void PlayerControl::control(World& world, Creature& player, double elapsedMs,
                            const std::vector<CandidateCreature>& candidates, const ControlInput& in,
                            const ControlHooks& hooks, ControlOutput& out)
{
    EntityData& e = player.entity;
    const float dt = static_cast<float>(elapsedMs);
    const Vec3f playerAt = blocksOf(e.position);
    const Vec3f cameraAt = blocksOf(in.cameraPosition);
    const Vec3f focusAt = blocksOf(in.focusPosition);
    const Vec3f forward = normalised(axisOf(in.cameraMatrix, 2));

    // Drop one of the cursor stack onto the ground.
    const bool leftPressed = in.leftMouse && !previousLeftMouse;
    previousLeftMouse = in.leftMouse;
    ItemStack& cursor = player.inventory.heldStack;
    if (leftPressed && cursor.count > 0 && in.inventoryVisible && !in.mouseOverInterface) {
        player.interactions.push_back(makeInteraction(Interaction::throwItem, cursor.item, {-1, -1, -1}));
        if (--cursor.count < 1) {
            cursor.count = 0;
            cursor.item.type = 0;
            cursor.item.subtype = 0;
        }
    }

    // Off the wall and standing again: the climb is over.
    if (e.action == 122 && !(e.physicsFlags & 0x4) && (e.physicsFlags & 0x3))
        e.action = 0;

    // The aim point: far along the view, or where the view meets the ground.
    Vec3f aimPoint = add(focusAt, mul(forward, 100.0f));
    {
        const float hit = world.castRay(in.focusPosition, forward, 60.0f, true);
        if (hit < 60.0f)
            aimPoint = add(focusAt, mul(forward, hit));
    }

    const bool busy = actionRunning(player) && action_tables::isInterruptibleAction(e.action);
    const bool healing = actionRunning(player) && action_tables::isAction134Or135(e.action);

    // Creatures under the crosshair.
    Creature* nearestCreature = nullptr;
    float nearestCreatureDistance = std::numeric_limits<float>::max();
    float aimDepth = -1.0f;
    float bestRayDistance = std::numeric_limits<float>::max();
    Creature* specialTarget = nullptr;
    float specialTargetDepth = std::numeric_limits<float>::max();
    for (const CandidateCreature& candidate : candidates) {
        Creature* c = candidate.creature;
        if (!c || c == &player)
            continue;
        const EntityData& ce = c->entity;
        if (e.action == 118 && c->id == player.petId)
            continue;
        if (e.action == 35 && actionRunning(player) && (ce.kind == 1 || ce.kind == 7))
            continue;
        if (c->isGate() && ce.byteA != 0)
            continue;
        if (ce.race == 285 || (ce.race == 302 && ce.byteA != 0))
            continue;
        const bool hostile = c->isHostileTo(player);
        if ((busy && !hostile) || (healing && hostile))
            continue;
        Vec3f point = blocksOf(c->displayPosition);
        point[2] -= c->stepOffset;
        if (candidate.distanceSquared < 16.0f && candidate.distanceSquared < nearestCreatureDistance) {
            nearestCreature = c;
            nearestCreatureDistance = candidate.distanceSquared;
        }
        const Vec3f size = add(c->bodySize(), {1.0f, 1.0f, 1.0f});
        if (!boxUnderCrosshair(boxCorners(point, size), in.viewMatrix, in.projectionMatrix))
            continue;
        out.crosshairOnCreature = true;
        if (!world.isLineClear(in.cameraPosition, positionOf(point), false, 256.0f))
            continue;
        const Vec3f toPoint = sub(point, cameraAt);
        const float o = dot(toPoint, forward);
        if (!(o >= 0.0f))
            continue;
        const float rayDistance = lengthSq(sub(toPoint, mul(forward, o)));
        if (rayDistance < bestRayDistance) {
            bestRayDistance = rayDistance;
            out.hoveredCreatureId = c->id;
        }
        if (hostile == !action_tables::isAction134Or135(e.action) && (aimDepth < 0.0f || o < aimDepth))
            aimDepth = o;
        if ((ce.kind == 1 || ce.kind == 7) && o < specialTargetDepth) {
            specialTarget = c;
            specialTargetDepth = o;
        }
    }

    if (!player.isGliding() && e.action != 121)
        e.acceleration = {0.0f, 0.0f, 0.0f};
    if (e.stunTimer <= 0.0f && player.knockBackTimer() <= 0.0f)
        move(world, player, elapsedMs, in);

    if (in.keyboardFocus || in.chatTyping || (player.isGliding() && player.stamina < 0.001f))
        return;
    if (e.action == 125 && e.actionTime < 2000.0f) {
        // Input is locked for now; the edges are still followed.
        previousLamp = held(in, ButtonLamp);
        previousUltimate = held(in, ButtonUltimateSkill);
        previousUse = held(in, ButtonUse);
        previousCallPet = held(in, ButtonCallPet);
        previousQuickItem = held(in, ButtonQuickItem);
        previousAttack = held(in, ButtonAttack);
        previousClassSkill = held(in, ButtonClassSkill);
        previousDodge = held(in, ButtonDodge);
        return;
    }

    const std::pair<int32_t, int32_t> weapon = weaponActionPair(player);
    {
        // Running, and the lamp.
        const bool airborneGlide = player.isGliding() && !(e.physicsFlags & 0x1);
        const bool runs = airborneGlide ? (player.stamina > 0.0f && held(in, ButtonJump)) : !held(in, ButtonWalk);
        player.stateFlags() = runs ? (player.stateFlags() | 0x40) : (player.stateFlags() & ~0x40);
        const bool lamp = held(in, ButtonLamp);
        if (lamp && !previousLamp)
            player.stateFlags() ^= 0x1;
        previousLamp = lamp;

        static constexpr int keepsActing[] = {9, 29, 30, 36, 37, 80, 81, 83, 86, 87, 88, 95, 118, 120, 121, 122, 128,
                                             146, 152, 156, 157};
        if (std::find(std::begin(keepsActing), std::end(keepsActing), e.action) == std::end(keepsActing)
            && !held(in, ButtonSpecialAttack) && e.actionTime > static_cast<float>(player.actionDuration())
            && e.actionTime > 10000.0f)
            e.action = 0;
    }

    {
        if (aimDepth >= 0.0f && e.action != 51) {
            const Vec3f point = add(cameraAt, mul(forward, aimDepth));
            if (dot(sub(point, playerAt), forward) > 0.0f)
                aimPoint = point;
        }
        if (e.action >= 31 && e.action <= 34) {
            if (e.actionTime - dt <= static_cast<float>(player.actionFirstPhase()))
                player.aimPoint = positionOf(aimPoint);
            else
                aimPoint = blocksOf(player.aimPoint);
        }
        player.stateFlags() &= static_cast<uint16_t>(~0x200);
        player.aimVector() = sub(aimPoint, playerAt);
    }

    // Ultimate skill.
    const bool ultimate = held(in, ButtonUltimateSkill);
    if (ultimate && !previousUltimate) {
        const int32_t u = player.ultimateSkillAction();
        if (u != 0 && player.canStartAction(u)) {
            if (u == 109 || u == 141)
                world.applySkillEffect(player, u);
            else {
                e.action = static_cast<uint8_t>(u);
                e.actionTime = 0.0f;
                player.dodgeTimer() = 0.0f;
            }
            player.cooldowns[u] = static_cast<float>(player.skillCooldown(u));
        }
    }
    previousUltimate = ultimate;

    // Aim assist toward the hovered creature while the stick moves.
    if (out.hoveredCreatureId != 0 && in.cameraTargetYaw
        && in.moveStick[0] * in.moveStick[0] + in.moveStick[1] * in.moveStick[1] > 0.1f) {
        const Creature* target = world.getCreature(out.hoveredCreatureId);
        if (target && target->entity.health > 0.0f) {
            const Vec3f targetAt = blocksOf(target->displayPosition);
            Vec3f t = sub(targetAt, focusAt);
            t[2] += 0.45f * target->bodySize()[2];
            const float distance = std::sqrt(lengthSq(sub(targetAt, playerAt)));
            t = add(t, mul(target->entity.velocity, distance / (player.attacksAtRange() ? 150.0f : 500.0f)));
            const float fl = std::hypot(forward[0], forward[1]), tl = std::hypot(t[0], t[1]);
            if (fl > 0.0f && tl > 0.0f) {
                const float sine = (forward[0] * t[1] - forward[1] * t[0]) / (fl * tl);
                const float aimed = static_cast<float>(in.cameraYaw)
                    + std::asin(std::clamp(sine, -1.0f, 1.0f)) * degreesPerRadian;
                const float s = std::sqrt(lengthSq(cross(normalised(t), forward)));
                const float r = player.dodgeTimer() != 0.0f ? 0.03f : 0.015f;
                const float weight = (1.0f - std::exp(-r * dt)) * std::exp(-20.0f * s);
                *in.cameraTargetYaw = approachAngle(static_cast<float>(*in.cameraTargetYaw), aimed, weight);
            }
        }
    }

    // Facing the carried creature.
    player.stateFlags() &= static_cast<uint16_t>(~0x4);
    if (e.action == 154 && actionRunning(player)) {
        if (const Creature* carried = world.getCreature(player.carrierId())) {
            player.aimVector() = sub(blocksOf(carried->displayPosition), playerAt);
            player.stateFlags() |= 0x4;
        }
    }

    // The zone objects and ground items within reach.
    ZoneObjectRef nearestObject = noObjectRef;
    float nearestObjectDistance = std::numeric_limits<float>::max();
    float hoveredObjectCameraDistance = std::numeric_limits<float>::max();
    const auto zones = zonesAround(world, playerAt);
    for (const auto& [zone, at] : zones) {
        for (size_t i = 0; i < zone->objects.size(); ++i) {
            const ZoneObject& object = zone->objects[i];
            if (!hoverableObjectKind(object.kind) && object.item.type == 0)
                continue;
            const Vec3f base = blocksOf(object.position);
            const float d = lengthSq(sub(base, playerAt));
            if (d > 16.0f)
                continue;
            const quoral::Vector3f size = objectSize(object);
            Vec3f centre = base;
            centre[2] += size[2] * 0.5f;
            const ZoneObjectRef ref{at.x, at.y, static_cast<int32_t>(i)};
            const bool clear = world.isLineClear(e.position, positionOf(centre), false, 8.0f);
            if (clear && d < nearestObjectDistance) {
                nearestObjectDistance = d;
                nearestObject = ref;
                nearestCreature = nullptr;
            }
            const float dc = lengthSq(sub(centre, cameraAt));
            if (clear && dc < hoveredObjectCameraDistance) {
                Vec3f box{size[0], size[1], size[2]};
                if (object.orientation & 1)
                    std::swap(box[0], box[1]);
                if (boxUnderCrosshair(boxCorners(centre, box), in.viewMatrix, in.projectionMatrix)) {
                    hoveredObjectCameraDistance = dc;
                    out.hoveredCreatureId = 0;
                    out.hoveredObject = ref;
                }
            }
        }
    }

    const bool dead = e.health <= 0.0f;
    if (dead) {
        out.hoveredCreatureId = 0;
        out.hoveredObject = deadObjectRef;
    }

    ZoneObjectRef nearestItem = noObjectRef;
    float hoveredItemCameraDistance = std::numeric_limits<float>::max();
    float nearestItemDistance = std::numeric_limits<float>::max();
    for (const auto& [zone, at] : zones) {
        for (size_t i = 0; i < zone->groundItems.size(); ++i) {
            const GroundItem& ground = zone->groundItems[i];
            if (!world.isGroundItemAvailable(ground))
                continue;
            const Vec3f itemAt = blocksOf(ground.position);
            float d = lengthSq(sub(itemAt, playerAt));
            if (d > 16.0f)
                continue;
            const ZoneObjectRef ref{at.x, at.y, static_cast<int32_t>(i)};
            const bool money = ground.item.type == 12 || ground.item.type == 14;
            if (money && !(ground.groundFlag & 0x2) && ground.groundTimerA == 0.0f) {
                if (!pickUpQueued(player.interactions, ground.item, ref))
                    player.interactions.push_back(makeInteraction(Interaction::pickUp, ground.item, ref));
                continue;
            }
            if (!player.canCarryMore(ground.item))
                d += 16.0f;
            if (d < nearestItemDistance) {
                nearestItemDistance = d;
                nearestItem = ref;
                nearestCreature = nullptr;
                nearestObject = noObjectRef;
            }
            const float dc = lengthSq(sub(itemAt, cameraAt)) + (player.canCarryMore(ground.item) ? 0.0f : 16.0f);
            if (dc < hoveredItemCameraDistance && world.spriteManager
                && world.isLineClear(in.cameraPosition, ground.position, false, 200.0f)) {
                if (Sprite* model = world.spriteManager->getItemSprite(ground.item)) {
                    if (groundItemUnderCrosshair(ground, itemAt, *model, in)) {
                        hoveredItemCameraDistance = dc;
                        out.hoveredGroundItem = ref;
                        out.hoveredCreatureId = 0;
                        out.hoveredObject = noObjectRef;
                    }
                }
            }
        }
    }

    // Fallbacks when the crosshair finds nothing.
    if (!dead && out.hoveredCreatureId == 0 && isRefNone(out.hoveredObject)) {
        if (nearestCreature && nearestCreature->entity.kind != 1 && nearestCreature->entity.kind != 7)
            out.hoveredCreatureId = nearestCreature->id;
        if (!isRefNone(nearestObject))
            out.hoveredObject = nearestObject;
    }
    if (isRefNone(out.hoveredGroundItem))
        out.hoveredGroundItem = nearestItem;

    // Talking distance tells the player of the place a character serves.
    if (const Creature* hovered = out.hoveredCreatureId ? world.getCreature(out.hoveredCreatureId) : nullptr;
        hovered && player.player) {
        const EntityData& he = hovered->entity;
        const auto& home = hovered->homeRegion();
        const bool tells = he.kind != 0 && (he.kind != 3 || he.classId == 157 || (he.appearance.flags & 0x1000));
        if (tells && home[0] != 2147483647 && !player.isPlaceKnown(home[0], home[1])) {
            const CellPair place{home[0], home[1]};
            player.player->revealedPlaces.insert(place);
            player.player->visitedPlaces.insert(place);
            player.player->revealTimers[place] = 180000.0f;
        }
    }

    // The Use prompt, tools and pick-ups.
    const bool use = held(in, ButtonUse);
    const bool usePressed = use && !previousUse;
    previousUse = use;
    const bool prompt = hooks.updateInteraction ? hooks.updateInteraction(out) : false;
    bool useQuickItem = false;
    if (!prompt && !in.ringMenuVisible) {
        GroundItem* ground = isRefNone(out.hoveredGroundItem) ? nullptr : world.getGroundItem(out.hoveredGroundItem);
        if (!ground && !in.speechWindowVisible) {
            const Item tool = player.player ? player.player->toolHint : Item{};
            out.hoveredGroundItem = noObjectRef;
            if (tool.type != 0) {
                out.useSlotItem = tool;
                const bool cancels = (e.action == 120 && tool.subtype == 1) || (e.action == 121 && tool.subtype == 2);
                out.useInfo = cancels ? u"Cancel" : (hooks.toolName ? hooks.toolName(tool) : std::u16string{});
            }
            if (usePressed) {
                const bool ends = (e.action == 120 && tool.subtype == 1) || (e.action == 121 && tool.subtype == 2)
                    || (e.action == 118 && tool.subtype == 3 && lengthSq(e.acceleration) < 0.001f)
                    || (e.action == 122 && tool.type == 0);
                if (ends)
                    e.action = 0;
                else if (tool.type != 0) {
                    e.itemInUse = tool;
                    e.action = tool.subtype == 1 ? 120 : tool.subtype == 2 ? 121 : 137;
                    e.actionTime = 0.0f;
                }
            }
        } else if (ground) {
            out.useSlotItem = ground->item;
            const int32_t bag = Inventory::bagFor(ground->item);
            const bool bagExists = bag >= 0 && bag < static_cast<int32_t>(player.inventory.bags.size());
            const bool carries = player.canCarryMore(ground->item);
            if (ground->ownerKey != 0 && ground->ownerKey != player.accountId()) {
                out.useInfo = u"Reserved";
                out.useInfoColour = {1.0f, 0.1f, 0.1f, 1.0f};
            } else if (carries && bagExists) {
                out.useInfo = u"Pick up";
            } else {
                out.useInfo = u"Full";
                out.useInfoColour = {1.0f, 0.3f, 0.3f, 1.0f};
            }
            if (usePressed) {
                if (!carries) {
                    if (hooks.chatMessage)
                        hooks.chatMessage(u"You can't carry more of these items.\n", 1.0f, 0.2f, 0.2f);
                    if (hooks.playSound)
                        hooks.playSound(52, e.position);
                } else if (bagExists) {
                    player.interactions.push_back(
                        makeInteraction(Interaction::pickUp, ground->item, out.hoveredGroundItem));
                } else {
                    const std::u16string message = fullBagMessage(bag);
                    if (!message.empty() && hooks.chatMessage)
                        hooks.chatMessage(message, 1.0f, 0.2f, 0.2f);
                    if (hooks.playSound)
                        hooks.playSound(52, e.position);
                }
            }
        }
    } else if (!prompt && in.ringMenuVisible) {
        if (usePressed) {
            useQuickItem = true;
            out.hideRingMenu = true;
        }
    } else if (prompt && !in.ringMenuVisible) {
        out.hoveredGroundItem = noObjectRef;
    }

    // The pet.
    const bool callPet = held(in, ButtonCallPet);
    if (callPet && !previousCallPet && !actionRunning(player)) {
        const Creature* pet = world.getCreature(player.petId);
        if (e.action == 118)
            e.action = 0;
        else if (pet && lengthSq(sub(blocksOf(pet->entity.position), playerAt)) < 36.0f && player.hasRegionItem(3))
            e.action = 118;
        else {
            e.itemInUse = Item{};
            e.itemInUse.type = 33;
            e.action = 155;
            e.actionTime = 0.0f;
            if (hooks.playSound)
                hooks.playSound(124, in.cameraPosition);
            player.interactions.push_back(makeInteraction(Interaction::callPet, Item{}, {-1, -1, -1}));
        }
    }
    previousCallPet = callPet;

    // The quick item.
    const bool quick = held(in, ButtonQuickItem);
    if ((quick && !previousQuickItem) || useQuickItem) {
        const auto slots = consumableSlots(player);
        if (!slots.empty()) {
            const auto& [bag, slot] = slots[wrapQuickItemIndex(in.quickItemIndex, static_cast<int32_t>(slots.size()))];
            if (hooks.useItem)
                hooks.useItem(bag, slot);
            out.hideRingMenu = true;
        }
    }
    previousQuickItem = quick;

    // Attacks and skills.
    const bool attack = held(in, ButtonAttack);
    const bool special = held(in, ButtonSpecialAttack);
    const bool classSkill = held(in, ButtonClassSkill);
    const bool dodge = held(in, ButtonDodge);
    const bool dodgePressed = dodge && !previousDodge;
    const bool attackPressed = attack && !previousAttack;
    previousAttack = attack;
    previousClassSkill = classSkill;
    previousDodge = dodge;
    if (in.anyWindowOpen)
        return;
    const bool attackRequest = held(in, ButtonWalk) ? attackPressed : attack;
    if (special) {
        if (player.startSpecialAttack(classSkill))
            e.focusCreatureId = specialTarget ? specialTarget->id : 0;
    } else {
        const int32_t released = releasedAction(e.action, e.chargeValue, e.specialization);
        if (released >= 0) {
            if ((e.action == 9 || e.action == 60 || e.action == 64) && released == 0)
                e.chargeValue = 0.0f;
            e.action = static_cast<uint8_t>(released);
            e.actionTime = 0.0f;
            if (released == 61 || released == 12 || released == 17)
                e.actionTime = static_cast<float>(player.actionFirstPhase());
        } else if (attackRequest && player.startAttack(classSkill) && e.action == 55) {
            smashDash(player);
        }
    }
    if (!classSkill) {
        if ((e.action == 80 && lengthSq(e.acceleration) != 0.0f) || e.action == 81
            || (e.action == 95 && e.actionTime > 1000.0f) || e.action == 83 || e.action == 146)
            e.action = 0;
    }
    const bool over = !actionRunning(player);
    const bool onGround = (e.physicsFlags & 0x1) != 0;
    if (!attack && !special && classSkill) {
        const int32_t cls = e.classId, specialisation = e.specialization;
        if ((cls == 4 || cls == 2) && specialisation == 0) {
            if (player.skillLevel(80) > 0 && over && onGround && e.action != 50)
                e.action = 80;
        } else if ((cls == 4 && specialisation == 1) || (cls == 2 && specialisation == 1 && !player.isGliding())) {
            if (over && e.action != 50 && player.skillLevel(81) > 0)
                e.action = 81;
        } else if (cls == 1) {
            if (player.stamina >= 0.25f && over && e.action != 95) {
                e.action = 95;
                e.actionTime = 0.0f;
            }
        } else if (cls == 3) {
            if (over && player.dodgeTimer() == 0.0f && e.action != 83) {
                e.action = 83;
                e.velocity[2] = std::max(e.velocity[2], -0.2f);
                e.pushVelocity = {0.0f, 0.0f, 0.0f};
            }
        }
    }
    if (!attack && !special && dodgePressed && lengthSq(e.acceleration) < 0.01f) {
        for (int32_t skill : standingDodgeSkills(e.classId, e.specialization)) {
            if (!player.canStartAction(skill) || player.skillLevel(skill) <= 0)
                continue;
            e.action = static_cast<uint8_t>(skill);
            e.actionTime = 0.0f;
            player.dodgeTimer() = 0.0f;
            if (skill == 55)
                smashDash(player);
            if (skill == 52) {
                Vec3f d = lengthSq(e.acceleration) > 0.0f ? e.acceleration : mul(player.aimVector(), -1.0f);
                d[2] = 0.0f;
                const float l = std::hypot(d[0], d[1]);
                d = l > 0.0f ? Vec3f{d[0] / l * 20.0f, d[1] / l * 20.0f, 15.0f} : Vec3f{0.0f, 0.0f, 15.0f};
                e.pushVelocity = d;
                player.dodgeTimer() = 600.0f;
                e.velocity[0] += d[0];
                e.velocity[1] += d[1];
            }
            break;
        }
    }
    if ((!special && weapon.second == 29 && e.action == 29) || (!attack && weapon.first == 30 && e.action == 30))
        e.action = 0;
}

} // namespace zarn
