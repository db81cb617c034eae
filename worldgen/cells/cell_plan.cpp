/*
 * Decides what stands on each cell of the world grid, from hashes of its coordinates, the place
 * that influences it and the landscape there. World::cellKind samples the place at the cell's
 * jittered point, and planCellKind gathers the shared facts into one PlanCell and passes it down
 * the chain of rules. Each cell is decided alone, so a structure of several cells holds together
 * only because its cells derive the same centre, plot or region hash. Rules for particular places
 * come before the landmark, scatter and vegetation rules, which fill what is left.
 */
#include <cstdlib>

#include "core/random/position_hash.h"
#include "core/random/simplex_noise.h"
#include "world/world.h"
#include "worldgen/cells/cell_kind_properties.h"
#include "core/math/floor_divide.h"

// The plan of every 16 × 16-block cell: an ordered chain of rules, the first
// that decides wins. Most cells leave after a few hash tests; the biome
// sample is taken only by the rules that need it.
namespace zarn {

namespace {

// Differs from kind 0: undecided hands the cell to the next rule, while 0 is a final answer that
// keeps the cell empty, so later rules cannot put rocks or trees there.
constexpr CellKind undecided = -1;

uint32_t cellHash(int32_t x, int32_t y, uint32_t seed)
{
    return hashAt(x, y, seed);
}

int32_t square(int32_t v)
{
    return v * v;
}

bool placeIs(PlaceKind p, std::initializer_list<PlaceKind> kinds)
{
    for (PlaceKind k : kinds) {
        if (p == k)
            return true;
    }
    return false;
}

// Everything the rules share about one cell.
struct PlanCell {
    const World& world;
    int32_t cx, cy;
    GridPoint point;
    const PlaceSample& place;
    PlaceKind p;
    bool grouped;
    float w;
    int32_t rx, ry;   // region, the group origin when grouped
    // Seeds the draws that all cells of a region must agree on. It is unsigned so that negative
    // regions wrap in a defined way.
    uint32_t regionKey;
    int32_t centreX, centreY; // place centre, block
    int32_t Cx, Cy;   // place centre cell
    int32_t dx, dy;
    int32_t px, py;   // 3 × 3 plot
    PlaceKind dungeon;
    GridPoint anchor;

    // The weight must be strictly above one half. Many rules test only the place kind, so they
    // also act on cells where that place is present but weaker than this.
    bool inside() const { return p != PlaceKind::None && w > 0.5f; }
    bool insidePlace(PlaceKind k) const { return p == k && w > 0.5f; }
    bool isCentre() const { return dx == 0 && dy == 0; }
    bool isCell(int32_t x, int32_t y) const { return cx == x && cy == y; }
    // The last row and column of each 3 × 3 plot are street, which leaves a 2 × 2 block for
    // buildings. The floored remainder keeps the pattern unbroken below zero: cell -1 gives 2 and
    // is street, just like cell 2.
    bool onStreet() const { return floorModulo(cx, 3) == 2 || floorModulo(cy, 3) == 2; }
    uint32_t regionHash(uint32_t seed) const { return hashValue(regionKey + seed); }
    uint32_t plotHash(uint32_t seed) const { return cellHash(px, py, seed); }
    uint32_t ownHash(uint32_t seed) const { return cellHash(cx, cy, seed); }

