#pragma once

#include "voxel_grid.h"

#include <string>
#include <vector>

namespace model_pack {

// One picture of the sheet: a model or several models placed together.
struct SheetEntry {
    std::string label;
    VoxelGrid model;
};

// The representative pictures: a person of each playable race, animals and
// monsters, a village and its objects, a chest with items.
std::vector<SheetEntry> representativeModels();

// Draws each entry from above, front and right, in a grid of cells; false
// when the file cannot be written.
bool writeContactSheet(const std::string& path, const std::vector<SheetEntry>& entries);

} // namespace model_pack
