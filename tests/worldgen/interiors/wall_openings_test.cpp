#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "../buildings/village_cells.h"
#include "tests/worldgen/fixtures/flat_zone.h"
#include "core/random/crt_random.h"
#include "draw_count.h"
#include "worldgen/buildings/building_cell.h"
#include "worldgen/cells/cell_kind_properties.h"
#include "worldgen/decoration/generation_predicates.h"
#include "worldgen/interiors/wall_openings.h"
#include "worldgen/zone/zone_generation.h"

namespace zarn::interior {
namespace {

using testing::drawsMadeBy;

constexpr CellKind shop = 24;  // a village house with a door side, lit and windowed
constexpr CellKind house = 22; // a village house with windows only
constexpr int64_t unit = 65536;

// One storey of a cell inside a flat zone of the shared world: the cell's
// walls stand two blocks thick on a body raised a few blocks above the
// ground, hollow from the floor up to a ceiling under the storey's top.
struct Rig {
    static constexpr int32_t zx = 0, zy = 0, cx = 1, cy = 1; // well inside the zone
    static constexpr int32_t h = 8;

    explicit Rig(CellKind kind, int32_t storey = 0)
    {
        ground = static_cast<int32_t>(std::floor(world.terrainHeight(16 * cx + 8, 16 * cy + 8, 0)));
        zone = testing::makeFlatZone(zx, zy, ground);
        cell.cx = cx;
        cell.cy = cy;
        cell.kind = kind;
        cell.storeyHeight = h;
        cell.doorSide = doorWest;
        plan.storey = storey;
        plan.floor = ground + 4 + storey * h;
        plan.top = plan.floor + h;
        plan.wallThickness = 2;
        cell.base = plan.floor - storey * h;
        shell.cx = cx;
        shell.cy = cy;
        shell.kind = kind;
        shell.category = cellKindCategory(kind);
        shell.style = 0;
        shell.doorKind = 4;
        shell.doorSize = 4;
        shell.signKind = -1;
        shell.flowerBoxes = true;
        painter = BlockPainter(zone.get(), 16 * cx, 16 * cy, 0, 16, 16, 0, false);
        painter.fillBox(0, 0, ground, 16, 16, plan.top + 4 - ground);
        setCeiling(plan.top - 2);
    }

    // The hollow reaches up to the block below `ceiling`.
    void setCeiling(int32_t ceiling)
    {
        const int32_t T = plan.wallThickness;
        painter.fillBox(T, T, plan.floor, 16 - 2 * T, 16 - 2 * T, plan.top + 4 - plan.floor);
        painter.clearBox(T, T, plan.floor, 16 - 2 * T, 16 - 2 * T, ceiling - plan.floor, 0);
    }

    void joinAll(CellKind neighbour)
    {
        for (CellKind& k : cell.neighbourKind)
            k = neighbour;
    }

    void run() { openStoreyWalls(world, *zone, painter, cell, plan, shell, context); }
    int draws(uint32_t seed)
    {
        return drawsMadeBy(seed, [&] { run(); });
    }

