#pragma once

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
