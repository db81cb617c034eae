/*
 * Raises a solid round tower, shapes its roof, then hollows the body and fits it out storey by
 * storey from the bottom up. Painter coordinates are local to the cell, with the axis at 8, 8,
 * while windows are placed in world blocks. The painter keeps its colours, block type and write
 * mask between calls, so a step that changes the type or mask puts back 6 or 0. The storey height
 * s starts at 0 and must be set before the first storey is built.
 */
#include <cmath>
#include <numbers>

#include "core/math/float_to_int.h"
#include "core/random/crt_random.h"
#include "core/random/position_hash.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/buildings/cell_structures.h"
#include "worldgen/cells/cell_kind_properties.h"
#include "worldgen/painter/block_painter.h"
#include "worldgen/zone/zone_generation.h"

// A round tower of four storeys, each with its own opening, furnishing,
// ceiling and stairs, all drawn from the cell's sequence storey by storey.
namespace zarn {

namespace {

using Colour = BlockPainter::Colour;
constexpr int64_t unit = fixedOne;
constexpr float pif = std::numbers::pi_v<float>;

struct Tower {
    const World& world;
    Zone& zone;
    int32_t cx, cy;
    BlockPainter p;
    Colour W, T;
    int32_t b, r, s, realmSeed;

    // Needed again after a rug or the roof mound, since both leave a single colour set in the
    // painter.
    void twoBands() { p.setTwoColours(T, 1, 0.0f, W, 1, 20.0f, true); }

    void pillar(int32_t style, int32_t x, int32_t y, int32_t z, int32_t radius, int32_t h)
    {
        if (style == 0)
            p.plainPillar(x, y, z, radius, h, false);
        else if (style == 1)
            p.roundPillar(x, y, z, radius, h, false);
        else
            p.squarePillar(x, y, z, radius, h, false);
    }

    void rug(int32_t i, int32_t z)
    {
        // All eight draws are taken first, and the colours then read them backwards, blue from the
        // earliest. Calling rand() inside the constructor arguments would leave the order of the
        // draws unspecified.
        int d[5], e[3];
        for (int& v : d)
            v = zarn::rand();
        for (int& v : e)
            v = zarn::rand();
        const int32_t w = d[0] % 12 + 10, l = d[1] % 12 + 10;
        const Colour P(static_cast<float>(d[4] % 150 + 50), static_cast<float>(d[3] % 150 + 50),
                       static_cast<float>(d[2] % 150 + 50));
        const Colour Q(static_cast<float>(e[2] % 100 + 150), static_cast<float>(e[1] % 100 + 150),
                       static_cast<float>(e[0] % 100 + 150));
        // This matches the floor the rug is set into: buildTower lays the lowest floor as 23, and
        // the ceiling under storey i was laid as 24 + (i - 1).
        p.blockType = 23 + i;
        p.setColour(P, 0);
        p.fillBox(8 - w / 2, 8 - l / 2, z - 1, w, l, 1);
        p.setColour(Q, 0);
        p.fillBox(9 - w / 2, 9 - l / 2, z - 1, w - 2, l - 2, 1);
        p.setColour(P, 0);
        p.fillBox(10 - w / 2, 10 - l / 2, z - 1, w - 4, l - 4, 1);
        p.blockType = 6;
    }

    void furnish(int32_t i, int32_t z)
    {
        const int c = zarn::rand() % 3;
        if (c == 0) {
            rug(i, z);
        } else if (c == 1) {
            twoBands();
            const int style = zarn::rand() % 3;
            // With r = 12 the pillars stand at 5 and 11 both ways. Their height of s - 2 ends
            // right below the ceiling.
            for (int32_t g : {0, r / 2})
                for (int32_t h : {0, r / 2})
                    pillar(style, 8 + g - r / 4, 8 + h - r / 4, z, 1, s - 2);
        } else {
            twoBands();
            pillar(zarn::rand() % 3, 8, 8, z, 3, s - 2);
        }
    }