    World& world = testing::sharedWorld();
    std::unique_ptr<Zone> zone;
    int32_t ground = 0;
    CellFacts cell;
    StoreyPlan plan;
    BuildingCell shell;
    ZoneGenerationContext context;
    BlockPainter painter{nullptr};
};

// Blocks relative to the cell's corner, in fixed point.
WorldPosition local(double x, double y, int32_t z)
{
    return {static_cast<int64_t>((16 * Rig::cx + x) * unit), static_cast<int64_t>((16 * Rig::cy + y) * unit),
            int64_t{z} * unit};
}

// How far into its cell a point lies across a wall that runs along y (the
// point's x) or along x (its y).
int64_t acrossInCell(bool alongY, const WorldPosition& p)
{
    const int64_t a = alongY ? p.x : p.y, cell = 16 * unit;
    return ((a % cell) + cell) % cell;
}

bool isOutsideKind(uint32_t k)
{
    return k == 28 || k == 30 || (k >= 37 && k <= 40) || (k >= 74 && k <= 82);
}

int countObjects(const Zone& zone, bool (*test)(uint32_t))
{
    return static_cast<int>(std::count_if(zone.objects.begin(), zone.objects.end(),
                                          [&](const ZoneObject& o) { return test(o.kind); }));
}

TEST(WallOpenings, JoinedSidesDrawNothing)
{
    struct Case {
        const char* name;
        CellKind kind;
        CellKind neighbours; // kind of all four neighbours
    };
    const Case cases[] = {
        {"door side kind among houses", shop, house},
        {"windowed kind among houses", house, shop},
        {"plain kind in the open", 13, 0},
    };
    ASSERT_FALSE(isWindowedCellKind(13) || isDoorSideCellKind(13));
    for (const Case& c : cases) {
        Rig rig(c.kind);
        rig.joinAll(c.neighbours);
        auto blocks = [&] { return testing::snapshot(*rig.zone, rig.ground - 16, rig.plan.top + 4, 48); };
        const auto before = blocks();
        EXPECT_EQ(rig.draws(7), 0) << c.name;
        EXPECT_TRUE(testing::changes(before, blocks()).empty()) << c.name;
        EXPECT_TRUE(rig.zone->objects.empty()) << c.name;
        EXPECT_TRUE(rig.zone->decorations.empty()) << c.name;
    }
    // One open side is enough to draw its opening count.
    Rig open(house);
    open.joinAll(shop);
    open.cell.neighbourKind[South] = 0;
    EXPECT_GE(open.draws(7), 1);
}

// Above the ground storey a wall gets windows, each over its flower box,
// spread evenly along the wall, and nothing else; the draws are the
// opening count per side and one per flower box.
TEST(WallOpenings, UpperStoreysGetOnlyWindowsAndFlowerBoxes)
{
    std::set<size_t> counts;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        Rig rig(shop, 1);
        const int draws = rig.draws(seed);
        std::map<int, std::vector<int64_t>> windowsBySide; // by orientation
        int boxes = 0;
        for (const ZoneObject& o : rig.zone->objects) {
            if (o.kind >= 60 && o.kind <= 62) {
                EXPECT_EQ(o.position.z, int64_t{rig.plan.floor} * unit);
                ++boxes;
                continue;
            }
            ASSERT_EQ(o.kind, rig.shell.windowKind) << seed;
            EXPECT_EQ(o.position.z, int64_t{rig.plan.floor + 1} * unit);
            const bool alongY = o.orientation == 1 || o.orientation == 3;
            windowsBySide[o.orientation].push_back((alongY ? o.position.y : o.position.x)
                                                   - (alongY ? 16 * Rig::cy : 16 * Rig::cx) * unit);
        }
        EXPECT_TRUE(rig.zone->decorations.empty()) << seed;
        const int windows = static_cast<int>(rig.zone->objects.size()) - boxes;
        EXPECT_EQ(boxes, windows) << seed;
        EXPECT_EQ(draws, 4 + boxes) << seed;
        for (auto& [side, along] : windowsBySide) {
            const int32_t n = static_cast<int32_t>(along.size());
            ASSERT_LE(n, 2) << seed; // the opening count is 0, 1 or 2
            counts.insert(along.size());
            std::sort(along.begin(), along.end());
            for (int32_t k = 0; k < n; ++k)
                EXPECT_EQ(along[static_cast<size_t>(k)], openingCentre(n, k) * unit) << seed;
        }
    }
    EXPECT_EQ(counts, (std::set<size_t>{1, 2}));
}

// A door six wide is the wall's only opening: its doorway is cut through
// the wall, a ramp falls away before it, the door stands in it, and the
// lamp and the shop sign hang outside.
TEST(WallOpenings, DoorLampAndSignOnEachSide)
{
    struct Case {
        int32_t doorSide;
        int32_t side;
        uint8_t orientation;
        float angle;
        double doorX, doorY;  // the door's foot, blocks from the cell's corner
        double lampX, lampY;  // one block outside
        double signX, signY;  // beside the door
        int32_t stepX, stepY; // one block outward
    };
    const Case cases[] = {
        {doorWest, West, 3, 270.0f, 0.5, 8, -1, 8, -1, 3.5, -1, 0},
        {doorEast, East, 1, 90.0f, 15.5, 8, 17, 8, 17, 12.5, 1, 0},
        {doorSouth, South, 0, 0.0f, 8, 0.5, 8, -1, 3.5, -1, 0, -1},
        {doorNorth, North, 2, 180.0f, 8, 15.5, 8, 17, 12.5, 17, 0, 1},
    };
    for (const Case& c : cases) {
        Rig rig(shop);
        rig.joinAll(house);
        rig.cell.neighbourKind[c.side] = 0;
        rig.cell.doorSide = c.doorSide;
        rig.shell.doorSize = 6;
        rig.shell.signKind = 46;
        const int32_t F = rig.plan.floor;
        EXPECT_EQ(rig.draws(3), 1) << c.side; // the opening count alone
        ASSERT_EQ(rig.zone->objects.size(), 1u) << c.side;
        const ZoneObject& door = rig.zone->objects.front();
        EXPECT_EQ(door.kind, 4u);
        EXPECT_EQ(door.position, local(c.doorX, c.doorY, F)) << c.side;
        EXPECT_EQ(door.orientation, c.orientation);
        EXPECT_FLOAT_EQ(door.scale, 1.5f); // six blocks over a door four wide
        EXPECT_FLOAT_EQ(door.transitionTime, 1000.0f);
        ASSERT_EQ(rig.zone->decorations.size(), 2u) << c.side;
        const ZoneDecoration& lamp = rig.zone->decorations[0];
        const ZoneDecoration& sign = rig.zone->decorations[1];
        EXPECT_EQ(lamp.kind, 24);
        EXPECT_EQ(lamp.position, local(c.lampX, c.lampY, F + 6)) << c.side;
        EXPECT_EQ(lamp.flags, 1u);
        EXPECT_EQ(sign.kind, 46);
        EXPECT_EQ(sign.position, local(c.signX, c.signY, F + 5)) << c.side;
        EXPECT_FLOAT_EQ(lamp.angle, c.angle);
        EXPECT_FLOAT_EQ(sign.angle, c.angle);
        // The doorway is open through the wall, floor to lintel.
        const int32_t wx = 16 * Rig::cx + static_cast<int32_t>(std::floor(c.doorX));
        const int32_t wy = 16 * Rig::cy + static_cast<int32_t>(std::floor(c.doorY));
        for (int32_t z = F; z < F + 6; ++z)
            EXPECT_FALSE(rig.zone->getBlock(wx, wy, z).isFilled()) << c.side << " at " << z;
        EXPECT_TRUE(rig.zone->getBlock(wx, wy, F + 6).isFilled()) << c.side;
        // The ramp outside is level with the floor at the wall and one block
        // lower for each block outward, down to the ground.
        for (int32_t d = 1; d <= 3; ++d) {
            const int32_t x = 16 * Rig::cx + (c.stepX < 0 ? -d : c.stepX > 0 ? 15 + d : 8);
            const int32_t y = 16 * Rig::cy + (c.stepY < 0 ? -d : c.stepY > 0 ? 15 + d : 8);
            EXPECT_TRUE(rig.zone->getBlock(x, y, F - d).isFilled()) << c.side << " step " << d;
            EXPECT_FALSE(rig.zone->getBlock(x, y, F - d + 1).isFilled()) << c.side << " step " << d;
        }
    }
    // A sign whose spot is taken hangs one block farther out.
    Rig rig(shop);
    rig.joinAll(house);
    rig.cell.neighbourKind[West] = 0;
    rig.shell.doorSize = 6;
    rig.shell.signKind = 50;
    const int32_t F = rig.plan.floor;
    rig.zone->setBlock(16 * Rig::cx - 1, 16 * Rig::cy + 3, F + 5, testing::flatGround);
    rig.run();
    ASSERT_EQ(rig.zone->decorations.size(), 2u);
    EXPECT_EQ(rig.zone->decorations[1].position, local(-2, 3.5, F + 5));
}

// Things outside the ground storey settle on the ground; over water they
// are dropped after their draws, while windows and flower boxes, set into
// and under the wall, stay.
TEST(WallOpenings, OutsideObjectThatCannotStandIsDropped)
{
    int kept = 0;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        Rig dry(house);
        Rig wet(house);
        for (int32_t x = 0; x < 64; ++x)
            for (int32_t y = 0; y < 64; ++y)
                if (x < 16 || x >= 32 || y < 16 || y >= 32)
                    wet.zone->setBlock(x, y, wet.ground, waterBlock);
        EXPECT_EQ(dry.draws(seed), wet.draws(seed)) << seed;
        const int standing = countObjects(*dry.zone, isOutsideKind);
        kept += standing;
        for (const ZoneObject& o : dry.zone->objects) {
            if (isOutsideKind(o.kind)) {
                EXPECT_EQ(o.position.z, int64_t{dry.ground + 1} * unit) << seed;
            }
        }
        EXPECT_EQ(countObjects(*wet.zone, isOutsideKind), 0) << seed;
        auto windowOrBox = [](uint32_t k) { return k == 6 || (k >= 60 && k <= 62); };
        EXPECT_EQ(countObjects(*wet.zone, windowOrBox), countObjects(*dry.zone, windowOrBox)) << seed;
    }
    EXPECT_GT(kept, 0);
}

