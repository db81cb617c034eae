/*
 * Draws the current streams, bursts and beams as copies of one box model. drawModels binds the
 * box's buffers once, then walks the renderer's effect lists; for each box a helper supplies a
 * world matrix, and BoxDrawer sends it with a colour through drawAgain. This relies on no other
 * model being bound in between, so code called from the loops must not bind one.
 */
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"
#include "render/particles/particle_boxes.h"
#include "render/renderer/renderer.h"
#include "world/world.h"

namespace gfx {

namespace {

constexpr int32_t unitBoxSlot = 2630;

// Every particle is the one unit box, bound once: only the matrix and the
// colour change between draws.
struct BoxDrawer {
    Renderer& r;
    zarn::Sprite& box;

    void operator()(const quoral::Matrix& world, const quoral::Vector4f& colour) const
    {
        r.setWorldMatrix(world);
        r.setMaterialColor(colour);
        box.drawAgain();
    }
};

void drawBurst(Renderer& r, const BoxDrawer& draw, BurstShape shape, const ParticleBurst& burst, float twist)
{
    const quoral::Vector3f centre = r.renderPoint(burst.position);
    const float sx = float(draw.box.getSizeX()), sy = float(draw.box.getSizeY()), sz = float(draw.box.getSizeZ());
    for (int32_t i = 0; i < burst.count; ++i) {
        const BurstParticle p = burstParticle(shape, burst, twist, i);
        quoral::Matrix m;
        // Later calls act on the box first: it is centred on its own middle, scaled, turned and
        // then moved into place. With the centring anywhere else, turn and scale would no longer
        // act about the middle.
        m.translate(centre.x + p.offset.x, centre.y + p.offset.y, centre.z + p.offset.z);
        m.rotateX(p.turn.x);
        m.rotateY(p.turn.y);
        m.rotateZ(p.turn.z);
        if (p.scale != 1.0f)
            m.scale(p.scale, p.scale, p.scale);
        m.translate(-sx / 2.0f, -sy / 2.0f, -sz / 2.0f);
        draw(m, p.colour);
    }
}

// A stream asked to stop at the terrain ends at the first blocking block
// (objects block too) along its reach.
quoral::Vector3f drawnReach(const zarn::World& world, const ParticleStream& s)
{
    const float length = s.reach.length();
    // A zero length must leave here, before the division below; the negated test turns away NaN
    // too. A reach of (0, 6, 8) has length 10 and direction (0, 0.6, 0.8); if the ray comes back
    // with 5, the result is (0, 3, 4).
    if (!s.clipToTerrain || !(length > 0.0f))
        return s.reach;
    const zarn::Vec3f direction{s.reach.x / length, s.reach.y / length, s.reach.z / length};
    const float free = world.castRay(s.origin, direction, length, true);
    return {direction[0] * free, direction[1] * free, direction[2] * free};
}

void drawStream(Renderer& r, const BoxDrawer& draw, const ParticleStream& s)
{
    const auto toRender = [&](const quoral::Vector3f& offset) {
        const zarn::WorldPosition p{zarn::fixedAddFloat(s.origin.x, offset.x),
                                    zarn::fixedAddFloat(s.origin.y, offset.y),
                                    zarn::fixedAddFloat(s.origin.z, offset.z)};
        return r.renderPoint(p);
    };
    streamBoxes(s, drawnReach(*r.world, s), toRender, draw);
}

} // namespace

void Renderer::drawModels()
{
    setRenderMode(0);
    setWhite(0);
    setGlow(1);
    zarn::Sprite* box = world->spriteManager ? world->spriteManager->getSprite(unitBoxSlot) : nullptr;
    if (!box || !box->bindBuffers())
        return;
    const BoxDrawer draw{*this, *box};
    for (const ParticleStream& s : particleStreams)
        drawStream(*this, draw, s);
    for (const ParticleBurst& b : risingBursts)
        drawBurst(*this, draw, BurstShape::rising, b, 0.0f);
    for (const ParticleBurst& b : arcBursts)
        drawBurst(*this, draw, BurstShape::arc, b, 0.0f);
    // A swirl is repacked by position as a ParticleBurst so that burstParticle serves all three
    // shapes; its twist travels separately.
    for (const SwirlBurst& s : swirlBursts)
        drawBurst(*this, draw, BurstShape::swirl,
                  {s.position, s.startColour, s.endColour, s.time, s.radius, s.particleSize, s.count}, s.twist);
    for (const Beam& b : beams)
        draw(beamMatrix(b, renderPoint(b.start)), b.colour);
}

} // namespace gfx
