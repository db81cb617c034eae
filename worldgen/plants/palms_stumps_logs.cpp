/*
 * Builds palms, tree stumps and fallen logs block by block in the builder's zone. Each plant
 * samples the climate at its foot, sets a colour gradient and then places its wood; palms and logs
 * afterwards switch the gradient to leaf colours for fronds or leaf balls. The gradient is shared
 * builder state, so it must be set before the blocks it colours. The draws for lean, fronds and
 * branches are made outside the loops over blocks, which keeps the shape independent of how much
 * of it lies in the zone.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/math/float_to_int.h"
#include "core/random/crt_random.h"
#include "platform/clock/processor_yield.h"
#include "world/world.h"
#include "world/zone.h"
#include "core/math/coordinate_bounds.h"
#include "worldgen/painter/block_painter.h"
#include "worldgen/plants/plant_builder.h"

// Palms, stumps and fallen logs.
namespace zarn {

namespace {

using Colour = PlantBuilder::Colour;
using Point = PlantBuilder::Point;

constexpr int64_t unit = fixedOne;

float R01() { return static_cast<float>(zarn::rand()) / 32767.0f; }

int64_t toFixed(double blocks) { return fixedFromDouble(blocks); }

} // namespace

void PlantBuilder::palmTree(int32_t x, int32_t y, int32_t z, int32_t d, int32_t e)
{
    const PlantClimate cl = samplePlantClimate(world(), x, y);
    const int32_t H = truncateToInt32(1.2f * static_cast<float>(e));
    Colour A, B;
    world().plantColours(x, y, A, B, cl.temperature, cl.humidity, cl.darkLands, cl.enchanted);
    const Colour bark(200.0f, 150.0f, 80.0f);
    // Both ends are the same bark colour, so the trunk has one base tone until the crown sets its
    // own gradient.
    setGradient(z, z + H, bark, bark);

    const float u = std::max(0.1f * static_cast<float>(d), 1.0f);
    const float alpha = static_cast<float>(zarn::rand() * (2.0 * M_PI) / 32767.0);
    // Drawn before the height test, so a palm too short for a trunk still uses the same number of
    // draws.
    const int v = zarn::rand();

    // The curved trunk: each layer a disc around a centre that drifts ever
    // faster along the lean.
    int64_t fx = int64_t{x} * unit, fy = int64_t{y} * unit;
    if (H >= -2) {
        const float drift = static_cast<float>(v) / 32767.0f;
        for (int32_t w = -3; w <= H - 1; ++w) {
            // The share of the height reached, held at 0 for the three layers below z that root
            // the trunk. The test avoids dividing by zero when H is 1.
            const float b = H - 1 != 0 ? std::max(static_cast<float>(w) / static_cast<float>(H - 1), 0.0f) : 0.0f;
            // The trunk tapers to a quarter of its foot radius but not below 1. With d = 40 the
            // foot is 4, the middle 2.5 and the top 1.
            const float radius = std::max(u - 0.75f * b * u, 1.0f);
            const float bend = 1.0f - (1.0f - b) * (1.0f - b);
            // The centre is summed in fixed point so that drifts of less than a block add up over
            // the layers. At b = 0 the bend is 0, so the foot stands upright.
            fx += toFixed(std::cos(alpha) * drift * bend * 0.25f * static_cast<float>(d));
            fy += toFixed(std::sin(alpha) * drift * bend * 0.25f * static_cast<float>(d));
            const int32_t cx = static_cast<int32_t>(fx / unit), cy = static_cast<int32_t>(fy / unit);
            // Bands two layers high: 2 and 3 are bright, 4 and 5 dark.
            const float brightness = (w / 2) % 2 == 0 ? 0.85f : 1.0f;
            const int32_t reach = truncateToInt32(radius) + 1;
            const float rr = radius * radius;
            // The counters are 64-bit, so stepping past the largest 32-bit coordinate cannot
            // overflow.
            for (int64_t wx = boundAdd(cx, -reach); wx <= boundAdd(cx, reach); ++wx)
                for (int64_t wy = boundAdd(cy, -reach); wy <= boundAdd(cy, reach); ++wy) {
                    const int32_t bx = static_cast<int32_t>(wx), by = static_cast<int32_t>(wy);
                    if (!zone->containsBlock(bx, by))
                        continue;
                    platform::clock::yieldProcessor();
                    const float a = static_cast<float>(bx - cx), c = static_cast<float>(by - cy);
                    if (a * a + c * c <= rr)
                        putBlock(bx, by, z + w, wood(bx, by, z + w, brightness));
                }
        }
    }
    // The crown sits on the last centre, in whole blocks.
    const int64_t Fx = (fx / unit) * unit, Fy = (fy / unit) * unit;
    const int64_t hz = int64_t{z + H - 1} * unit;

    // Five to seven fronds, spread evenly from the direction of the lean.
    const int32_t n = zarn::rand() % 3 + 5;
    setGradient(z + H / 2, z + H, A, B);
    // The length of a frond. For d below 2 it is 0, the loop over j does not run and the divisions
    // by c are not reached.
    const int32_t c = d / 2;
    const int32_t B2 = H / 2;
    for (int32_t k = 0; k < n; ++k) {
        const float theta = alpha + static_cast<float>(2.0 * M_PI * k / n);
        const int drawn = zarn::rand();
        // An extra sag of up to B2 - 1 lets fronds hang unequally. The draw is taken even when B2
        // is 0, where the remainder would divide by zero.
        const int32_t g = B2 != 0 ? drawn % B2 : 0;
        const float ct = std::cos(theta), st = std::sin(theta);
        for (int32_t j = 0; j < c; ++j) {
            const float q0 = static_cast<float>(j) / static_cast<float>(c);
            const float q1 = static_cast<float>(j + 1) / static_cast<float>(c);
            const float f0 = q0 * q0 * q0, f1 = q1 * q1 * q1;
            // The frond sags ever faster toward its tip.
            const int64_t sag = B2 + g;
            // A step fills the heights from its own sag down to that of the next step, so the
            // steep tip has no gaps. With hz at 20 blocks, sag 10 and c = 10, the last step has f0
            // = 0.729 and f1 = 1 and fills heights 16 to 17.
            const int64_t top = (hz - fixedFromFloat(static_cast<float>(sag) * f0 * 0.5f) + unit) / unit;
            const int64_t bottom = (hz - fixedFromFloat(static_cast<float>(sag) * f1 * 0.5f) + unit) / unit;
            // Five blocks wide at the trunk, narrowing slowly at first and then quickly toward the
            // tip.
            const float width = 5.0f * (1.0f - f0);
            for (int64_t hgt = bottom; hgt <= top; ++hgt) {
                const int32_t h = static_cast<int32_t>(hgt);
                for (int32_t L = truncateToInt32(-width / 2.0f); static_cast<float>(L) <= width / 2.0f; ++L) {
                    // Moves j blocks along the frond's direction (ct, st) and L blocks along its
                    // perpendicular (-st, ct).
                    const int32_t bx = static_cast<int32_t>((Fx + fixedFromFloat(static_cast<float>(j) * ct)
                                                             - fixedFromFloat(static_cast<float>(L) * st)) / unit);
                    const int32_t by = static_cast<int32_t>((Fy + fixedFromFloat(static_cast<float>(j) * st)
                                                             + fixedFromFloat(static_cast<float>(L) * ct)) / unit);
                    const Block there = zone->getBlock(bx, by, h);
                    // Leaves fill empty blocks only, so the trunk, earlier fronds and objects are
                    // kept.
                    if (there.isFilled() || there.hasFlag(BlockFlag::objectBlock))
                        continue;
                    putBlock(bx, by, h, BlockPainter::packColour(colourAt(bx, by, h), 8, 0));
                }
            }
        }
    }
}

void PlantBuilder::treeStump(int32_t x, int32_t y, int32_t z, int32_t d, int32_t e)
{
    const PlantClimate cl = samplePlantClimate(world(), x, y);
    const Colour c = randomWoodColour();
    Colour A, B;
    world().plantColours(x, y, A, B, cl.temperature, cl.humidity, cl.darkLands, cl.enchanted);
    const float q = cl.enchanted;
    // Enchanted land pulls the wood toward a fixed violet: the drawn colour stays at q = 0 and is
    // fully replaced at q = 1.
    const Colour low(c.x + (150.0f - c.x) * q, c.y + (100.0f - c.y) * q, c.z + (200.0f - c.z) * q);
    // One part wood to three parts plant colour, then halved, so the top is darker than a plain
    // blend: 200 and 100 give 62.5.
    const Colour high((0.25f * low.x + 0.75f * A.x) / 2.0f, (0.25f * low.y + 0.75f * A.y) / 2.0f,
                      (0.25f * low.z + 0.75f * A.z) / 2.0f);
    setGradient(z, z + e, low, high);
    // The stump's size comes from d, while e only stretches the gradient. With d = 40, F is 4, the
    // roots get 3 and 8, and the trunk is 5 high.
    const float F = std::max(0.1f * static_cast<float>(d), 1.0f);
    roots(x, y, z + 1, std::max(0.75f * F, 1.0f), truncateToInt32(2.0f * F));
    trunk(x, y, z, F, F, truncateToInt32(F + 1.0f));
}

void PlantBuilder::logAlongX(int32_t x, int32_t y, int32_t z, float r, int32_t length, bool hollow)
{
    log(x, y, z, r, length, hollow, true);
}

void PlantBuilder::logAlongY(int32_t x, int32_t y, int32_t z, float r, int32_t length, bool hollow)
{
    log(x, y, z, r, length, hollow, false);
}

// Written along x; the y variant exchanges the two horizontal axes.
void PlantBuilder::log(int32_t x, int32_t y, int32_t z, float r, int32_t length, bool hollow,
                       bool alongX)
{
    // The axis height places the underside near z - 2, so the log is slightly sunk. With z = 10
    // and r = 4 the axis is at 12 and the underside at 8.
    const int32_t zc = truncateToInt32(r - 2.0f + static_cast<float>(z));
    const PlantClimate cl = samplePlantClimate(world(), x, y);
    const Colour c = randomWoodColour();
    // The lower side is mixed half and half with a dark green, like moss, and fades to the plain
    // wood colour on top.
    setGradient(truncateToInt32(static_cast<float>(zc) - r), truncateToInt32(static_cast<float>(zc) + r),
                Colour((c.x + 20.0f) / 2.0f, (c.y + 100.0f) / 2.0f, (c.z + 30.0f) / 2.0f), c);
    const int32_t tr = truncateToInt32(r);
    // Along the log (a) and across it (b), mapped to world columns.
    auto at = [&](int32_t a, int32_t b) { return alongX ? Point{a, b, 0} : Point{b, a, 0}; };
    const int32_t la = alongX ? x : y, lb = alongX ? y : x;

    std::vector<Point> ends;
    for (int side : {1, -1}) {
        // Each side has an even chance of a branch; a side without one takes just this draw.
        if (zarn::rand() % 2 == 0)
            continue;
        const int a = zarn::rand();
        const int b = zarn::rand();
        const float across = 2.0f * static_cast<float>(b) / 32767.0f - 1.0f;
        const float up = 2.0f * static_cast<float>(a) / 32767.0f - 1.0f;
        // The sideways part is a full 1 while the others lie between -1 and 1, so the branch
        // points away from the log.
        const Colour direction = alongX ? Colour(across, static_cast<float>(side), up)
                                        : Colour(static_cast<float>(side), across, up);
        const int w = zarn::rand();
        const int D = zarn::rand();
        // A log too short to place a branch along keeps it at its start.
        const int32_t offset = length - 2 != 0 ? D % (length - 2) : 0;
        // With length 20 the start lies between 9 blocks before the middle and 8 after it, short
        // of both ends. The sides use tr + 1 and -tr because the axis runs half a block above lb.
        const Point start = at(wrapAdd(la, offset - length / 2 + 1),
                               side > 0 ? wrapAdd(lb, tr + 1) : wrapAdd(lb, -tr));
        ends.push_back(twig(Point{start.x, start.y, zc + w % 3 - 1}, direction, tr));
    }

    // The band between the two squared radii is the bark, one block thick: from 3 to 4 for r = 4.
    const float rr = r * r, inner = (r - 1.0f) * (r - 1.0f);
    const Point from = at(boundAdd(la, -(length / 2)), boundAdd(lb, -int64_t{tr} - 1));
    const Point to = at(boundAdd(la, int64_t{length / 2}), boundAdd(lb, int64_t{tr} + 2));
    zone->forEachColumn(from.x, to.x, from.y, to.y, [&](int32_t bx, int32_t by) {
        const int32_t across = alongX ? by - y : bx - x;
        // The half block puts the axis between blocks 0 and 1, so the log has an even width and
        // both sides match.
        const float a = static_cast<float>(across) - 0.5f;
        for (int32_t bz = zc - tr - 1; bz <= zc + tr + 1; ++bz) {
            const float b = static_cast<float>(bz - zc) - 0.5f;
            const float d2 = a * a + b * b;
            if (d2 > rr)
                continue;
            if (d2 >= inner) {
                putBlock(bx, by, bz, wood(bx, by, bz));
            } else if (hollow) {
                // Writes empty blocks rather than skipping them, so ground inside the sunken log
                // is cleared as well.
                putBlock(bx, by, bz, Block());
            } else {
                // Solid logs show rings one block wide in alternating brightness, both lighter
                // than the bark.
                const float brightness = truncateToInt32(std::sqrt(d2)) % 2 == 0 ? 1.3f : 1.5f;
                putBlock(bx, by, bz, wood(bx, by, bz, brightness));
            }
        }
    });

    // The leaf balls wait until the log is finished, because their gradients replace the one that
    // colours its wood.
    Colour A, B;
    world().plantColours(x, y, A, B, cl.temperature, cl.humidity, cl.darkLands, cl.enchanted);
    for (const Point& p : ends) {
        // One draw per branch gives the ball a radius of 1 to 2, and its gradient spans just that
        // height.
        const float E = 1.0f + R01();
        setGradient(truncateToInt32(static_cast<float>(p.z) - E), truncateToInt32(static_cast<float>(p.z) + E), A, B);
        leafBall(p.x, p.y, p.z, E, E, false);
    }
}

} // namespace zarn