    float weightAt(PlaceKind kind, int32_t x, int32_t y) const
    {
        return placeInfluence(kind, grouped, world.placeDistanceSquared({centreX, centreY}, x, y));
    }
    float weightAtCellCentre() const { return weightAt(p, cx * 16 + 8, cy * 16 + 8); }
    // A plot is 48 blocks wide, but 16 is the middle of its two off-street cells (blocks 0 to 31),
    // not of the whole plot.
    GridPoint plotCentre() const { return {px * 48 + 16, py * 48 + 16}; }
};

// Tests only the dungeon kind and the anchor. It has to run first, because steppedPlaceRule would
// otherwise give the entrance cells of a Pyramid or Temple its kind 93.
CellKind dungeonEntranceRule(const PlanCell& c)
{
    // Five cells run from the anchor towards +x with falling kinds. For a Shrine anchored at x =
    // 10, cell 10 gets 71 + 4 = 75 and cell 14 gets 71.
    auto stairs = [&](CellKind first) {
        if (c.cy == c.anchor.y && c.cx >= c.anchor.x && c.cx <= c.anchor.x + 4)
            return first + (c.anchor.x + 4 - c.cx);
        return undecided;
    };
    bool inEntrance = (c.cx == c.anchor.x - 1 || c.cx == c.anchor.x)
        && (c.cy == c.anchor.y - 1 || c.cy == c.anchor.y);
    switch (c.dungeon) {
    case PlaceKind::Shrine:
        return stairs(71);
    case PlaceKind::Mines:
        return stairs(76);
    case PlaceKind::Vault:
        return stairs(81);
    case PlaceKind::Sewers:
    case PlaceKind::Grotto:
        return inEntrance ? 86 : undecided;
    case PlaceKind::Pyramid:
        return inEntrance ? 94 : undecided;
    case PlaceKind::Temple:
        return inEntrance ? 95 : undecided;
    default:
        return undecided;
    }
}

CellKind sideCellRule(const PlanCell& c)
{
    if (!c.inside())
        return undecided;
    CellKind side = c.world.placeSideCellKind(c.p, c.rx, c.ry);
    if (side == 0)
        return undecided;
    // The offset is -3 to 3 on each axis and the same for all cells of the region. It can be 0, 0,
    // and then the side cell takes the place's own centre, since this rule runs before the place
    // rules.
    int32_t sx = static_cast<int32_t>(c.regionHash(561365u) % 7u) + c.Cx - 3;
    int32_t sy = static_cast<int32_t>(c.regionHash(66165u) % 7u) + c.Cy - 3;
    if (c.isCell(sx, sy))
        return side;
    // The strict comparison clears exactly a square. Extent 1 gives a limit of 4, so the diagonal
    // neighbour (1 + 1 = 2) is cleared but a cell two away (4) is not; extent 2 gives 9 and clears
    // 5 × 5.
    if (square(c.cx - sx) + square(c.cy - sy) < square(cellKindExtent(side) + 1))
        return 0;
    return undecided;
}

// villageRule calls this only for off-street cells, so at most four cells of a plot get here.
// Returning 0 keeps a cell bare, while undecided still lets later rules plant it.
CellKind villageBuildingRule(const PlanCell& c, int32_t v)
{
    GridPoint main = c.world.plotMainCell(c.px, c.py);
    bool isMain = c.isCell(main.x, main.y);
    switch (v) {
    case 2:
        return isMain ? 24 : 23;
    case 11:
        return isMain ? 91 : 90;
    case 10:
        return isMain ? 92 : 0;
    case 7:
    case 8:
    case 9: {
        int32_t index = c.world.plotCellIndex(c.cx, c.cy);
        if (v == 7 && index == 1)
            return 26;
        // The first three cells by index, or four for v = 7, are always filled; any further cell
        // is filled on an even chance of its own.
        if (index < 3 + (v == 7 ? 1 : 0) || (c.ownHash(64712u) & 1u) != 0) {
            uint32_t t = c.ownHash(3214343u) % 3u;
            if (t == 0)
                return 26;
            if (t == 1)
                return isMain ? 24 : 22;
            return 25;
        }
        return undecided;
    }
    default: {
        // The draws use the plot's hash, so all its cells see the same result: the main cell's
        // column and row are each added in one plot of three. The diagonal cell is built only in
        // the one plot of eight that is filled completely.
        bool built = isMain || (c.cx == main.x && c.plotHash(4560941u) % 3u == 0)
            || (c.cy == main.y && c.cx != main.x && c.plotHash(277965u) % 3u == 0)
            || (c.plotHash(63380u) & 7u) == 0;
        if (!built)
            return undecided;
        if (isMain)
            return 24;
        return c.ownHash(1222933u) % 10u == 0 ? 23 : 22;
    }
    }
}

CellKind villageRule(const PlanCell& c)
{
    if (c.p != PlaceKind::Village)
        return undecided;
    int32_t v = c.world.villagePlotKind(c.cx, c.cy, PlaceKind::Village);
    // Tested before the street check, so a field covers all nine cells of its plot. The crop is
    // drawn per plot, but the dark lands weight is read at each cell's own point, so a plot on
    // that border can mix 34 with its crop.
    if (v == 13) {
        BiomeSample s;
        c.world.sampleBiomes(c.point.x, c.point.y, s);
        if (s.darkLandsWeight(c.p, c.w) > 0.5f)
            return 34;
        return 27 + static_cast<CellKind>(c.plotHash(5202113u) % 7u);
    }
    if (v != 0)
        return c.onStreet() ? undecided : villageBuildingRule(c, v);
    // Cells in plots without a use: only those with both coordinates even are tried, so two of
    // these kinds never stand side by side.
    if (floorModulo(c.cx, 2) == 0 && floorModulo(c.cy, 2) == 0 && c.ownHash(467931u) % 10u == 0
        && c.w > 0.5f) {
        BiomeSample s;
        c.world.sampleBiomes(c.point.x, c.point.y, s);
        return s.temperature(c.p, c.w) > 0.75f ? 7 : 6;
    }
    return undecided;
}

CellKind ruinsRule(const PlanCell& c)
{
    if (c.p != PlaceKind::AncientRuins
        || !c.world.isInnerPlot(c.px, c.py, PlaceKind::AncientRuins, c.anchor))
        return undecided;
    // One hash supplies several draws by peeling off its low part. With plot = 41 the low bit is
    // set, half is 20, 20 % 20 is 0, and (20 / 20) & 1 picks kind 70 for the middle cell.
    uint32_t plot = cellHash(c.px, c.py, 0);
    if ((plot & 1u) == 0)
        return undecided;
    uint32_t half = plot >> 1;
    if (half % 20u != 0) {
        if (!c.onStreet())
            return 49 + static_cast<CellKind>(c.ownHash(5064334u) & 1u);
    } else if (floorModulo(c.cx, 3) == 1 && floorModulo(c.cy, 3) == 1) {
        return 69 + static_cast<CellKind>((half / 20u) & 1u);
    }
    return undecided;
}

CellKind circleRule(const PlanCell& c)
{
    if (c.p != PlaceKind::CircleOfPower)
        return undecided;
    if (c.isCentre())
        return 55;
    if (c.dx == 0 && c.dy == 1)
        return 56;
    int32_t ax = std::abs(c.dx), ay = std::abs(c.dy);
    // Eight cells form the ring: four at distance 4 on the axes and four at (3, 3) on the
    // diagonals, about 4.2 away. They must be tested before the clearing below, which would empty
    // them.
    if ((ax == 4 && ay == 0) || (ax == 0 && ay == 4) || (ax == 3 && ay == 3))
        return 54;
    if (c.weightAtCellCentre() > 0.5f)
        return 0;
    return undecided;
}

CellKind campRule(const PlanCell& c)
{
    if (c.p != PlaceKind::Camp && c.p != PlaceKind::BanditCamp)
        return undecided;
    if (c.isCentre())
        return 98;
    // A squared distance below 9 takes in (2, 2) with 8 but not (3, 0), so the scattered cells
    // fall in the 5 × 5 square around the centre.
    if (square(c.dx) + square(c.dy) < 9 && (c.ownHash(521109u) & 3u) == 0)
        return 99;
    return undecided;
}

CellKind steppedPlaceRule(const PlanCell& c)
{
    if (c.p == PlaceKind::Pyramid || c.p == PlaceKind::Temple) {
        // Seven cells each way in x, but only six in y.
        if (std::abs(c.cx - c.anchor.x) <= 7 && std::abs(c.cy - c.anchor.y) <= 6)
            return 93;
        return undecided;
    }
    if (c.p == PlaceKind::Arena) {
        // The corners have a squared distance of 72 and so lie within the disc of 112 tested
        // below; they and the cell at (-3, 0) must be picked out first.
        if (std::abs(c.dx) == 6 && std::abs(c.dy) == 6)
            return 96;
        if (c.dx == -3 && c.dy == 0)
            return 97;
        if (square(c.dx) + square(c.dy) <= 112)
            return 93;
    }
    return undecided;
}

// Builds a cross through the centre, 14 cells long each way, or 30 when grouped. The cleared strip
// beside it is three cells wide and runs one cell past the ends, whatever the place's weight
// there.
CellKind manaPumpRule(const PlanCell& c)
{
    if (c.p != PlaceKind::ManaPump)
        return undecided;
    if (c.isCentre())
        return 66;
    int32_t L = c.grouped ? 31 : 15;
    int32_t m = c.grouped ? 128 : 64;
    int32_t ax = std::abs(c.dx), ay = std::abs(c.dy);
    if ((c.dx == 0 || c.dy == 0) && ax <= L - 1 && ay <= L - 1) {
        int32_t mx = floorModulo(c.cx, m), my = floorModulo(c.cy, m);
        // An arm is also capped where it meets the first or last cell of its region, 64 cells
        // wide, or of its group, 128 wide.
        bool end = ax == L - 1 || ay == L - 1 || mx == 0 || mx == m - 1 || my == 0 || my == m - 1;
        return end ? 68 : 67;
    }
    if ((ax <= 1 || ay <= 1) && ax <= L && ay <= L)
        return 0;
    if (c.weightAtCellCentre() > 0.5f)
        return 0;
    return undecided;
}

CellKind smallShrineRule(const PlanCell& c)
{
    bool near = square(c.dx) + square(c.dy) < 9;
    switch (c.p) {
    case PlaceKind::Sanctuary:
        if (c.isCentre())
            return 69 + static_cast<CellKind>(c.regionHash(0) & 1u);
        return near ? 0 : undecided;
    case PlaceKind::Menhir:
        return c.isCentre() ? 55 : undecided;
    case PlaceKind::Altar:
        if (c.isCentre())
            return 57;
        return near ? 0 : undecided;
    default:
        return undecided;
    }
}

// The extra cells of a house: the wing choices are the region's.
bool houseCellBuilt(const PlanCell& c)
{
    if (std::abs(c.dx) >= 2 || std::abs(c.dy) >= 2)
        return false;
    int32_t sx = c.Cx - 1 + 2 * static_cast<int32_t>(c.regionHash(463276u) & 1u);
    int32_t sy = c.Cy - 1 + 2 * static_cast<int32_t>(c.regionHash(1160520u) & 1u);
    bool e1 = (c.regionHash(438504u) & 1u) != 0;
    bool e2 = (c.regionHash(729652u) & 1u) != 0;
    // With one wing drawn, the corner cell joins it to form an L of three cells; with both, the
    // house is a full 2 × 2; with neither, only the centre stands. Since sx and sy come from the
    // region's hash, the cells agree on the side.
    return (c.isCell(sx, c.Cy) && e1) || (c.isCell(c.Cx, sy) && e2) || (c.isCell(sx, sy) && (e1 || e2));
}

CellKind houseRule(const PlanCell& c)
{
    if (c.p != PlaceKind::House && c.p != PlaceKind::Inn && c.p != PlaceKind::Crypt)
        return undecided;
    bool crypt = c.p == PlaceKind::Crypt;
    if (c.isCentre())
        return crypt ? 37 : 24;
    if (!houseCellBuilt(c))
        return undecided;
    uint32_t b = c.ownHash(146189u) & 1u;
    if (crypt)
        return b == 1 ? 38 : 35;
    return 22 + static_cast<CellKind>(b);
}

bool plotFieldAllowed(const PlanCell& c, PlaceKind kind, float weight)
{
    GridPoint centre = c.plotCentre();
    // Three plots in four qualify, and the road is tested at the plot centre instead of the cell,
    // so a road leaves out a whole field and does not cut it.
    return (c.plotHash(4847604u) & 3u) != 0
        && c.world.roadWeight(centre.x, centre.y, kind, weight) < 0.4f;
}

CellKind farmRule(const PlanCell& c)
{
    if (c.p != PlaceKind::Farm)
        return undecided;
    GridPoint centre = c.plotCentre();
    // Weighing the plot centre makes all nine cells of a plot pass or fail together. The farmhouse
    // is bound by it too: its centre cell is tested only after this.
    float weight = c.weightAt(PlaceKind::Farm, centre.x, centre.y);
    if (weight <= 0.5f)
        return undecided;
    if (c.isCentre())
        return 24;
    // Fields keep out of the 3 × 3 cells around the centre even where no wing is built; those
    // cells pass on to the later rules.
    if (std::abs(c.dx) > 1 || std::abs(c.dy) > 1) {
        if (plotFieldAllowed(c, PlaceKind::Farm, weight))
            return 27 + static_cast<CellKind>(c.plotHash(5202113u) % 7u);
        return undecided;
    }
    if (houseCellBuilt(c))
        return 22 + static_cast<CellKind>(c.ownHash(146189u) & 1u);
    return undecided;
}

CellKind towerRule(const PlanCell& c)
{
    if (c.p != PlaceKind::Tower || square(c.dx) + square(c.dy) >= 16)
        return undecided;
    return c.isCentre() ? 52 : 0;
}

CellKind castleRule(const PlanCell& c)
{
    if (c.p != PlaceKind::Castle)
        return undecided;
    uint32_t o = c.regionHash(383282u) & 3u;
    // Sides of 15 to 18 cells. The plan below is laid out once, and each cell is turned into plan
    // coordinates X, Y to look itself up. With o = 1 the cell at dx = 0, dy = -n / 2 becomes X =
    // x0, Y = Cy and gets kind 46.
    int32_t n = 15 + static_cast<int32_t>(c.regionHash(49322u) & 3u);
    int32_t X, Y;
    switch (o) {
    case 0:
        X = c.Cx + c.dx, Y = c.Cy + c.dy;
        break;
    case 1:
        X = c.Cx + c.dy, Y = c.Cy - c.dx;
        break;
    case 2: // a mirror image, not a half turn
        X = c.Cx - c.dy, Y = c.Cy - c.dx;
        break;
    default:
        X = c.Cx - c.dy, Y = c.Cy + c.dx;
        break;
    }
    // An even side reaches one cell further towards the low edge: n = 16 spans Cx - 8 to Cx + 7.
    int32_t x0 = c.Cx - n / 2;
    int32_t y0 = c.Cy - n / 2;
    if (X < x0 || X > x0 + n - 1 || Y < y0 || Y > y0 + n - 1)
        return undecided;
    bool cornerX = X < x0 + 2 || X >= x0 + n - 2;
    bool cornerY = Y < y0 + 2 || Y >= y0 + n - 2;
    // Each corner is a 2 × 2 block of kind 47.
    if (cornerX && cornerY)
        return 47;
    if (X == x0 && Y == c.Cy)
        return 46;
    return 45;
}

CellKind caveRule(const PlanCell& c)
{
    if (c.p != PlaceKind::Cave)
        return undecided;
    GridPoint centre = c.world.placeCentre(c.rx, c.ry, c.grouped);
    int32_t bx = c.cx * 16 + 8, by = c.cy * 16 + 8;
    float weight = placeInfluence(PlaceKind::Cave, c.grouped,
                                  c.world.placeDistanceSquared(centre, bx, by));
    if (weight <= 0.5f)
        return undecided;
    // Truncating division and remainders here, unlike the plots.
    if (c.cx % 5 != 0 && c.cy % 5 != 0 && cellHash(c.cx / 5, c.cy / 5, 0) % 5u != 0)
        return 0;
    if (c.world.terrainHeight(bx, by, 0) < 1.0f
        || c.world.roadWeight(bx, by, PlaceKind::Cave, weight) > 0.5f)
        return 0;
    // On the solid lines this holds only at crossings, where both coordinates are multiples of 5.
    // In a block left closed it picks a slanting pattern, such as cell (2, 1) with 2 + 3 = 5.
    return (c.cx + 3 * c.cy) % 5 == 0 ? 43 : 41;
}

CellKind smallPlaceRule(const PlanCell& c)
{
    switch (c.p) {
    case PlaceKind::OldHut:
        if (c.isCentre())
            return 89;
        if ((c.dx == 1 && c.dy == 0) || (c.dx == 0 && c.dy == 1))
            return 87;
        return c.dx == 1 && c.dy == 1 ? 88 : undecided;
    case PlaceKind::Tree:
        return c.isCentre() ? 8 : undecided;
    case PlaceKind::Rock:
        if (std::abs(c.dx) < 2 && std::abs(c.dy) < 2)
            return c.isCentre() ? 12 : 11;
        return undecided;
    default:
        return undecided;
    }
}

CellKind graveyardRule(const PlanCell& c)
{
    if (c.p != PlaceKind::Graveyard)
        return undecided;
    GridPoint plot = c.plotCentre();
    float weight = c.weightAt(PlaceKind::Graveyard, plot.x, plot.y);
    if (weight <= 0.5f)
        return undecided;
    // Snaps the buildings to the middle of the 8-cell (128-block) square that holds the place
    // centre: centreX = 300 lies in square 2, so Bx is 20, although the centre's own cell is 18.
    int32_t Bx = floorDivide(c.centreX, 128) * 8 + 4;
    int32_t By = floorDivide(c.centreY, 128) * 8 + 4;
    if (std::abs(c.cx - Bx) <= 1 && std::abs(c.cy - By) <= 1) {
        if ((c.cx == Bx - 1 || c.cx == Bx) && (c.cy == By - 1 || c.cy == By)
            && c.world.dungeonKind(c.rx, c.ry, PlaceKind::Graveyard, c.grouped) != PlaceKind::None)
            return 39;
        // Both candidate cells lie outside the 2 × 2 of kind 39, so kind 36 is kept whether or not
        // there is a dungeon.
        bool east = (c.regionHash(576141u) & 1u) == 0;
        if (east ? c.isCell(Bx + 1, By) : c.isCell(Bx, By + 1))
            return 36;
        return (c.ownHash(1222933u) & 7u) == 1 ? 38 : 35;
    }
    if (plotFieldAllowed(c, PlaceKind::Graveyard, weight))
        return 34;
    return undecided;
}

CellKind landmarkRule(const PlanCell& c)
{
    // Uses the plain 64-cell region even where places are grouped, so each region has its own
    // landmark point. Regions alternate like a chessboard: one colour always has kind 53, the
    // other draws from the table.
    int32_t lrx = floorDivide(c.cx, 64), lry = floorDivide(c.cy, 64);
    GridPoint l = c.world.regionCellPoint(lrx, lry);
    CellKind mark = 53;
    int32_t radius = 1;
    if (floorModulo(lrx + lry, 2) == 0) {
        static constexpr CellKind marks[11] = {60, 15, 37, 55, 69, 70, 13, 14, 62, 21, 100};
        // Matched to marks by index, so the two arrays must change together. These are clearing
        // radii for the landmark and differ from cellKindExtent: kind 37 has 2 here but extent 1.
        static constexpr int32_t radii[11] = {1, 2, 2, 1, 2, 2, 1, 1, 1, 1, 2};
        uint32_t draw = cellHash(l.x, l.y, 568865u) % 11u;
        mark = marks[draw];
        radius = radii[draw];
    }
    if (c.isCell(l.x, l.y)) {
        if (mark == 21 && c.world.terrainHeight(l.x * 16 + 8, l.y * 16 + 8, 0) < 0.0f)
            return 18;
        return mark;
    }
    if (mark == 60) {
        // The annex goes four cells towards +x unless that leaves the region, since cells over the
        // border compute a different landmark and would never place it. For l.x = 61, cell 65 is
        // in the next region, so the annex stands at 57.
        int32_t annexX = floorDivide(l.x + 4, 64) == floorDivide(l.x, 64) ? l.x + 4 : l.x - 4;
        if (c.isCell(annexX, l.y))
            return 51;
        if (std::abs(c.cx - annexX) < 2 && std::abs(c.cy - l.y) < 2)
            return 0;
    }
    if (std::abs(c.cx - l.x) <= radius && std::abs(c.cy - l.y) <= radius)
        return 0;
    return undecided;
}

// The landscape at the cell point that the scatter and vegetation rules test.
struct PointLandscape {
    float height, road, river;
};

PointLandscape pointLandscape(const PlanCell& c, const BiomeSample& s, float wetlands)
{
    PointLandscape l;
    l.height = c.world.terrainHeight(c.point.x, c.point.y, 0);
    l.road = c.world.roadWeight(c.point.x, c.point.y, c.p, c.w);
    // The river weight takes the road weight as an input, so the road must be computed first.
    l.river = c.world.riverWeight(c.point.x, c.point.y, l.road, s.firelandsWeight(c.p, c.w),
                                  s.darkLandsWeight(c.p, c.w), wetlands, c.place);
    return l;
}

CellKind scatterRule(const PlanCell& c)
{
    bool rocky = c.insidePlace(PlaceKind::Canyon) || c.insidePlace(PlaceKind::Rocks);
    if (c.inside() && !rocky)
        return undecided;
    uint32_t F = c.insidePlace(PlaceKind::Canyon) ? 50u : (c.insidePlace(PlaceKind::Rocks) ? 20u : 600u);
    // The cheap hash draw comes before the biome sample. One cell in 50 is drawn in a Canyon, one
    // in 20 in Rocks and one in 600 outside places; a drawn cell on water or road ends as 0 and
    // gets no vegetation either.
    if (c.ownHash(569118u) % F == 0) {
        BiomeSample s;
        c.world.sampleBiomes(c.point.x, c.point.y, s);
        PointLandscape l = pointLandscape(c, s, 0.0f);
        if (l.height < 1.0f || l.road > 0.4f || l.river > 0.4f)
            return 0;
        uint32_t R = c.ownHash(50356050u);
        return rocky ? 10 + static_cast<CellKind>(R % 3u) : 10 + static_cast<CellKind>(R & 1u);
    }
    if (c.ownHash(123608u) % 200u == 0) {
        if (c.world.outcropWeight(c.point.x, c.point.y, c.p, c.w) > 0.4f || c.inside())
            return 0;
        BiomeSample s;
        c.world.sampleBiomes(c.point.x, c.point.y, s);
        // Like the rocks above, the boulder's river test takes no Wetlands
        // weight: the plan has not sampled the vegetation's biomes yet.
        PointLandscape l = pointLandscape(c, s, 0.0f);
        if (l.height < 1.0f || l.road > 0.5f || l.river > 0.5f)
            return 0;
        return 9;
    }
    return undecided;
}

float noiseAt(int32_t a, int32_t b)
{
    // The sums are formed in 32-bit integers, then converted.
    return simplexNoise2D(static_cast<double>(a), static_cast<double>(b));
}

// Works in unsigned arithmetic, so far coordinates wrap around where a signed product would
// overflow with undefined behaviour.
int32_t wrappedSum(int32_t v, int32_t times, int32_t offset)
{
    return static_cast<int32_t>(static_cast<uint32_t>(v) * static_cast<uint32_t>(times)
                                + static_cast<uint32_t>(offset));
}

// Never returns undecided, so it has to stay last in the chain: a rule placed after it would not
// be reached.
CellKind vegetationRule(const PlanCell& c)
{
    if (c.insidePlace(PlaceKind::LavaLake) || c.insidePlace(PlaceKind::Crater)
        || c.insidePlace(PlaceKind::Volcano))
        return 0;
    if ((c.ownHash(584105u) & 3u) != 0)
        return 0;
    BiomeSample s;
    c.world.sampleBiomes(c.point.x, c.point.y, s);
    float M;
    if (c.w > 0.5f
        && placeIs(c.p, {PlaceKind::Forest, PlaceKind::DarkForest, PlaceKind::EnchantedForest,
                         PlaceKind::Grove})) {
        // Noise from -1 to 1 gives M from 0.25 to 1.25, so growth needs noise above -0.5. In the
        // open branch, with broad noise and forest weight both 0, M is 0.25 + 0.5 × noise and
        // growth needs noise above 0.5.
        M = 0.5f * noiseAt(wrappedSum(c.cx, 2, 98984), wrappedSum(c.cy, 2, 676574)) + 0.75f;
    } else {
        if (s.hotWeight() > 0.5f)
            return 0;
        float broad = simplexNoise2D(c.cx * 0.08 + 8989.0, c.cy * 0.08 + 60466.0);
        M = 0.25f * (broad + 1.0f) + 0.35f * s.forestWeight()
            + 0.5f * noiseAt(wrappedSum(c.cx, 2, 98984), wrappedSum(c.cy, 2, 6076574));
    }
    if (c.insidePlace(PlaceKind::Plain))
        M *= 0.7f;
    if (c.insidePlace(PlaceKind::Beach))
        M *= 0.6f;
    if (c.insidePlace(PlaceKind::Glade) || M <= 0.5f)
        return 0;
    PointLandscape l = pointLandscape(c, s, s.wetlandsWeight());
    if (l.height < 1.0f || l.road > 0.5f || l.river > 0.5f)
        return 0;
    uint32_t S = c.ownHash(302796u);
    if (S % 30u == 0)
        return (c.ownHash(24878966u) & 1u) != 0 ? 19 : 20;
    float T = s.temperature(c.p, c.w);
    float h = l.height;
    if ((T > 0.75f && (h < 20.0f || (S & 7u) == 0)) || (T > 0.6f && h < 20.0f && (S & 3u) == 0))
        return 5;
    // Below height 20 such warm cells have already become kind 5, so this kind appears only from
    // height 20 up.
    if (T > 0.8f && s.humidity() > 0.8f)
        return 4;
    // The noise is 0 above temperature 0.75, so between 0.75 and 0.8 only the one-in-ten draw can
    // give kind 3.
    if (c.world.branchingTreeNoise(c.cx * 16, c.cy * 16, T) > 0.6f
        || (T < 0.8f && c.ownHash(49845325u) % 10u == 0))
        return 3;
    if (T < 0.7f
        && (c.world.detailNoise(c.cx * 16, c.cy * 16, T) > 0.3f || c.ownHash(311040u) % 10u == 0))
        return 2;
    return 1;
}

} // namespace

// The jitter of 0 to 7 on top of 4 keeps the point on blocks 4 to 11 of the cell, at least four
// blocks from each edge.
GridPoint World::cellPoint(int32_t cx, int32_t cy)
{
    return {cx * 16 + 4 + static_cast<int32_t>(cellHash(cx, cy, 5619113u) & 7u),
            cy * 16 + 4 + static_cast<int32_t>(cellHash(cx, cy, 639859u) & 7u)};
}

CellKind World::cellKind(int32_t cx, int32_t cy) const
{
    GridPoint point = cellPoint(cx, cy);
    PlaceSample place;
    samplePlace(point.x, point.y, place);
    return planCellKind(cx, cy, point, place);
}

// For callers that already hold the place sample. The point must be cellPoint(cx, cy) and the
// place sampled there, or the answer will differ from cellKind's.
CellKind World::planCellKind(int32_t cx, int32_t cy, GridPoint point, const PlaceSample& place) const
{
    bool grouped = place.grouped != 0;
    int32_t rx = floorDivide(cx, 64), ry = floorDivide(cy, 64);
    if (grouped) {
        // A group is two by two regions, named by its even corner: region 3 becomes 2 and region
        // -1 becomes -2, so all four share the same region draws.
        rx = floorDivide(rx, 2) * 2;
        ry = floorDivide(ry, 2) * 2;
    }
    int32_t Cx = floorDivide(place.centreX, 16), Cy = floorDivide(place.centreY, 16);
    PlaceKind dungeon = this->dungeonKind(rx, ry, place.kind, grouped);
    GridPoint anchor;
    if (dungeon != PlaceKind::None)
        anchor = dungeonAnchorCell(rx, ry, place.kind, grouped);
    // The values are matched to PlanCell's fields by position, so a field added or moved there
    // needs the same change here. The struct holds references to the world and the place and must
    // not outlive this call.
    const PlanCell c{*this,
                     cx,
                     cy,
                     point,
                     place,
                     place.kind,
                     grouped,
                     place.weight,
                     rx,
                     ry,
                     static_cast<uint32_t>(rx) + 57u * static_cast<uint32_t>(ry),
                     place.centreX,
                     place.centreY,
                     Cx,
                     Cy,
                     cx - Cx,
                     cy - Cy,
                     floorDivide(cx, 3),
                     floorDivide(cy, 3),
                     dungeon,
                     anchor};

    using Rule = CellKind (*)(const PlanCell&);
    // The order is the priority. Place rules precede landmarks, so a landmark only gets cells they
    // leave undecided, and rocks are drawn before vegetation takes the rest.
    static constexpr Rule rules[] = {
        dungeonEntranceRule, sideCellRule, villageRule,  ruinsRule,     circleRule,
        campRule,            steppedPlaceRule, manaPumpRule, smallShrineRule, houseRule,
        farmRule,            towerRule,    castleRule,   caveRule,      smallPlaceRule,
        graveyardRule,       landmarkRule, scatterRule,  vegetationRule,
    };
    for (Rule rule : rules) {
        CellKind k = rule(c);
        if (k != undecided)
            return k;
    }
    return 0;
}

float World::branchingTreeNoise(int32_t x, int32_t y, float temperature) const
{
    // 0 lies below the 0.6 that vegetationRule asks for, so heat rules out this source of kind 3
    // and saves both noise samples.
    if (temperature > 0.75f)
        return 0.0f;
    float broad = simplexNoise2D(x * 0.001 + 8473.0 + detailNoiseOffsetX(),
                                 y * 0.001 + 9438.0 + detailNoiseOffsetY());
    float fine = simplexNoise2D(x * 65.0, y * 77.0);
    return broad + 0.05f * fine - 0.2f + 0.1f * (1.0f - temperature);
}

float World::detailNoise(int32_t x, int32_t y, float temperature) const
{
    float broad = simplexNoise2D(x * 0.0015 + detailNoiseOffsetX(), y * 0.0015 + detailNoiseOffsetY());
    float fine = simplexNoise2D(x * 37.0, y * 37.0);
    // Cold raises the result slightly. At temperature 0.5 the fixed part is -0.2 + 0.05 = -0.15,
    // so passing the threshold of 0.3 takes broad noise of about 0.45, give or take 0.05 from the
    // fine noise.
    return broad + 0.05f * fine - 0.2f + 0.1f * (1.0f - temperature);
}

} // namespace zarn
