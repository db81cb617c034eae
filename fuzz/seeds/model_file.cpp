/*
 * Encodes models of growing size into seeds with encodeModelFile: a single voxel, a small cube and
 * two generated artifacts. The sprites go through fileOf, which reads them back voxel by voxel.
 * The noise tables are set up before the generator runs.
 */
#include "fuzz/seeds/seed_registry.h"

#include "core/random/simplex_noise.h"
#include "render/device/graphics.h"
#include "render/models/model_file.h"
#include "render/models/model_generator.h"
#include "render/models/sprite.h"

namespace {

std::vector<uint8_t> fileOf(const zarn::Sprite& model)
{
    std::vector<uint8_t> voxels;
    // x runs fastest and z slowest, so in a model of 4 by 3 by 2 the voxel (1, 2, 1) comes at 1 +
    // 2 * 4 + 1 * 12 = 21.
    for (int32_t z = 0; z < model.getSizeZ(); ++z)
        for (int32_t y = 0; y < model.getSizeY(); ++y)
            for (int32_t x = 0; x < model.getSizeX(); ++x) {
                const uint8_t* v = model.voxelAt(x, y, z);
                voxels.insert(voxels.end(), v, v + 3);
            }
    return zarn::encodeModelFile(model.getSizeX(), model.getSizeY(), model.getSizeZ(), voxels.data());
}

} // namespace

FUZZ_SEEDS(model_file)
{
    gfx::Graphics graphics;
    fuzz::Seeds seeds;
    const uint8_t one[] = {200, 120, 40};
    seeds.push_back(zarn::encodeModelFile(1, 1, 1, one));
    // A cube with the three marker colours and empty cells among its voxels.
    zarn::Sprite cube(&graphics, false);
    cube.resize(4, 3, 2);
    const uint8_t colours[5][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {90, 90, 90}, {0, 0, 0}};
    // Fills the 24 cells in the order fileOf reads them: i = 21 is x 1, y 2, z 1 and takes colour
    // 21 % 5 = 1, the green one.
    for (int32_t i = 0; i < 4 * 3 * 2; ++i)
        cube.setVoxel(i % 4, (i / 4) % 3, i / 12, colours[i % 5]);
    seeds.push_back(fileOf(cube));
    // Two generated artifacts, the largest models the game makes itself.
    zarn::initNoiseTables();
    for (const int32_t kind : {0, 5}) {
        zarn::Sprite artifact(&graphics, true);
        zarn::ModelGenerator().generate(artifact, kind, 12345);
        seeds.push_back(fileOf(artifact));
    }
    return seeds;
}
