#include "core/math/float_to_int.h"
#include "core/records/zone_records.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"
#include "render/renderer/renderer.h"
#include "render/scene/scene_points.h"
#include "world/world.h"
#include "world/zone.h"

#include <algorithm>

namespace gfx {

namespace {

constexpr int32_t chestLidKind = 23;
constexpr int32_t runeGateGlowSlot = 3554;

bool isChest(uint32_t kind) { return kind == 21 || kind == 22; }
bool isCage(uint32_t kind) { return kind >= 84 && kind <= 87; }
bool isGate(uint32_t kind) { return kind == 8 || kind == 9 || kind == 10 || kind == 16; }
bool isTrap(uint32_t kind) { return kind == 18 || kind == 19; }
bool isStreetLight(uint32_t kind) { return kind >= 63 && kind <= 66; }

// 0 closed to 1 open over the 1000-ms transition; traps spring open in
// their last 100 ms.
float openness(const zarn::ZoneObject& object)
{
    const float timer = object.transitionTime;
    if (object.openState == 0)
        return std::min(1.0f, timer / 1000.0f);
    return std::max(0.0f, 1.0f - timer / (isTrap(object.kind) ? 100.0f : 1000.0f));
}

quoral::Vector3f sizeOf(const zarn::Sprite& model)
{
    return {float(model.getSizeX()), float(model.getSizeY()), float(model.getSizeZ())};
}

// How one object's models are set down: at its position, scaled to its box
// by the model's width, turned by its quarter turns, centred on its foot.
struct Placement {
    quoral::Vector3f at; // render space
    quoral::Vector3f box; // blocks
    float typeScale = 1;
    float turn = 0; // degrees

