/*
 * Colours the ground part of a map column and later tints and darkens the finished voxels.
 * colourGroundColumn samples the landscape, stores chain, surface, neighbour heights, water flag
 * and top in the TileColumn, and writes the ground, terraces, ice and pits. shadeColumn reads
 * those stored values back to tint the filled voxels of the column, so it must come after.
 * darkenOverhangs needs only the model, but looks at whole vertical runs and so wants every column
 * complete.
 */
#include "core/math/floor_divide.h"
#include "platform/clock/processor_yield.h"
#include "render/map/tile_columns.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>

namespace zarn {

using quoral::Vector3f;

namespace {

float unitClamp(float v) { return std::clamp(v, 0.0f, 1.0f); }

} // namespace

// Reads surface, hW to hN and chain from the column, so colourGroundColumn must have set them
// before the first call.
Vector3f TileColumn::terrainColour(int32_t height) const
{
    const LandscapeChain& c = chain;
    return world
        .terrainBlock(bx, by, height, surface, hW, hE, hS, hN, c.ridge, c.temperature, c.humidity, c.dryness, 0.0f,
                      c.road, c.firelands, c.darkLands, c.enchanted, c.lava, c.darkRiver)
        .colour();
}

namespace {

Vector3f waterColour(const TileColumn& col)
{
    const LandscapeChain& c = col.chain;
    const float d = std::min(col.surface, 200.0f);
    // Depth darkens the green, fully at 200 blocks: a surface of -100 gives p = 0.5 and a green of
    // 130. Above sea level the river's strength eases p in, from 0 at 0.5 to its full value at
    // about 0.83, so banks stay pale.
    float p = std::min(std::fabs(d) * 0.005f, 1.0f);
    if (col.ground > 0) {
        const float q = std::min((c.river - 0.5f) * 3.0f, 1.0f);
        p = p * (3.0f * q * q - 2.0f * q * q * q);
    }
    Vector3f colour(0.0f, 180.0f - 100.0f * p, 255.0f);
    if (d > 0) {
        // In dark lands, water above zero shifts toward green 220 and blue 175, in full from a
        // surface of 100 up.
        const float v = c.darkLands * unitClamp(d * 0.01f);
        colour.y += v * (220.0f - colour.y);
        colour.z = 255.0f - 80.0f * v;
    }
    // At coarse spacings water fades into the ice or land around it: a spacing of 64 gives 0.08,
    // and from 432 up nothing of the water colour is left.
    if (col.s > 32) {
        const Vector3f target = col.world.isIce(col.bx, col.by, c.temperature, col.hW, col.hE, col.hS, col.hN) != 0
                                    ? col.world.iceColour()
                                    : col.terrainColour(col.ground);
        colour = mixColour(colour, target, std::min(float(col.s - 32) * 0.0025f, 1.0f));
    }
    return colour;
}

// The lowest layer the column must reach so that no side shows a gap down
// to a lower neighbour.
int32_t lowestLayer(const TileColumn& col, const int32_t* heights)
{
    // The grid is stored row by row along j and has a border around the tile, so indices may be
    // negative. The tests below keep each lookup within -2 to 17.
    auto groundAt = [&](int32_t i, int32_t j) {
        return heights[(j + tileBorder) * tileGridSize + (i + tileBorder)];
    };
    int32_t lowest = col.groundLevel;
    // One layer above the neighbour's level is enough, as the neighbour covers the rest: with this
    // column at level 10 and the neighbour at 6, filling starts at 7.
    if (col.i >= -1)
        lowest = std::min(lowest, col.level(groundAt(col.i - 1, col.j)) + 1);
    if (col.j >= -1)
        lowest = std::min(lowest, col.level(groundAt(col.i, col.j - 1)) + 1);
    if (col.i <= 16)
        lowest = std::min(lowest, col.level(groundAt(col.i + 1, col.j)) + 1);
    if (col.j <= 16)
        lowest = std::min(lowest, col.level(groundAt(col.i, col.j + 1)) + 1);
    return lowest;
}

} // namespace

void colourGroundColumn(TileColumn& col, const int32_t* heights)
{
    const World& w = col.world;
    LandscapeChain& c = col.chain;
    sampleChain(w, col.bx, col.by, c);
    col.surface = w.composeHeight(col.bx, col.by, c.elevation, c.ridge, c.river, c.lava, c.darkRiver, c.dryness,
                                  c.road, c.place, 0);
    // These are the heights one block away, whatever the spacing. They are set before waterColour,
    // which may pass them on to the ice test and to terrainColour.
    col.hW = w.terrainHeight(col.bx - 1, col.by, 0);
    col.hE = w.terrainHeight(col.bx + 1, col.by, 0);
    col.hS = w.terrainHeight(col.bx, col.by - 1, 0);
    col.hN = w.terrainHeight(col.bx, col.by + 1, 0);

    col.isWater = col.ground == 0 || c.river > 0.5f;
    if (col.isWater)
        col.colour = waterColour(col);
    // Land is drawn one layer above its level and water at its level, so banks stand over the
    // water. Rivers above sea level rise to the land's layer from a spacing of 128 up.
    if (!col.isWater)
        col.top = col.groundLevel + 1;
    else
        col.top = (col.ground > 0 && col.s >= 128) ? col.groundLevel + 1 : col.groundLevel;

    const bool outcrop = !col.isWater && c.ridge > 0.5f && col.s < 128 &&
                         w.outcropWeight(col.bx, col.by, c.place.kind, c.place.weight) > 0;
    float h2 = 0;
    Vector3f topColour;
    if (outcrop) {
        // The height this spot would have without the place's lift; below it the outcrop blends
        // back into ordinary ground.
        h2 = w.composeHeight(col.bx, col.by, c.elevation, c.ridge, c.river, c.lava, c.darkRiver, c.dryness, c.road,
                             c.place, World::skipPlaceLifts);
        topColour = col.terrainColour(floorToInt32(double(col.surface)));
    }
    for (int32_t z = lowestLayer(col, heights); z <= col.top; ++z) {
        if (col.isWater) {
            col.set(z, col.colour);
            continue;
        }
        // The top layer stands for col.ground and each layer below it for s blocks less: with
        // ground 50, s = 4 and top 13, layer 11 is coloured as height 42.
        const int32_t h = col.ground - (col.top - z) * col.s;
        Vector3f colour = col.terrainColour(h);
        if (outcrop) {
            const Vector3f under = w.subsurfaceBlockAt(col.bx, col.by, h - 1).colour();
            // a is the share of the top colour, full within a block of the surface and gone a
            // little over 4 blocks down: surface 50 and h = 48 give 0.7. b is the share of the
            // side colour, full up to h2 and gone about 3.3 blocks above it.
            const float a = unitClamp(1.0f - (col.surface - float(h) - 1.0f) * 0.3f);
            const Vector3f c1 = mixColour(under, topColour, a);
            const float b = unitClamp(1.0f - (float(h) - h2) * 0.3f);
            const Vector3f side = (c.dryness > 0.5f || w.isShoreHeight(col.bx, col.by, float(h)))
                                      ? w.subsurfaceBlockAt(col.bx, col.by, h - 1).colour()
                                      : w.surfaceBlockAt(col.bx, col.by, h - 1).colour();
            colour = mixColour(c1, side, b);
        }
        col.set(z, colour);
    }

    // The stepped stone of pyramids, temples and arenas.
    if (w.isTempleOrArenaPlace(c.place.kind)) {
        const int32_t centre = truncateToInt32(double(std::max(w.placeCentreElevation(c.place), 10.0f)));
        const GridPoint anchor = w.dungeonAnchorCell(floorDivide(col.bx, 1024), floorDivide(col.by, 1024),
                                                     c.place.kind, c.place.grouped != 0);
        const int32_t f = w.placeFloorHeight(col.bx, col.by, c.place, anchor, col.surface, centre);
        const int32_t t = w.placeTerraceHeight(col.bx, col.by, c.place, anchor, col.surface, centre);
        // Stone is added only where the terrace rises above the natural surface, from just over
        // the place's floor to the terrace.
        if (float(t) > col.surface)
            col.fill(col.level(f) + 1, col.level(t) + 1, w.placeStoneColour(col.bx, col.by, col.ground, c.place));
    }

    // Ice cap.
    if (c.road < 0.5f && !col.isWater && c.dryness < 0.5f &&
        w.isIce(col.bx, col.by, c.temperature, col.hW, col.hE, col.hS, col.hN) != 0)
        col.set(col.top, w.iceColour());

    // Pit.
    float pitFloor = 0, pitGround = 0;
    // The call fills in pitFloor and pitGround, which are used only if it returns true. The layers
    // between them get the subsurface colour.
    if (w.pitFloorHeight(col.bx, col.by, c.place, c.road, pitFloor, pitGround))
        col.fill(col.level(floorToInt32(double(pitFloor))) + 1, col.level(floorToInt32(double(pitGround))) + 1,
                 w.subsurfaceBlock(col.bx, col.by, col.ground, c.ridge, c.temperature, c.humidity, c.firelands,
                                   c.darkLands, c.enchanted)
                     .colour());
}

Vector3f mapTileShade(const Vector3f& colour, int32_t height, float low, float high, float temperature,
                      float humidity)
{
    const float h = unitClamp((temperature - 0.8f) * (1.0f - humidity) * 8.0f);
    const float a = unitClamp((float(height) - low) / (high - low));
    const float l = 0.8f * (1.0f - a) * (1.0f - a) * (1.0f - a);
    const float lum = (0.299f * colour.x + 0.587f * colour.y + 0.114f * colour.z) / 128.0f;
    const Vector3f target =
        scaleColour(Vector3f(130.0f * h, 60.0f * h + 40.0f * (1.0f - h), 140.0f * (1.0f - h)), lum);
    return mixColour(colour, target, l);
}

void shadeColumn(TileColumn& col, float levelBlend)
{
    // Without a blend every voxel would come out as it went in.
    if (col.ground < 1 || levelBlend <= 0.0f)
        return;
    const int32_t height = truncateToInt32(double(col.surface));
    // Over water the shading starts a layer higher, so the layer at groundLevel keeps its water
    // colour while structures above it are still shaded.
    const int32_t from = col.isWater ? col.groundLevel + 1 : col.groundLevel;
    for (int32_t z = std::max(from, 0); z < col.model.getSizeZ(); ++z) {
        // The model has a margin around the tile, so column (i, j) is stored 3 further along both
        // axes. A voxel of three zeros is empty and must stay so.
        const uint8_t* v = col.model.voxelAt(col.i + 3, col.j + 3, z);
        if (v[0] == 0 && v[1] == 0 && v[2] == 0)
            continue;
        const Vector3f c{float(v[0]), float(v[1]), float(v[2])};
        const Vector3f shaded = mapTileShade(c, height, 0.0f, 500.0f, col.chain.temperature, col.chain.humidity);
        const Vector3f blended(c.x * (1.0f - levelBlend) + shaded.x * levelBlend,
                               c.y * (1.0f - levelBlend) + shaded.y * levelBlend,
                               c.z * (1.0f - levelBlend) + shaded.z * levelBlend);
        // Clamped before the cast, because converting a float outside the range of uint8_t is
        // undefined.
        const uint8_t out[3] = {uint8_t(std::clamp(blended.x, 0.0f, 255.0f)),
                                uint8_t(std::clamp(blended.y, 0.0f, 255.0f)),
                                uint8_t(std::clamp(blended.z, 0.0f, 255.0f))};
        col.model.setVoxel(col.i + 3, col.j + 3, z, out);
    }
}

// Walks each vertical run from the top down. Once an empty voxel has been met below a filled one,
// every filled voxel further down is halved, once only, however many gaps follow. Filled, empty,
// filled thus darkens only the lowest; a run without gaps is unchanged.
void darkenOverhangs(Sprite& model)
{
    for (int32_t x = 0; x < model.getSizeX(); ++x) {
        platform::clock::yieldProcessor();
        for (int32_t y = 0; y < model.getSizeY(); ++y) {
            bool filledAbove = false, gapBelowFilled = false;
            for (int32_t z = model.getSizeZ() - 1; z >= 0; --z) {
                const uint8_t* v = model.voxelAt(x, y, z);
                const bool empty = v[0] == 0 && v[1] == 0 && v[2] == 0;
                if (empty) {
                    if (filledAbove)
                        gapBelowFilled = true;
                    continue;
                }
                filledAbove = true;
                if (gapBelowFilled) {
                    const uint8_t halved[3] = {uint8_t(v[0] >> 1), uint8_t(v[1] >> 1), uint8_t(v[2] >> 1)};
                    model.setVoxel(x, y, z, halved);
                }
            }
        }
    }
}

} // namespace zarn
