/*
 * Copies and compares creature looks member by member, with both functions covering the same
 * fields.
 */
#include "core/records/appearance.h"

namespace zarn {

// The copy constructor runs through here too, so a field left out would keep its default in a new
// copy.
Appearance& Appearance::operator=(const Appearance& other)
{
    appearanceByte0 = other.appearanceByte0;
    appearanceByte1 = other.appearanceByte1;
    color = other.color;
    flags = other.flags;
    scale = other.scale;
    partModels = other.partModels;
    partScales = other.partScales;
    partAngles = other.partAngles;
    partOffsets = other.partOffsets;
    return *this;
}

// 0.0 and -0.0 compare equal, so a flipped sign on zero is no difference.
bool appearanceEquals(const Appearance& a, const Appearance& b)
{
    return a.appearanceByte0 == b.appearanceByte0 && a.appearanceByte1 == b.appearanceByte1 &&
           a.color.red == b.color.red && a.color.green == b.color.green && a.color.blue == b.color.blue &&
           a.flags == b.flags && a.scale == b.scale && a.partModels == b.partModels &&
           a.partScales == b.partScales && a.partAngles == b.partAngles &&
           a.partOffsets == b.partOffsets;
}

} // namespace zarn
