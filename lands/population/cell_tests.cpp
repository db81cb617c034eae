/*
 * Answers what a cell is good for, from a landscape sample at its centre and from the header's
 * rules on its kind. The site, camp and tool tests wrap the cell in a LandCell, so a sample is
 * taken only when a rule asks for one. Without a world each of the land's tests answers false.
 */
#include "lands/population/cell_tests.h"

#include "lands/land.h"
#include "world/world.h"
#include "worldgen/landscape/landscape_weights.h"

namespace zarn {

namespace {

// Off a raised, moated or sunken part of a place unless well inside it.
bool passesPlaceShape(const LandscapeWeights& at)
{
    // A Plain part passes at any weight; another sub-kind needs at least 0.8.
    return !(at.place.subKind != PlaceSubKind::Plain && at.place.weight < 0.8f);
}

// A cell as the land's own tests see it: every answer taken afresh.
struct LandCell {
    // Only a reference, so a LandCell must not outlive its land; here it lasts for one call.
    const Land& land;
    int32_t cx, cy;

    bool openDry() const { return land.isOpenDryCell(cx, cy); }
    bool river() const { return land.isRiverCell(cx, cy); }
    bool lava() const { return land.isLavaCell(cx, cy); }
};

} // namespace

CellLandscape cellLandscapeAt(const World& world, int32_t cx, int32_t cy)
{
    // Cells are 16 blocks wide: the centre of cell 2 is block 40, that of cell -1 is block -8.
    const LandscapeWeights at = landscapeWeightsAt(world, 16 * cx + 8, 16 * cy + 8);
    const bool shaped = passesPlaceShape(at);
    CellLandscape cell;
    // A weight of exactly 0.5 still counts as dry. A failed shape test makes all three answers
    // false.
    cell.openDry = shaped && at.river <= 0.5f && at.lava <= 0.5f && at.darkRiver <= 0.5f &&
                   at.height >= 1.0f;
    cell.river = shaped && at.river > 0.5f;
    cell.lava = shaped && at.lava > 0.5f;
    return cell;
}

bool Land::isOpenDryCell(int32_t cx, int32_t cy) const
{
    return world && cellLandscapeAt(*world, cx, cy).openDry;
}

bool Land::isRiverCell(int32_t cx, int32_t cy) const
{
    return world && cellLandscapeAt(*world, cx, cy).river;
}

bool Land::isLavaCell(int32_t cx, int32_t cy) const
{
    return world && cellLandscapeAt(*world, cx, cy).lava;
}

bool Land::isSiteCell(PlaceKind place, int32_t cx, int32_t cy) const
{
    return world && siteCellTest(place, world->cellKind(cx, cy), LandCell{*this, cx, cy});
}

bool Land::isCampCell(PlaceKind place, int32_t cx, int32_t cy) const
{
    return world && campCellTest(place, world->cellKind(cx, cy), LandCell{*this, cx, cy});
}

bool Land::isQuestToolCell(PlaceKind place, int32_t cx, int32_t cy, int32_t side) const
{
    return world &&
           questToolCellTest(place, world->cellKind(cx, cy), side, LandCell{*this, cx, cy});
}

} // namespace zarn
