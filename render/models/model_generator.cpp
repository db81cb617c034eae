/*
 * Builds small voxel models out of a kind and a seed, with two colour conversions alongside.
 * generate hashes the two numbers into a starting counter, draws four colours, lets one build
 * method compose the shape and meshes the filled grid last. The fill primitives test cells against
 * a box, round or bevelled outline and pass a gradient position through putGradient to put, which
 * writes the voxel. The build methods share the colours, seed and counter, and since later writes
 * replace earlier ones, the order of their fills is part of the shape.
 */
#include "render/models/model_generator.h"

#include "core/math/float_to_int.h"
#include "core/random/position_hash.h"
#include "core/random/simplex_noise.h"
#include "render/models/sprite.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zarn {

namespace {

using Colour = quoral::Vector3f;

Colour scaled(const Colour& c, float f) { return Colour(c.x * f, c.y * f, c.z * f); }
Colour lifted(const Colour& c, float add) { return Colour(c.x + add, c.y + add, c.z + add); }
Colour mixed(const Colour& p, const Colour& q, float t)
{
    return Colour(p.x * (1.0f - t) + q.x * t, p.y * (1.0f - t) + q.y * t, p.z * (1.0f - t) + q.z * t);
}

// The stones' angle, i of count around the circle from a quarter turn: the
// fraction in single precision, the turn in double, the result in single.
float stoneAngle(int32_t i, int32_t count)
{
    // The two whole turns taken off cancel out in sine and cosine, which leaves i / count of a
    // turn past the quarter: i = 1 of 4 gives -3.5, so -3.5π + 0.5π = -3π, the same direction as
    // half a turn.
    const float turns = float(i - 2 * count) / float(count) * 2.0f;
    return float(double(turns) * std::numbers::pi + std::numbers::pi / 2.0);
}

int32_t trunc32(float v) { return truncateToInt32(v); }

} // namespace

Colour rgbToHsv(const Colour& rgb)
{
    const float high = std::max({rgb.x, rgb.y, rgb.z});
    const float low = std::min({rgb.x, rgb.y, rgb.z});
    const float delta = high - low;
    // Greys and black have no hue and go back with hue and saturation 0. This also keeps the
    // divisions by delta and high away from zero.
    if (delta < 0.00001f || !(high > 0.0f))
        return Colour(0.0f, 0.0f, high);
    float hue;
    // The strongest channel picks the third of the circle, red first on a tie, and the other two
    // shift the hue by up to 60 degrees either way. Only the red case can fall below zero: (1, 0,
    // 0.5) gives -0.5, so -30, which wraps to 330.
    if (rgb.x >= high)
        hue = (rgb.y - rgb.z) / delta;
    else if (rgb.y >= high)
        hue = (rgb.z - rgb.x) / delta + 2.0f;
    else
        hue = (rgb.x - rgb.y) / delta + 4.0f;
    hue *= 60.0f;
    if (hue < 0.0f)
        hue += 360.0f;
    return Colour(hue, delta / high, high);
}

Colour hsvToRgb(const Colour& hsv)
{
    const float s = hsv.y, v = hsv.z;
    if (s <= 0.0f)
        return Colour(v, v, v);
    // A hue of a full turn or more starts again at red, however far past.
    const float h = (hsv.x >= 360.0f ? 0.0f : hsv.x) / 60.0f;
    // The whole part is the sixth of the circle and the fraction the place within it; p is the
    // weakest channel, q the falling one, t the rising one. Hue 210 with s = v = 1 gives i = 3, f
    // = 0.5 and q = 0.5, so (0, 0.5, 1).
    const int32_t i = trunc32(h);
    const float f = h - float(i);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (i) {
    case 0:
        return Colour(v, t, p);
    case 1:
        return Colour(q, v, p);
    case 2:
        return Colour(p, v, t);
    case 3:
        return Colour(p, q, v);
    case 4:
        return Colour(t, p, v);
    default:
        return Colour(v, p, q);
    }
}

// Keeps no state, so a build method may draw its offsets in any order. The offsets themselves are
// fixed: moving one changes the artifacts drawn with it.
uint32_t ModelGenerator::draw(uint32_t n) { return xorshift32(n); }

