#include "worldgen/interiors/wall_openings.h"

#include <iterator>

#include "core/math/float_to_int.h"
#include "core/math/world_position.h"
#include "core/random/crt_random.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/buildings/building_cell.h"
#include "worldgen/cells/cell_kind_properties.h"
#include "worldgen/decoration/generation_predicates.h"
#include "worldgen/zone/zone_generation.h"

namespace zarn {

namespace interior {

namespace {

constexpr int64_t half = fixedOne / 2;

// One outer wall of the cell: where its face lies and which way it looks.
struct WallSide {
    int32_t doorCode;
    bool alongY;         // the wall runs along y (west and east)
    int32_t outward;     // −1: outside lies toward smaller coordinates
    int32_t face;        // the outer face, in blocks from the cell's corner
    uint8_t orientation; // of objects set into or against the wall
    float angle;         // of decorations on it, in degrees
    int32_t signSide;    // the shop sign hangs before (−1) or after (+1) the door
    int32_t postI, postJ;
};

constexpr WallSide wallSides[4] = {
    {doorWest, true, -1, 0, 3, 270.0f, -1, 0, 8},
    {doorEast, true, 1, 16, 1, 90.0f, 1, 15, 8},
    {doorSouth, false, -1, 0, 0, 0.0f, -1, 8, 0},
    {doorNorth, false, 1, 16, 2, 180.0f, 1, 8, 15},
};

// What a village house keeps outside its ground storey.
constexpr uint32_t outsideKinds[] = {38, 39, 37, 40, 74, 28, 30};

const quoral::Vector3f lampYellow{1.0f, 0.9f, 0.4f};
const quoral::Vector3f lampGreen{0.5f, 1.0f, 0.4f};

bool isSolid(const Block& b) { return b.type != 0 && b.type != 2; }

class StoreyWalls {
public:
    StoreyWalls(const World& world, Zone& zone, BlockPainter& painter, const CellFacts& cell,
                const StoreyPlan& plan, const BuildingCell& shell,
                const ZoneGenerationContext& context)
        : world(world), zone(zone), painter(painter), cell(cell), plan(plan), shell(shell),
          context(context), x0(int64_t{16} * cell.cx * fixedOne),
          y0(int64_t{16} * cell.cy * fixedOne)
    {
    }

    void build()
    {
        shell.shadedScheme.applyTo(painter);
        for (int32_t side = 0; side < 4; ++side)
            openSide(side);
        ceilingLantern();
    }

private:
    void openSide(int32_t index)
    {
        const WallSide& s = wallSides[index];
        // A wall shared with another building keeps no openings.
        if (cellStoreyHeight(cell.neighbourKind[index]) != 0)
            return;
        const bool windowed = isWindowedCellKind(cell.kind);
        const bool doorKind = isDoorSideCellKind(cell.kind);
        if (!windowed && !doorKind)
            return;
        const bool doorHere = plan.storey == 0 && doorKind && cell.doorSide == s.doorCode;
        const bool wideDoor = doorHere && shell.doorSize > 4;
        int32_t n = zarn::rand() % 3;
        if (doorHere && (n == 0 || wideDoor))
            n = 1;
        if (n == 0 && !doorHere && shell.timberFramed)
            painter.fillBox(s.postI, s.postJ, plan.floor, 1, 1, cell.storeyHeight);
        if (plan.storey == 0) {
            // A wide door leaves no room beside it for things outside.
            const bool roomOutside = windowed && !wideDoor;
            if (n == 0 || (n == 1 && roomOutside)) {
                outsideSpot(s, -3.51f, -3.51f);
                outsideSpot(s, 3.51f, 3.51f);
            } else if (n == 2 && roomOutside) {
                outsideSpot(s, -0.01f, 0.01f);
            }
        }
        for (int32_t k = 0; k < n; ++k) {
            const int32_t c = openingCentre(n, k);
            if (doorHere && k == 0)
                door(s, c);
            else if (windowed)
                window(s, c);
        }
    }

    // A point `out` units outward from the wall's outer face (negative:
    // inward) and `along` units along the wall from the cell's corner.
    WorldPosition at(const WallSide& s, int64_t out, int64_t along, int64_t z) const
    {
        const int64_t across = (s.alongY ? x0 : y0) + s.face * fixedOne + s.outward * out;
        const int64_t a = (s.alongY ? y0 : x0) + along;
        return s.alongY ? WorldPosition{across, a, z} : WorldPosition{a, across, z};
    }

