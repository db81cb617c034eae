/*
 * Computes the place, turn, size and colour of effect boxes from an effect's record and its time.
 * burstParticle answers for one particle by index, streamBoxes hands each matrix and colour to a
 * sink as it goes, and beamMatrix returns a single matrix. Matrix calls written later act on the
 * box earlier, so their order matters throughout.
 */
#include "render/particles/particle_boxes.h"

#include "render/scene/rotation_between.h"

#include <cmath>

namespace gfx {

namespace {

constexpr float pi = 3.14159265358979f;

// A box of edge 1 centred where the matrix has put its origin.
void centreUnitBox(quoral::Matrix& m)
{
    m.translate(-0.5f, -0.5f, -0.5f);
}

quoral::Vector3f normalisedOr(const quoral::Vector3f& v, const quoral::Vector3f& fallback)
{
    return v.lengthSquared() > 0.0f ? v.normalized() : fallback;
}

quoral::Vector3f sum(const quoral::Vector3f& a, const quoral::Vector3f& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// r · (cos θ · side + sin θ · up): a point on the circle of radius r across
// the stream.
quoral::Vector3f around(const StreamAxes& axes, float theta, float r)
{
    const float c = std::cos(theta), s = std::sin(theta);
    return {r * (c * axes.side.x + s * axes.up.x), r * (c * axes.side.y + s * axes.up.y),
            r * (c * axes.side.z + s * axes.up.z)};
}

} // namespace

BurstParticle burstParticle(BurstShape shape, const ParticleBurst& burst, float twist, int32_t i)
{
    const uint32_t t = uint32_t(burst.time);
    const uint32_t k = uint32_t(i);
    BurstParticle p;
    // Neighbouring particles are 443 time units apart in a cycle of 2000, so they start over at
    // different moments. At time 1900, particle 1 has (1900 + 443) % 2000 = 343, a life of 0.1715.
    p.life = float((t + 443u * k) % 2000u) / 2000.0f;
    const float l = p.life;
    p.colour = quoral::Vector4f(burst.startColour.x * (1.0f - l) + burst.endColour.x * l,
                                burst.startColour.y * (1.0f - l) + burst.endColour.y * l,
                                burst.startColour.z * (1.0f - l) + burst.endColour.z * l,
                                burst.startColour.w * (1.0f - l) + burst.endColour.w * l);
    // Ten particles make one turn. The clock part completes a turn in 10000 units, so its modulo
    // wraps without a jump.
    float phi = 2.0f * pi * (float(i) / 10.0f + float(t % 10000u) * 0.0001f);
    const uint32_t beat = shape == BurstShape::arc ? (t / 8u) % 500u : t % 500u;
    const float pulse = 2.0f * pi * float(beat) / 500.0f;
    const float rise = 2.0f * l - 1.0f;
    // The last factor is 0 at birth, 1 at half life and falls back towards 0, which hides the jump
    // when a particle starts over. The cosine factor stays between 0.5 and 1.5.
    p.scale = (0.5f * std::cos(13.0f * float(i) + pulse) + 1.0f) * burst.particleSize * (1.0f - rise * rise);
    p.turn = {40.0f * l, 30.0f * l, 10.0f * l};
    const float r = burst.radius;
    switch (shape) {
    case BurstShape::rising:
        p.offset = {r * std::cos(phi), r * std::sin(phi), 2.0f * r * l};
        break;
    case BurstShape::arc: {
        const float down = std::sin(pi * l);
        p.offset = {r * down * std::cos(phi), r * down * std::sin(phi), r * std::cos(pi * l)};
        break;
    }
    case BurstShape::swirl:
        phi += 4.0f * pi * twist * l * l;
        p.offset = {l * r * std::cos(phi), l * r * std::sin(phi), 2.0f * l * r};
        break;
    }
    return p;
}

StreamAxes streamAxes(const quoral::Vector3f& reach)
{
    const quoral::Vector3f vertical =
        reach.lengthSquared() < 0.00001f ? quoral::Vector3f(0, 1, 0) : quoral::Vector3f(0, 0, 1);
    StreamAxes a;
    // A reach of (3, 0, 0) gives side (0, 1, 0) and up (0, 0, -1). For a vertical reach this cross
    // product is zero, and the fallback supplies the side from which up is derived.
    a.side = normalisedOr(quoral::Vector3f::cross(vertical, reach), {1, 0, 0});
    a.up = normalisedOr(quoral::Vector3f::cross(a.side, reach), {0, 0, 1});
    return a;
}

void streamBoxes(const ParticleStream& s, const quoral::Vector3f& drawnReach,
                 const std::function<quoral::Vector3f(const quoral::Vector3f& offset)>& toRender,
                 const BoxSink& sink)
{
    // Also keeps the modulo and divisions by count below from meeting zero.
    if (s.count < 1)
        return;
    const StreamAxes axes = streamAxes(s.reach);
    const float length = s.reach.length();
    const uint32_t time = uint32_t(s.time);
    const float phase = float(time % uint32_t(s.count)) / float(s.count);
    const float clock = float(time);
    const float omega[3] = {0.005f * pi * clock, 0.004f * pi * clock, 0.006f * pi * clock};
    const quoral::Vector4f* colours[3] = {&s.colour1, &s.colour2, &s.colour3};
    for (int32_t i = 0; i < s.count; ++i) {
        // phase slides the boxes along: with count 4 at time 6 it is 2 / 4 = 0.5, so the first box
        // sits at 1.5 / 4 = 0.375 of the drawn reach. When phase drops back to 0, the next box
        // stands where this one was heading, so the flow looks unbroken.
        const float a = (float(i) + 1.0f + phase) / float(s.count);
        const float q = a + 0.1f;
        float radii[3];
        radii[0] = q * s.spread;
        radii[1] = 1.01f * radii[0];
        radii[2] = 1.01f * radii[1];
        const quoral::Vector3f base = toRender(quoral::Vector3f(drawnReach.x * a, drawnReach.y * a, drawnReach.z * a));
        const float turn = 360.0f * q * length;
        const float alpha[3] = {(2.0f * pi * q * length - omega[0]) * s.twist,
                                (3.0f * pi * q * length - omega[1]) * s.twist,
                                (3.0f * pi * q * length - omega[2]) * s.twist};
        const float beta[3] = {-0.3f * alpha[0], 0.3f * alpha[1], 0.3f * alpha[2]};
        const float echo[3] = {1.0f, 0.5f, 0.5f};
        for (int k = 0; k < 3; ++k) {
            const float rk = radii[k];
            // The second circle, at angle beta, is centred on the point the first has reached; it
            // has the full radius for the first strand and half for the other two.
            const quoral::Vector3f centre = sum(sum(base, around(axes, alpha[k], rk)), around(axes, beta[k], echo[k] * rk));
            const float strand = float(k + 1);
            quoral::Matrix m;
            m.translateBy(centre);
            m.rotate(s.orientation.z, 0, 0, 1);
            m.rotateX(strand * turn);
            m.rotateY(strand * turn);
            m.rotateZ(-strand * turn);
            const float size = (0.1f * std::cos(0.9f * alpha[k]) + 0.2f) * (rk + 0.2f) * s.particleSize;
            m.scale(size, size, size);
            centreUnitBox(m);
            sink(m, *colours[k]);
        }
    }
}

quoral::Matrix beamMatrix(const Beam& beam, const quoral::Vector3f& start)
{
    quoral::Matrix m;
    m.translateBy(start);
    rotationBetween(m, {0, 1, 0}, beam.reach);
    const float length = beam.reach.length();
    m.scale(beam.width, length, beam.width);
    // y is not centred, so the box's foot stays at start and its height runs along the reach.
    // Width 0.5 and reach (0, 0, 4) give a bar 4 long that extends 0.25 to either side.
    m.translate(-0.5f, 0.0f, -0.5f);
    return m;
}

} // namespace gfx