Colour ModelGenerator::drawColour(uint32_t n, uint32_t redRange, uint32_t redBase, uint32_t greenRange,
                                  uint32_t greenBase, uint32_t blueRange, uint32_t blueBase)
{
    // A colour uses up three counter values, which is why callers step by 3. Bright colours land
    // in 10 … 259 per channel, metal ones in 180 … 249, 120 … 249 and 10 … 109.
    return Colour(float(draw(n + 2) % redRange + redBase), float(draw(n + 1) % greenRange + greenBase),
                  float(draw(n) % blueRange + blueBase));
}

float ModelGenerator::drawWeight(uint32_t n) { return float(draw(n) % 1000u) / 1000.0f; }

void ModelGenerator::generate(Sprite& model, int32_t modelKind, int32_t modelSeed)
{
    target = &model;
    kind = modelKind;
    seed = modelSeed;
    const uint32_t c0 = positionHash(kind, seed);
    target->resize(gridSize, gridSize, gridSize);
    // Drawn whatever the kind, so each build method starts at c0 + 12. Some redraw part of the set
    // and rely on the rest: the vase trims with colourD, the wand keeps colourA, the ring colourA
    // and colourC.
    colourA = drawBrightColour(c0);
    colourB = drawBrightColour(c0 + 3);
    colourC = drawBrightColour(c0 + 6);
    colourD = drawBrightColour(c0 + 9);
    counter = c0 + 12;
    switch (kind) {
    case 0:
        buildVase();
        break;
    case 1:
        buildWand();
        break;
    case 2:
        buildRing();
        break;
    case 3:
        buildBlock();
        break;
    case 4:
        buildGem();
        break;
    case 5:
        buildCrown();
        break;
    case 6:
        buildSceptre();
        break;
    default:
        buildSphere();
        break;
    }
    target->buildMesh(0);
}

void ModelGenerator::put(int32_t x, int32_t y, int32_t z, const Colour& c)
{
    target->setVoxelFromFloat(x, y, z, c.x, c.y, c.z);
}

void ModelGenerator::putGradient(int32_t x, int32_t y, int32_t z, const Colour& p, const Colour& q, float t)
{
    put(x, y, z, mixed(p, q, t));
}

bool ModelGenerator::isEmpty(int32_t x, int32_t y, int32_t z) const
{
    const uint8_t* v = target->voxelAt(x, y, z);
    return v[0] == 0 && v[1] == 0 && v[2] == 0;
}

void ModelGenerator::fillBox(int32_t x0, int32_t y0, int32_t z0, int32_t sx, int32_t sy, int32_t sz,
                             const Colour& p, const Colour& q)
{
    // The gradient starts at p on the lowest layer and stops one step short of q: four layers get
    // 0, 0.25, 0.5 and 0.75.
    for (int32_t x = x0; x < x0 + sx; ++x)
        for (int32_t y = y0; y < y0 + sy; ++y)
            for (int32_t z = z0; z < z0 + sz; ++z)
                putGradient(x, y, z, p, q, float(z - z0) / float(sz));
}

void ModelGenerator::fillCylinder(int32_t cx, int32_t cy, int32_t z0, int32_t r, int32_t h, const Colour& p,
                                  const Colour& q)
{
    const float r2 = float(r * r);
    for (int32_t x = cx - r; x <= cx + r; ++x)
        for (int32_t y = cy - r; y <= cy + r; ++y) {
            // The half cell puts the centre between cx and cx + 1, so the disc is 2r cells wide,
            // from cx - r + 1 to cx + r. With r = 2 the offsets kept are -1.5 … 1.5, and the
            // corner, 2.25 + 2.25 = 4.5, is over 4 and drops out.
            const float dx = float(x - cx) - 0.5f, dy = float(y - cy) - 0.5f;
            if (dx * dx + dy * dy > r2)
                continue;
            for (int32_t z = z0; z < z0 + h; ++z)
                putGradient(x, y, z, p, q, float(z - z0) / float(h));
        }
}

void ModelGenerator::fillCylinderAcross(int32_t cx, int32_t y0, int32_t cz, int32_t r, int32_t length,
                                        const Colour& p, const Colour& q)
{
    // No squared distance is as low as -1, so the inner limit excludes nothing and the ring comes
    // out solid.
    fillRingAcross(cx, y0, cz, r, length, -1.0f, p, q);
}

