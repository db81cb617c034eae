/*
 * Turns one 16 × 16 cell into a crop field or a grave field. Fences are rolled first, because a
 * fenced side moves its edge of the crop rectangle inwards and planting reads that rectangle
 * afterwards. A grave field then gets up to four graves, while the other kinds are tilled and
 * planted column by column. All steps draw from one random sequence, so a draw added, dropped or
 * moved changes whatever follows it.
 */
#include "worldgen/buildings/field_cells.h"

#include <algorithm>

#include "core/math/float_to_int.h"
#include "core/random/crt_random.h"
#include "platform/clock/processor_yield.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/cells/cell_kind_properties.h"
#include "worldgen/painter/block_painter.h"
#include "worldgen/zone/zone_generation.h"

namespace zarn {

namespace {

constexpr int64_t unit = fixedOne;
// Fractions of a block in world units, truncated.
constexpr int64_t hundredth = 655;      // 0.01
constexpr int64_t justPastHalf = 33423; // 0.51

struct Crop {
    int32_t decoration; // −1: none
    uint32_t flags;
    uint32_t largeObject; // 0: none
    float size;
};

// Indexed by k - 27, so the rows must stay in the order of the kinds. Only the first row has a
// large object, and the last has no decoration, so a bare field yields spawn positions but no
// plants.
constexpr Crop cropTable[7] = {
    {36, 0, 116, 0.1f},  // 27 pumpkin
    {38, 4, 0, 0.2f},    // 28 sunflower
    {39, 0, 0, 0.2f},    // 29 beans
    {42, 4, 0, 0.2f},    // 30 wheat
    {43, 4, 0, 0.2f},    // 31 corn
    {37, 0, 0, 0.15f},   // 32 pineapple
    {-1, 0, 0, 0.1f},    // 33 bare
};

float anyAngle() { return static_cast<float>(zarn::rand()) * 360.0f / 32767.0f; }

struct FieldCell {
    const World& world;
    Zone& zone;
    const ZoneGenerationContext& context;
    int32_t cx, cy, x0, y0;
    CellKind k;
    // The crop area, half-open.
    int32_t ax0, ax1, ay0, ay1;

    float roadWeight(int32_t x, int32_t y) const
    {
        const PlaceSample& place = context.regionPlace;
        const float w = placeInfluence(place.kind, place.grouped != 0,
                                       world.placeDistanceSquared(context.placeCentre, x, y));
        return world.roadWeight(x, y, place.kind, w);
    }

    // Neighbouring fields run together without a fence, and a cell with a storey height above 0
    // closes the side by itself.
    bool isOpen(int32_t nx, int32_t ny) const
    {
        const CellKind n = world.cellKind(nx, ny);
        return !isFieldCellKind(n) && cellStoreyHeight(n) <= 0;
    }

    void post(int32_t x, int32_t y, bool alongX)
    {
        if (roadWeight(x, y) > 0.45f)
            return;
        // The segment stands on the edge between this column and the one before it along the run,
        // so it takes the higher ground of the two.
        const float h = std::max(world.terrainHeight(x, y, 0),
                                 alongX ? world.terrainHeight(x - 1, y, 0) : world.terrainHeight(x, y - 1, 0));
        ZoneObject fence;
        // Kind 34 draws 71 to 73, the crop fields 67 to 70. A segment later dropped for water has
        // still used this draw, while one dropped for a road has not.
        fence.kind = k == 34 ? 71 + static_cast<uint32_t>(zarn::rand() % 3)
                             : 67 + static_cast<uint32_t>(zarn::rand() & 3);
        const int32_t z = truncateToInt32(h + 1.0f);
        if (alongX) {
            fence.position = WorldPosition{int64_t{x} * unit + hundredth, int64_t{y} * unit + justPastHalf,
                                           int64_t{z} * unit};
            fence.orientation = 0;
        } else {
            fence.position = WorldPosition{int64_t{x} * unit + justPastHalf, int64_t{y} * unit + hundredth,
                                           int64_t{z} * unit};
            fence.orientation = 1;
        }
        if (zone.getBlock(x, y, z).type != BlockType::water)
            zone.objects.push_back(fence);
    }

