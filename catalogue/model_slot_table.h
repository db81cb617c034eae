#pragma once

#include <cstdint>
#include <span>

namespace zarn {

// One load of the model catalogue: the model file `baseName` + ".zud" goes
// into `slot` with its two load flags. `plain` false makes pure red, green
// and blue voxels markers; `noMesh` keeps the grid without building a mesh.
struct CatalogueRow {
    int32_t slot;
    const char* baseName;
    bool plain;
    bool noMesh;
};

// Every row in the order the catalogue loads them: slot 3121 first, then the
// others by slot. Six slots appear twice in a row; 22 slots have no row.
std::span<const CatalogueRow> catalogueRows();

} // namespace zarn