void ModelGenerator::fillTube(int32_t cx, int32_t y0, int32_t cz, int32_t r, int32_t length, int32_t wall,
                              const Colour& p, const Colour& q)
{
    // The wall must not be thicker than r: beyond that the square grows again and a hole
    // reappears.
    fillRingAcross(cx, y0, cz, r, length, float((r - wall) * (r - wall)), p, q);
}

void ModelGenerator::fillRingAcross(int32_t cx, int32_t y0, int32_t cz, int32_t r, int32_t length, float inner2,
                                    const Colour& p, const Colour& q)
{
    const float outer2 = float(r * r);
    for (int32_t x = cx - r; x <= cx + r; ++x)
        for (int32_t y = y0; y < y0 + length; ++y)
            for (int32_t z = cz - r; z <= cz + r; ++z) {
                const int32_t dz = z - cz;
                const float fz = float(dz) - 0.5f, fx = float(x - cx) - 0.5f;
                const float d2 = fz * fz + fx * fx;
                // Both limits are inclusive. The gradient follows height, not the axis: 0 at cz -
                // r, 0.5 at cz and 1 at cz + r.
                if (inner2 <= d2 && d2 <= outer2)
                    putGradient(x, y, z, p, q, float(r + dz) / float(2 * r));
            }
}

void ModelGenerator::fillHalfDiscA(int32_t cx, int32_t y0, int32_t z0, int32_t r, int32_t length,
                                   const Colour& p, const Colour& q)
{
    // Starting at z0 keeps the upper half of a disc, flat side down, stretched along y. The
    // gradient is still that of the whole disc, so it begins halfway between p and q.
    const float r2 = float(r * r);
    for (int32_t x = cx - r; x <= cx + r; ++x)
        for (int32_t y = y0; y < y0 + length; ++y)
            for (int32_t z = z0; z <= z0 + r; ++z) {
                const int32_t dz = z - z0;
                const float fx = float(x - cx) - 0.5f, fz = float(dz) - 0.5f;
                if (fz * fz + fx * fx <= r2)
                    putGradient(x, y, z, p, q, float(dz + r) / float(2 * r));
            }
}

void ModelGenerator::fillHalfDiscB(int32_t x0, int32_t cy, int32_t z0, int32_t r, int32_t length,
                                   const Colour& p, const Colour& q)
{
    // The same half disc turned a quarter about the vertical, stretched along x from x0, so that
    // an A and a B on one centre cross each other.
    const float r2 = float(r * r);
    for (int32_t y = cy - r; y <= cy + r; ++y)
        for (int32_t z = z0; z <= z0 + r; ++z)
            for (int32_t x = x0; x < x0 + length; ++x) {
                const int32_t dz = z - z0;
                const float fy = float(y - cy) - 0.5f, fz = float(dz) - 0.5f;
                if (fz * fz + fy * fy <= r2)
                    putGradient(x, y, z, p, q, float(dz + r) / float(2 * r));
            }
}

void ModelGenerator::fillSphere(int32_t cx, int32_t cy, int32_t cz, int32_t r, const Colour& p, const Colour& q)
{
    const float r2 = float(r * r);
    for (int32_t x = cx - r; x <= cx + r; ++x)
        for (int32_t y = cy - r; y <= cy + r; ++y)
            for (int32_t z = cz - r; z <= cz + r; ++z) {
                const int32_t dz = z - cz;
                const float fx = float(x - cx) - 0.5f, fy = float(y - cy) - 0.5f, fz = float(dz) - 0.5f;
                if (fx * fx + fy * fy + fz * fz <= r2)
                    putGradient(x, y, z, p, q, float(r + dz) / float(2 * r));
            }
}

void ModelGenerator::fillBevelledBox(int32_t cx, int32_t cy, int32_t cz, int32_t r, const Colour& p,
                                     const Colour& q, float w1, float w2, float w3, float w4)
{
    for (int32_t x = cx - r; x <= cx + r; ++x)
        for (int32_t y = cy - r; y <= cy + r; ++y)
            for (int32_t z = cz - r; z <= cz + r; ++z) {
                const int32_t dz = z - cz;
                const int32_t ax = std::abs(x - cx), ay = std::abs(y - cy), az = std::abs(dz);
                // A cell stays while the largest of its axis distances and weighted sums is at
                // most r, so a weight slices off edges or corners. w1 to w3 cut nothing up to 0.5,
                // w4 nothing up to a third. With r = 8 and w1 = 0.75, distances 8 and 2 in x and y
                // give 7.5 and stay; 8 and 3 give 8.25 and go.
                const float extent = std::max({float(ax), float(ay), float(az), w1 * float(ax + ay),
                                               w2 * float(ax + az), w3 * float(ay + az), w4 * float(ax + ay + az)});
                if (extent <= float(r))
                    putGradient(x, y, z, p, q, float(r + dz) / float(2 * r));
            }
}

