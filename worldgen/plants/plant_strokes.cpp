/*
 * Turns strokes into blocks of one zone, all of them written through putBlock. Wood and leaves
 * take their colour from colourAt, which reads the gradient and the speckle switch held in the
 * builder, so a species must set these before it paints. Branches and twigs return their end
 * points, which the species use as the places for crowns. Specks, leaf edges and vines come from
 * position hashes or noise rather than from the shared generator, so painting them does not shift
 * later draws.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/math/float_to_int.h"
#include "core/random/crt_random.h"
#include "core/random/position_hash.h"
#include "core/random/simplex_noise.h"
#include "platform/clock/processor_yield.h"
#include "world/world.h"
#include "world/zone.h"
#include "core/math/coordinate_bounds.h"
#include "worldgen/painter/block_painter.h"
#include "worldgen/plants/plant_builder.h"

// The strokes plants are painted with. Positions inside a stroke run in
// fixed point (65,536 a block); a block is the truncated quotient.
namespace zarn {

namespace {

using Colour = PlantBuilder::Colour;

constexpr int64_t unit = fixedOne;

uint32_t X(uint32_t v) { return xorshift32(v); }

// The first two steps of the xorshift.
uint32_t X2(uint32_t s)
{
    s ^= s << 13;
    s ^= s >> 17;
    return s;
}

int64_t toFixed(float blocks) { return fixedFromFloat(blocks); }

int32_t toBlock(int64_t fixed) { return static_cast<int32_t>(fixed / unit); }

// span·i/(n − 1), left to right, of a stroke of n steps; a single step
// stays at its start.
float along(float span, int32_t i, int32_t n)
{
    // A span of 6 over 4 steps gives 0, 2, 4 and 6, so the last step reaches the full span. The
    // test on n also keeps the divisor from being zero.
    return n > 1 ? span * static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
}

Block leafBlock(const Colour& c, uint8_t type, uint8_t flags) { return BlockPainter::packColour(c, type, flags); }

} // namespace

PlantClimate samplePlantClimate(const World& world, int32_t x, int32_t y)
{
    BiomeSample S;
    PlaceSample P;
    // Both samples are needed together, because the place's kind and weight go into the
    // temperature and the dark lands weight as well.
    world.sampleBiomes(x, y, S);
    world.samplePlace(x, y, P);
    PlantClimate c;
    c.temperature = S.temperature(P.kind, P.weight);
    c.humidity = S.humidity();
    c.darkLands = S.darkLandsWeight(P.kind, P.weight);
    c.enchanted = P.kind == PlaceKind::EnchantedForest ? P.weight : 0.0f;
    return c;
}

Colour randomWoodColour()
{
    // Two separate statements fix the order of the draws. The first moves all three channels
    // together between (260, 160, 60) and (300, 200, 90), and the second adds 0 to 19 to green
    // only.
    const int a = zarn::rand();
    const int b = zarn::rand();
    const float t = static_cast<float>(a) / 32767.0f;
    return Colour(260.0f + 40.0f * t, 160.0f + static_cast<float>(b % 20) + 40.0f * t,
                  60.0f + 30.0f * t);
}

PlantBuilder::PlantBuilder(Zone* target) : zone(target) {}

const World& PlantBuilder::world() const { return *zone->world; }

// The gradient stays in force for every later stroke until it is set again, so wood has to be
// painted before the crown colours replace it.
void PlantBuilder::setGradient(int32_t low, int32_t high, const Colour& lowColour,
                               const Colour& highColour)
{
    baseZ = low;
    topZ = high;
    colourLow = lowColour;
    colourHigh = highColour;
}

Colour PlantBuilder::colourAt(int32_t x, int32_t y, int32_t z) const
{
    if (speckled == 1) {
        // One block in eight turns dark. The choice hangs on the block's position alone, so it
        // does not depend on which stroke paints it or in what order.
        const uint32_t s = X2(static_cast<uint32_t>(x) + 1234u
                              + X(static_cast<uint32_t>(y) + X(static_cast<uint32_t>(z))));
        if ((s & 7u) == 0)
            return Colour(50.0f, 50.0f, 50.0f);
    }
    // These two tests also guard the division below: a z strictly between them means topZ is above
    // baseZ, even if a caller passes an empty or reversed range. With 10 and 20 as the ends, z 15
    // gives an even mix.
    if (z <= baseZ)
        return colourLow;
    if (z >= topZ)
        return colourHigh;
    const float t = static_cast<float>(z - baseZ) / static_cast<float>(topZ - baseZ);
    const float u = 1.0f - t;
    return Colour(colourLow.x * u + colourHigh.x * t, colourLow.y * u + colourHigh.y * t,
                  colourLow.z * u + colourHigh.z * t);
}

Block PlantBuilder::wood(int32_t x, int32_t y, int32_t z, float brightness) const
{
    Colour c = colourAt(x, y, z);
    c = Colour(c.x * brightness, c.y * brightness, c.z * brightness);
    return BlockPainter::packColour(c, 7, 0);
}

void PlantBuilder::putBlock(int32_t x, int32_t y, int32_t z, Block block)
{
    if (zone->getBlock(x, y, z).hasFlag(BlockFlag::dry))
        return;
    zone->setBlock(x, y, z, block);
}

void PlantBuilder::woodBall(int32_t x, int32_t y, int32_t z, float r)
{
    // The half offsets below put the ball's centre on the low corner of block (x, y, z), not in
    // its middle. A radius of 1 therefore fills the 2 by 2 by 2 blocks around that corner, and one
    // below about 0.87 fills nothing, which is why the species keep their radii at 1 or more.
    const int32_t reach = truncateToInt32(r) + 1;
    const float rr = r * r;
    zone->forEachColumn(boundAdd(x, -reach), boundAdd(x, int64_t{reach} + 1), boundAdd(y, -reach),
                        boundAdd(y, int64_t{reach} + 1), [&](int32_t bx, int32_t by) {
        const float a = static_cast<float>(bx - x) + 0.5f;
        const float b = static_cast<float>(by - y) + 0.5f;
        for (int32_t dz = -reach - 1; dz <= reach + 1; ++dz) {
            const float c = static_cast<float>(dz) + 0.5f;
            if (a * a + b * b + c * c <= rr)
                putBlock(bx, by, z + dz, wood(bx, by, z + dz));
        }
    });
}

PlantBuilder::Point PlantBuilder::branch(Point start, Colour direction, float r0, float r1,
                                         int32_t steps)
{
    // Walks in 64-bit fixed point so that fractions of a block add up between balls. With 5 steps
    // and a vertical direction of 1 the rises are 0, 0.25, 0.5, 0.75 and 1, so the end lies 2.5
    // blocks up before truncation. With no steps the start comes back unchanged.
    int64_t px = start.x * unit, py = start.y * unit, pz = start.z * unit;
    const int64_t dx = toFixed(direction.x), dy = toFixed(direction.y);
    for (int32_t i = 0; i < steps; ++i) {
        woodBall(toBlock(px), toBlock(py), toBlock(pz), r0 + along(r1 - r0, i, steps));
        // The branch bends by its vertical step more with each ball.
        px += dx;
        py += dy;
        pz += toFixed(along(direction.z, i, steps));
    }
    return Point{toBlock(px), toBlock(py), toBlock(pz)};
}

PlantBuilder::Point PlantBuilder::twig(Point start, Colour direction, int32_t steps)
{
    // The colour is taken once at the start, so a twig has a single shade along its length, and
    // with specks on it is either wholly dark or not dark at all.
    const Block block = BlockPainter::packColour(colourAt(start.x, start.y, start.z), 7, 0);
    int64_t px = start.x * unit, py = start.y * unit, pz = start.z * unit;
    const int64_t dx = toFixed(direction.x), dy = toFixed(direction.y);
    for (int32_t i = 0; i < steps; ++i) {
        const int32_t bx = toBlock(px), by = toBlock(py);
        // Only the painting is skipped outside the zone. The walk goes on, so the returned end is
        // the same whichever zone is being filled.
        if (zone->containsBlock(bx, by))
            putBlock(bx, by, toBlock(pz), block);
        px += dx;
        py += dy;
        pz += toFixed(along(direction.z, i, steps));
    }
    return Point{toBlock(px), toBlock(py), toBlock(pz)};
}

void PlantBuilder::disc(int32_t x, int32_t y, int32_t z, float r, Block block)
{
    // No half offsets here: the disc is centred on the block itself, so a radius of 2 covers 13
    // blocks. It replaces what is there, wood included, unless putBlock refuses.
    const int32_t reach = truncateToInt32(r) + 1;
    const float rr = r * r;
    zone->forEachColumn(boundAdd(x, -reach), boundAdd(x, int64_t{reach} + 1), boundAdd(y, -reach),
                        boundAdd(y, int64_t{reach} + 1), [&](int32_t bx, int32_t by) {
        const float a = static_cast<float>(bx - x), b = static_cast<float>(by - y);
        if (a * a + b * b <= rr)
            putBlock(bx, by, z, block);
    });
}

void PlantBuilder::trunk(int32_t x, int32_t y, int32_t z, float r0, float r1, int32_t layers)
{
    float widest = 1.0f;
    // Finds the widest layer first, so that one square of columns covers a trunk that widens as
    // well as one that tapers. The floor of 1 matches the one applied to each layer below.
    for (int32_t k = 0; k < layers; ++k)
        widest = std::max(widest, r0 + along(r1 - r0, k, layers));
    const int32_t reach = truncateToInt32(widest) + 1;
    // The counters are 64-bit so that stepping past a bound at the largest 32-bit coordinate
    // cannot overflow.
    for (int64_t wx = boundAdd(x, -reach); wx <= boundAdd(x, reach); ++wx)
        for (int64_t wy = boundAdd(y, -reach); wy <= boundAdd(y, reach); ++wy) {
            const int32_t bx = static_cast<int32_t>(wx), by = static_cast<int32_t>(wy);
            if (!zone->containsBlock(bx, by))
                continue;
            platform::clock::yieldProcessor();
            const float a = static_cast<float>(bx - x) + 0.5f;
            const float b = static_cast<float>(by - y) + 0.5f;
            const float distance = std::sqrt(a * a + b * b);
            for (int32_t k = 0; k < layers; ++k) {
                const float radius = std::max(1.0f, r0 + along(r1 - r0, k, layers));
                if (a * a + b * b > radius * radius)
                    continue;
                float brightness = 1.0f;
                // With a radius of 4, columns less than 3 from the axis are brightened by 1.3 or
                // 1.5 in turn for each whole block of distance, and the outer ones keep the plain
                // colour.
                if (distance < radius - 1.0f) // the rings of the cut wood inside the bark
                    brightness = (truncateToInt32(distance) % 2 == 0) ? 1.3f : 1.5f;
                putBlock(bx, by, z + k, wood(bx, by, z + k, brightness));
            }
        }
}

void PlantBuilder::flaredTrunk(int32_t x, int32_t y, int32_t z, float r0, float r1, int32_t layers)
{
    for (int32_t k = 0; k < layers; ++k) {
        // The cube makes most of the change happen near the foot. Going from 4 to 0.5, the radius
        // is already about 0.94 halfway up, and it reaches r1 exactly at the top layer. A radius
        // of 0.5 still fills the centre block, as the distance there is 0.
        const float u = 1.0f - along(1.0f, k, layers);
        const float radius = r0 + (r1 - r0) * (1.0f - u * u * u);
        const int32_t from = truncateToInt32(-radius);
        const float rr = radius * radius;
        const int64_t to = int64_t{truncateToInt32(radius)} + 1;
        zone->forEachColumn(boundAdd(x, from), boundAdd(x, to), boundAdd(y, from), boundAdd(y, to),
                            [&](int32_t bx, int32_t by) {
                                const float a = static_cast<float>(bx - x);
                                const float b = static_cast<float>(by - y);
                                if (a * a + b * b <= rr)
                                    putBlock(bx, by, z + k, wood(bx, by, z + k));
                            });
    }
}

void PlantBuilder::leafBall(int32_t x, int32_t y, int32_t z, float rh, float rv, bool snowy)
{
    leaves(x, y, z, rh, rv, snowy ? 11 : 8, false);
}

void PlantBuilder::vineBall(int32_t x, int32_t y, int32_t z, float rh, float rv)
{
    leaves(x, y, z, rh, rv, 8, true);
}

void PlantBuilder::leaves(int32_t x, int32_t y, int32_t z, float rh, float rv, uint8_t type,
                          bool vines)
{
    const int32_t reach = truncateToInt32(rh) + 1;
    const int32_t dz0 = truncateToInt32(-rv - 2.0f);
    zone->forEachColumn(boundAdd(x, -reach), boundAdd(x, int64_t{reach} + 1), boundAdd(y, -reach),
                        boundAdd(y, int64_t{reach} + 1), [&](int32_t bx, int32_t by) {
        // The noise is read at world coordinates, so neighbouring zones agree on it. It moves each
        // column's leaves up or down by 0.3 of rv times its value, which roughens the ball: with
        // rv 10 and a value of 1 the column sinks 3 blocks.
        const float s = simplexNoise2D(2.0f * static_cast<float>(bx) / rh,
                                       2.0f * static_cast<float>(by) / rh);
        const float a = (static_cast<float>(bx - x) + 0.5f) / rh;
        const float b = (static_cast<float>(by - y) + 0.5f) / rh;
        for (int32_t dz = dz0; static_cast<float>(dz) <= rv + 2.0f; ++dz) {
            const float c = static_cast<float>(dz) / rv + 0.3f * s;
            if (a * a + b * b + c * c > 1.0f)
                continue;
            const int32_t h = z + dz;
            // Keeps leaves from replacing the trunk, branches or ground already there, so wood
            // must be painted first.
            if (zone->getBlock(bx, by, h).isFilled())
                continue;
            const Block leaf = leafBlock(colourAt(bx, by, h), type, BlockFlag::notGround);
            putBlock(bx, by, h, leaf);
            if (vines)
                hangVine(bx, by, h, leaf);
        }
    });
}

// Now and then a vine hangs from a leaf, overwriting all but structures.
void PlantBuilder::hangVine(int32_t bx, int32_t by, int32_t h, Block leaf)
{
    const uint32_t p = static_cast<uint32_t>(by) + X(static_cast<uint32_t>(h));
    const uint32_t q = static_cast<uint32_t>(bx) + X(p);
    // One leaf in twenty gets this far. The length is 0 to 9 blocks, doubled one time in four to
    // at most 18, so a vine may also come out empty. A length of 3 under a leaf at 40 fills 39, 38
    // and 37.
    if (X(q) % 20u != 0)
        return;
    uint32_t n = X(q + 738u) % 10u;
    if ((X2(X(p + 1993u) + static_cast<uint32_t>(bx)) & 3u) == 0)
        n *= 2;
    for (uint32_t v = 1; v <= n; ++v)
        putBlock(bx, by, h - static_cast<int32_t>(v), leaf);
}

void PlantBuilder::roots(int32_t x, int32_t y, int32_t z, float r, int32_t steps)
{
    // Each root sets out level and bends down as it goes, because branch builds up the vertical
    // step from zero. With a single step there is only the ball at the start.
    const Colour directions[4] = {{1.0f, 0.0f, -1.0f}, {-1.0f, 0.0f, -1.0f}, {0.0f, 1.0f, -1.0f},
                                  {0.0f, -1.0f, -1.0f}};
    for (const Colour& d : directions)
        branch(Point{x, y, z}, d, r, r, steps);
}

void PlantBuilder::dropObject(uint32_t kind, Point p, const Colour& tint)
{
    ZoneObject object;
    object.kind = kind;
    object.position = WorldPosition{int64_t{p.x} * unit, int64_t{p.y} * unit, int64_t{p.z} * unit};
    object.scale = 0.0f;
    // The tint's three floats: the first in the transition time, the other
    // two in the halves of the object value (low half first).
    object.transitionTime = tint.x;
    uint32_t g = 0, b = 0;
    // Copies the raw bits of the floats, not their rounded values, so a reader must copy them back
    // the same way.
    std::memcpy(&g, &tint.y, 4);
    std::memcpy(&b, &tint.z, 4);
    object.objectValue = (uint64_t{b} << 32) | g;
    object.item.type = 2;
    zone->addObject(object);
}

} // namespace zarn
