// Loading the whole model catalogue at start-up from the generated pack:
// all of it, the file reading alone and the meshing alone.

#include "catalogue/model_slot_table.h"
#include "platform/files/content_folder.h"
#include "render/device/graphics.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

const std::string& packFolder()
{
    static const std::string folder = platform::contentPath("sprites");
    return folder;
}

bool havePack(benchmark::State& state)
{
    if (std::filesystem::is_directory(packFolder()))
        return true;
    state.SkipWithError("no model pack beside the benchmark: build model_pack_content");
    return false;
}

int64_t meshedQuads(const zarn::SpriteManager& manager)
{
    int64_t quads = 0;
    for (int32_t slot = 0; slot < zarn::SpriteManager::slotCount; ++slot)
        quads += manager.getSprite(slot)->getVertexCount() / 4;
    return quads;
}

// What the model manager's constructor costs: every row read and meshed,
// the four models post-processed and the index tables filled.
void BM_CatalogueLoad(benchmark::State& state)
{
    if (!havePack(state))
        return;
    gfx::Graphics graphics; // keeps no buffers: the CPU work alone
    int64_t quads = 0;
    for (auto _ : state) {
        zarn::SpriteManager manager(&graphics, packFolder());
        quads = meshedQuads(manager);
    }
    state.counters["rows"] = double(zarn::catalogueRows().size());
    state.counters["quads"] = double(quads);
}
BENCHMARK(BM_CatalogueLoad)->Unit(benchmark::kMillisecond);

// Reading every row's file into its model, meshing nothing.
void BM_CatalogueFileReading(benchmark::State& state)
{
    if (!havePack(state))
        return;
    gfx::Graphics graphics;
    const std::string base = packFolder() + "/";
    int64_t bytes = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<zarn::Sprite>> models;
        bytes = 0;
        for (const zarn::CatalogueRow& row : zarn::catalogueRows()) {
            auto& model = models.emplace_back(std::make_unique<zarn::Sprite>(&graphics, false));
            model->load(base + row.baseName + ".zud", row.plain, true);
            bytes += int64_t(model->getSizeX()) * model->getSizeY() * model->getSizeZ() * 3;
        }
    }
    state.counters["voxel_bytes"] = double(bytes);
}
BENCHMARK(BM_CatalogueFileReading)->Unit(benchmark::kMillisecond);

// Meshing every model the catalogue meshes, from grids already read.
void BM_CatalogueMeshing(benchmark::State& state)
{
    if (!havePack(state))
        return;
    gfx::Graphics graphics;
    const std::string base = packFolder() + "/";
    std::vector<std::unique_ptr<zarn::Sprite>> models;
    for (const zarn::CatalogueRow& row : zarn::catalogueRows()) {
        if (row.noMesh)
            continue;
        auto& model = models.emplace_back(std::make_unique<zarn::Sprite>(&graphics, false));
        model->load(base + row.baseName + ".zud", row.plain, true);
    }
    for (auto _ : state)
        for (auto& model : models)
            model->buildMesh(0);
    state.counters["models"] = double(models.size());
}
BENCHMARK(BM_CatalogueMeshing)->Unit(benchmark::kMillisecond);

} // namespace