void ModelGenerator::buildVase()
{
    const uint32_t c = counter;
    const uint32_t curve = draw(c + 3) % 3;
    // r1 and r2 come out as 3 … 8 and n as 13 … 24, which keeps the body inside the grid and n - 1
    // above zero.
    const int32_t r1 = 12 - int32_t(draw(c) % 6) - 4;
    const float r0 = float(r1) / 2.0f;
    const int32_t r2 = 12 - int32_t(draw(c + 1) % 6) - 4;
    const int32_t n = 24 - int32_t(draw(c + 2) % 12);
    const uint32_t pattern = draw(c + 4) & 3;
    colourA = drawBrightColour(c + 5);
    colourB = lifted(colourA, 30.0f);
    const uint32_t u = c + 8;
    // At most a quarter of the height, so the handle's divisor n - 1 - neck stays positive: n = 13
    // allows 0 … 3 and leaves at least 9.
    const int32_t neck = int32_t(draw(u + 1) % uint32_t(n / 4 + 1));
    const uint32_t handles = draw(u) % 3;
    const bool topRim = (draw(u + 2) & 1) != 0;
    const bool bottomRim = (draw(u + 3) & 1) != 0;
    const bool handleColour = (draw(u + 4) & 1) != 0;
    counter = u + 5;
    Colour hsv = rgbToHsv(Colour(colourA.x / 255.0f, colourA.y / 255.0f, colourA.z / 255.0f));
    // Half a turn gives a contrasting hue at the same saturation and value. hsvToRgb does not
    // wrap, so a base hue of 180 or more ends at red: 200 + 180 = 380 is taken as 0, not 20.
    hsv.x += 180.0f;
    colourC = scaled(hsvToRgb(hsv), 255.0f);

    for (int32_t z = 0; z < n; ++z) {
        const float e = float(z) / float(n - 1);
        // Shapes how fast the profile is run through: evenly, slowly at the foot, or slowly at the
        // mouth. All three go from 0 to 1, so the end radii stay the same.
        const float g = curve == 0 ? e : curve == 1 ? e * e : 1.0f - (1.0f - e) * (1.0f - e);
        // A quadratic Bézier curve from r0 at the foot to r2 at the mouth, pulled toward r1
        // between them. With r0 = 4, r1 = 8, r2 = 6 and g = 0.5 it gives 1 + 4 + 1.5 = 6.5.
        const float radius = (1.0f - g) * (1.0f - g) * r0 + 2.0f * g * (1.0f - g) * float(r1) + g * g * float(r2);
        const Colour layer = mixed(colourA, colourB, e);
        for (int32_t x = trunc32(12.0f - radius - 2.0f); float(x) <= 12.0f + radius + 2.0f; ++x)
            for (int32_t y = trunc32(12.0f - radius - 2.0f); float(y) <= 12.0f + radius + 2.0f; ++y) {
                const float fy = float(y - 12) + 0.5f, fx = float(x - 12) + 0.5f;
                const float q = fy * fy + fx * fx;
                // Keeps a wall about one cell thick, and the full disc on layer 0 as the floor;
                // the top stays open.
                if (!(q <= radius * radius && (z == 0 || q >= (radius - 1.0f) * (radius - 1.0f))))
                    continue;
                Colour colour = layer;
                // Pattern 1 paints two layers in six: 0, 1, 6, 7 and so on. Pattern 2 paints 2 × 2
                // checks on the first two layers of each four and swaps them in the next four.
                // Pattern 0 leaves the layer colour.
                if (pattern == 1 && z / 2 == 3 * (z / 6))
                    colour = colourC;
                else if (pattern == 2 && (z / 4 + y / 2 + x / 2) % 2 == 0 && (z & 2) == 0)
                    colour = colourC;
                else if (pattern == 3) {
                    float v = simplexNoise2D(double(y) * 0.3 + 155.0 + double(seed),
                                             double(z) * 0.5 + 1003.0 + double(seed)) +
                              simplexNoise2D(double(x) * 0.3 + 3411.0 + double(seed),
                                             double(z) * 0.5 + 2131.0 + double(seed));
                    v = std::clamp(v, 0.0f, 1.0f);
                    // Cubing holds the contrast colour to the noise's peaks: 0.5 becomes 0.125,
                    // while 1 stays 1.
                    v = v * v * v;
                    colour = Colour(layer.x + (colourC.x - layer.x) * v, layer.y + (colourC.y - layer.y) * v,
                                    layer.z + (colourC.z - layer.z) * v);
                }
                // Tested after the patterns, so a rim covers them on its two layers.
                if ((topRim && z >= n - 2) || (bottomRim && z <= 1))
                    colour = colourD;
                put(x, y, z, colour);
            }
        if (handles == 0 || z < neck)
            continue;
        // Runs from 0.5 at the neck layer to -0.5 at the top, so the arc below adds 0 at both ends
        // and 5 cells in the middle, where a is 0.
        const float a = 0.5f - float(z - neck) / float(n - 1 - neck);
        const int32_t hx = trunc32((1.0f - (2.0f * a) * (2.0f * a)) * 5.0f + (12.0f + 0.5f + radius));
        const Colour handle = handleColour ? colourD : layer;
        for (int32_t y = 11; y <= 12; ++y) {
            // Two cells thick, and written to empty cells only, so that the handle does not paint
            // over the wall it touches.
            for (int32_t x : {hx, hx - 1})
                if (isEmpty(x, y, z))
                    put(x, y, z, handle);
            // The mirror image: x becomes 23 - x, the same centre line the wall is measured from.
            if (handles > 1)
                for (int32_t x : {24 - hx - 1, 24 - hx})
                    if (isEmpty(x, y, z))
                        put(x, y, z, handle);
        }
    }
}

