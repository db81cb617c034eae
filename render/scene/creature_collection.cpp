/*
 * Turns the world's creatures into entries of the renderer's lists for one frame: body and icon
 * models, trails and ground shadows. Renderer::collectCreatures gathers the map's markers and
 * hands each creature to collectCreature, which culls it, poses it through its drawer and then
 * adds what depends on that pose. The helpers before it work out tint, opacity and icon placement
 * from the creature's state. The camera, render origin, view distances and material colour must
 * already be this frame's, since culling, fading and placement read them.
 */
#include "render/scene/creature_collection.h"

#include "core/math/float_to_int.h"
#include "core/records/creature.h"
#include "render/creatures/animation_for_action.h"
#include "render/creatures/creature_drawer.h"
#include "render/creatures/creature_pose.h"
#include "render/map/world_map.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"
#include "render/renderer/renderer.h"
#include "render/scene/creature_effects.h"
#include "render/scene/scene_points.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>

namespace gfx {

namespace creature_pass_steps {

using quoral::Matrix;
using quoral::Vector4f;
using zarn::WorldPosition;

constexpr int32_t stunSlot = 3493;
constexpr int32_t sleepSlot = 3495;
constexpr int32_t vendorSlot = 3133;
constexpr int32_t analystSlot = 3132;
constexpr int32_t missionSlot = 3503;
constexpr int32_t questTargetSlot = 3522;
constexpr int32_t angrySlot = 3566;
// Must stay angrySlot + 1: applyEmote reaches this face by adding 0 or 1 to angrySlot.
constexpr int32_t angryTooSlot = 3567;
constexpr int32_t heartSlot = 3568;
constexpr int32_t sweatSlot = 3569;

constexpr int32_t climbingPlant = 302;
constexpr int32_t selfLitRace = 276;
constexpr int32_t spiritRace = 285;
constexpr uint32_t halfSeen = 0x100000;
constexpr uint32_t reddened = 0x4000000; // the strength bonus shows as a red body
constexpr uint8_t sleeping = 88;
constexpr uint8_t objectKind = 8;
constexpr uint8_t statusHeart = 7;
constexpr uint8_t statusBlur = 19;

// Blocks to the world's fixed point, 65,536 units to a block: 0.5 becomes 32,768.
int64_t fixedOf(float blocks)
{
    return zarn::fixedFromFloat(blocks);
}

float sizeX(const zarn::Sprite& s) { return float(s.getSizeX()); }
float sizeY(const zarn::Sprite& s) { return float(s.getSizeY()); }
float sizeZ(const zarn::Sprite& s) { return float(s.getSizeZ()); }

// Status tints by effect type; entries of one type multiply again.
Vector4f statusTint(uint8_t type)
{
    // Factors for the body colour, so white changes nothing and a component above 1 brightens. Two
    // entries of type 1 leave a quarter of the green and blue.
    switch (type) {
    case 1: case 2: case 18: return {1, 0.5f, 0.5f, 1};
    case 4: return {0.5f, 1.5f, 0.5f, 1};
    case 15: return {0.2f, 0.1f, 0.3f, 1};
    case 29: return {0.5f, 0.5f, 1.5f, 1};
    default: return {1, 1, 1, 1};
    }
}

// Tests a sphere round the creature against the view and objectDistance. A scale of 1 × 1 × 2
// gives a radius of 2, the larger of 0.6 × 1 and 2.
bool inView(const Renderer& r, const zarn::Creature& c)
{
    const zarn::Vec3f& size = c.entity.appearance.scale;
    float radius = std::max(0.6f * std::max(size[0], size[1]), size[2]);
    WorldPosition centre = c.displayPosition;
    if (c.entity.race == climbingPlant) {
        // The plant's height is the z of its aim.
        const float h = c.aimVector()[2];
        // The sphere moves up to the plant's middle and grows with it: a height of 10 raises the
        // centre by 5 blocks and adds 12 to the radius.
        centre.z = zarn::fixedAdd(centre.z, fixedOf(h * 0.5f));
        radius = radius + 1.2f * h;
    } else {
        centre.z = zarn::fixedAdd(centre.z, -fixedOf(c.stepOffset));
    }
    return r.isSphereVisible(centre, radius, r.objectDistance);
}

// The fourth component carries the light at the creature, not its opacity; that comes separately
// from bodyAlpha.
Vector4f bodyColour(const Renderer& r, const zarn::Creature& c)
{
    const WorldPosition& p = c.entity.position;
    // Sampled about a tenth of a block (6,553 of 65,536 units) below the position, and scaled from
    // 0–255 to 0–1.
    float light = float(r.world->getLightAt(p.x, p.y, zarn::fixedAdd(p.z, -6553), 0)) / 255.0f;
    if (c.entity.race == selfLitRace)
        light = 1.0f;
    const Vector4f& m = r.materialColour;
    Vector4f colour(m.x, m.y, m.z, light * m.w);
    for (const zarn::StatusEffect& e : c.statusEffects)
        colour = Vector4f::multiply4(colour, statusTint(e.type));
    if (c.entity.appearance.flags & reddened)
        colour = Vector4f::multiply4(colour, Vector4f(1, 0.5f, 0.5f, 1));
    return colour;
}

// The factors multiply: full stealth leaves 0.2, half seen makes that 0.1, and the spirit race
// 0.075. The flag and the status effect together still halve only once.
float bodyAlpha(const zarn::Creature& c)
{
    float a = 1.0f - c.entity.stealth * 0.8f;
    if ((c.entity.appearance.flags & halfSeen) || c.findStatusEffect(statusBlur))
        a = a * 0.5f;
    if (c.entity.race == spiritRace)
        a = a * 0.75f;
    return a;
}

void addIcon(Renderer& r, zarn::Sprite* model, const Matrix& m, const Vector4f& colour)
{
    r.worldList.addSprite(model, m, colour, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
}

// Stars circle a stunned creature's middle; a sleeper breathes out a z.
void stunOrSleepIcon(Renderer& r, const zarn::Creature& c)
{
    zarn::SpriteManager& models = *r.world->spriteManager;
    const zarn::Vec3f& size = c.entity.appearance.scale;
    const int64_t step = fixedOf(c.stepOffset);
    // Stun goes before sleep: a stunned sleeper shows only the stars, and nothing if their sprite
    // is missing.
    if (c.entity.stunTimer > -3000.0f) {
        zarn::Sprite* stars = models.getSprite(stunSlot);
        if (!stars)
            return;
        WorldPosition at = c.displayPosition;
        at.z = zarn::fixedAdd(zarn::fixedAdd(at.z, fixedOf(size[2] * 0.5f)), -step);
        // Wrapped while still an integer, so that the float keeps its precision in a long session.
        // The wrap doesn't show: 360,000 ms at 0.2 degrees each is exactly 200 turns, one every
        // 1.8 seconds.
        const int64_t spin = zarn::truncateToInt64(r.world->elapsedMs) % 360000;
        Matrix m;
        m.translateBy(r.renderPoint(at));
        const float s = size[0] * 0.1f;
        m.scale(s, s, s);
        m.rotateZ(float(spin) * 0.2f);
        // Centres the sprite in its own voxel units, so that the stars turn about their middle
        // rather than a corner.
        m.translate(-sizeX(*stars) / 2.0f, -sizeY(*stars) / 2.0f, 0.0f);
        addIcon(r, stars, m, {1, 1, 1, 1});
    } else if (c.entity.action == sleeping) {
        zarn::Sprite* z = models.getSprite(sleepSlot);
        if (!z)
            return;
        const float t = c.entity.actionTime;
        WorldPosition at = c.entity.position;
        at.z = zarn::fixedAdd(zarn::fixedAdd(at.z, fixedOf(size[2] * 0.1f)), -step);
        Matrix m;
        m.translateBy(r.renderPoint(at));
        // Pulses between 0.9 and 1.1 times its middle size.
        const float s = (std::cos(t * 0.005f) * 0.1f + 1.0f) * size[0] * 0.07f;
        m.scale(s, s, s);
        // Follows the camera's yaw, so the letter keeps its side to the viewer while it swings 40
        // degrees either way.
        m.rotateZ(std::cos(t * 0.001f) * 40.0f + r.cameraAngles.z + 180.0f);
        addIcon(r, z, m, {1, 1, 1, 1});
    }
}

bool hasTrail(const zarn::CreatureDrawer& drawer)
{
    // Written as inequality so that a non-number point counts as moving.
    const auto moved = [](const quoral::Vector3f& a, const quoral::Vector3f& b) {
        return !(a.x == b.x && a.y == b.y && a.z == b.z);
    };
    // A trail whose first and last kept points coincide has no length to draw; either of the two
    // trails is enough.
    return moved(drawer.trails[0][0], drawer.trails[0][15]) || moved(drawer.trails[2][0], drawer.trails[2][15]);
}

bool castsShadow(const zarn::Creature& c)
{
    const int32_t race = c.entity.race;
    if (c.entity.kind == objectKind || race == 268 || race == 275 || (race >= 248 && race <= 250) ||
        (race >= 282 && race <= 285))
        return false;
    return !c.isGate();
}

void softShadow(Renderer& r, const zarn::Creature& c)
{
    // 0.25 is the square of a half: shadows stop at half of detailDistance, the same range the
    // fade below is given. The negated comparison also drops a distance that is not a number.
    if (!castsShadow(c) ||
        !(squaredBlocks(r.cameraPosition, c.displayPosition) < 0.25f * r.detailDistance * r.detailDistance))
        return;
    // Half the body height below the display position, at the creature's feet.
    const WorldPosition at = raisedBy(c.displayPosition, -(c.entity.appearance.scale[2] / 2.0f));
    const float fade = r.distanceFade(c.displayPosition, 0.5f * r.detailDistance);
    r.groundDecals.push_back({0, at, {0, 0, 0, 0.3f * fade}, 1.5f});
}

struct OverheadIcon {
    zarn::Sprite* model = nullptr;
    Vector4f colour{1, 1, 1, 1};
    float size = 1;  // b
    float lift = 0;  // u, blocks
    float spin = 0;  // v, degrees
};

zarn::Sprite* classIcon(zarn::SpriteManager& models, uint8_t classByte)
{
    switch (classByte) {
    case 128: case 129: case 130: return models.getSprite(vendorSlot);
    case 131: return models.getSprite(analystSlot);
    case 139: case 155: return models.getSprite(missionSlot);
    default: return nullptr;
    }
}

// Grows in with a small overshoot over 200 ms, shrinks away over its last
// 200; angry faces alternate every 250 ms and the sweat drop slides down.
void applyEmote(OverheadIcon& icon, zarn::SpriteManager& models, zarn::Sprite* emote, int32_t e)
{
    const float pi = scenePi;
    icon.colour = {1, 1, 1, 1};
    icon.model = emote;
    if (e < 200) {
        // The divisor is sin(0.6π), so the size is exactly 1 at 200 ms and joins the steady phase
        // without a jump. It peaks at about 1.05 near 167 ms, where the upper sine reaches 1.
        icon.size = std::sin(0.6f * pi * float(e) / 200.0f) / std::sin(1.8849556f);
        // A hop of half a block, highest at 100 ms and back to 0 at 200.
        icon.lift = 0.5f * std::sin(pi * float(e) / 200.0f);
    } else {
        icon.size = 1;
        icon.lift = 0;
    }
    // At 1,900 ms the size is 0.5, at 2,000 it is 0.
    if (e > 1800)
        icon.size = 1.0f - float(e - 1800) / 200.0f;
    icon.spin = 0;
    if (emote == models.getSprite(sweatSlot)) {
        // Added to the hop: the drop starts half a block up, passes the usual height at 1,000 ms
        // and ends half a block below it at 2,000.
        icon.lift = icon.lift + 0.5f - 0.0005f * float(e);
    } else if (emote == models.getSprite(angrySlot) || emote == models.getSprite(angryTooSlot)) {
        // Either angry sprite starts the same alternation: the first face for 0–249 ms, the second
        // for 250–499, and so on.
        icon.model = models.getSprite(angrySlot + int32_t((e / 250) % 2));
        icon.spin = 45.0f + 10.0f * std::sin(0.01f * float(e));
    }
}

// Later choices replace earlier ones: class icon, then map marker, then a running emote or,
// without one, the heart. The emote resets the colour and size as well; the heart sets only model
// and size. A null model means no icon.
OverheadIcon overheadIcon(Renderer& r, const zarn::Creature& c, const CreatureMarks& marks)
{
    zarn::SpriteManager& models = *r.world->spriteManager;
    OverheadIcon icon;
    icon.model = classIcon(models, c.entity.classId);
    if (marks.hasMarkerCreature && marks.hasMarkerCreature(c)) {
        icon.model = models.getSprite(questTargetSlot);
        icon.colour = marks.selectedId == c.id ? Vector4f(1, 0.25f, 0, 1) : Vector4f(1, 1, 1, 1);
    }
    const zarn::CreatureDrawer& drawer = *c.drawer;
    if (drawer.emoteModel) {
        applyEmote(icon, models, drawer.emoteModel, drawer.emoteTime);
    } else if (const zarn::StatusEffect* heart = c.findStatusEffect(statusHeart)) {
        icon.model = models.getSprite(heartSlot);
        icon.size = heart->value + 0.5f;
    }
    return icon;
}

void placeOverheadIcon(Renderer& r, const zarn::Creature& c, const OverheadIcon& icon)
{
    if (!icon.model)
        return;
    const zarn::Sprite& model = *icon.model;
    const float above = c.entity.appearance.scale[2] * 0.5f + 1.0f - c.stepOffset + icon.lift;
    Matrix m;
    m.translateBy(r.renderPoint(raisedBy(c.entity.position, above)));
    m.rotate(c.entity.rotation[2], 0.0f, 0.0f, 1.0f);
    m.rotateY(icon.spin);
    // Makes the icon 0.8 blocks wide at size 1 whatever its voxel width: a sprite 16 voxels wide
    // gets 0.05 blocks for each.
    const float s = 0.8f / sizeX(model) * icon.size;
    m.scale(s, s, s);
    m.translate(-sizeX(model) / 2.0f, -sizeY(model) / 2.0f, -sizeZ(model) / 2.0f);
    addIcon(r, icon.model, m, icon.colour);
}

} // namespace creature_pass_steps

// The order matters. The effects before the draw run even for a creature out of view, with the
// points kept at an earlier draw; those after it need the points of this one.
void collectCreature(Renderer& r, zarn::Creature& c, const CreatureMarks& marks)
{
    using namespace creature_pass_steps;
    // Written as a negated comparison so that a health that is not a number is skipped too.
    if (!(c.entity.health > 0.0f) || !c.drawer || !r.world->spriteManager)
        return;
    zarn::CreatureDrawer& drawer = *c.drawer;
    collectPreDrawEffects(r, c, drawer.worldPoints);
    if (!inView(r, c))
        return;

    // Set before the draw, which poses the body.
    drawer.animationTime = c.entity.actionTime;
    drawer.animation = zarn::animationForAction(c);
    const float alpha = r.distanceFade(c.displayPosition, r.objectDistance) * bodyAlpha(c);
    drawer.draw(r.worldList, *r.world->spriteManager, r.elapsedMs, bodyColour(r, c), alpha, &r.originOffsetX,
                &r.originOffsetY, r.world->getCreature(c.entity.linkedCreatureId), zarn::displayOf(c));
    drawer.drawn = 1;
    // Must follow the draw and precede the effects below, which read these points.
    drawer.worldPoints.keep(drawer);
    stunOrSleepIcon(r, c);

    collectPostDrawEffects(r, c, drawer.worldPoints);
    // The list holds a bare pointer, so the creature has to outlive this frame's trail drawing.
    if (hasTrail(drawer))
        r.trailCreatures.push_back(&c);
    softShadow(r, c);
    placeOverheadIcon(r, c, overheadIcon(r, c, marks));
}

// The creatures the player marked on the world map carry the quest-target
// icon; the one selected last is tinted.
void Renderer::collectCreatures()
{
    CreatureMarks marks;
    // Without a world map the marker test stays empty, and overheadIcon checks for that before
    // calling it.
    if (worldMap) {
        marks.hasMarkerCreature = [map = worldMap](const zarn::Creature& c) { return map->hasMarkerCreature(c); };
        marks.selectedId = worldMap->selectedMarkerId;
    }
    // Pointers are compared, not ids; a null hiddenCreature leaves no creature out.
    for (const auto& creature : world->creatures)
        if (creature.get() != hiddenCreature)
            collectCreature(*this, *creature, marks);
}

} // namespace gfx
