#pragma once

#include "core/random/crt_random.h"
#include "core/records/block.h"
#include "render/device/graphics.h"
#include "render/device/voxel_vertex.h"
#include "render/render_attachments_install.h"
#include "render/zones/chunk.h"
#include "world/world.h"
#include "world/zone.h"

#include <cstring>
#include <vector>

// Buffers that keep what they were made of, so a test can read a mesh back.
struct RecordedVertices : gfx::VertexBuffer {
    std::vector<gfx::VoxelVertex> vertices;
};
struct RecordedIndices : gfx::IndexBuffer {
    std::vector<uint32_t> indices;
    int bits = 0;
};

struct RecordingGraphics : gfx::Graphics {
    gfx::VertexBuffer* createVertexBuffer(const std::vector<uint8_t>& bytes) override
    {
        auto* b = new RecordedVertices;
        b->vertices.resize(bytes.size() / sizeof(gfx::VoxelVertex));
        std::memcpy(b->vertices.data(), bytes.data(), b->vertices.size() * sizeof(gfx::VoxelVertex));
        return b;
    }
    gfx::IndexBuffer* createIndexBuffer32(const std::vector<uint32_t>& indices) override
    {
        auto* b = new RecordedIndices;
        b->indices = indices;
        b->bits = 32;
        return b;
    }
    gfx::IndexBuffer* createIndexBuffer16(const std::vector<uint16_t>& indices) override
    {
        auto* b = new RecordedIndices;
        b->indices.assign(indices.begin(), indices.end());
        b->bits = 16;
        return b;
    }
};

inline constexpr zarn::Block stone{100, 100, 100, zarn::BlockType::solid, 0, 0};
inline constexpr zarn::Block air{0, 0, 0, zarn::BlockType::empty, 0, 0};

// A world whose zones are laid by hand: every column of a new zone is empty
// above `groundBase`, so the ground's top block is at groundBase − 1 and the
// sea fills the empty cells from there up to height 0.
struct HandWorld {
    zarn::World world;

    HandWorld()
    {
        gfx::installRenderAttachments();
        world.initialise(123, "");
    }

    zarn::Zone& addZone(int32_t zx, int32_t zy, int32_t groundBase)
    {
        auto* zone = new zarn::Zone(&world, zx, zy);
        for (zarn::Field& f : zone->fields)
            f.baseHeight = groundBase;
        return *world.insertZone(zone);
    }

    zarn::Zone& zone(int32_t zx, int32_t zy) { return *world.findZone(zx, zy); }

    // Lays blocks from `base` up in a column of a loaded zone.
    void setColumn(int32_t x, int32_t y, int32_t base, std::vector<zarn::Block> blocks)
    {
        zarn::Field* f = world.findZone(x >> 6, y >> 6)->columnAt(x, y);
        f->baseHeight = base;
        f->blocks = std::move(blocks);
    }
};

inline std::vector<zarn::Block> repeat(zarn::Block b, int n)
{
    return std::vector<zarn::Block>(size_t(n), b);
}

inline std::vector<zarn::Block> concat(std::vector<zarn::Block> a, const std::vector<zarn::Block>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One slab of a mesh as the recording device holds it.
struct SlabView {
    const gfx::ChunkBuffer* buffer;
    const std::vector<gfx::VoxelVertex>& vertices() const
    {
        return static_cast<const RecordedVertices*>(buffer->vertexBuffer)->vertices;
    }
    const RecordedIndices* list(int i) const
    {
        return static_cast<const RecordedIndices*>(buffer->indexBuffers[i]);
    }
    int quads(int i) const { return buffer->triangleCounts[i] / 2; }
    // Face codes of the quads of a list (each quad's first vertex).
    std::vector<int> faceCodes(int i) const
    {
        std::vector<int> codes;
        if (!list(i))
            return codes;
        const auto& idx = list(i)->indices;
        for (size_t q = 0; q + 5 < idx.size(); q += 6)
            codes.push_back(vertices()[idx[q]].face);
        return codes;
    }
};

inline std::vector<SlabView> newSlabs(zarn::Zone& zone)
{
    std::vector<SlabView> out;
    for (const gfx::ChunkBuffer* b : zone.chunk->newBuffers)
        out.push_back({b});
    return out;
}

// One random column of every kind of cell the mesher tells apart: filled
// blocks, some with a light byte of their own, air, water, lava, type-3
// blocks under water film, sky openings; bases around the sea level so some
// columns end under it, and a rare tower through two slabs. Landscape values
// colour the ground below the bases where a lower neighbour shows it.
inline void layRandomColumn(zarn::Field& f)
{
    f.baseHeight = -4 + zarn::rand() % 14;
    const int count = zarn::rand() % 400 == 0 ? 260 : 1 + zarn::rand() % 6;
    f.blocks.clear();
    for (int k = 0; k < count; ++k) {
        const int kind = zarn::rand() % 20;
        zarn::Block b(uint8_t(zarn::rand() % 256), uint8_t(zarn::rand() % 256), uint8_t(zarn::rand() % 256),
                      zarn::BlockType::rock, 0, 0);
        if (kind >= 10 && kind < 13)
            b = air;
        else if (kind == 13 || kind == 14)
            b.type = zarn::BlockType::water;
        else if (kind == 15)
            b.type = zarn::BlockType::lava;
        else if (kind == 16)
            b.type = 3;
        else if (kind == 17)
            b.type = zarn::BlockType::skyOpening;
        if (kind >= 17)
            b.light = uint8_t(zarn::rand() % 256);
        f.blocks.push_back(b);
    }
    f.height = float(f.baseHeight) + 0.5f;
    f.temperature = float(zarn::rand() % 100) / 100.0f;
    f.humidity = float(zarn::rand() % 100) / 100.0f;
    f.ridge = float(zarn::rand() % 100) / 100.0f;
    f.road = zarn::rand() % 8 == 0 ? 0.75f : 0.0f;
}

// Zone (0, 0) and its eight neighbours, every column laid at random from
// the given seed.
inline void layRandomNeighbourhood(HandWorld& w, unsigned seed)
{
    zarn::srand(seed);
    for (int32_t zx = -1; zx <= 1; ++zx)
        for (int32_t zy = -1; zy <= 1; ++zy)
            for (zarn::Field& f : w.addZone(zx, zy, 0).fields)
                layRandomColumn(f);
}