void ModelGenerator::buildWand()
{
    const uint32_t c = counter;
    const int32_t f = int32_t(draw(c) % 3);
    // All sizes hang on f, 0 … 2. The head has half-width h and ends at layer m - 1, the shaft
    // starts at m, and r is h + 1 so that a mounting stands one cell out of the head. For f = 0: h
    // = 3, m = 8, r = 4.
    const int32_t g = f + 5, h = f + 3, m = 2 * h + 2, r = f + 4;
    const uint32_t shape = draw(c + 5) & 3;
    const bool flag = (draw(c + 1) & 1) != 0;
    colourB = Colour(float(draw(c + 4) % 50 + 100), float(draw(c + 3) % 50 + 100), float(draw(c + 2) % 50 + 100));
    counter = c + 6;
    const Colour& b = colourB;
    const Colour& a = colourA;
    const Colour halfA = scaled(colourA, 0.5f);
    int32_t y1 = 0;
    if (shape == 1) {
        if (flag) {
            // In each shape the mounting goes in before the head, which then replaces the cells
            // they share; the other way round the mounting would cut through the head.
            fillHalfDiscA(12, 12, g, r, 2, b, b);
            fillHalfDiscB(12, 12, g, r, 2, b, b);
        } else {
            fillSphere(12, 12, m, h / 2, b, b);
        }
        fillSphere(12, 12, g, h, a, halfA);
    } else if (shape == 2) {
        if (flag) {
            fillBox(11 - h, 11, g, m, 2, r, b, b);
            fillBox(11, 11 - h, g, 2, m, r, b, b);
        } else {
            const int32_t u = (3 * h) >> 2, v = 2 * u;
            fillBox(12 - u + 1, 12 - u + 1, m + 2, v - 2, v - 2, 1, b, b);
            fillBox(12 - u, 12 - u, m + 1, v, v, 1, b, b);
        }
        fillBox(12 - h, 12 - h, 2, 2 * h, 2 * h, 2 * h, a, halfA);
    } else if (shape == 3) {
        if (flag) {
            fillBox(11 - h, 12, g, m, 1, r, b, b);
            // y1 is the layer of the flat head's face: 12 when it is set into a one-cell mounting,
            // 13 when it lies in front of a backing on layers 11 and 12. The highlight below needs
            // the same layer.
            y1 = 12;
        } else {
            fillBox(11 - h, 11, 1, m, 2, m, b, b);
            y1 = 13;
        }
        fillBox(12 - h, y1, 2, 2 * h, 1, 2 * h, a, halfA);
    } else {
        if (flag) {
            fillHalfDiscA(12, 12, g, r, 1, b, b);
            y1 = 12;
        } else {
            fillCylinderAcross(12, 11, g, r, 2, b, b);
            y1 = 13;
        }
        fillCylinderAcross(12, y1, g, h, 1, a, halfA);
    }
    // Only the flat heads, square and disc, set y1, so only they get a highlight.
    if (shape == 3 || shape == 0)
        put(12 + h - 2, y1, 2 * h, lifted(colourA, 150.0f));

    // The shaft's outline, bent by noise toward its tip.
    const int32_t length = 24 - m;
    // Four samples to a layer, so that the outline has no gaps in height; the last one falls at
    // 23.75, still on layer 23.
    const int32_t steps = 4 * length;
    const float width = float(length) / 3.0f;
    // Multiplied unsigned because a large seed would overflow a signed product; unsigned
    // arithmetic wraps instead.
    const int32_t seed13 = int32_t(uint32_t(seed) * 13u);
    for (int32_t i = 0; i < steps; ++i) {
        const float w = float(i) / float(steps - 1);
        // Makes `across` 0 at both ends and 1 near w = 0.71, so the two sides written below part
        // from the head and meet again at the tip. At w = 0.5 it is 0.75: with length 12 and width
        // 4, each side lies 3 cells out.
        const float bend = 2.0f * w * w - 1.0f;
        const float across = 1.0f - bend * bend;
        const float z = float(m) + float(i) * 0.25f;
        // The factor w * w is 0 at the first sample, so the shaft stays attached to the head
        // however strong the noise is.
        const float shift = simplexNoise2D(double(across) * 0.25 + double(seed) + 8741.0,
                                           double(seed13) + double(z) * 0.25 + 32992.0) *
                            (w * w * 0.5f * width);
        put(trunc32(12.5f + across * width + shift), 12, trunc32(z), colourB);
        put(trunc32(12.5f - across * width + shift), 12, trunc32(z), colourB);
    }
}