// The lantern under a lit storey's ceiling hangs below the first solid
// block of the four above its start, three under the storey's top.
TEST(WallOpenings, CeilingLanternHangsUnderTheFirstSolidBlock)
{
    struct Case {
        const char* name;
        CellKind kind;
        int32_t ceiling; // above the floor
        int32_t lantern; // above the floor; −1 for none
    };
    const Case cases[] = {
        {"under the storey's ceiling", shop, 6, 5},
        {"under a higher ceiling", shop, 8, 7},
        {"no ceiling near", shop, 10, -1},
        {"the old hut's corner", 88, 6, -1},
    };
    for (const Case& c : cases) {
        Rig rig(c.kind);
        rig.joinAll(c.kind); // no openings: the lantern's draw alone
        rig.cell.inZone = true;
        rig.setCeiling(rig.plan.floor + c.ceiling);
        EXPECT_EQ(rig.draws(11), 1) << c.name;
        if (c.lantern < 0) {
            EXPECT_TRUE(rig.zone->decorations.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(rig.zone->decorations.size(), 1u) << c.name;
        const ZoneDecoration& d = rig.zone->decorations.front();
        EXPECT_TRUE(d.kind == 23 || d.kind == 26) << c.name;
        EXPECT_EQ(d.position, local(8.5, 8.5, rig.plan.floor + c.lantern)) << c.name;
        EXPECT_EQ(d.flags, 1u);
    }
}

// In a generated village the houses' windows sit half a block inside a
// cell's outer face, looking out of it; the lamps hang by the doors.
TEST(WallOpenings, GeneratedVillageHousesShowTheirWindowsAndLamps)
{
    World& world = testing::sharedWorld();
    const auto cells = testing::villageCells(world, 6, [&](int32_t cx, int32_t cy) {
        return cellKindCategory(world.cellKind(cx, cy)) == 1 && cellStoreyHeight(world.cellKind(cx, cy)) > 0;
    }, 3);
    ASSERT_FALSE(cells.empty());
    int windows = 0, lamps = 0;
    for (GridPoint cell : cells) {
        std::unique_ptr<Zone> zone(world.generateZone(floorDivide(cell.x, 4), floorDivide(cell.y, 4)));
        for (const ZoneObject& o : zone->objects) {
            if (o.kind != 6 && o.kind != 7)
                continue;
            ++windows;
            const int64_t expected = o.orientation == 1 || o.orientation == 2 ? 16 * unit - unit / 2 : unit / 2;
            EXPECT_EQ(acrossInCell(o.orientation % 2 == 1, o.position), expected) << cell.x << "," << cell.y;
        }
        for (const ZoneDecoration& d : zone->decorations) {
            if (d.kind != 24 && d.kind != 25)
                continue;
            ++lamps;
            const int64_t expected = d.angle == 90.0f || d.angle == 180.0f ? unit : 15 * unit;
            EXPECT_EQ(acrossInCell(d.angle == 90.0f || d.angle == 270.0f, d.position), expected)
                << cell.x << "," << cell.y;
        }
    }
    EXPECT_GT(windows, 0);
    EXPECT_GT(lamps, 0);
}

} // namespace
} // namespace zarn::interior