    void ceilingAndStairs(int32_t i, int32_t z)
    {
        twoBands();
        // The inside was cleared with the dry flag, and this mask limits the ceiling and the steps
        // to such blocks, so the square treads do not replace the round wall.
        p.writeMask = BlockPainter::onlyOverDry;
        p.blockType = 24 + i;
        p.fillCylinder(8, 8, z + s - 2, r - 2, 2, 0, 0);
        p.blockType = 6;
        const double pi = std::numbers::pi;
        for (int32_t j = 0; j <= s - 2; ++j) {
            // The steps turn through almost 0.9 of a half circle, from 1.55 pi, and i * pi starts
            // each storey opposite the one below. The sum stays in double and is rounded to float
            // once, as a tiny change of angle can shift a truncated step by a block.
            const double wide = static_cast<double>(j) * pi / static_cast<double>(s - 1) * 0.8999999761581421
                + 4.869468463261368 + static_cast<double>(i) * pi;
            const float a = static_cast<float>(wide);
            const float ca = std::cos(a), sa = std::sin(a);
            const float step = static_cast<float>(r - 4);
            p.fillBox(truncateToInt32(ca * step + 5.0f), truncateToInt32(sa * step + 5.0f), z + j - 2, 6, 6, 2);
            // The upper steps cut the stairwell through the ceiling. The cut starts at z + j + 1,
            // while the next tread tops out at z + j, so the way up stays whole.
            if (j > s - 9) {
                const float head = static_cast<float>(r) - 4.5f;
                p.clearBox(truncateToInt32(ca * head + 5.0f), truncateToInt32(sa * head + 5.0f), z + j + 1, 6,
                           6, 16, 0);
            }
        }
        p.writeMask = 0;
    }

    void window(int32_t x, int32_t y, int32_t z, uint8_t orientation)
    {
        ZoneObject w;
        w.kind = 7;
        w.position = WorldPosition{int64_t{x} * unit, int64_t{y} * unit, int64_t{z} * unit};
        w.orientation = orientation;
        w.transitionTime = 1000.0f;
        zone.addObject(w);
    }

    void walls(int32_t i, int32_t z, int32_t o)
    {
        if (o == 2) {
            twoBands();
            if (i > 0) {
                p.writeMask = 3;
                p.fillCylinder(8, 8, z - 2, r + 4, 2, 0, 0);
                p.writeMask = 0;
            }
            const int32_t u = 8 - r, v = r + 6;
            p.clearBox(u, 5, z, 2, 6, 6, 0);
            p.clearBox(u, 6, z + 6, 2, 4, 1, 0);
            p.clearBox(v, 5, z, 2, 6, 6, 0);
            p.clearBox(v, 6, z + 6, 2, 4, 1, 0);
            p.clearBox(5, u, z, 6, 2, 6, 0);
            p.clearBox(6, u, z + 6, 4, 2, 1, 0);
            p.clearBox(5, v, z, 6, 2, 6, 0);
            p.clearBox(6, v, z + 6, 4, 2, 1, 0);
        } else if (o == 1) {
            twoBands();
            p.writeMask = 2;
            p.fillCylinder(8, 8, z - 2, r + 3, 2, 0, 0);
            p.fillCylinder(8, 8, z + s - 2, r + 3, 2, 0, 0);
            p.writeMask = 0;
            for (int32_t k = 0; k < 8; ++k) {
                const float a = static_cast<float>(k) * pif / 4.0f + pif / 4.0f;
                const float reach = static_cast<float>(r + 1);
                p.roundPillar(truncateToInt32(std::cos(a) * reach + 8.0f),
                              truncateToInt32(std::sin(a) * reach + 8.0f), z, 2, s - 2, false);
            }
        } else {
            const int32_t X = 16 * cx, Y = 16 * cy;
            if (i > 0) {
                p.clearBox(8 - r, 7, z + 1, 2, 2, 4, 0);
                // The opening is two blocks deep and two wide, so its centre falls on block edges:
                // y 7 and 8 meet at 8. That is why whole coordinates suffice without a half block
                // added.
                window(X + 9 - r, Y + 8, z + 1, 1);
            } else {
                p.clearBox(8 - r, 6, z, 2, 4, 6, 0);
                // The extra top course hangs on the realm seed alone, so the towers of a realm
                // share one door shape.
                if (xorshift32(static_cast<uint32_t>(realmSeed) + 76212u) & 1u)
                    p.clearBox(8 - r, 7, z + 6, 2, 2, 1, 0);
            }
            p.clearBox(r + 6, 7, z + 1, 2, 2, 4, 0);
            window(X + r + 7, Y + 8, z + 1, 3);
            p.clearBox(7, 8 - r, z + 1, 2, 2, 4, 0);
            window(X + 8, Y + 9 - r, z + 1, 0);
            p.clearBox(7, r + 6, z + 1, 2, 2, 4, 0);
            window(X + 8, Y + r + 7, z + 1, 0);
        }
    }

