#pragma once

#include "voxel_grid.h"

#include <optional>
#include <string>

namespace model_pack {

// The model for a base name of the slot table. Every name gets one: the
// recipes are tried from the most particular (icons, building parts,
// equipment) to the most general, and a name no recipe claims becomes a
// small keepsake in the colours its words name.
VoxelGrid makeModel(const std::string& name);
// The same for a row of the table: a plain model keeps no marker points (it
// would show them as colours), but for the airship, whose red points the
// catalogue takes out as the places things hang from.
VoxelGrid makeModel(const std::string& name, bool plain);

// Each returns nothing for a name it does not claim.
std::optional<VoxelGrid> makeIcon(const std::string& name);
std::optional<VoxelGrid> makeBuildingPart(const std::string& name);
std::optional<VoxelGrid> makeEquipment(const std::string& name);
std::optional<VoxelGrid> makeCreaturePart(const std::string& name);
std::optional<VoxelGrid> makeWholeCreature(const std::string& name);
std::optional<VoxelGrid> makeWorldObject(const std::string& name);
std::optional<VoxelGrid> makePlant(const std::string& name);
std::optional<VoxelGrid> makeItem(const std::string& name);
VoxelGrid makeKeepsake(const std::string& name);

} // namespace model_pack
