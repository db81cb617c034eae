/*
 * Frees a zone's slabs, drawn or not yet promoted, and with each its vertex and index buffers.
 */
#include "render/zones/chunk.h"

#include "render/device/graphics.h"

namespace gfx {

ChunkBuffer::~ChunkBuffer()
{
    delete vertexBuffer;
    for (IndexBuffer* indices : indexBuffers)
        delete indices;
}

Chunk::~Chunk()
{
    for (ChunkBuffer* slab : buffers)
        delete slab;
    for (ChunkBuffer* slab : newBuffers)
        delete slab;
}

} // namespace gfx
