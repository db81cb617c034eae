/*
 * Stands in for a graphics device in mesh tests: each buffer creation copies its data into plain
 * vectors, so vertices and indices can be read back without a GPU. A new mesh overwrites the last
 * one's data, while the two draw lists grow until a test clears them. The buffers handed back
 * carry nothing and report every bind as successful.
 */
#pragma once

#include "render/device/graphics.h"
#include "render/device/voxel_vertex.h"

#include <cstring>
#include <vector>

// A headless device that keeps what the last mesh handed it and counts draws.
struct LastMeshGraphics : gfx::Graphics {
    std::vector<gfx::VoxelVertex> vertices;
    std::vector<uint32_t> indices;
    bool indices32 = false;
    int buffersMade = 0;
    std::vector<std::pair<int32_t, int32_t>> draws; // vertex count, triangle count

    gfx::VertexBuffer* createVertexBuffer(const std::vector<uint8_t>& bytes) override
    {
        // The division drops a partial vertex at the end, and the copy length comes from the
        // resized vector, so the read stays within bytes.
        vertices.resize(bytes.size() / sizeof(gfx::VoxelVertex));
        std::memcpy(vertices.data(), bytes.data(), vertices.size() * sizeof(gfx::VoxelVertex));
        ++buffersMade;
        return new BindingVertexBuffer;
    }
    gfx::IndexBuffer* createIndexBuffer32(const std::vector<uint32_t>& list) override
    {
        indices = list;
        indices32 = true;
        ++buffersMade;
        return new BindingIndexBuffer;
    }
    gfx::IndexBuffer* createIndexBuffer16(const std::vector<uint16_t>& list) override
    {
        // Widened so tests read one list for either width; indices32 tells which call filled it.
        indices.assign(list.begin(), list.end());
        indices32 = false;
        ++buffersMade;
        return new BindingIndexBuffer;
    }
    void drawIndexed(int32_t vertexCount, int32_t triangleCount) override
    {
        draws.emplace_back(vertexCount, triangleCount);
    }
    std::vector<std::pair<int32_t, int32_t>> ranges; // first triangle, triangle count
    void drawIndexedRange(int32_t, int32_t firstTriangle, int32_t triangleCount) override
    {
        ranges.emplace_back(firstTriangle, triangleCount);
    }

    struct BindingVertexBuffer : gfx::VertexBuffer {
        bool bind() override { return true; }
    };
    struct BindingIndexBuffer : gfx::IndexBuffer {
        bool bind() override { return true; }
    };
};