    void storey(int32_t i, int32_t n)
    {
        const int32_t z = b + 1 + i * s;
        int32_t o = 0;
        if (zarn::rand() % 4 == 0) {
            o = (zarn::rand() & 1) + 1;
            // Clearing to the full radius r removes the wall ring as well, so it must come before
            // the furnishing and stairs. The walls step later sets eight pillars around the gap.
            if (o == 1)
                p.clearLitCylinder(8, 8, z, r, s - 2, BlockFlag::dry);
        }
        furnish(i, z);
        if (i < n - 1)
            ceilingAndStairs(i, z);
        walls(i, z, o);
    }
};

} // namespace

std::vector<int32_t> towerCrenelOffsets(int32_t radius)
{
    // A radius of 12 gives m = 2 and the offsets -1, 3, 7, 11 and 15; a radius from 0 to 4 gives 7
    // alone.
    const int32_t m = radius / 5;
    std::vector<int32_t> offsets;
    for (int32_t j = 0; j <= 2 * m; ++j)
        offsets.push_back(7 - 4 * m + 4 * j);
    return offsets;
}

void buildTower(const World& world, Zone& zone, int32_t cx, int32_t cy, const ZoneGenerationContext& context)
{
    const int32_t seed = context.realmSeed;
    Tower t{world,
            zone,
            cx,
            cy,
            BlockPainter(&zone, 16 * cx, 16 * cy, 0, 16, 16, 0, false),
            cellWallColour(52, cx, cy, seed, context.realmFactionKind, context.placeBiome),
            cellTrimColour(52, cx, cy, seed, context.realmFactionKind, context.placeBiome),
            world.cellBaseHeight(cx, cy, 52),
            World::towerRadius(cx, cy),
            0,
            seed};
    BlockPainter& p = t.p;
    const int32_t b = t.b, r = t.r;
    // Sets aside 2 * r of the height for the mound on the roof, even in realms whose towers get
    // none.
    const int32_t L = World::towerHeight(cx, cy) - 2 * r;
    t.twoBands();
    p.fillCylinderToGround(8, 8, b, r, L + 1, 0, 0);
    const int32_t f = b + 1 + L;
    if (isEnclosedCellKind(52, seed)) {
        p.fillCylinder(8, 8, f, r + 1, 6, 0, 0);
        p.clearLitCylinder(8, 8, f + 2, r - 1, 4, 0);
        for (int32_t u : towerCrenelOffsets(r)) {
            p.clearBox(u, 7 - r, f + 4, 2, 2 * r + 2, 2, 0);
            p.clearBox(7 - r, u, f + 4, 2 * r + 2, 2, 2, 0);
        }
    } else {
        p.fillCylinder(8, 8, f, r + 1, 4, 0, 0);
        p.clearLitCylinder(8, 8, f + 2, r - 1, 2, 0);
    }
    if (isBuiltCellKind(52, seed)) {
        p.setColour(cellAccentColour(52, cx, cy, seed, context.realmFactionKind, context.placeBiome), 1);
        p.fillMound(8, 8, f, r, 2 * r);
    }
    const int32_t n = World::towerStoreyCount(0);
    // With L = 50 and n = 4, s is 12, and the remainder of 2 stays solid under the roof. The
    // hollow below ends two layers short of n * s, which leaves the top storey its ceiling.
    t.s = L / n;
    p.clearLitCylinder(8, 8, b + 1, r - 2, n * t.s - 2, BlockFlag::dry);
    t.twoBands();
    p.blockType = 23;
    p.fillCylinder(8, 8, b - 1, r - 2, 2, 0, 2);
    p.blockType = 6;
    for (int32_t i = 0; i < n; ++i)
        t.storey(i, n);
}

} // namespace zarn
