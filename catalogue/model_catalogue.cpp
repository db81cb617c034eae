#include "catalogue/model_index_tables.h"
#include "catalogue/model_slot_table.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"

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
    for (const CatalogueRow& row : catalogueRows()) {
        Sprite& sprite = *slots[size_t(row.slot)];
        applySteps(sprite, row.slot, true);
        sprite.load(base + row.baseName + ".zud", row.plain, row.noMesh);
        applySteps(sprite, row.slot, false);
    }
    fillIndexTable(decorationSprites, decorationKinds, decorationIndexRuns(), slots);
    fillIndexTable(objectSprites, objectTypes, objectIndexRuns(), slots);
    fillIndexTable(objectSprites2, objectTypes, objectIndex2Runs(), slots);
}

} // namespace zarn