void ModelGenerator::buildRing()
{
    const uint32_t c = counter;
    colourB = Colour(float(draw(c + 2) % 70 + 100), float(draw(c + 1) % 70 + 100), float(draw(c) % 70 + 100));
    const uint32_t b = c + 3;
    const uint32_t shape = draw(b + 3) & 3;
    const int32_t u = int32_t(draw(b + 1) % 5) + 1;
    const int32_t v = u >> 1;
    const int32_t y0 = 12 - v;
    const int32_t w = int32_t(draw(b + 2) % 3) + 1;
    const int32_t radius = 6 + int32_t(draw(b) % 4);
    counter = b + 4;
    const Colour& band = colourB;
    const Colour band3 = scaled(colourB, 0.75f);
    const Colour inner3 = scaled(colourC, 0.75f);

    // These defaults are the far rim of shapes 1 and 2, starting on the first layer past the
    // middle band, y0 + u. Shape 3 turns them into its outermost step and shape 0 into the whole
    // band, so all four share the last fill.
    int32_t finalY = 12 + u - v, finalRadius = radius, finalLength = 2, finalWall = w + 1;
    if (shape == 1) {
        fillTube(12, y0, 12, radius - 1, u, w, colourC, inner3);
        fillTube(12, y0 - 2, 12, radius, 2, w + 1, band, band3);
    } else if (shape == 2) {
        fillTube(12, y0, 12, radius + 1, u, w + 1, band, band3);
        fillTube(12, y0 - 2, 12, radius, 2, w + 1, band, band3);
    } else if (shape == 3) {
        // A stepped profile: rims at radius - 1, then radius, on the near side, and the reverse on
        // the far side, with the recessed band between them.
        fillTube(12, y0, 12, radius - 1, u, w, colourC, inner3);
        fillTube(12, y0 - 2, 12, radius - 1, 1, w, band, band3);
        fillTube(12, y0 - 1, 12, radius, 1, w + 1, band, band3);
        fillTube(12, 12 + u - v, 12, radius, 1, w + 1, band, band3);
        finalY = 12 + u - v + 1;
        finalRadius = radius - 1;
        finalLength = 1;
        finalWall = w;
    } else {
        finalY = y0;
        finalLength = u;
        finalWall = w;
    }
    fillTube(12, finalY, 12, finalRadius, finalLength, finalWall, band, band3);
    // Shapes 1 and 3 have their middle band one cell lower, and the stones must sit on that band
    // rather than float above it.
    const int32_t hoop = (shape == 1 || shape == 3) ? radius - 1 : radius;

    const uint32_t d = counter;
    const uint32_t j = draw(d + 1), k = draw(d + 2);
    const Colour& a = colourA;
    const Colour halfA = scaled(colourA, 0.5f);
    const Colour light = lifted(colourA, 150.0f);
    // j and k are drawn before this choice and mean different things in each branch: count and
    // size of the stones around the hoop, or width and thickness of a single one. The counter
    // moves on by 3 or 4 to match.
    if (draw(d) & 1) {
        counter = d + 3;
        const int32_t count = int32_t(j & 3) + 2;
        const int32_t s = int32_t(k % uint32_t(u)) + 2;
        for (int32_t i = 0; i < count; ++i) {
            const float angle = stoneAngle(i, count);
            // Finds the stone's centre just outside the hoop, then steps back half its size to the
            // box's low corner. The first stone is at the top, since stoneAngle starts at a
            // quarter turn.
            const int32_t sx = trunc32(12.0f + 1.5f + std::cos(angle) * float(hoop + 1)) - s / 2;
            const int32_t sz = trunc32(12.0f + 1.5f + std::sin(angle) * float(hoop + 1)) - s / 2;
            fillBox(sx, 12 - s / 2, sz, s, s, s, a, halfA);
            put(sx + s - 1, 12 - s / 2 + s - 1, sz + s - 1, light);
        }
        return;
    }
    counter = d + 4;
    const int32_t t = int32_t(k & 1) + 1;
    const int32_t top = 12 + hoop;
    const int32_t jBit = int32_t(j & 1);
    const int32_t q = v + jBit + 1;
    if (draw(d + 3) & 1) {
        // The setting is a one-layer plate, one cell wider than the stone on each side. The round
        // variant below keeps the same margin with radii q + 1 and q.
        fillBox(12 - q, 12 - q - 1, top + 1, 2 * q + 2, 2 * q + 2, 1, band, band);
        fillBox(12 - v - jBit, 12 - q, top + 2, 2 * q, 2 * q, t, a, a);
        // The far corner of the stone's top layer. With hoop 9 and t = 2 that layer is 24, outside
        // the grid, so the highlight is skipped with it.
        put(12 + q, 12 + jBit + v, top + t + 1, light);
    } else {
        fillCylinder(12, 12, top + 1, q + 1, 1, band, band);
        fillCylinder(12, 12, top + 2, q, t, a, a);
        const int32_t at = trunc32(13.0f - float(q) * 0.5f);
        put(at, at, top + t + 1, light);
    }
}

