#include "catalogue/model_index_tables.h"
#include "catalogue/model_slot_table.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace zarn {

namespace {

// The airship's pure red voxels are where things hang from it: they become
// attachment list 0 (x outermost, z innermost) and leave the grid, while the
// mesh keeps showing them as the load built it.
void takeAirshipAttachments(Sprite& sprite)
{
    static const uint8_t red[3] = {255, 0, 0};
    static const uint8_t empty[3] = {0, 0, 0};
    std::vector<quoral::Vector3i>& points = sprite.attachmentListAt(0);
    for (int32_t x = 0; x < sprite.getSizeX(); ++x)
        for (int32_t y = 0; y < sprite.getSizeY(); ++y)
            for (int32_t z = 0; z < sprite.getSizeZ(); ++z)
                if (rgbEqual(sprite.voxelAt(x, y, z), red)) {
                    sprite.setVoxel(x, y, z, empty);
                    points.emplace_back(x, y, z);
                }
}

// The light cloud is one flat sky colour, unshaded by the sun.
void paintLightCloud(Sprite& sprite)
{
    static const uint8_t empty[3] = {0, 0, 0};
    static const uint8_t sky[3] = {100, 130, 180};
    sprite.setBright(true);
    for (int32_t x = 0; x < sprite.getSizeX(); ++x)
        for (int32_t y = 0; y < sprite.getSizeY(); ++y)
            for (int32_t z = 0; z < sprite.getSizeZ(); ++z)
                if (rgbNotEqual(sprite.voxelAt(x, y, z), empty))
                    sprite.setVoxel(x, y, z, sky);
    sprite.buildMesh(0);
    sprite.refreshBuffers();
}

// Tints are set before the load so the mesh the load builds carries them,
// and they stay on the empty model when the file is missing.
void tintDarkCloud(Sprite& sprite)
{
    static const uint8_t tint[3] = {10, 0, 20};
    sprite.setTint(tint);
}

void tintWaterBubble(Sprite& sprite)
{
    static const uint8_t tint[3] = {0, 100, 200};
    sprite.setTint(tint);
}

struct SlotStep {
    int32_t slot;
    bool beforeLoad;
    void (*apply)(Sprite&);
};

constexpr SlotStep slotSteps[] = {
    {3506, false, takeAirshipAttachments}, // airship
    {3512, false, paintLightCloud},        // cloud02
    {3513, true, tintDarkCloud},           // cloud-dark
    {3616, true, tintWaterBubble},         // water-bubble
};

void applySteps(Sprite& sprite, int32_t slot, bool beforeLoad)
{
    for (const SlotStep& step : slotSteps)
        if (step.slot == slot && step.beforeLoad == beforeLoad)
            step.apply(sprite);
}

void fillIndexTable(std::vector<Sprite*>& table, int32_t size, std::span<const IndexRun> runs,
                    const std::vector<Sprite*>& slots)
{
    table.assign(size_t(size), nullptr);
    for (const IndexRun& run : runs)
        for (int32_t kind = run.firstKind; kind <= run.lastKind; ++kind) {
            const int32_t slot = run.shared ? run.firstSlot : run.firstSlot + (kind - run.firstKind);
            table[size_t(kind)] = slots[size_t(slot)];
        }
}

} // namespace

void SpriteManager::loadCatalogue(const std::string& folder)
{
    slots.resize(slotCount);
    for (Sprite*& slot : slots)
        slot = new Sprite(graphics, false);
    const std::string base = folder.empty() ? std::string() : folder + "/";
    const std::span<const CatalogueRow> rows = catalogueRows();
    // Reading and meshing thousands of models is most of start-up: the rows
    // load on the parallel-loop workers with their buffers held, and this
    // thread makes the buffers row by row as the rows come done, so the
    // device sees them (and the log its lines) in the catalogue's order. A
    // row no worker has taken yet this thread loads itself, so the load
    // ends without any worker too. A slot loaded twice loads here, in its
    // turn, both times.
    std::vector<int32_t> loadsOfSlot(size_t(slotCount), 0);
    for (const CatalogueRow& row : rows)
        ++loadsOfSlot[size_t(row.slot)];
    const size_t count = rows.size();
    enum : uint8_t { waiting, taken, loaded };
    std::unique_ptr<std::atomic<uint8_t>[]> state(new std::atomic<uint8_t>[count]);
    for (size_t i = 0; i < count; ++i)
        state[i].store(waiting, std::memory_order_relaxed);
    auto take = [&](size_t i) {
        uint8_t expected = waiting;
        return state[i].compare_exchange_strong(expected, taken, std::memory_order_acq_rel);
    };
    auto parallel = [&](const CatalogueRow& row) { return loadsOfSlot[size_t(row.slot)] == 1; };
    auto loadRow = [&](const CatalogueRow& row) {
        Sprite& sprite = *slots[size_t(row.slot)];
        applySteps(sprite, row.slot, true);
        sprite.load(base + row.baseName + ".zud", row.plain, row.noMesh);
    };
    tbb::task_group loading;
    tbb::task_arena arena;
    // The pool's own hand-offs are invisible to the race detector and read
    // as races: under it this thread loads every row.
#ifndef __SANITIZE_THREAD__
    arena.execute([&] {
        loading.run([&] {
            tbb::parallel_for(tbb::blocked_range<size_t>(0, count, 8), [&](const tbb::blocked_range<size_t>& range) {
                for (size_t i = range.begin(); i != range.end(); ++i)
                    if (parallel(rows[i]) && take(i)) {
                        slots[size_t(rows[i].slot)]->holdBuffers();
                        loadRow(rows[i]);
                        state[i].store(loaded, std::memory_order_release);
                    }
            });
        });
    });
#endif
    for (size_t i = 0; i < count; ++i) {
        const CatalogueRow& row = rows[i];
        Sprite& sprite = *slots[size_t(row.slot)];
        if (parallel(row) && !take(i)) {
            while (state[i].load(std::memory_order_acquire) != loaded)
                std::this_thread::yield();
            sprite.releaseHeldBuffers();
            sprite.refreshBuffers();
        } else {
            loadRow(row);
        }
        applySteps(sprite, row.slot, false);
    }
    arena.execute([&] { loading.wait(); });
    fillIndexTable(decorationSprites, decorationKinds, decorationIndexRuns(), slots);
    fillIndexTable(objectSprites, objectTypes, objectIndexRuns(), slots);
    fillIndexTable(objectSprites2, objectTypes, objectIndex2Runs(), slots);
}

} // namespace zarn
