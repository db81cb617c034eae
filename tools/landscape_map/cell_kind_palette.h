#pragma once
#include <cstdint>

namespace landscape_map {

struct CellKindStyle {
    const char* name;
    uint8_t r, g, b;
};

// Indexed by cell kind 0 … 100.
extern const CellKindStyle cellKindStyles[101];

} // namespace landscape_map
