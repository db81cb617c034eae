#pragma once

#include "render/device/graphics.h"
#include "render/device/voxel_vertex.h"

#include <cstdint>
#include <memory>
#include <vector>

// A small drawable model made of coloured quads in the voxel vertex format,
// with the drawing operations the draw lists ask of a model.
struct QuadModel {
    gfx::Graphics* graphics = nullptr;
    std::unique_ptr<gfx::VertexBuffer> vertices;
    std::unique_ptr<gfx::IndexBuffer> indices;
    int32_t vertexCount = 0;
    int32_t triangleCount = 0;
    int sx = 0, sy = 0, sz = 0;

    bool bindBuffers() { return vertices && indices && vertices->bind() && indices->bind(); }
    void draw()
    {
        if (bindBuffers())
            graphics->drawIndexed(vertexCount, triangleCount);
    }
    void drawAgain()
    {
        if (vertices && indices)
            graphics->drawIndexed(vertexCount, triangleCount);
    }
    int getSizeX() const { return sx; }
    int getSizeY() const { return sy; }
    int getSizeZ() const { return sz; }
};

// Gathers quads, then makes the model's buffers.
class QuadModelBuilder {
public:
    // Corners in the order drawn. Colours are stored halved, as meshes store
    // them.
    void quad(const int corners[4][3], const int normal[3], float r, float g, float b, uint8_t light = 255)
    {
        const uint32_t first = uint32_t(bytes_.size() / 8);
        for (int i = 0; i < 4; ++i) {
            gfx::VoxelVertex v{};
            gfx::makeVoxelVertex(v, corners[i][0], corners[i][1], corners[i][2], normal[0], normal[1], normal[2],
                                 r, g, b, 1);
            v.light = light;
            const auto* p = reinterpret_cast<const uint8_t*>(&v);
            bytes_.insert(bytes_.end(), p, p + 8);
        }
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            indices_.push_back(first + i);
    }

    // The six faces of the box [x0, x1] × [y0, y1] × [z0, z1], each in its
    // own colour (−z, +x, −x, +y, −y, +z), wound as the model mesher winds
    // faces: counter-clockwise seen from outside in the world's right-handed
    // axes. The game's projection mirrors x, so on its screen they turn
    // counter-clockwise too.
    void box(const int lo[3], const int hi[3], const float colours[6][3])
    {
        struct Face {
            int axis, side; // side 0: the low plane, normal negative
        };
        const Face faces[6] = {{2, 0}, {0, 1}, {0, 0}, {1, 1}, {1, 0}, {2, 1}};
        for (int f = 0; f < 6; ++f) {
            const int a = faces[f].axis, u = (a + 1) % 3, v = (a + 2) % 3;
            int normal[3] = {0, 0, 0};
            normal[a] = faces[f].side ? 1 : -1;
            const int plane = faces[f].side ? hi[a] : lo[a];
            // (u, v, normal) is right-handed, so u then v turns
            // counter-clockwise seen from the normal's side.
            const int uv[4][2] = {{lo[u], lo[v]}, {hi[u], lo[v]}, {hi[u], hi[v]}, {lo[u], hi[v]}};
            int corners[4][3];
            for (int i = 0; i < 4; ++i) {
                const int k = faces[f].side ? i : 3 - i; // the low face turns the other way
                corners[i][a] = plane;
                corners[i][u] = uv[k][0];
                corners[i][v] = uv[k][1];
            }
            quad(corners, normal, colours[f][0], colours[f][1], colours[f][2]);
        }
    }

    void build(QuadModel& model, gfx::Graphics& graphics, int sx, int sy, int sz)
    {
        model.graphics = &graphics;
        model.vertices.reset(graphics.createVertexBuffer(bytes_));
        model.indices.reset(graphics.createIndexBuffer32(indices_));
        model.vertexCount = int32_t(bytes_.size() / 8);
        model.triangleCount = int32_t(indices_.size() / 3);
        model.sx = sx;
        model.sy = sy;
        model.sz = sz;
    }

private:
    std::vector<uint8_t> bytes_;
    std::vector<uint32_t> indices_;
};
