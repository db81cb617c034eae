// The fixed per-kind tables, one value a line, each with the kinds that take
// it (inclusive ranges); every kind not listed takes the default.
#include <initializer_list>

#include "worldgen/cells/cell_kind_properties.h"

namespace zarn {

namespace {

struct KindRange {
    CellKind first;
    CellKind last;
};

// The range list only views an array made by the braces at the call, which lives until that full
// expression ends; copying a row out to keep it would leave its list dangling.
struct TableRow {
    int32_t value;
    std::initializer_list<KindRange> kinds;
};

bool inRanges(CellKind k, std::initializer_list<KindRange> ranges)
{
    for (const KindRange& r : ranges)
        if (k >= r.first && k <= r.last)
            return true;
    return false;
}

// Rows are tried from the top and the first match wins, so a kind listed in two rows would take
// the upper value. Kind 44 in cellKindCategory lies between {40, 43} and {45, 48}, matches no row
// and gets the fallback 0.
int32_t lookUp(CellKind k, std::initializer_list<TableRow> rows, int32_t fallback)
{
    for (const TableRow& row : rows)
        if (inRanges(k, row.kinds))
            return row.value;
    return fallback;
}

} // namespace

int32_t cellKindCategory(CellKind k)
{
    return lookUp(k, {
        {1, {{22, 24}, {26, 26}}},
        {2, {{40, 43}}},
        {3, {{13, 13}, {49, 51}, {53, 53}, {60, 60}, {62, 62}, {69, 75}}},
        {4, {{35, 39}}},
        {5, {{45, 48}}},
        {6, {{86, 86}, {94, 94}}},
        {7, {{76, 80}}},
        {8, {{87, 89}}},
        {9, {{90, 91}}},
        {10, {{95, 95}}},
        {11, {{81, 85}, {100, 100}}},
    }, 0);
}

// sideCellRule in the plan keeps this many cells clear on each side of a side cell, so a larger
// value here also empties more of the place around it.
int32_t cellKindExtent(CellKind k)
{
    return lookUp(k, {
        {2, {{1, 15}, {52, 53}, {60, 60}, {66, 66}, {69, 70}}},
        {1, {{16, 16}, {22, 25}, {35, 43}, {45, 47}, {49, 51}, {54, 55}, {57, 57}, {61, 62},
             {71, 91}, {95, 96}, {100, 100}}},
    }, 0);
}

// Height does not follow from the storey tables: kind 23 is exactly two storeys of 8, but kind 43
// is 60 high with only three furnished storeys of 15.
int32_t cellKindHeight(CellKind k)
{
    return lookUp(k, {
        {15, {{13, 13}, {60, 60}, {86, 86}, {94, 95}, {100, 100}}},
        {10, {{16, 16}, {35, 37}, {39, 39}, {49, 51}, {53, 53}, {57, 57}, {61, 61}, {63, 65},
              {71, 80}, {82, 85}, {90, 90}}},
        {16, {{23, 23}}},
        {20, {{38, 38}}},
        {25, {{40, 42}, {45, 46}, {70, 70}}},
        {60, {{43, 43}, {47, 47}, {96, 96}}},
        {18, {{69, 69}}},
        {35, {{81, 81}}},
        {30, {{91, 91}}},
    }, 8);
}

int32_t cellStoreyHeight(CellKind k)
{
    return lookUp(k, {
        {15, {{13, 13}, {40, 40}, {43, 43}, {60, 60}, {86, 86}, {94, 95}, {100, 100}}},
        {10, {{16, 16}, {35, 39}, {49, 51}, {53, 53}, {57, 57}, {61, 61}, {63, 65}, {71, 85},
              {90, 91}, {96, 96}}},
        {8, {{22, 26}, {87, 89}}},
        {25, {{45, 47}}},
    }, 0);
}

int32_t cellKindRoomStoreys(CellKind k)
{
    return lookUp(k, {
        {1, {{13, 13}, {22, 22}, {24, 26}, {35, 37}, {39, 39}, {45, 46}, {49, 51}, {53, 53},
             {55, 55}, {58, 60}, {71, 91}, {94, 95}, {100, 100}}},
        {2, {{23, 23}, {38, 38}, {40, 40}, {47, 47}}},
        {3, {{43, 43}, {96, 96}}},
    }, 0);
}

bool isTempleCellKind(CellKind k) { return k >= 45 && k <= 47; }

bool isUndergroundCellKind(CellKind k) { return k >= 40 && k <= 43; }

bool isGroundLevelCellKind(CellKind k) { return k < 13; }

// Of the five-cell runs 71 to 75, 76 to 80 and 81 to 85, only the last kind counts, the one the
// plan puts on the anchor cell.
bool isDungeonEntranceCellKind(CellKind k)
{
    return inRanges(k, {{39, 39}, {75, 75}, {80, 80}, {85, 86}, {94, 95}});
}

// The list names the exceptions, so a newly added kind answers true until it is entered here, and
// so does kind 0.
bool cellKindFurnitureFlag(CellKind k)
{
    return !inRanges(k, {{13, 13}, {16, 16}, {25, 26}, {49, 51}, {53, 53}, {60, 60}, {86, 86},
                         {90, 91}, {94, 95}});
}

} // namespace zarn
