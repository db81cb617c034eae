#pragma once
#include "image.h"

#include <cstdint>

namespace landscape_map {

struct CellKindStyle {
    const char* name;
    Rgb colour;
};

// Indexed by cell kind 0 … 100.
extern const CellKindStyle cellKindStyles[101];

const CellKindStyle& cellKindStyle(int32_t kind);

} // namespace landscape_map
