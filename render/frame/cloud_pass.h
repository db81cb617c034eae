#pragma once

#include "core/math/world_position.h"
#include "worldgen/landscape/biome_sample.h"

#include "core/math/matrix.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zarn {
class Sprite;
class World;
} // namespace zarn

// Clouds need no stored state: each 200 × 200-block cell of a grid that
// follows the camera holds at most one, and whether it is there, how high,
// how big, how turned and how dark follows from the cell and the landscape.
namespace gfx {

inline constexpr int32_t cloudCellSize = 200; // blocks
inline constexpr int32_t lightCloudSlot = 3512;
inline constexpr int32_t darkCloudSlot = 3513;

// The block a cell's cloud is anchored at: odd columns sit half a cell
// along y, toward +y east of the axis and toward −y west of it.
struct CloudAnchor {
    int64_t x = 0, y = 0; // blocks
};
CloudAnchor cloudAnchor(int64_t gx, int64_t gy);

// The cloud of cell (gx, gy): where its bottom centre floats, its size and
// its turn. None where the land is too dry.
struct CloudSpot {
    int64_t blockX = 0, blockY = 0;
    zarn::WorldPosition anchor; // fixed point; about 200 blocks over the ground
    float scale = 1;
    float turn = 0; // degrees about the vertical
    zarn::BiomeSample biomes; // of the anchor block
};
std::optional<CloudSpot> cloudSpot(const zarn::World& world, int64_t gx, int64_t gy);

// The model for a cloud over land of this dark-lands weight: the dark one only above 0.3.
int32_t cloudModelSlot(float darkLandsWeight);

// How opaque a cloud is drawn at this squared distance (blocks²): 1 from
// 180 blocks on, fading to nothing by 81 blocks; below 0.01 it is not drawn.
float cloudFade(float distanceSq);

class Renderer;

// One cloud to draw: its model's world matrix and how opaque it is.
struct CloudDraw {
    quoral::Matrix matrix;
    zarn::Sprite* model = nullptr;
    float fade = 1;
};

// The clouds round the renderer's camera, in the order of the grid: those
// far enough to be opaque, and the nearer ones, which are drawn faded after
// all the others.
struct CloudPlan {
    std::vector<CloudDraw> opaque;
    std::vector<CloudDraw> near;
};
CloudPlan planClouds(const Renderer& renderer);

} // namespace gfx