void ModelGenerator::buildBlock()
{
    const uint32_t c = counter;
    const int32_t sx = int32_t(draw(c) % 12) + 6;
    const int32_t sy = int32_t(draw(c + 1) % 12) + 6;
    const int32_t sz = int32_t(draw(c + 2) % 12) + 6;
    counter = c + 3;
    // Sides are 6 … 17 cells. An odd side leaves its spare cell at the far end: 7 starts at 8 and
    // ends at 14, with 8 cells free before it and 9 after.
    fillBox((24 - sx) / 2, (24 - sy) / 2, (24 - sz) / 2, sx, sy, sz, colourA, colourB);
}

void ModelGenerator::buildGem()
{
    const uint32_t c = counter;
    counter = c + 4;
    // Four separate weights make the cuts uneven, so the gem ranges from a plain box to one with
    // its edges and corners sliced away.
    fillBevelledBox(12, 12, 12, 8, colourA, scaled(colourA, 0.5f), drawWeight(c + 3), drawWeight(c + 2),
                    drawWeight(c + 1), drawWeight(c));
}

void ModelGenerator::buildCrown()
{
    const uint32_t c = counter;
    colourA = drawBrightColour(c + 3);
    const int32_t l = 12 - int32_t(draw(c) % 3);
    const int32_t count = int32_t(draw(c + 1) % 3) * 2 + 2;
    const int32_t s = int32_t(draw(c + 2) & 1) | 2;
    counter = c + 6;
    // The stones must be filled before colourA is redrawn as metal. The band comes later and
    // replaces the cells it shares with them, so they show as set into its outer side.
    for (int32_t i = 0; i < count; ++i) {
        const float angle = stoneAngle(i, count);
        const int32_t x = trunc32(12.0f + 1.0f + std::cos(angle) * float(l - 2)) - s / 2;
        const int32_t y = trunc32(12.0f + 1.0f + std::sin(angle) * float(l - 2)) - s / 2;
        fillBox(x, y, 8, s, s, s, colourA, scaled(colourA, 0.5f));
        put(x + s - 1, y + s - 1, 6 + s + 1, lifted(colourA, 150.0f));
    }

    const uint32_t v = counter;
    colourA = drawMetalColour(v);
    colourB = drawMetalColour(v + 3);
    const int32_t spikes = int32_t(draw(v + 6) % 6) + 2;
    counter = v + 7;
    const float inner2 = float((l - 4) * (l - 4)), outer2 = float((l - 3) * (l - 3));
    for (int32_t x = 12 - (l - 3); x <= 12 + (l - 3); ++x)
        for (int32_t y = 12 - (l - 3); y <= 12 + (l - 3); ++y) {
            const int32_t dx = x - 12, dy = y - 12;
            const float fy = float(dy) - 0.5f, fx = float(dx) - 0.5f;
            const float q = fy * fy + fx * fx;
            if (q < inner2 || q > outer2)
                continue;
            const int32_t period = 2 * spikes;
            // Each remainder term is a triangle wave between 0 and spikes, and their sum is taken
            // off the peak 2 * spikes + 8. With spikes = 3, dx = 0 and dy = 9 the terms are 0 and
            // 3, so top = 14 - 3 = 11. It never drops below 8, which keeps the divisor top - 6
            // positive.
            const int32_t top = 2 * spikes + 6 + 2 - std::abs(spikes - (24 - spikes + dx) % period) -
                                std::abs(spikes - (24 - spikes + dy) % period);
            for (int32_t z = 6; z < top; ++z)
                putGradient(x, y, z, colourA, colourB, float(z - 6) / float(top - 6));
        }
}