    // One block above the terrain (not the blocks) under the point, whose
    // block is found by truncating its coordinates.
    int64_t aboveTerrain(const WorldPosition& p) const
    {
        const auto bx = static_cast<int32_t>(p.x / fixedOne), by = static_cast<int32_t>(p.y / fixedOne);
        return int64_t{floorToInt32(world.terrainHeight(bx, by, 0)) + 1} * fixedOne;
    }

    // A box through the wall's thickness, from `start` along the wall.
    void wallBox(const WallSide& s, int32_t start, int32_t width, int32_t z, int32_t h, bool clear)
    {
        const int32_t T = plan.wallThickness;
        const int32_t across = s.face == 0 ? 0 : 16 - T;
        const int32_t x = s.alongY ? across : start, y = s.alongY ? start : across;
        const int32_t w = s.alongY ? T : width, d = s.alongY ? width : T;
        if (clear)
            painter.clearBox(x, y, z, w, d, h, 0);
        else
            painter.fillBox(x, y, z, w, d, h);
    }

    // Sixteen blocks of ground before the door, level with the floor at the
    // wall and one block lower for every block outward.
    void outsideRamp(const WallSide& s, int32_t start, int32_t width)
    {
        const int32_t from = s.outward < 0 ? -16 : 16;
        const int32_t rise0 = s.outward < 0 ? -15 : 0, rise1 = s.outward < 0 ? 1 : -16;
        if (s.alongY)
            painter.fillRampX(from, start, plan.floor, 16, width, rise0, rise1, 0, 0);
        else
            painter.fillRampY(start, from, plan.floor, width, 16, rise0, rise1, 0, 0);
    }

    // One draw for anything at all; a second picks an object (odd) or a
    // climbing plant (even), each at its own offset from the wall's middle.
    void outsideSpot(const WallSide& s, float objectAt, float plantAt)
    {
        if (zarn::rand() % 2 == 0)
            return;
        if (zarn::rand() % 2 != 0)
            outsideObject(s, objectAt);
        else
            climbingPlant(s, plantAt);
    }

    void outsideObject(const WallSide& s, float p)
    {
        if (shell.category != 1)
            return; // nothing to choose from, so nothing drawn
        ZoneObject o;
        o.kind = outsideKinds[static_cast<size_t>(zarn::rand()) % std::size(outsideKinds)];
        if (o.kind == 74)
            o.kind += static_cast<uint32_t>(zarn::rand() % 9);
        const float out = 0.5f + objectSize(o).y * 0.5f;
        o.position = at(s, fixedFromFloat(out), 8 * fixedOne + fixedFromFloat(p), 0);
        o.position.z = aboveTerrain(o.position);
        o.orientation = s.orientation;
        // One that cannot stand is dropped; its draws are spent all the same.
        if (zone.placeObjectOnGround(o, true))
            zone.addObject(o);
    }

    void climbingPlant(const WallSide& s, float p)
    {
        ZoneDecoration d;
        d.kind = 54 + zarn::rand() % 3;
        d.size = 0.15f + 0.05f * static_cast<float>(zarn::rand()) / 32767.0f;
        d.position = at(s, half, 8 * fixedOne + fixedFromFloat(p), 0);
        d.position.z = aboveTerrain(d.position);
        d.angle = s.angle;
        d.flags = 0;
        zone.addDecorationIfInside(d);
    }

