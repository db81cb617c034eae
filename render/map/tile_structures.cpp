/*
 * Adds to one sampled map column the layers of the trees, towers, platforms, buildings, fields and
 * rocks whose cells reach it. addCellStructures walks the cells around the sample and picks
 * helpers by the cell's kind number; each helper works out the column's share of its shape and
 * writes it into the shared TileColumn. The helpers read the chain, surface and top that
 * colourGroundColumn sets, so that must have run first. Some helpers also move col.top and later
 * ones build from there, which makes the order of the calls part of the result.
 */
#include "core/math/floor_divide.h"
#include "core/random/position_hash.h"
#include "core/random/simplex_noise.h"
#include "render/map/tile_columns.h"
#include "speech/realm_attributes.h"
#include "world/world.h"
#include "worldgen/cells/cell_kind_properties.h"
#include "worldgen/landforms/landform_fills.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zarn {

using quoral::Vector3f;

namespace {

// The realm traits a structure cell is coloured and shaped by.
struct CellRealm {
    int32_t seed = 0;
    int32_t faction = 0;
};

// The sample's place in its cell along one axis (spacing 16 or less):
// 0 … n − 1 with n = 16 / s samples a side.
int32_t cellPosition(int32_t b, int32_t s)
{
    // The second remainder brings negative coordinates into range too: with s = 4 and b = -1 the
    // sample index is -1, -1 % 4 is -1, and adding 4 gives 3. A spacing above 16 would make n zero
    // and the remainder undefined, so callers must test s first.
    const int32_t n = 16 / s;
    return ((floorDivide(b, s) % n) + n) % n;
}

// At a spacing of 16 a cell holds a single sample, so position 0 is both edges at once and the
// whole cell counts as a corner.
bool onCellEdge(int32_t position, int32_t s) { return position == 0 || position == 16 / s - 1; }

float squaredDistance(float ax, float ay, float bx, float by)
{
    const float dx = bx - ax;
    const float dy = by - ay;
    return dx * dx + dy * dy;
}

bool inKinds(CellKind k, std::initializer_list<CellKind> kinds)
{
    return std::find(kinds.begin(), kinds.end(), k) != kinds.end();
}

// The column's own surface plus noise, truncated toward zero. Callers take the smaller of this and
// the regular height, so the noise can lower a wall or roof but not raise it.
int32_t variantWallHeight(const TileColumn& col)
{
    return truncateToInt32(double(col.world.noiseOffset(col.bx, col.by, 10, 10) + col.surface));
}

Vector3f halfSum(const Vector3f& a, const Vector3f& b)
{
    return {a.x * 0.5f + b.x * 0.5f, a.y * 0.5f + b.y * 0.5f, a.z * 0.5f + b.z * 0.5f};
}

// Tests the distance to the tree's point first, then derives the crown's lowest and highest
// layers, T1 and T2, from that distance. The trunk fills up to T1 and the crown from T1 to T2.
void addTree(TileColumn& col, CellKind k, int32_t cx, int32_t cy, GridPoint point)
{
    const World& w = col.world;
    if (k == 8)
        point = {cx * 16 + 8, cy * 16 + 8};
    float r = float(World::buildingRadius(cx, cy)) * 0.75f;
    if (k == 3)
        r *= 0.75f;
    else if (k == 8)
        r *= 2.0f;
    const float d2 = squaredDistance(float(point.x), float(point.y), float(col.bx), float(col.by));
    if (d2 > r * r)
        return;
    LandscapeChain at;
    // The landscape is sampled at the tree's point, not at the column, so every column of one tree
    // agrees on its base height, climate and colours.
    sampleChain(w, point.x, point.y, at);
    const float base = w.composeHeight(point.x, point.y, at.elevation, at.ridge, at.river, 0.0f, 0.0f, at.dryness,
                                       at.road, at.place, World::rockStrata);
    const float t = at.temperature;
    const float u = at.humidity;
    int32_t H = truncateToInt32(double(2.0f * float(World::placeAreaRadius(cx, cy))));
    if (k == 8)
        H *= 2;
    // c runs from 0 at the centre to 1 at the rim. In hot, dry places it is squeezed into 0.5 to
    // 1, which gives a thinner crown.
    float c = d2 / (r * r);
    if (t >= 0.7f && u < 0.3f)
        c = 1.0f - 0.5f * (1.0f - c);
    float low, high;
    // Kind 2 is a cone with a flat underside: for H = 20, P is 30, so it starts at base + 10 and
    // its top falls from base + 30 at the centre to base + 10 at the rim. Other crowns are
    // lens-shaped: for H = 20 they span base + 10 to base + 20 at the centre and close at base +
    // 15 on the rim.
    if (k == 2) {
        const int32_t P = truncateToInt32(double(1.5f * float(H)));
        low = base + float(P / 3);
        high = base + float(P) - 2.0f * float(P) * std::sqrt(c) / 3.0f;
    } else {
        low = base + float(H / 2) + c * float(H) / 4.0f;
        high = base + float(H) - c * float(H) / 4.0f;
    }
    int32_t T1 = col.layer(low) + 1;
    int32_t T2 = col.layer(high) + 1;
    // Kinds 5 and 7 keep a thin crown on the two axes and two diagonals through the point only. An
    // offset of (3, -3) samples stays; for (3, 1) the start is put above the end, leaving no crown
    // layers.
    if (k == 5 || k == 7) {
        T1 = T2 - 1;
        const int32_t ox = floorDivide(point.x - col.bx, col.s);
        const int32_t oy = floorDivide(point.y - col.by, col.s);
        if (!(std::abs(ox) == std::abs(oy) || ox == 0 || oy == 0))
            T1 = T2 + 1;
    }
    if (k == 4) {
        // About one column in four hangs lower. The hash divided by 4 supplies the depth, so it
        // does not depend on the bits that chose the column: with H = 20 and s = 4 the divisor is
        // 3 and the drop is 0 to 2 layers.
        const uint32_t h = positionHash(col.bx + 464111, col.by);
        if (h % 4 == 0)
            T1 -= int32_t((h / 4) % uint32_t(std::max((H / col.s) / 2 + 1, 1)));
    }
    // At coarse spacings a crown can round down into the ground, so both ends are lifted to at
    // least the layer above the top.
    if (col.s > 16) {
        T1 = std::max(T1, col.top + 1);
        T2 = std::max(T2, col.top + 1);
    }
    // The second test catches the column whose sample square holds the point, so a trunk thinner
    // than the spacing still shows.
    const float trunkReach = std::max(0.2f * r, 1.0f);
    if (d2 < trunkReach * trunkReach || (point.x / col.s == col.bx / col.s && point.y / col.s == col.by / col.s))
        col.fill(col.top + 1, T1 - 1, k == 3 ? Vector3f(255, 255, 255) : Vector3f(200, 150, 100));
    Vector3f a, b;
    if (k == 2)
        w.shrubColours(point.x, point.y, a, b, at.darkLands, at.enchanted);
    else if (k == 3)
        w.treeColours(point.x, point.y, a, b, t, at.darkLands, at.enchanted);
    else
        w.plantColours(point.x, point.y, a, b, t, u, at.darkLands, at.enchanted);
    col.fill(T1, T2, t < 0.15f ? w.iceColour() : halfSum(a, b));
}

void addTower(TileColumn& col, int32_t cx, int32_t cy, const CellRealm& realm)
{
    const World& w = col.world;
    const int32_t W = World::towerRadius(cx, cy);
    const int32_t d2 = truncateToInt32(
        double(squaredDistance(float(cx * 16) + 8.5f, float(cy * 16) + 8.5f, float(col.bx), float(col.by))));
    if (d2 > W * W)
        return;
    // Taking off 2 * W leaves room for the roof, whose tip rises 2 * W above base. The tip thus
    // ends at towerHeight above the cell's base height, with or without a roof being drawn.
    const int32_t base = World::towerHeight(cx, cy) - 2 * W + w.cellBaseHeight(cx, cy, 52);
    int32_t wallTop = col.level(base);
    // The rim is about one sample thick: W = 16 and s = 4 give d2 from 144 up. It stands one layer
    // higher, on every other sample if crenellated. Comparing the remainder with 0 also works for
    // negative sums.
    if (d2 >= (W - col.s) * (W - col.s)) {
        const bool crenellated = isEnclosedCellKind(52, realm.seed);
        if (!crenellated || (floorDivide(col.bx, col.s) + floorDivide(col.by, col.s)) % 2 == 0)
            wallTop += 1;
    }
    col.fill(col.top + 1, wallTop, cellWallColour(52, cx, cy, realm.seed, realm.faction, col.biome));
    if (isBuiltCellKind(52, realm.seed)) {
        // A cone, highest at the centre: with W = 10 a column 5 blocks out gets 0.5 * 20 = 10
        // blocks above base. The radius test above keeps the factor from going negative.
        const float roof = (1.0f - std::sqrt(float(d2)) / float(W)) * 2.0f * float(W) + float(base);
        col.fill(wallTop, col.layer(roof), cellAccentColour(52, cx, cy, realm.seed, realm.faction, col.biome));
    }
}

void addManaPumpPlatform(TileColumn& col, int32_t cx, int32_t cy, const CellRealm& realm)
{
    const int32_t d2 = truncateToInt32(
        double(squaredDistance(float(cx * 16 + 8), float(cy * 16 + 8), float(col.bx), float(col.by))));
    if (d2 > 1024)
        return;
    // A disc of radius 32, so it reaches into neighbouring cells, with a core of radius 8 one
    // layer higher. The max keeps it from ending below the existing top.
    int32_t m = std::max(col.level(col.world.cellBaseHeight(cx, cy, 66) + 10), col.top);
    Vector3f colour = cellWallColour(66, cx, cy, realm.seed, realm.faction, col.biome);
    if (d2 <= 64) {
        m += 1;
        colour = Vector3f(140, 150, 180);
    }
    col.fill(col.top, m, colour);
}

void addPillarRing(TileColumn& col, CellKind k, int32_t cx, int32_t cy, const CellRealm& realm)
{
    const World& w = col.world;
    const int32_t r = k == 70 ? 28 : seededRadius(realm.seed);
    const int32_t d2 = truncateToInt32(
        double(squaredDistance(float(cx * 16 + 8), float(cy * 16 + 8), float(col.bx), float(col.by))));
    if (d2 > r * r)
        return;
    int32_t base = w.cellBaseHeight(cx, cy, k) + (k == 69 ? 3 : 10);
    bool pillar = false;
    if (col.s < 16) {
        // Offsets are counted in whole samples and made absolute, so one test serves all four
        // quadrants. With r = 28 and s = 4, q is 4 and q2 is 6, which puts pillars at (±4, ±4),
        // (±6, 0) and (0, ±6).
        const int32_t ox = std::abs(floorDivide(col.bx, col.s) - floorDivide(cx * 16 + 8, col.s));
        const int32_t oy = std::abs(floorDivide(col.by, col.s) - floorDivide(cy * 16 + 8, col.s));
        const int32_t q = truncateToInt32(double(0.7f * float(r))) / col.s;
        const int32_t q2 = (r - 1) / col.s;
        if ((ox == q && oy == q) || (ox == q2 && oy == 0) || (ox == 0 && oy == q2)) {
            base += 15;
            if (hasVariantWalls(k, realm.seed)) {
                const int32_t extra = k == 69 ? 3 : 10;
                const int32_t noisy =
                    truncateToInt32(double(w.noiseOffset(col.bx, col.by, 10, extra + 10) + col.surface));
                // base already includes the pillar's 15 blocks, so the clamp lets noise shorten a
                // pillar down to the floor of the disc but no further.
                base = std::clamp(noisy, base - 15, base);
            }
            pillar = true;
        }
    }
    const int32_t end = col.level(base) + 1;
    col.fill(col.top, end, cellWallColour(k, cx, cy, realm.seed, realm.faction, col.biome));
    // Patches of ordinary ground replace the floor's top layer where the noise is positive.
    // Pillars are left out, and so are columns whose floor ends below the terrain's top.
    if (!pillar && end >= col.top && hasVariantFloor(k, realm.seed) &&
        simplexNoise2D(col.bx * 0.06 + 7631, col.by * 0.06 + 983) > 0) {
        const LandscapeChain& c = col.chain;
        col.set(end, w.surfaceBlock(col.bx, col.by, end, c.temperature, c.humidity, c.firelands, c.darkLands,
                                    c.enchanted)
                         .colour());
    }
}

void addManaPumpPath(TileColumn& col, int32_t cx, int32_t cy, const CellRealm& realm)
{
    const World& w = col.world;
    const int32_t n = 16 / col.s;
    const int32_t px = cellPosition(col.bx, col.s);
    const int32_t py = cellPosition(col.by, col.s);
    // The path runs along an axis only if a neighbour on that axis is of kind 67 too, so a lone
    // cell gets none. With s = 4 the middle line is position 2 of 0 to 3. cellPosition needs a
    // spacing of at most 16 here.
    const bool alongX = py == n / 2 && (w.cellKind(cx - 1, cy) == 67 || w.cellKind(cx + 1, cy) == 67);
    const bool alongY = px == n / 2 && (w.cellKind(cx, cy - 1) == 67 || w.cellKind(cx, cy + 1) == 67);
    if (alongX || alongY)
        col.set(col.top + 1, scaleColour(cellWallColour(67, cx, cy, realm.seed, realm.faction, col.biome),
                                         0.9f + 0.1f * float((px + py) % 2)));
}

void addField(TileColumn& col, int32_t cx, int32_t cy)
{
    // Blocks of 3 by 3 cells alternate the direction of the furrows.
    const bool alongX = (floorDivide(cx, 3) + floorDivide(cy, 3)) % 2 != 0;
    const int32_t f = alongX ? (col.bx / col.s) % 2 : (col.by / col.s) % 2;
    col.set(col.top, scaleColour(col.world.soilColourAt(col.bx, col.by, col.ground), 0.75f + 0.05f * float(f)));
    // Plants stand on every third sample both ways, and the hash leaves out about a quarter of
    // them. Raising col.top makes whatever is added later start above the plant.
    if (floorModulo(floorDivide(col.bx, col.s), 3) == 1 && floorModulo(floorDivide(col.by, col.s), 3) == 1 &&
        positionHash(col.bx, col.by) % 4 != 0) {
        col.set(col.top + 1, Vector3f(100, 200, 100));
        col.top += 1;
    }
}

void addPavedCell(TileColumn& col, int32_t cx, int32_t cy)
{
    const int32_t dx = col.bx - (cx * 16 + 8);
    const int32_t dy = col.by - (cy * 16 + 8);
    // Only the top layer is recoloured, inside a radius of 16 and on ground above zero, so col.top
    // stays as it was.
    if (col.ground <= 0 || dx * dx + dy * dy >= 256)
        return;
    const float n = std::fabs(simplexNoise2D(col.bx * 0.25, col.by * 0.25));
    col.set(col.top, scaleColour(col.world.subsurfaceBlockAt(col.bx, col.by, col.ground).colour(), 0.7f + 0.3f * n));
}

void addPlatform(TileColumn& col, CellKind k, int32_t cx, int32_t cy, const CellRealm& realm)
{
    const World& w = col.world;
    const int32_t base = w.cellBaseHeight(cx, cy, k);
    const Vector3f colour = cellWallColour(k, cx, cy, realm.seed, realm.faction, col.biome);
    int32_t L = col.level(base + 1);
    int32_t from = col.top;
    bool post = false;
    if (col.s <= 16) {
        const bool corner = onCellEdge(cellPosition(col.bx, col.s), col.s) &&
                            onCellEdge(cellPosition(col.by, col.s), col.s);
        // At their corners these kinds get a post reaching 10 blocks over base instead of the
        // slab's height, or less where variant walls cap it.
        if (corner && inKinds(k, {16, 50, 51, 57, 61})) {
            int32_t h = base + 10;
            if (hasVariantWalls(k, realm.seed))
                h = std::min(h, variantWallHeight(col));
            L = col.level(h) + 1;
            post = true;
        } else if (!corner && inKinds(k, {63, 64, 65})) {
            // Away from the corners these kinds fill only the slab's own layer; corner columns
            // still fill from the terrain up and so read as supports.
            from = L;
        }
    }
    col.fill(from, L, colour);
    // addStandingStone and addBuilding start from col.top, so it must follow the slab or post.
    // Where the terrain is higher, it ends one layer under the old top.
    col.top = std::max(L, col.top - 1);
    if (!post && hasVariantFloor(k, realm.seed) && simplexNoise2D(col.bx * 0.1 + 89834, col.by * 0.1 + 12233) > 0.25f) {
        const LandscapeChain& c = col.chain;
        col.set(L, w.surfaceBlock(col.bx, col.by, base, c.temperature, c.humidity, c.firelands, c.darkLands,
                                  c.enchanted)
                       .colour());
    }
}

void addStandingStone(TileColumn& col, CellKind k, int32_t cx, int32_t cy, GridPoint point)
{
    const World& w = col.world;
    const float centreX = k == 55 ? float(cx * 16) + 7.5f : float(point.x) - 0.5f;
    const float centreY = k == 55 ? float(cy * 16) + 7.5f : float(point.y) - 0.5f;
    const float radius2 = k == 55 ? 25.0f : 64.0f;
    const float height = k == 55 ? 20.0f : 25.0f;
    const float d2 = squaredDistance(centreX, centreY, float(col.bx), float(col.by));
    // Above a spacing of 8 the circle could fall between samples, so the distance test is dropped.
    // Far columns are still held down by the height: d2 = 50 against 25 gives q = 2 and a = -3,
    // which puts the end far below the base.
    if (!(d2 <= radius2 || col.s > 8))
        return;
    // Squaring q keeps the top broad and the sides steep: at 4 of 5 blocks from the centre q is
    // 0.64 and a about 0.59, so kind 55 is still nearly 12 of its 20 blocks high.
    const float q = d2 / radius2;
    const float a = 1.0f - q * q;
    const int32_t end = col.layer(a * height + float(w.cellBaseHeight(cx, cy, k))) + 2;
    const LandscapeChain& c = col.chain;
    for (int32_t z = col.top; z <= end; ++z)
        col.set(z, w.rockColour(col.bx, col.by, col.minGround + z * col.s, c.temperature, c.firelands, c.darkLands));
}

void addBuilding(TileColumn& col, CellKind k, int32_t cx, int32_t cy, const CellRealm& realm)
{
    const World& w = col.world;
    const int32_t base = w.cellBaseHeight(cx, cy, k);
    const int32_t hk = cellKindHeight(k);
    const Vector3f wall = cellWallColour(k, cx, cy, realm.seed, realm.faction, col.biome);
    const bool variantWalls = hasVariantWalls(k, realm.seed);
    int32_t wallTop = base + hk;
    if (variantWalls)
        wallTop = std::min(wallTop, variantWallHeight(col));
    int32_t L = col.level(wallTop);
    // These kinds have walls at their corners only; elsewhere the fill stops just above the base
    // and leaves the side open.
    if (col.s <= 16 && inKinds(k, {13, 49, 53, 86, 95})) {
        const bool corner = onCellEdge(cellPosition(col.bx, col.s), col.s) &&
                            onCellEdge(cellPosition(col.by, col.s), col.s);
        if (!corner)
            L = col.level(base) + 1;
    }
    col.fill(col.top + 1, L + 1, wall);
    // The top goes to the full wall height even where the side is open or the wall was capped, so
    // battlements and roof sit at one level over the whole cell.
    col.top = col.level(base + hk);

    if (col.s < 16 && isEnclosedCellKind(k, realm.seed)) {
        const int32_t n = 16 / col.s;
        const int32_t px = cellPosition(col.bx, col.s);
        const int32_t py = cellPosition(col.by, col.s);
        bool raised = false;
        // Battlements stand on every other sample along the cell's edge, and only on sides whose
        // neighbour does not join this cell, so joined cells show no wall between them. A corner
        // sample refused on the x side can still be raised for the y side.
        if (floorModulo(floorDivide(col.by, col.s), 2) == 0 && (px == 0 || px == n - 1)) {
            const CellKind neighbour = w.cellKind(px == 0 ? cx - 1 : cx + 1, cy);
            raised = !dungeonCellsJoin(k, neighbour);
        }
        if (!raised && floorModulo(floorDivide(col.bx, col.s), 2) == 0 && (py == 0 || py == n - 1)) {
            const CellKind neighbour = w.cellKind(cx, py == 0 ? cy - 1 : cy + 1);
            raised = !dungeonCellsJoin(k, neighbour);
        }
        if (raised) {
            col.set(col.top + 1, wall);
            col.top += 1;
        }
    }

    if (isBuiltCellKind(k, realm.seed)) {
        int32_t mask = w.cellJoinMask(cx, cy);
        World::cellCornerFlags(cx, cy, k, mask);
        const int32_t style = buildingStyle(realm.seed, realm.faction, col.biome);
        // The roof is asked for at the middle of the sample, in blocks from the cell's origin:
        // with cx = 2, bx = 32 and s = 4 that is 2. Its height counts from the wall top, hence hk
        // + base.
        int32_t roof = World::roofHeight(col.bx + col.s / 2 - cx * 16, col.by + col.s / 2 - cy * 16, k, mask, style) +
                       hk + base;
        if (variantWalls)
            roof = std::min(roof, variantWallHeight(col));
        col.fill(col.top + 1, col.level(roof) + 1, cellAccentColour(k, cx, cy, realm.seed, realm.faction, col.biome));
        col.top = col.level(roof) + 1;
    }
}

void addDarkLandField(TileColumn& col)
{
    // One sample in four each way, less about a tenth by the hash.
    if (floorModulo(floorDivide(col.bx, col.s), 4) == 2 && floorModulo(floorDivide(col.by, col.s), 4) == 2 &&
        positionHash(col.bx, col.by) % 10 != 0) {
        col.set(col.top + 1, Vector3f(100, 100, 100));
        col.top += 1;
    }
}

void addRock(TileColumn& col, CellKind k, int32_t cx, int32_t cy, GridPoint point)
{
    const World& w = col.world;
    // Kinds 11 to 14 are centred on the cell and have fixed sizes, a radius of 32 and a height of
    // 40 or 80. The others stand at the cell's point and take their sizes from the cell.
    const bool centred = k >= 11 && k <= 14;
    const GridPoint centre = centred ? GridPoint{cx * 16 + 8, cy * 16 + 8} : point;
    int32_t Z = World::buildingRadius(cx, cy);
    int32_t Y = World::placeAreaRadius(cx, cy);
    if (k == 11 || k == 13) {
        Z = 32;
        Y = 40;
    } else if (k == 12 || k == 14) {
        Z = 32;
        Y = 80;
    }
    const float d2 = squaredDistance(float(centre.x), float(centre.y), float(col.bx), float(col.by));
    if (d2 > float(Z * Z))
        return;
    LandscapeChain at;
    // As with trees, the base comes from the rock's centre so that all its columns agree; it is
    // not allowed below zero.
    sampleChain(w, centre.x, centre.y, at);
    const float base = std::max(w.composeHeight(centre.x, centre.y, at.elevation, at.ridge, at.river, 0.0f, 0.0f,
                                                at.dryness, at.road, at.place, 0),
                                0.0f);
    const LandscapeChain& c = col.chain;
    // Kind 9 is tested voxel by voxel against an ellipsoid, so a column may be left with gaps
    // under it. It returns before the flat top below is added.
    if (k == 9) {
        const int32_t end = col.layer(base + float(Z)) + 1;
        for (int32_t z = col.top; z <= end; ++z) {
            const int32_t height = col.minGround + z * col.s;
            if (insideNoisyEllipsoid(col.bx, col.by, height, centre.x, centre.y, truncateToInt32(double(base)), Z, Z,
                                     Y))
                col.set(z, w.rockColour(col.bx, col.by, height, c.temperature, c.firelands, c.darkLands));
        }
        return;
    }
    const float noise = simplexNoise2D(col.bx * 0.01 + 4394, col.by * 0.01 + 8974);
    // Up to 10 blocks of slow noise keep the top from being quite level. Layers below T are rock
    // or soil; T itself becomes ice or surface ground, and stays unset in dry places, where the
    // rock ends one layer lower.
    const int32_t T = col.layer(noise * 10.0f + base + float(Y)) + 1;
    const bool rocky = at.ridge > 0.5f || centred;
    for (int32_t z = col.top; z <= T - 1; ++z) {
        const int32_t height = col.minGround + z * col.s;
        col.set(z, rocky ? w.rockColour(col.bx, col.by, height, c.temperature, c.firelands, c.darkLands)
                         : w.soilColour(col.bx, col.by, height, c.temperature, c.humidity, c.firelands, c.darkLands,
                                        c.enchanted));
    }
    if (w.isIce(col.bx, col.by, c.temperature, 0, 0, 0, 0) != 0)
        col.set(T, w.iceColour());
    else if (c.dryness < 0.5f)
        col.set(T, w.surfaceBlock(col.bx, col.by, col.ground, c.temperature, c.humidity, c.firelands, c.darkLands,
                                  c.enchanted)
                       .colour());
}

} // namespace

