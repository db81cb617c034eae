#pragma once

#include "voxel_grid.h"

#include <string>

// Shapes the recipes share.
namespace model_pack {

VoxelGrid newGrid(int x, int y, int z, const std::string& name, int grain = 3);
// A pitched roof over x0 … x1 along y, rising by one voxel per step inward.
void gableRoof(VoxelGrid& g, int x0, int y0, int x1, int y1, int z0, Colour roof, Colour ridge);
// A tree: trunk and a crown of leaves.
void tree(VoxelGrid& g, float cx, float cy, int trunkHeight, float crown, Colour bark, Colour leaves);
// A flat sign board on a post facing +y.
void signBoard(VoxelGrid& g, Colour board, Colour mark);
// A lamp post with a glowing head.
void lampPost(VoxelGrid& g, Colour post, Colour light);
// A flat pictogram, 11 × 11, drawn into the x–z plane at y; see glyphOf.
void glyph(VoxelGrid& g, int glyphIndex, int x0, int y, int z0, Colour ink);
// The pictogram a word stands for, or −1.
int glyphOf(const std::string& word);

} // namespace model_pack