void ModelGenerator::buildSceptre()
{
    const uint32_t c = counter;
    colourA = drawMetalColour(c);
    colourB = drawMetalColour(c + 3);
    const int32_t m = int32_t(draw(c + 6) % 3) + 3;
    // Leaves exactly the head's 2m + 1 layers above the shaft: m = 4 gives o = 15 and a head on
    // layers 15 … 23.
    const int32_t o = 24 - 2 * m - 1;
    const int32_t count = int32_t(draw(c + 7) % 3) + 1;
    fillBox(11, 11, 0, 3, 3, o, colourA, colourB);
    for (int32_t i = 0; i < count; ++i) {
        const float s = float(i) / float(count);
        // Matches the shaft's own gradient at the collar's height, 1 - s of the way up. With o =
        // 15 and two collars they lie on layers 15 and 7, the upper one in pure colourB.
        const Colour collar = mixed(colourB, colourA, s);
        fillBox(10, 10, trunc32(float(o) * (1.0f - s)), 5, 5, 1, collar, collar);
    }
    // Redrawn only once shaft and collars are filled, as those need the metal colours.
    colourA = drawBrightColour(c + 8);
    colourB = drawBrightColour(c + 11);
    fillBevelledBox(12, 12, m + o, m, colourA, scaled(colourA, 0.5f), drawWeight(c + 17), drawWeight(c + 16),
                    drawWeight(c + 15), drawWeight(c + 14));
    counter = c + 18;
}

void ModelGenerator::buildSphere()
{
    const uint32_t c = counter;
    // Replaces the bright colour with channels of 0 … 127, about half its range, which makes the
    // sphere dark.
    colourA = Colour(float(draw(c + 2) & 127), float(draw(c + 1) & 127), float(draw(c) & 127));
    counter = c + 3;
    fillSphere(12, 12, 12, 8, colourA, scaled(colourA, 0.5f));
}

} // namespace zarn
