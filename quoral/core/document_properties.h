#pragma once
#include "core/math/vector.h"

#include <cstdint>

namespace quoral {

// Page settings of a scene file, or the engine's own when a load gives none.
struct DocumentProperties {
    float pageWidth = 1000;
    float pageHeight = 1000;
    float dpi = 72;
    int32_t unit = 0;
    Vector4f pageColor{1, 1, 1, 0}; // transparent white
};

} // namespace quoral