    void door(const WallSide& s, int32_t c)
    {
        const int32_t ds = shell.doorSize, F = plan.floor;
        wallBox(s, c - ds / 2 - 1, ds + 2, F, ds + 1, false);
        wallBox(s, c - ds / 2, ds, F, ds, true);
        outsideRamp(s, c - ds / 2 - 1, ds + 2);
        const int64_t along = c * fixedOne;
        if (shell.doorKind >= 0) {
            ZoneObject o;
            o.kind = static_cast<uint32_t>(shell.doorKind);
            o.position = at(s, -half, along, int64_t{F} * fixedOne);
            o.orientation = s.orientation;
            o.transitionTime = 1000.0f;
            o.scale = static_cast<float>(ds) / objectTypeSize(shell.doorKind).x;
            zone.addObject(o);
        }
        if (isVillageBuildingKind(cell.kind)) {
            ZoneDecoration lamp;
            lamp.kind = shell.style == 4 ? 25 : 24;
            lamp.position = at(s, fixedOne, along, int64_t{F + ds} * fixedOne);
            lamp.size = 0.1f;
            lamp.angle = s.angle;
            lamp.colour = shell.style == 4 ? lampGreen : lampYellow;
            lamp.flags = 1;
            zone.addDecorationIfInside(lamp);
        }
        if (shell.signKind >= 0) {
            ZoneDecoration sign;
            sign.kind = shell.signKind;
            const int64_t beside = along + s.signSide * ((ds / 2) * fixedOne + 3 * half);
            const int64_t z = int64_t{F + ds - 1} * fixedOne;
            sign.position = at(s, fixedOne, beside, z);
            if (isSolid(zone.getBlockAt(sign.position)))
                sign.position = at(s, 2 * fixedOne, beside, z);
            sign.size = 1.0f / 15.0f;
            sign.angle = s.angle;
            sign.colour = lampYellow;
            sign.flags = 2;
            zone.addDecorationIfInside(sign);
        }
    }

    void window(const WallSide& s, int32_t c)
    {
        const int32_t F = plan.floor, wh = shell.windowHeight;
        wallBox(s, c - 2, 4, F, wh + 2, false);
        wallBox(s, c - 1, 2, F + 1, wh, true);
        ZoneObject w;
        w.kind = shell.windowKind;
        w.position = at(s, -half, c * fixedOne, int64_t{F + 1} * fixedOne);
        w.orientation = s.orientation;
        w.transitionTime = 1000.0f;
        zone.addObject(w);
        if (!shell.flowerBoxes)
            return;
        ZoneObject box;
        box.kind = 60 + static_cast<uint32_t>(zarn::rand() % 3);
        box.position = at(s, half, c * fixedOne, int64_t{F} * fixedOne);
        box.orientation = s.orientation;
        zone.addObject(box);
    }

    // Hung from the first solid block met within four blocks above the
    // storey's top less three; none when there is none.
    void ceilingLantern()
    {
        const CellKind k = cell.kind;
        if (!cell.inZone || !(isVillageBuildingKind(k) || cellKindCategory(k) == 9))
            return;
        const int32_t chance = zarn::rand();
        const int32_t plot = world.villagePlotKind(cell.cx, cell.cy, context.regionPlace.kind);
        if (k == 88 || !(chance % 4 == 0 || isDoorSideCellKind(k) || (plot == 2 && plan.storey == 0)))
            return;
        const bool green =
            buildingStyle(context.realmSeed, context.realmFactionKind, context.placeBiome) == 4;
        const int32_t x = 16 * cell.cx + 8, y = 16 * cell.cy + 8;
        int32_t z = cell.base + (plan.storey + 1) * cell.storeyHeight - 3;
        for (int32_t tries = 0; tries < 4; ++tries, ++z) {
            if (!isSolid(zone.getBlock(x, y, z + 1)))
                continue;
            ZoneDecoration lantern;
            lantern.kind = green ? 26 : 23;
            lantern.position = {x * fixedOne + half, y * fixedOne + half, int64_t{z} * fixedOne};
            lantern.size = 0.1f;
            lantern.angle = 0.0f;
            if (green)
                lantern.colour = lampGreen;
            lantern.flags = 1;
            zone.addDecorationIfInside(lantern);
            return;
        }
    }

    const World& world;
    Zone& zone;
    BlockPainter& painter;
    const CellFacts& cell;
    const StoreyPlan& plan;
    const BuildingCell& shell;
    const ZoneGenerationContext& context;
    const int64_t x0, y0; // the cell's corner, fixed point
};

} // namespace

bool isWindowedCellKind(CellKind k)
{
    if (k == 25 || k == 26)
        return false;
    const int32_t c = cellKindCategory(k);
    return c == 1 || c == 2 || c == 4 || c == 5 || c == 8;
}

int32_t openingCentre(int32_t n, int32_t k) { return (16 / n) / 2 + k * 16 / n; }

void openStoreyWalls(const World& world, Zone& zone, BlockPainter& painter, const CellFacts& cell,
                     const StoreyPlan& plan, const BuildingCell& shell,
                     const ZoneGenerationContext& context)
{
    StoreyWalls(world, zone, painter, cell, plan, shell, context).build();
}

} // namespace interior

} // namespace zarn
