#include "render/creatures/creature_drawer.h"
#include "render/device/graphics.h"
#include "render/render_attachments_install.h"
#include "render/zones/chunk.h"

#include "core/records/creature.h"
#include "core/records/render_attachments.h"
#include "world/zone.h"

#include <gtest/gtest.h>

namespace {

int deleted = 0;

struct CountedVertices : gfx::VertexBuffer {
    ~CountedVertices() override { ++deleted; }
    bool bind() override { return true; }
};

struct CountedIndices : gfx::IndexBuffer {
    ~CountedIndices() override { ++deleted; }
    bool bind() override { return true; }
};

// Makes a slab with one vertex buffer and up to three index buffers, filling lists 0, 1 and 3 in
// that order: slab(2) fills 0 and 1. The caller takes over the slab.
gfx::ChunkBuffer* slab(int indexLists)
{
    auto* b = new gfx::ChunkBuffer;
    b->vertexBuffer = new CountedVertices;
    for (int list : {0, 1, 3})
        if (indexLists-- > 0)
            b->indexBuffers[list] = new CountedIndices;
    return b;
}

TEST(Chunk, StartsUnmeshedAndDeletesEverySlabOfBothListsOnce)
{
    deleted = 0;
    {
        // The chunk lives in its own block, so its destructor has run by the time the counter is
        // read.
        gfx::Chunk chunk;
        EXPECT_TRUE(chunk.buffers.empty());
        EXPECT_EQ(chunk.triangleCount, 0);
        EXPECT_EQ(chunk.lightCount, 0);
        chunk.buffers.push_back(slab(3));
        chunk.buffers.push_back(slab(1));
        chunk.newBuffers.push_back(slab(2));
    }
    EXPECT_EQ(deleted, 4 + 2 + 3); // each vertex buffer and index buffer once
}

TEST(Chunk, NewSlabHoldsNothing)
{
    gfx::ChunkBuffer b;
    EXPECT_EQ(b.vertexBuffer, nullptr);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(b.indexBuffers[i], nullptr);
        EXPECT_EQ(b.triangleCounts[i], 0);
    }
    EXPECT_EQ(b.vertexCount, 0u);
    EXPECT_EQ(b.baseHeight, 0);
}

TEST(RenderAttachments, InstalledFactoriesGiveZonesChunksAndCreaturesDrawers)
{
    gfx::installRenderAttachments();
    {
        // Made after the install, since the chunk and the drawer are expected as soon as the
        // constructors return.
        zarn::Zone zone(nullptr, 3, -2);
        ASSERT_NE(zone.chunk, nullptr);
        EXPECT_TRUE(zone.chunk->buffers.empty());
        zarn::Creature creature(42);
        ASSERT_NE(creature.drawer, nullptr);
        const zarn::CreatureDrawer& d = *creature.drawer;
        EXPECT_EQ(d.creature, &creature);
        EXPECT_EQ(d.animation, 0);
        EXPECT_EQ(d.animationTime, 0.0f);
        EXPECT_EQ(d.headModel, nullptr);
        EXPECT_EQ(d.rootTurn, quoral::Vector3f());
        EXPECT_EQ(d.trails[3][15], quoral::Vector3f());
        EXPECT_EQ(d.tailMatrix, quoral::Matrix());
        EXPECT_EQ(d.bodyMatrix.m[0], 1.0f);
        EXPECT_EQ(d.lastOffsetX, 0);
        EXPECT_TRUE(d.birds.empty());
    }
    // The attachments are global, so they are cleared for whatever test runs next in this process.
    // The block above has ended by then: the zone and creature are destroyed while the factories
    // are still installed.
    zarn::renderAttachments() = {};
}

} // namespace