    // The last translation's z is `lift`, in model voxels.
    void place(quoral::Matrix& m, const quoral::Vector3f& model, float lift = 0.0f) const
    {
        const float l = typeScale * std::max(box.x / model.x, box.y / model.x);
        m.translateBy(at);
        m.scale(l, l, l);
        m.rotateZ(turn);
        m.translate(-model.x / 2.0f, -model.y / 2.0f, lift);
    }
};

// The opening motion of the main model, after its placement.
void applyMotion(quoral::Matrix& m, uint32_t kind, float o, const quoral::Vector3f& s)
{
    if (kind >= 3 && kind <= 6) { // doors and windows: hinge on the x = 0 side
        m.translate(0.0f, s.y / 2.0f, 0.0f);
        m.rotateZ(90.0f * o);
        m.translate(0.0f, -s.y / 2.0f, 0.0f);
    } else if (kind == 105) { // hatch: hinge along the top back edge
        m.translate(s.x / 2.0f, 0.0f, s.z);
        m.rotateX(90.0f * o);
        m.translate(-s.x / 2.0f, 0.0f, -s.z);
    } else if (isChest(kind)) { // the lid
        m.translate(0.0f, 0.0f, 9.0f);
        m.rotateX(80.0f * o);
        m.translate(0.0f, 0.0f, -1.0f);
    } else if (kind == 20) { // lever: −30 to +30 degrees
        m.translate(0.0f, s.y / 2.0f, -0.5f);
        m.rotateX(60.0f * o - 30.0f);
        m.translate(0.0f, -s.y / 2.0f, 0.0f);
    }
}

} // namespace

void Renderer::drawStaticObject(const zarn::ZoneObject& object)
{
    zarn::SpriteManager* models = world->spriteManager;
    if (!models)
        return;
    const uint32_t kind = object.kind;
    const int32_t k = int32_t(kind);
    const quoral::Vector3f box = zarn::objectSize(object);
    const float o = openness(object);
    const float f = distanceFade(raisedBy(object.position, box.z * 0.5f), detailDistance);
    const float light = float(world->getLightAt(object.position.x, object.position.y, object.position.z, 0));
    quoral::Vector4f colour = materialColour;
    colour.w = light / 255.0f * materialColour.w;
    const Placement placement{renderPoint(object.position), box, zarn::objectTypeScale(k),
                              float(object.orientation) * 90.0f};

    zarn::Sprite* main = models->getObjectSprite(k);
    if (isChest(kind)) {
        if (main) {
            quoral::Matrix m;
            placement.place(m, sizeOf(*main));
            worldList.addSprite(main, m, colour, f, 0, 0, 0, 0);
        }
        main = models->getObjectSprite(chestLidKind);
    }
    zarn::Sprite* second = models->getObjectSprite2(k);
    if (isCage(kind) && second) {
        // The door swings a quarter turn about a hinge at 90 % of the
        // model's width and depth.
        const quoral::Vector3f s = sizeOf(*second);
        quoral::Matrix m;
        placement.place(m, s);
        m.translate(0.9f * s.x, 0.9f * s.y, 0.0f);
        m.rotateZ(-90.0f * o);
        m.translate(-0.9f * s.x, -0.9f * s.y, 0.0f);
        worldList.addSprite(second, m, colour, f, 0, 0, 0, 0);
    }
    if (kind == 130 && second) {
        // The lid lies on the coffin.
        const zarn::Sprite* base = models->getObjectSprite(k);
        quoral::Matrix m;
        placement.place(m, sizeOf(*second), base ? float(base->getSizeZ()) : 0.0f);
        worldList.addSprite(second, m, colour, f, 0, 0, 0, 0);
    }
    if (!main)
        return;

    float lift = 0, shininess = 0, fade = f;
    if (isGate(kind)) {
        lift = 0.8f * box.z * o;
        shininess = 1;
    } else if (kind == 15) {
        shininess = 1;
    } else if (kind == 18) { // spikes: always at least a block down
        lift = -(box.z * o) - 1.0f;
        shininess = 1;
    } else if (kind == 19) {
        lift = box.z * o;
    } else if (kind == 14) { // the barrier thins when open
        fade *= 0.75f;
        if (object.openState == 0)
            fade *= 0.2f;
    }
    quoral::Vector4f mainColour = colour;
    if (isStreetLight(kind) && daylight < 0.4f)
        mainColour.w = 1.0f;
    const quoral::Vector3f s = sizeOf(*main);
    quoral::Matrix m;
    m.translate(0.0f, 0.0f, lift);
    placement.place(m, s);
    applyMotion(m, kind, o, s);
    worldList.addSprite(main, m, mainColour, fade, 0, shininess, 0, 0);

    if (kind == 10) {
        zarn::Sprite* glow = models->getSprite(runeGateGlowSlot);
        if (!glow)
            return;
        const quoral::Vector3f g = sizeOf(*glow);
        m.translate(g.x / 2.0f, g.y / 2.0f, g.z / 2.0f + 0.01f);
        m.scale(1.05f, 1.05f, 1.0f);
        m.translate(-g.x / 2.0f, -g.y / 2.0f, -g.z / 2.0f);
        quoral::Vector4f glowColour = colour;
        glowColour.w = 1.0f;
        worldList.addSprite(glow, m, glowColour, f, 0, shininess, 0, 0);
    }
}

// The objects of a zone near enough to see, and the flames some of them
// give off.
void Renderer::collectStaticObjects(const zarn::Zone& zone)
{
    const int32_t time = zarn::truncateToInt32(world->elapsedMs);
    const quoral::Vector4f red(1, 0, 0, 1), yellow(1, 1, 0, 1);
    for (const zarn::ZoneObject& object : zone.objects) {
        const quoral::Vector3f box = zarn::objectSize(object);
        const float radius = std::max({box.x, box.y, box.z}) + 1.0f;
        if (!isSphereVisible(raisedBy(object.position, box.z * 0.5f), radius, detailDistance))
            continue;
        drawStaticObject(object);
        auto flame = [&](float height, float flameRadius) {
            risingBursts.push_back({raisedBy(object.position, height), red, yellow, time, flameRadius, 0.2f, 20});
        };
        // A closed campfire burns twice over.
        if (object.kind == 65 && daylight < 0.4f)
            flame(box.z, 0.5f);
        if (object.kind == 83)
            flame(box.z / 2.0f, 0.8f);
        if ((object.kind == 83 || object.kind == 126) && object.openState == 0)
            flame(box.z / 2.0f, 0.8f);
    }
}

} // namespace gfx
