/*
 * Grows each tree in the same stages: a wood gradient, the trunk with its roots or flare, then the
 * limbs and crown. Limb ends are gathered in a list that starts with the trunk's top where there
 * are branches, and a leaf ball or cluster goes on each one. The crown colours come from the
 * climate at the foot, and the gradient is switched to them once the wood is done. Random draws
 * are shared by all stages, so adding, dropping or moving one changes everything drawn after it.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/math/float_to_int.h"
#include "core/random/crt_random.h"
#include "core/random/position_hash.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/painter/block_painter.h"
#include "worldgen/plants/plant_builder.h"

// The four crowned trees: leaf trees, conifers, branching trees and jungle
// trees. The order of the draws is the tree.
namespace zarn {

namespace {

using Colour = PlantBuilder::Colour;
using Point = PlantBuilder::Point;

uint32_t X(uint32_t v) { return xorshift32(v); }

float R01() { return static_cast<float>(zarn::rand()) / 32767.0f; }

// One draw: an angle in radians.
float angleDraw() { return static_cast<float>(zarn::rand() * (2.0 * M_PI) / 32767.0); }

// The horizontal part has length 1, so a limb moves one block outward per step whatever its angle.
Colour horizontal(float a, float dz) { return Colour(std::cos(a), std::sin(a), dz); }

const Colour iceTone{200.0f, 280.0f, 400.0f};

} // namespace

void PlantBuilder::dropFruitAt(Point end, uint32_t& counter)
{
    // A hit uses two counter values, one for the chance and one for the kind, so it moves on by 2.
    // Otherwise the next end would test the value that has just chosen a fruit.
    if (X(counter) % 10u == 0) {
        dropObject(78 + X(counter + 1) % 3u, end, Colour(1.0f, 1.0f, 1.0f));
        counter += 2;
    } else {
        counter += 1;
    }
}

void PlantBuilder::leafTree(int32_t x, int32_t y, int32_t z, int32_t d, int32_t e)
{
    const PlantClimate cl = samplePlantClimate(world(), x, y);
    Colour A, B;
    world().plantColours(x, y, A, B, cl.temperature, cl.humidity, cl.darkLands, cl.enchanted);
    const Colour c1 = randomWoodColour();
    const Colour c2 = randomWoodColour();
    setGradient(z, z + e, c2, c1);

    // With d 40 the trunk is 4 wide in radius at the foot and 3.2 at the top, and the roots have
    // radius 3 and 8 steps.
    const float o = std::max(0.1f * static_cast<float>(d), 1.0f);
    trunk(x, y, z, o, 0.8f * o, e);
    roots(x, y, z + 1, std::max(0.75f * o, 1.0f), truncateToInt32(2.0f * o));

    std::vector<Point> ends{{x, y, z + e}};
    // n is at least 5, so the division by n - 1 below is sound. With e 40 and n 5 the branches
    // leave the trunk at 20, 25, 30, 35 and 40 above the foot.
    const int32_t n = e > 50 ? 10 : (d <= 30 ? 5 : 8);
    for (int32_t i = 0; i < n; ++i) {
        const float a = angleDraw();
        const Point start{x, y, z + e / 2 + (i * (e / 2)) / (n - 1)};
        const float r = std::max(0.5f * o, 1.0f);
        ends.push_back(branch(start, horizontal(a, 1.0f), r, r, std::min(d / 2, 15)));
    }

    // E is the crown's height relative to its width. Hot, dry land gets flat crowns at 0.15 and
    // makes no draw here, so the draws that follow are one place earlier than in other climates.
    const float E = (cl.temperature >= 0.7f && cl.humidity < 0.3f) ? 0.15f : 0.35f + 0.35f * R01();
    uint32_t F = static_cast<uint32_t>(zarn::rand() % 100000);
    const bool snowy = cl.temperature < 0.15f;
    const float R = 0.375f * static_cast<float>(d);
    for (const Point& p : ends) {
        setGradient(truncateToInt32(static_cast<float>(p.z) - R * E),
                    truncateToInt32(static_cast<float>(p.z) + R * E), A, B);
        // Crowns from d 43 up are built of five smaller balls, 6 to 12 in radius, scattered up to
        // 5 blocks to each side of the end. Below that, one ball is enough.
        if (R > 16.0f) {
            for (int b = 0; b < 5; ++b) {
                const int32_t m = zarn::rand() % 7 + 6;
                // The offsets are drawn in the order z, y, x in statements of their own. Inside a
                // single call the order of evaluation would be left to the compiler.
                const int dzDraw = zarn::rand();
                const int dyDraw = zarn::rand();
                const int dxDraw = zarn::rand();
                const int32_t bx = truncateToInt32(static_cast<float>(p.x) + 10.0f * static_cast<float>(dxDraw) / 32767.0f - 5.0f);
                const int32_t by = truncateToInt32(static_cast<float>(p.y) + 10.0f * static_cast<float>(dyDraw) / 32767.0f - 5.0f);
                const int32_t bz = truncateToInt32(static_cast<float>(p.z) + 5.0f * static_cast<float>(dzDraw) / 32767.0f - 2.5f + 1.0f);
                leafBall(bx, by, bz, static_cast<float>(m), E * static_cast<float>(m), snowy);
            }
        } else {
            leafBall(p.x, p.y, p.z + 1, R, R * E, snowy);
        }
    }
    for (const Point& p : ends) {
        if (!zone->containsBlock(p.x, p.y))
            continue;
        dropFruitAt(p, F);
        dropObject(77, p, Colour(A.x / 255.0f, A.y / 255.0f, A.z / 255.0f));
    }
}

void PlantBuilder::conifer(int32_t x, int32_t y, int32_t z, int32_t d, int32_t e)
{
    const PlantClimate cl = samplePlantClimate(world(), x, y);
    Colour A, B;
    world().shrubColours(x, y, A, B, cl.darkLands, cl.enchanted);
    const Colour c1 = randomWoodColour();
    const Colour c2 = randomWoodColour();
    setGradient(z, z + e, c2, c1);

    // With d 20 and e 30, l is 10, Z is 1.5 and h is 45, so each bough has 15 discs.
    const int32_t l = truncateToInt32(0.5f * static_cast<float>(d));
    const float Z = std::max(0.15f * static_cast<float>(l), 1.0f);
    const int32_t h = truncateToInt32(1.5f * static_cast<float>(l) + static_cast<float>(e));
    flaredTrunk(x, y, z - 1, Z, 0.5f, h);

    const int a0 = zarn::rand();
    const int b0 = zarn::rand();
    setGradient(z + h / 4, z + h, A, B);
    const float t = 0.2f + 0.2f * static_cast<float>(b0) / 32767.0f;
    const int32_t J = h / 3;
    const bool snowy = cl.temperature < 0.15f;
    const Block snow = BlockPainter::packColour(iceTone, 10, BlockFlag::notGround);
    // Thirty boughs spiralling up the trunk, each a stack of leaf discs
    // narrowing from the trunk out to its drooping tip.
    for (int32_t i = 0; i < 30; ++i) {
        // Successive boughs are 54 degrees apart, so twenty of them make three full turns.
        const float a = static_cast<float>(a0 * (2.0 * M_PI) / 32767.0 + (i + 1) * 0.3 * M_PI);
        const float D = t + static_cast<float>(i) * (1.0f - t) / 30.0f;
        // Boughs shorten as they climb: the reach is 1.6 times l at a height share of 0.2 and
        // close to nothing near the top. The tip hangs lower than the root by 0.3 of the reach.
        const float reach = static_cast<float>(l) * (2.0f - 2.0f * D);
        const float Px = static_cast<float>(x), Py = static_cast<float>(y);
        const float Pz = static_cast<float>(z) + static_cast<float>(h) * D;
        const float Qx = Px + reach * std::cos(a), Qy = Py + reach * std::sin(a);
        const float Qz = Pz - 0.3f * reach;
        // Runs from the tip inward. If h is below 3, J is 0 and the loop is skipped, so the
        // divisions by J never see zero.
        for (int32_t K = J; K >= 1; --K) {
            const float s = 1.0f - static_cast<float>(K) / static_cast<float>(J);
            const int32_t bx = truncateToInt32(Qx + (Px - Qx) * s);
            const int32_t by = truncateToInt32(Qy + (Py - Qy) * s);
            const int32_t bz = truncateToInt32(Qz + (Pz - Qz) * s);
            const float radius = std::max(2.0f, 2.0f * static_cast<float>(K) / static_cast<float>(J)
                                                    + s * Z * (2.0f - 2.0f * D));
            // Snow goes one block above its own disc. The next disc inward is as high or higher,
            // so its leaves can cover this snow where the bough overlaps itself.
            if (snowy)
                disc(bx, by, bz + 1, radius, snow);
            disc(bx, by, bz, radius,
                 BlockPainter::packColour(colourAt(bx, by, bz), 8, BlockFlag::notGround));
        }
    }
    putBlock(x, y, z + h + 1, BlockPainter::packColour(colourAt(x, y, z + h + 1), 8, 0));
    putBlock(x, y, z + h, BlockPainter::packColour(colourAt(x, y, z + h), 8, 0));
    putBlock(x, y, z + h - 1, BlockPainter::packColour(colourAt(x, y, z + h), 8, 0));
    if (zarn::rand() % 10 == 0)
        dropObject(78 + static_cast<uint32_t>(zarn::rand() % 3), Point{x, y, z + h - 1},
                   Colour(1.0f, 1.0f, 1.0f));
}

void PlantBuilder::branchingTree(int32_t x, int32_t y, int32_t z, int32_t d, int32_t e)
{
    setGradient(z, z + e, Colour(255.0f, 300.0f, 300.0f), Colour(255.0f, 300.0f, 300.0f));
    // Specks apply to the trunk, roots and twigs. The switch must be back at 0 before the leaf
    // balls, since they take their colours from colourAt too.
    speckled = 1;
    const float g = std::max(0.05f * static_cast<float>(d), 1.0f);
    trunk(x, y, z, g, g, e);
    roots(x, y, z, std::max(0.75f * g, 1.0f), truncateToInt32(2.0f * g));

    std::vector<Point> ends{{x, y, z + e}};
    for (int32_t i = 0; i < 5; ++i) {
        const float a = angleDraw();
        ends.push_back(twig(Point{x, y, z + (i * (e / 2)) / 4 + e / 2}, horizontal(a, 0.5f), d / 3));
    }
    speckled = 0;
    const PlantClimate cl = samplePlantClimate(world(), x, y);
    Colour A, B;
    world().treeColours(x, y, A, B, cl.temperature, cl.darkLands, cl.enchanted);
    for (const Point& p : ends) {
        // The crown radius is drawn afresh for each end, between 0.25 and 0.375 of d. The fruit
        // chance is drawn for each end as well, and its kind only on a hit.
        const float E = 0.5f * static_cast<float>(d) * (0.5f + 0.25f * R01());
        setGradient(truncateToInt32(static_cast<float>(p.z) - E / 2.0f),
                    truncateToInt32(static_cast<float>(p.z) + E / 2.0f), A, B);
        leafBall(p.x, p.y, p.z + 1, E, E / 2.0f, cl.temperature < 0.15f);
        if (zarn::rand() % 10 == 0)
            dropObject(78 + static_cast<uint32_t>(zarn::rand() % 3), p, Colour(1.0f, 1.0f, 1.0f));
    }
}

void PlantBuilder::jungleTree(int32_t x, int32_t y, int32_t z, int32_t d, int32_t e)
{
    const PlantClimate cl = samplePlantClimate(world(), x, y);
    Colour A, B;
    world().plantColours(x, y, A, B, cl.temperature, cl.humidity, cl.darkLands, cl.enchanted);
    // The trunk shades into half the crown's lower colour, so the crown colours must be known
    // before any wood is painted.
    setGradient(z, z + e, Colour(200.0f, 150.0f, 80.0f), Colour(A.x / 2.0f, A.y / 2.0f, A.z / 2.0f));
    const float w = std::max(0.1f * static_cast<float>(d), 1.0f);
    trunk(x, y, z, w, w, e);
    roots(x, y, z + 1, std::max(0.75f * w, 1.0f), truncateToInt32(2.0f * w));

    std::vector<Point> ends{{x, y, z + e}};
    for (int32_t i = 0; i < 5; ++i) {
        const float a = angleDraw();
        const float r = std::max(0.5f * w, 1.0f);
        ends.push_back(branch(Point{x, y, z + (i * (e / 2)) / 4 + e / 2}, horizontal(a, 1.0f), r, r, d / 2));
    }
    uint32_t F = static_cast<uint32_t>(zarn::rand() % 100000);
    for (const Point& p : ends) {
        const float K = 0.5f * static_cast<float>(d) * (0.75f + 0.25f * R01());
        // The gradient starts far below the ball, so the leaves begin partway along it. With e 60
        // and K 20 it runs from 30 below the end to 10 above, which puts the end itself at three
        // quarters.
        setGradient(p.z - e / 2, truncateToInt32(static_cast<float>(p.z) + K / 2.0f), A, B);
        vineBall(p.x, p.y, p.z + 1, K, K / 2.0f);
        if (zone->containsBlock(p.x, p.y))
            dropFruitAt(p, F);
    }
}

} // namespace zarn
