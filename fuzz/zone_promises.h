#pragma once

#include "fuzz/fuzz_check.h"
#include "world/zone.h"

#include <cmath>

// What a zone promises whatever was set or placed in it.
namespace fuzz {

// Every column holds blocks of the storable heights only.
inline void checkColumns(const zarn::Zone& zone)
{
    for (const zarn::Field& column : zone.fields) {
        if (column.blockCount() == 0)
            continue;
        FUZZ_CHECK(column.baseHeight >= zarn::lowestBlockHeight);
        FUZZ_CHECK(int64_t{column.baseHeight} + column.blockCount() - 1 <= zarn::highestBlockHeight);
    }
}

// The most blocks an object's box may cover: its kind's box at the largest
// scale, plus a block of rounding on every axis.
inline double markBound(const zarn::ZoneObject& object)
{
    const quoral::Vector3f s = zarn::objectTypeSize(static_cast<int32_t>(object.kind));
    const double k = zarn::largestObjectScale;
    return std::ceil(k * s.x + 2) * std::ceil(k * s.y + 2) * std::ceil(k * s.z + 2);
}

// Marked blocks lie in the zone at storable heights, carry the flag, number
// no more than the objects' boxes allow, and marking again marks the same.
inline void checkMarks(zarn::Zone& zone)
{
    double bound = 0;
    for (const zarn::ZoneObject& object : zone.objects)
        bound += markBound(object);
    FUZZ_CHECK(static_cast<double>(zone.markedBlocks.size()) <= bound);
    for (const auto& [x, y, z] : zone.markedBlocks) {
        FUZZ_CHECK(zone.containsBlock(x, y));
        FUZZ_CHECK(z >= zarn::lowestBlockHeight && z <= zarn::highestBlockHeight);
        FUZZ_CHECK(zone.getBlock(x, y, z).hasFlag(zarn::BlockFlag::objectBlock));
    }
    const auto first = zone.markedBlocks;
    zone.markObjectBlocks();
    FUZZ_CHECK(zone.markedBlocks == first);
}

} // namespace fuzz