    // South, west, north, east; a fenced side gives up its row of crops.
    void fences()
    {
        static constexpr int32_t sides[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
        for (int side = 0; side < 4; ++side) {
            // Drawn before the neighbour is looked at, so a closed side uses a draw too. Three
            // draws in four pass, and a side that is then fenced uses one more, whose value is
            // dropped.
            const bool drawn = (zarn::rand() & 3) != 0;
            if (!drawn || !isOpen(cx + sides[side][0], cy + sides[side][1]))
                continue;
            (void)zarn::rand();
            // The row is given up even if roads or water drop every segment of the fence. A south
            // fence makes ay0 equal y0 + 1, so row y0 is tilled but not planted.
            switch (side) {
            case 0: ++ay0; break;
            case 1: ++ax0; break;
            case 2: --ay1; break;
            default: --ax1; break;
            }
            for (int32_t n = 0; n <= 7; ++n) {
                const int32_t along = 1 + 2 * n;
                if (side == 0)
                    post(x0 + along, y0, true);
                else if (side == 1)
                    post(x0, y0 + along, false);
                else if (side == 2)
                    post(x0 + along, y0 + 15, true);
                else
                    post(x0 + 15, y0 + along, false);
            }
        }
    }

    void graves()
    {
        for (int32_t i = 0; i <= 1; ++i)
            for (int32_t j = 0; j <= 1; ++j) {
                // One plot in four stays empty. The plots lie at offsets 4 and 12 both ways.
                if ((zarn::rand() & 3) == 0)
                    continue;
                const int32_t x = x0 + 8 * i + 4, y = y0 + 8 * j + 4;
                if (roadWeight(x, y) > 0.45f)
                    continue;
                const float h = world.terrainHeight(x, y, 0) + 1.0f;
                const WorldPosition at{int64_t{x} * unit + unit / 2, int64_t{y} * unit + unit / 2,
                                       int64_t{truncateToInt32(h)} * unit};
                if ((zarn::rand() & 3) != 0) {
                    ZoneObject stone;
                    stone.kind = 127 + static_cast<uint32_t>(zarn::rand() % 3);
                    stone.orientation = 0;
                    stone.position = at;
                    zone.objects.push_back(stone);
                } else {
                    ZoneDecoration skull;
                    skull.kind = 81;
                    skull.position = at;
                    skull.angle = anyAngle();
                    skull.size = 0.07f;
                    zone.decorations.push_back(skull);
                }
            }
    }

    void till(int32_t x, int32_t y, int32_t g)
    {
        // Cells with the same thirds share a furrow direction. Where it follows x, x = 4 gives w =
        // 2 and shade 0.75, and x = 6 gives w = 3 and shade 0.80, so the bands are two blocks
        // wide.
        const int32_t w = ((cx / 3 + cy / 3) % 2 != 0) ? x / 2 : y / 2;
        const float shade = 0.75f + 0.05f * static_cast<float>(w % 2);
        const auto soil = world.soilColourAt(x, y, g);
        zone.setBlock(x, y, g,
                      BlockPainter::packColour(BlockPainter::Colour(soil.x * shade, soil.y * shade, soil.z * shade),
                                               BlockType::soil, 0));
    }

    void crop(int32_t x, int32_t y, int32_t g)
    {
        // Valid for kinds 27 to 33 only; 34 has no row and is sent to graves instead. The row is
        // copied, so the change for wheat below leaves the table alone.
        Crop c = cropTable[k - 27];
        if (k == 30 && zarn::rand() % 10 == 0) {
            c.decoration = 34;
            c.size = 0.05f;
        }
        const WorldPosition at{int64_t{x} * unit + unit / 2, int64_t{y} * unit + unit / 2, int64_t{g + 1} * unit};
        // A quarter of the columns become spawn positions and nothing else. One in ten of the rest
        // goes on to a plant, about 7.5 columns in a hundred.
        if ((zarn::rand() & 3) == 0) {
            zone.spawnPositions[SpawnKey{cx, cy, 21}].push_back(at);
            return;
        }
        if (zarn::rand() % 10 != 0)
            return;
        // The draw is tested first, so it is used whatever the coordinates or the crop. When a
        // later test fails, the column falls back to the ordinary decoration.
        if (zarn::rand() % 12 == 0 && x % 2 == 0 && y % 2 == 0 && c.largeObject != 0) {
            ZoneObject big;
            big.kind = c.largeObject;
            big.position = at;
            big.orientation = static_cast<uint8_t>(zarn::rand() & 3);
            zone.objects.push_back(big);
        } else if (c.decoration >= 0) {
            ZoneDecoration d;
            d.kind = c.decoration;
            d.position = at;
            d.flags = c.flags;
            d.size = c.size;
            d.angle = c.decoration == 38 ? 0.0f : anyAngle();
            zone.decorations.push_back(d);
        }
    }

    void crops()
    {
        for (int32_t x = x0; x < x0 + 16; ++x) {
            platform::clock::yieldProcessor();
            for (int32_t y = y0; y < y0 + 16; ++y) {
                if (roadWeight(x, y) > 0.5f)
                    continue;
                const int32_t g = truncateToInt32(world.terrainHeight(x, y, 0));
                till(x, y, g);
                // Soil covers every column off the road, but a plant also needs the unfenced
                // rectangle and an empty block above the ground.
                if (x >= ax0 && x < ax1 && y >= ay0 && y < ay1 && zone.getBlock(x, y, g + 1).type == 0)
                    crop(x, y, g);
            }
        }
    }
};

} // namespace

void buildFieldCell(const World& world, Zone& zone, int32_t cx, int32_t cy, CellKind k,
                    const ZoneGenerationContext& context)
{
    const int32_t x0 = 16 * cx, y0 = 16 * cy;
    FieldCell field{world, zone, context, cx, cy, x0, y0, k, x0, x0 + 16, y0, y0 + 16};
    field.fences();
    if (k == 34)
        field.graves();
    else
        field.crops();
}

} // namespace zarn
