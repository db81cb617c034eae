#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>

#include "core/math/floor_divide.h"
#include "core/random/crt_random.h"
#include "lands/land.h"
#include "world/world.h"

namespace zarn {

namespace {

// Character creation waits for this walk, so it is bounded: a suitable
// village turns up within a few dozen regions, and a row that offers none
// within this many gives way to the next one.
constexpr int32_t regionsPerRow = 1024;
constexpr int32_t rowsTried = 8;

bool isStartBiome(BiomeKind b)
{
    return b == BiomeKind::Plains || b == BiomeKind::Hills || b == BiomeKind::Mountains;
}

// Whether the start cell c of a village is on dry, level, quiet ground
// and not the village its land keeps for its own story.
bool isSuitableStart(const World& world, GridPoint c)
{
    const int32_t px = 16 * c.x + 8;
    const int32_t py = 16 * c.y + 40;
    if (world.terrainHeight(px, py, 0) < 0.0f)
        return false;
    if (!isStartBiome(world.biomeKindOfCell(world.biomeCellAt(px, py))))
        return false;
    BiomeSample s;
    world.sampleBiomes(px, py, s);
    PlaceSample p;
    world.samplePlace(px, py, p);
    if (p.kind != PlaceKind::Village)
        return false;
    const float w = p.weight;
    const float firelands = s.firelandsWeight(p.kind, w);
    const float darkLands = s.darkLandsWeight(p.kind, w);
    const float mountains = s.mountainsWeight();
    if (firelands != 0.0f || darkLands != 0.0f || mountains != 0.0f || s.hotWeight() != 0.0f)
        return false;
    const float road = world.roadWeight(px, py, p.kind, w);
    if (world.riverWeight(px, py, road, firelands, darkLands, s.wetlandsWeight(), p) > 0.4f ||
        world.lavaWeight(px, py, road, firelands, mountains, p) > 0.4f ||
        world.darkRiverWeight(px, py, road, darkLands, mountains, p) > 0.4f)
        return false;
    const auto h = [&](int32_t x, int32_t y) { return world.terrainHeight(x, y, 0); };
    if (std::fabs(h(16 * c.x, py) - h(16 * c.x + 16, py)) > 4.0f ||
        std::fabs(h(px, 16 * c.y + 32) - h(px, 16 * c.y + 48)) > 4.0f)
        return false;
    int32_t rx = floorDivide(px, 1024);
    int32_t ry = floorDivide(py, 1024);
    if (p.grouped) {
        rx = floorDivide(rx, 2) * 2;
        ry = floorDivide(ry, 2) * 2;
    }
    const GridPoint landCell = world.biomeCellAt(px, py);
    const Land land(const_cast<World*>(&world), landCell.x, landCell.y);
    return land.villageRegion != RegionPair{rx, ry};
}

} // namespace

GridPoint World::findStartPosition() const
{
    const int32_t a = zarn::rand();
    const int32_t b = zarn::rand();
    const double theta = static_cast<double>(a) * 2.0 * std::numbers::pi / 32767.0;
    const double distance = static_cast<double>(b % 100000 + 100000);
    const int32_t startX = static_cast<int32_t>(std::trunc(distance * std::cos(theta)));
    const int32_t startY = static_cast<int32_t>(std::trunc(distance * std::sin(theta)));

    std::optional<GridPoint> anyStartCell; // the first start cell of a village seen
    for (int32_t row = 0; row < rowsTried; ++row) {
        const int32_t ry = startY + row;
        for (int32_t step = 1; step <= regionsPerRow; ++step) {
            const GridPoint c = regionCellPoint(startX + step, ry);
            if (cellKind(c.x, c.y) != static_cast<CellKind>(53))
                continue;
            if (!anyStartCell)
                anyStartCell = c;
            if (isSuitableStart(*this, c))
                return c;
        }
    }
    // A world this unkind still starts the character somewhere: at the
    // first village start cell met, else east of where the walk began.
    return anyStartCell.value_or(regionCellPoint(startX + 1, startY));
}

} // namespace zarn