void addCellStructures(TileColumn& col)
{
    const World& w = col.world;
    const int32_t s = col.s;
    const int32_t R = col.cellRadius;
    const LandscapeChain& c = col.chain;
    // The realm of the sample's region, asked only when a cell needs it.
    bool realmKnown = false;
    CellRealm realm;
    auto realmOf = [&]() -> const CellRealm& {
        if (!realmKnown) {
            // The realm belongs to the 1024-block region of the sample, not of the cell, so it can
            // be worked out once and reused for every cell in the loop.
            const int32_t rx = floorDivide(col.bx, 1024);
            const int32_t ry = floorDivide(col.by, 1024);
            realm.seed = w.realmSeed(rx, ry, w.isRegionGrouped(rx, ry));
            realm.faction = realmFactionKind(realm.seed);
            realmKnown = true;
        }
        return realm;
    };
    const CellRealm noRealm;

    for (int32_t dx = -R; dx <= R; ++dx)
        for (int32_t dy = -R; dy <= R; ++dy) {
            const int32_t cx = floorDivide(col.bx, 16) + dx;
            const int32_t cy = floorDivide(col.by, 16) + dy;
            const CellKind k = col.cells.plannedKind(cx, cy);
            // A cell counts only if its kind reaches this far: a cell two steps away needs an
            // extent of at least 2.
            if (cellKindExtent(k) < std::abs(dx) || cellKindExtent(k) < std::abs(dy))
                continue;
            const GridPoint p = World::cellPoint(cx, cy);
            // Kinds below 13 get a realm of zeros, which spares the lookup for columns that have
            // only trees or simple rocks near them.
            const CellRealm& r = k >= 13 ? realmOf() : noRealm;
            const bool ownCell = dx == 0 && dy == 0;

            if (k >= 1 && k <= 8)
                addTree(col, k, cx, cy, p);
            // From a spacing of 256 up only trees are drawn.
            if (s >= 256)
                continue;
            if (k == 52) {
                addTower(col, cx, cy, r);
                continue;
            }
            if (k == 66)
                addManaPumpPlatform(col, cx, cy, r);
            if (k == 69 || k == 70)
                addPillarRing(col, k, cx, cy, r);
            if (k == 67 && s < 32)
                addManaPumpPath(col, cx, cy, r);
            if (k >= 27 && k <= 33 && c.road <= 0.5f && c.river <= 0.5f)
                addField(col, cx, cy);
            if (k == 62)
                addPavedCell(col, cx, cy);
            // Slabs and buildings stay within their own cell, so neighbours are skipped. The slab
            // comes before the stone and the building because both start from the col.top it
            // leaves.
            if (ownCell && inKinds(k, {16, 26, 50, 51, 55, 57, 61, 63, 64, 65}))
                addPlatform(col, k, cx, cy, r);
            if (k == 55 || k == 54)
                addStandingStone(col, k, cx, cy, p);
            if (ownCell && k != 60 && (isBuiltCellKind(k, r.seed) || isTempleCellKind(k) || isUndergroundCellKind(k)))
                addBuilding(col, k, cx, cy, r);
            if (ownCell && k == 34 && c.road < 0.45f)
                addDarkLandField(col);
            if (k >= 9 && k <= 15)
                addRock(col, k, cx, cy, p);
        }
}

} // namespace zarn
